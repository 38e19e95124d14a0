#!/usr/bin/env python3
"""Checks the first map's pacing from the report.json of autopiloted runs.

    scripts/pacing.py DIR...     one folder per run, each holding the report.json of
                                 `patrol-town --headless --autopilot --report DIR`

One line per bound per run, PASS or FAIL with the figure; the exit status is 1 when any bound
fails (or a report is missing). Every time is game time. scripts/pacing.sh makes the runs.
"""

import json
import os
import sys

FIRST_PURCHASE_BY = 120  # seconds
LONGEST_QUIET = 240  # seconds without a purchase or an area revealed...
QUIET_WITHIN = 1800  # ...in the first half hour
MAP_DONE_FROM, MAP_DONE_BY = 1500, 2400  # the last area bought between these
LONGEST_FLAT = 180  # seconds without a rise of the balance while an area is unbought


def clock(seconds):
    if seconds is None:
        return "never"
    seconds = int(round(seconds))
    return "%d:%02d" % (seconds // 60, seconds % 60)


# Each figure is worked out by a function of its own, which scripts/readme_figures.py reads too.
def first_purchase_time(report):
    times = [p["t"] for p in report["purchases"]]
    return min(times) if times else None


def first_purchase(report):
    first = first_purchase_time(report)
    return first is not None and first < FIRST_PURCHASE_BY, clock(first)


def quiet_span(report):
    """The longest time without a purchase or reveal in the first half hour, and its start."""
    end = min(report["seconds"], QUIET_WITHIN)
    events = sorted(e["t"] for e in report["purchases"] + report["unlocks"] if e["t"] <= end)
    points = [0.0] + events + [end]
    return max((b - a, a) for a, b in zip(points, points[1:]))


def longest_quiet(report):
    gap, at = quiet_span(report)
    return gap <= LONGEST_QUIET, "%s from %s" % (clock(gap), clock(at))


def first_map_areas(report):
    """The areas of the map the run began on, not those of a map it went on to."""
    return [a for a in report["areas"]
            if not a["boughtBefore"] and a.get("scene", report["scene"]) == report["scene"]]


def map_done(report):
    areas = first_map_areas(report)
    bought = [a["t"] for a in areas if a["t"] is not None]
    if len(bought) < len(areas):
        return False, "%d of %d areas bought" % (len(bought), len(areas))
    last = max(bought) if bought else 0
    return MAP_DONE_FROM <= last <= MAP_DONE_BY, "last area at %s" % clock(last)


def flat_span(report):
    """The longest run of seconds without a rise, until the last area is bought, and its start."""
    balance = report["balance"]
    times = [a["t"] for a in first_map_areas(report)]
    if times and None not in times:
        end = int(max(times))
    else:
        end = len(balance) - 1
    longest, at, since = 0, 0, 0
    for s in range(1, min(end, len(balance) - 1) + 1):
        if balance[s] > balance[s - 1]:
            since = s
        elif s - since > longest:
            longest, at = s - since, since
    return longest, at


def longest_flat(report):
    longest, at = flat_span(report)
    return longest <= LONGEST_FLAT, "%s from %s" % (clock(longest), clock(at))


BOUNDS = [
    ("first purchase before 2:00", first_purchase),
    ("no 4 min without a purchase or reveal in 30 min", longest_quiet),
    ("every area bought between 25 and 40 min", map_done),
    ("balance rises within 3 min while an area is unbought", longest_flat),
]


def main(folders):
    if not folders:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = False
    for folder in folders:
        name = os.path.basename(os.path.normpath(folder))
        try:
            with open(os.path.join(folder, "report.json")) as f:
                report = json.load(f)
        except (OSError, ValueError) as e:
            print("%-6s no report: %s" % (name, e))
            failed = True
            continue
        name = "seed %s" % report.get("seed", name)
        for text, bound in BOUNDS:
            ok, figure = bound(report)
            failed = failed or not ok
            print("%-8s %-54s %s  %s" % (name, text, "PASS" if ok else "FAIL", figure))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
