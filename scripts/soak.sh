#!/usr/bin/env bash
# Plays the first map with the autopilot under AddressSanitizer and UBSan for SECONDS of game
# time (default 7200, two hours; it runs faster than real time) and checks the state every
# INTERVAL seconds (default 300): a person is in at most one of a crime-scene group, a line or
# a queue; the balance is never below 0; every handcuff of the stack has its slot; the object
# count stays below 1.1 times its count at 10 minutes (checked once the run is past them).
#   scripts/soak.sh [SECONDS] [INTERVAL]      CI runs a short form: scripts/soak.sh 900 150
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-7200}"
interval="${2:-300}"
build="$here/build-asan"
"$here/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_SANITIZE=ON \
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
baseline = None
files = sorted(glob.glob(f"{work}/dump-[0-9]*.json"))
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
    count = len(d["objects"])
    if baseline is None and t >= 600 - 1:
        baseline = count
    elif baseline is not None and count >= 1.1 * baseline:
        broken.append(f"t={t:.0f}: {count} objects, {baseline} at 10 minutes")
    print(f"  t={t:7.0f} s  objects {count:4d}  persons {len(persons):3d}")
print(f"soak: {len(files)} checks, {len(broken)} broken")
for b in broken[:20]:
    print("  " + b)
sys.exit(1 if broken else 0)
PY
