#!/usr/bin/env bash
# Makes the README's pictures and pacing figures from the code as it is: docs/screenshot.png
# (scripts/readme_shot.sh), the five pacing runs (scripts/pacing.sh: seeds 1 to 5, 75 minutes of
# both maps each), docs/balance.png (seed 1's plot) and README.md's figure paragraphs
# (scripts/readme_figures.py).
#   scripts/readme_figures.sh            writes them
#   scripts/readme_figures.sh --check    plays the same runs and fails when the README's figures,
#                                        or either picture, differ from what they give
# The runs are deterministic, so are both pictures on one machine; another machine's GL driver
# may draw the screenshot differently, and CHECK_SCREENSHOT=0 leaves it out of the check.
# The program is build-play/'s, built first as ./play.sh builds it (scripts/program.sh), unless
# PROGRAM names one. JOBS (default 5) runs that many at a time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
elif [ -n "${1:-}" ]; then
  echo "usage: $0 [--check]" >&2
  exit 2
fi
if [ -z "${PROGRAM:-}" ]; then
  "$here/scripts/program.sh" "$here/build-play" >/dev/null
  export PROGRAM="$here/build-play/patrol-town"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SEEDS="1 2 3 4 5" SECONDS_PLAYED=4500 JOBS="${JOBS:-5}"

"$here/scripts/readme_shot.sh" "$work/screenshot.png"
"$here/scripts/pacing.sh" "$work/pacing" >"$work/pacing.txt" ||
  { cat "$work/pacing.txt" >&2; echo "readme_figures: a pacing bound fails" >&2; exit 1; }
reports=()
for seed in $SEEDS; do reports+=("$work/pacing/r$seed"); done

if ((check == 0)); then
  python3 "$here/scripts/readme_figures.py" "$here/README.md" "${reports[@]}"
  cp "$work/screenshot.png" "$here/docs/screenshot.png"
  cp "$work/pacing/r1/balance.png" "$here/docs/balance.png"
  echo "README.md's figures, docs/screenshot.png and docs/balance.png written"
  exit 0
fi
status=0
python3 "$here/scripts/readme_figures.py" --check "$here/README.md" "${reports[@]}" || status=1
pictures=("$work/pacing/r1/balance.png:docs/balance.png")
[ "${CHECK_SCREENSHOT:-1}" = 0 ] || pictures+=("$work/screenshot.png:docs/screenshot.png")
for pair in "${pictures[@]}"; do
  if ! cmp -s "${pair%%:*}" "$here/${pair#*:}"; then
    echo "${pair#*:} differs from what the code draws now" >&2
    status=1
  fi
done
((status == 0)) || echo "scripts/readme_figures.sh writes them again" >&2
exit $status
