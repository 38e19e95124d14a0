#!/usr/bin/env python3
"""Checks the pacing of both maps from the report.json of autopiloted runs.

    scripts/pacing.py DIR...     one folder per run, each holding the report.json of
                                 `patrol-town --headless --autopilot --report DIR`

One line per bound per map per run, PASS or FAIL with the figure, then the twelve-minute list:
when the run first met each kind of play. Each map's bounds are measured on its own clock, from
the run's start on the first map and from the arrival on the second; a run that never reached
the second map fails its bounds. The exit status is 1 when any bound fails (or a report is
missing). Every time is game time. scripts/pacing.sh makes the runs.
"""

import json
import os
import sys

FIRST_PURCHASE_BY = 120  # seconds
LONGEST_QUIET = 240  # seconds without a purchase or an area revealed...
QUIET_WITHIN = 1800  # ...in the first half hour
MAP_DONE_FROM, MAP_DONE_BY = 1500, 2400  # the last area bought between these
LONGEST_FLAT = 180  # seconds without a rise of the balance while an area is unbought
MET_BY = 720  # every kind of play met within twelve minutes
SECOND_MAP = 4  # the second map's build index
# What a new player should meet early, as the report's "firsts" name it.
MECHANICS = ["arrest", "trial", "coin", "upgrade pad", "area", "shop", "hire", "call taken",
             "call cleared", "bonus caught"]


def clock(seconds):
    if seconds is None:
        return "never"
    seconds = int(round(seconds))
    return "%d:%02d" % (seconds // 60, seconds % 60)


def arrival(report, scene):
    """Game seconds at which the run reached the map (build index), None if it never did."""
    for a in report.get("arrivals", [{"scene": report["scene"], "t": 0}]):
        if a["scene"] == scene:
            return a["t"]
    return None


def map_areas(report, scene):
    """The map's areas not bought before the run began."""
    return [a for a in report["areas"]
            if not a["boughtBefore"] and a.get("scene", report["scene"]) == scene]


def first_map_areas(report):
    """The areas of the map the run began on, not those of a map it went on to."""
    return map_areas(report, report["scene"])


# Each figure is worked out by a function of its own, which scripts/readme_figures.py reads too.
# Each takes the map's build index and measures from its arrival; the first map's by default.
def first_purchase_time(report, scene=None):
    scene = report["scene"] if scene is None else scene
    start = arrival(report, scene)
    times = [p["t"] - start for p in report["purchases"] if start is not None and p["t"] >= start]
    return min(times) if times else None


def first_purchase(report, scene):
    first = first_purchase_time(report, scene)
    return first is not None and first < FIRST_PURCHASE_BY, clock(first)


def quiet_span(report, scene=None):
    """The longest time without a purchase or reveal in the map's first half hour, and its
    start, on the map's clock."""
    scene = report["scene"] if scene is None else scene
    start = arrival(report, scene) or 0
    end = min(report["seconds"] - start, QUIET_WITHIN)
    events = sorted(e["t"] - start for e in report["purchases"] + report["unlocks"]
                    if 0 <= e["t"] - start <= end)
    points = [0.0] + events + [end]
    return max((b - a, a) for a, b in zip(points, points[1:]))


def longest_quiet(report, scene):
    gap, at = quiet_span(report, scene)
    return gap <= LONGEST_QUIET, "%s from %s" % (clock(gap), clock(at))


def map_done(report, scene):
    start = arrival(report, scene) or 0
    areas = map_areas(report, scene)
    bought = [a["t"] - start for a in areas if a["t"] is not None]
    if not areas or len(bought) < len(areas):
        return False, "%d of %d areas bought" % (len(bought), len(areas))
    last = max(bought)
    return MAP_DONE_FROM <= last <= MAP_DONE_BY, "last area at %s" % clock(last)


def flat_span(report, scene=None):
    """The longest run of seconds without a rise, from the arrival until the map's last area is
    bought, and its start on the map's clock."""
    scene = report["scene"] if scene is None else scene
    balance = report["balance"]
    start = int(arrival(report, scene) or 0)
    times = [a["t"] for a in map_areas(report, scene)]
    if times and None not in times:
        end = int(max(times))
    else:
        end = len(balance) - 1
    longest, at, since = 0, 0, start
    for s in range(start + 1, min(end, len(balance) - 1) + 1):
        if balance[s] > balance[s - 1]:
            since = s
        elif s - since > longest:
            longest, at = s - since, since - start
    return longest, at


def longest_flat(report, scene):
    longest, at = flat_span(report, scene)
    return longest <= LONGEST_FLAT, "%s from %s" % (clock(longest), clock(at))


BOUNDS = [
    ("first purchase before 2:00", first_purchase),
    ("no 4 min without a purchase or reveal in 30 min", longest_quiet),
    ("every area bought between 25 and 40 min", map_done),
    ("balance rises within 3 min while an area is unbought", longest_flat),
]


def twelve_minutes(report):
    """The kinds of play met in the first twelve minutes; the list of those missed."""
    firsts = report.get("firsts", {})
    missed = [m for m in MECHANICS if firsts.get(m) is None or firsts[m] > MET_BY]
    met = ", ".join("%s %s" % (m, clock(firsts.get(m))) for m in MECHANICS)
    return not missed, met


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
        for scene, title in ((report["scene"], "map 1"), (SECOND_MAP, "map 2")):
            if scene != report["scene"] and arrival(report, scene) is None:
                print("%-8s %-6s %-54s FAIL  never reached" % (name, title, "arrival"))
                failed = True
                continue
            for text, bound in BOUNDS:
                ok, figure = bound(report, scene)
                failed = failed or not ok
                print("%-8s %-6s %-54s %s  %s" % (name, title, text, "PASS" if ok else "FAIL",
                                                 figure))
        ok, met = twelve_minutes(report)
        failed = failed or not ok
        print("%-8s %-6s %-54s %s  %s" % (name, "", "every mechanic met within 12 min",
                                         "PASS" if ok else "FAIL", met))
        ads = report.get("interstitials", {})
        print("%-8s %-6s interstitials %s, %s s held; second map reached at %s" % (
            name, "", ads.get("count"), ads.get("seconds"), clock(arrival(report, SECOND_MAP))))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
