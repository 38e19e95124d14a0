#!/usr/bin/env python3
"""Writes the README's pacing figures from the reports of autopiloted runs of the first map.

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
# The first map's spots, as the README's readers know them.
BANK, JUDGES, LAST_LAND, PORTAL = "Land2", ("Judge1", "Judge3"), "Land3", "SecondMap"
WORDS = ["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def bought_at(report, key):
    return next((p["t"] for p in report["purchases"] if p["key"] == key), None)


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
    area_keys = {a["key"] for a in areas} | {PORTAL}
    first_area = min((a for a in areas if a["t"] is not None), key=lambda a: a["t"])
    before = [p for p in report["purchases"] if p["t"] < first_area["t"]]
    kinds = {p["key"] for p in before}
    last_area = max(a["t"] for a in areas if a["t"] is not None)
    upgrades = [p["t"] for p in report["purchases"]
                if p["key"] not in area_keys and p["t"] < last_area]
    first = "%s bought at %s" % (first_area["key"], pacing.clock(first_area["t"]))
    if len(kinds) == 1:
        kind = kinds.pop().lower()
        first += " after %s %s%s" % (WORDS[min(len(before), 9)], kind,
                                     "s" if len(before) != 1 else "")
    judges = sorted(t for t in (bought_at(report, k) for k in JUDGES) if t is not None)
    return ("![The balance over the first %d minutes of the first map, seed %s: %s, the upgrades "
            "until %s, the bank at %s, the judges at %s, the last land at %s and the portal to the "
            "second map at %s](docs/balance.png)" % (
                round(float(os.environ.get("SECONDS_PLAYED", 2700)) / 60),
                report["seed"], first, pacing.clock(max(upgrades) if upgrades else None),
                pacing.clock(bought_at(report, BANK)),
                " and ".join(pacing.clock(t) for t in judges) or "never",
                pacing.clock(bought_at(report, LAST_LAND)), pacing.clock(bought_at(report, PORTAL))))


def pacing_text(reports):
    seeds = sorted(int(r["seed"]) for r in reports)
    if len(seeds) == 1:
        seeds = "seed %d" % seeds[0]
    elif seeds == list(range(seeds[0], seeds[-1] + 1)):
        seeds = "seeds %d to %d" % (seeds[0], seeds[-1])
    else:
        seeds = "seeds " + ", ".join(map(str, seeds))
    firsts = [pacing.first_purchase_time(r) for r in reports]
    quiet = max(pacing.quiet_span(r)[0] for r in reports)
    last = [max(a["t"] for a in pacing.first_map_areas(r)) for r in reports]
    flat = max(pacing.flat_span(r)[0] for r in reports)
    early = sum(income(r, 0, 600) for r in reports) / len(reports)
    called = [(bought_at(r, BANK), max(a["t"] for a in pacing.first_map_areas(r)))
              for r in reports]
    late = sum(income(r, a, z) for r, (a, z) in zip(reports, called)) / len(reports)
    return (
        "Each area's spot is shown well before it is affordable (the green marks), so there is "
        "always one to save for, and the upgrades (speed, handcuffs, the hireling, the shop's "
        "rows) are bought while no area is affordable, so something is bought every few minutes. "
        "The first ten minutes are the officer's own catches, about %d coins a minute; emergency "
        "calls come in once the bank is open and bring the income to about %d a minute, which "
        "pays for the judges and the last land. For %s the first purchase comes %s, nothing "
        "new is more than %s away in the first half hour, the last area is bought %s, and the "
        "balance never stands still for more than %s while an area is unbought. The variants take "
        "no calls and are priced for the catches alone." % (
            rounded(early, 50), rounded(late, 100), seeds, span(firsts), pacing.clock(quiet),
            span(last), pacing.clock(flat)))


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
