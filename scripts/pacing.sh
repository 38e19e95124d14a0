#!/usr/bin/env bash
# Both maps' pacing, as the autopilot plays it: 75 minutes of game time for each seed from a
# fresh store (the first map, then the second once its portal is bought), two runs at a time,
# then every bound of scripts/pacing.py checked on each run's report, each map on its own clock,
# and the twelve-minute list. Exits non-zero when a bound fails.
#
#   scripts/pacing.sh [OUT]     reports go to OUT/r1 ... OUT/r5 (default: pacing/ beside the
#                               program)
#
# The program is build-play/'s or build/'s, whichever is newer (scripts/which_program.sh).
# SEEDS="1 2 3", JOBS=4, SECONDS_PLAYED=4500 and PROGRAM=path/to/patrol-town override the
# defaults; scripts/pacing.py OUT/r* checks the reports again without playing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$("$root/scripts/which_program.sh")
out=${1:-$(dirname "$program")/pacing}
seeds=${SEEDS:-1 2 3 4 5}
jobs=${JOBS:-2}
played=${SECONDS_PLAYED:-4500}
mkdir -p "$out"

run() {
  local seed=$1 dir="$out/r$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  # Its own store: no run starts with another's money or areas.
  "$program" --headless --content "$root/content" --scene 1 --autopilot --seconds "$played" \
    --seed "$seed" --report "$dir" --store "$dir/store.db" --log "$dir/log.txt" \
    2>"$dir/status.txt" || { echo "pacing: seed $seed failed, see $dir/status.txt" >&2; return 1; }
}
export -f run
export out program root played

status=0
printf '%s\n' $seeds | xargs -P "$jobs" -I{} bash -c 'run {}' || status=1
dirs=()
for seed in $seeds; do dirs+=("$out/r$seed"); done
python3 "$root/scripts/pacing.py" "${dirs[@]}" || status=1
exit $status
