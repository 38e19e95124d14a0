#!/usr/bin/env python3
"""Writes the README's pacing figures from the reports of autopiloted runs of both maps.

    scripts/readme_figures.py README DIR...          rewrites README's figure paragraphs
    scripts/readme_figures.py --check README DIR...  exit 1, with a diff, when they differ

Each DIR holds one run's report.json (scripts/pacing.sh makes them); the plot's text is seed
1's. A figure paragraph sits between a line "<!-- figures: NAME ... -->" and a line
"<!-- end of figures -->"; this script owns what is between them. scripts/readme_figures.sh
makes the runs and calls it.
"""

import difflib
import json
import os
import re
import sys
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pacing  # noqa: E402

WIDTH = 96  # the README's lines
BLOCK = re.compile(r"(<!-- figures: (\w+)[^\n]*-->\n)(.*?)(<!-- end of figures -->)", re.S)


def income(report, start, end):
    """Coins a minute from start to end (seconds): every rise of the balance added up."""
    balance = report["balance"]
    start, end = int(start), min(int(end), len(balance) - 1)
    if end <= start:
        return 0
    rises = sum(max(0, balance[s] - balance[s - 1]) for s in range(start + 1, end + 1))
    return rises * 60 / (end - start)


def rounded(value, step):
    return int(round(value / step)) * step


def span(values):
    """'at X' when every run gives the same clock, else 'between X and Y'."""
    low, high = pacing.clock(min(values)), pacing.clock(max(values))
    return "at %s" % low if low == high else "between %s and %s" % (low, high)


def plot_text(report):
    areas = pacing.first_map_areas(report)
    first_area = min((a for a in areas if a["t"] is not None), key=lambda a: a["t"])
    last_area = max(a["t"] for a in areas if a["t"] is not None)
    second = pacing.arrival(report, pacing.SECOND_MAP)
    second_areas = [a["t"] for a in pacing.map_areas(report, pacing.SECOND_MAP) if a["t"]]
    ads = report.get("interstitials", {})
    return ("![The balance over %d minutes of both maps on one clock, seed %s: %s bought at %s, "
            "the last first-map area at %s, the second map reached at %s and its last area bought "
            "at %s; %s interstitials in all](docs/balance.png)" % (
                round(float(os.environ.get("SECONDS_PLAYED", 4500)) / 60), report["seed"],
                first_area["key"], pacing.clock(first_area["t"]), pacing.clock(last_area),
                pacing.clock(second), pacing.clock(max(second_areas) if second_areas else None),
                ads.get("count", 0)))


def pacing_text(reports):
    seeds = sorted(int(r["seed"]) for r in reports)
    if len(seeds) == 1:
        seeds = "seed %d" % seeds[0]
    elif seeds == list(range(seeds[0], seeds[-1] + 1)):
        seeds = "seeds %d to %d" % (seeds[0], seeds[-1])
    else:
        seeds = "seeds " + ", ".join(map(str, seeds))
    second = pacing.SECOND_MAP
    firsts = [pacing.first_purchase_time(r) for r in reports]
    quiet = max(max(pacing.quiet_span(r)[0], pacing.quiet_span(r, second)[0]) for r in reports)
    last = [max(a["t"] for a in pacing.first_map_areas(r)) for r in reports]
    last2 = [max(a["t"] for a in pacing.map_areas(r, second)) - pacing.arrival(r, second)
             for r in reports]
    flat = max(max(pacing.flat_span(r)[0], pacing.flat_span(r, second)[0]) for r in reports)
    met = max(max(v for k, v in r["firsts"].items() if k in pacing.MECHANICS) for r in reports)
    early = sum(income(r, 0, 600) for r in reports) / len(reports)
    late = sum(income(r, 600, max(a["t"] for a in pacing.first_map_areas(r)))
               for r in reports) / len(reports)
    ads = [r["interstitials"]["count"] for r in reports]
    return (
        "Each area's spot is shown well before it is affordable (the green marks), so there is "
        "always one to save for, and the upgrades (speed, handcuffs, the hireling and his spots, "
        "the shop's rows) are bought one at a time while an area is saved for, so something is "
        "bought every few minutes. Emergency calls come from the first minute: the first ten "
        "minutes bring about %d coins a minute, and the rest of the first map about %d. For %s "
        "every kind of play (arrest, trial, coins, an upgrade pad, an area, the shop, the hire, an "
        "emergency call taken and cleared, the bonus criminal) is met by %s, the first purchase "
        "comes %s, nothing new is more than %s away in either map's first half hour, the first "
        "map's last area is bought %s and the second map's %s after arriving, and the balance "
        "never stands still for more than %s while an area is unbought. The stand-in advert "
        "service shows %s interstitials in the 75 minutes, none in the first three. The variants "
        "take no calls and are priced for the catches alone." % (
            rounded(early, 50), rounded(late, 100), seeds, pacing.clock(met), span(firsts),
            pacing.clock(quiet), span(last), span(last2), pacing.clock(flat),
            ("%d" % ads[0]) if min(ads) == max(ads) else "%d to %d" % (min(ads), max(ads))))


def main(args):
    check = bool(args) and args[0] == "--check"
    if check:
        args = args[1:]
    if len(args) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    readme, folders = args[0], args[1:]
    reports = []
    for folder in folders:
        with open(os.path.join(folder, "report.json")) as f:
            reports.append(json.load(f))
    seed1 = next((r for r in reports if int(r["seed"]) == 1), reports[0])
    texts = {"plot": plot_text(seed1), "pacing": pacing_text(reports)}

    with open(readme) as f:
        old = f.read()
    missing = set(texts) - {m.group(2) for m in BLOCK.finditer(old)}
    if missing:
        print("%s: no figure marks for %s" % (readme, ", ".join(sorted(missing))), file=sys.stderr)
        return 2

    def fill(match):
        body = textwrap.fill(texts[match.group(2)], WIDTH, break_on_hyphens=False)
        return match.group(1) + body + "\n" + match.group(4)

    new = BLOCK.sub(fill, old)
    if not check:
        if new != old:
            with open(readme, "w") as f:
                f.write(new)
        return 0
    if new == old:
        print("%s: the figures match the runs" % readme)
        return 0
    sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), new.splitlines(True),
                                               readme, "from the runs"))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
