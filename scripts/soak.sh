#!/usr/bin/env bash
# Plays the first map with the autopilot under AddressSanitizer and UBSan for SECONDS of game
# time (default 7200, two hours; it runs faster than real time), on through the second map once
# it is bought, and checks the state every INTERVAL seconds (default 300): a person is in at
# most one of a crime-scene group, a line or a queue; the balance is never below 0; every
# handcuff of the stack has its slot; the object count stays below 1.1 times the largest count
# of the first ten minutes since the world last changed by design (a scene loaded, an area or
# the hireling bought), checked once that stretch is past its ten minutes.
#   scripts/soak.sh [SECONDS] [INTERVAL] [complete]
# "complete" starts from a store where everything is bought, so the whole run is one stretch
# that the object count is checked over; CI runs the short form scripts/soak.sh 900 150 complete.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-7200}"
interval="${2:-300}"
start_from="${3:-empty}"
build="$here/build-asan"
"$here/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_SANITIZE=ON -DPT_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" >/dev/null
work="$(mktemp -d /tmp/pt-soak-XXXXXX)"
trap 'rm -rf "$work"' EXIT
python3 - "$seconds" "$interval" "$work" >"$work/script.txt" <<'PY'
import sys
seconds, interval, work = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
t = interval
while t <= seconds:
    print(f'{t:.3f} dump "{work}/dump-{int(t):06d}.json"')
    t += interval
PY
if [ "$start_from" = complete ]; then
  # Both maps' areas, the portal, the upgrades and the hireling bought; play starts on the
  # second map, where nothing is left to buy.
  python3 - "$work/store.db" <<'PY'
import sqlite3, sys
keys = {"Land1": 1, "Land2": 1, "Land3": 1, "Judge1": 1, "Judge3": 1, "SecondMap": 1, "Map": 2,
        "Map2Land1": 1, "Map2Land2": 1, "Map2Land3": 1, "Map2Land4": 1, "Map2Land5": 1,
        "Map2Judge1": 1, "Map2Judge3": 1, "Speed": 3, "Handcuff": 3, "Income": 3, "Hireling": 3,
        "HirelingSpeed": 2, "HirelingCapacity": 2, "ZoomState": 5}
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID")
db.executemany("INSERT INTO progress VALUES(?, ?)", keys.items())
db.commit()
PY
elif [ "$start_from" != empty ]; then
  echo "soak: the third argument is 'complete' or nothing" >&2
  exit 2
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
start=$SECONDS
status=0
"$build/patrol-town" --headless --autopilot --scene 1 --seconds "$seconds" \
  --store "$work/store.db" --input "$work/script.txt" --log "$work/log.txt" \
  --dump-state "$work/dump-end.json" >"$work/out.txt" 2>"$work/err.txt" || status=$?
reports=$(grep -c -E "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$work/err.txt" || true)
echo "soak: $seconds s of game time in $((SECONDS - start)) s, exit $status, $reports sanitizer reports"
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
  grep -E -A20 "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$work/err.txt" | head -60
  tail -5 "$work/err.txt"
  exit 1
fi
python3 - "$work" <<'PY'
import glob, json, sys
work = sys.argv[1]
broken = []
# What a purchase hides or brings: the area and hire spots, and the hireling himself.
SALES = {"UpgradeTrigger", "HireTrigger", "HirelingMovement"}
stretch, since, baseline, last_t, compared = None, 0.0, 0, 0.0, 0
files = sorted(glob.glob(f"{work}/dump-[0-9]*.json")) + [f"{work}/dump-end.json"]
for f in files:
    d = json.load(open(f))
    t = d["time"]
    objects = {o["path"]: o for o in d["objects"]}
    def kind(path):
        o = objects.get(path)
        if o is None:
            return None
        if o["tag"] in ("Criminals", "Criminals (Hireling)"):
            return "line"
        if o["name"].startswith("QueuedCriminals"):
            return "queue"
        # The hireling is a root object too, but he holds nobody: his list is of candidates.
        if any(c.get("type") == "HirelingMovement" for c in o["components"]):
            return None
        return "group" if "/" not in path else None
    persons = [o for o in d["objects"] if any(c.get("type") == "EnemyMovement" for c in o["components"])]
    for p in persons:
        # Membership is parenthood: one parent, and no other container's list may hold him.
        parent = p["path"].rsplit("/", 1)[0] if "/" in p["path"] else None
        holders = {parent} if parent and kind(parent) else set()
        for o in d["objects"]:
            if o["path"] == p["path"] or not kind(o["path"]):
                continue
            for c in o["components"]:
                for v in c.values():
                    if isinstance(v, list) and p["path"] in v:
                        holders.add(o["path"])
        if len(holders) > 1:
            broken.append(f"t={t:.0f}: {p['path']} in {sorted(holders)}")
    for o in d["objects"]:
        for c in o["components"]:
            if c.get("type") == "MoneyManager" and c["money"] < 0:
                broken.append(f"t={t:.0f}: balance {c['money']}")
            if c.get("type") == "HandcuffPositionHandler":
                if len(c["handcuffs"]) > len(c["originalHandcuffPositions"]):
                    broken.append(f"t={t:.0f}: {len(c['handcuffs'])} handcuffs, "
                                  f"{len(c['originalHandcuffPositions'])} slots")
    # A stretch lasts while the scene and what is for sale stay the same; its baseline is the
    # largest count of its first ten minutes (crime scenes empty and refill meanwhile).
    count = len(d["objects"])
    layout = (d["scene"], frozenset(
        o["path"] for o in d["objects"]
        if o["activeInHierarchy"] and any(c.get("type") in SALES for c in o["components"])))
    if stretch is None or layout[0] != stretch[0] or t < last_t:
        stretch, since, baseline = layout, 0.0, count  # a scene loaded: its world from the start
    elif layout != stretch:
        stretch, since, baseline = layout, t, count    # bought since the last check
    elif t - since < 600:
        baseline = max(baseline, count)
    else:
        compared += 1
        if count >= 1.1 * baseline:
            broken.append(f"t={t:.0f}: {count} objects, at most {baseline} in the stretch's "
                          f"first 10 minutes (from t={since:.0f})")
    last_t = t
    print(f"  {d['scene']:12s} t={t:7.0f} s  objects {count:4d}  persons {len(persons):3d}")
print(f"soak: {len(files)} checks, the object count compared in {compared}, {len(broken)} broken")
for b in broken[:20]:
    print("  " + b)
sys.exit(1 if broken else 0)
PY
