#!/usr/bin/env bash
# Prints the path of the program to run: $PROGRAM when set, otherwise the newer of
# build-play/patrol-town (built by ./play.sh or scripts/program.sh) and build/patrol-town
# (built by ./test.sh). Fails with a line naming both commands when neither is built.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -n "${PROGRAM:-}" ]; then
  [ -x "$PROGRAM" ] || { echo "no program at PROGRAM=$PROGRAM" >&2; exit 2; }
  echo "$PROGRAM"
  exit 0
fi
found=""
for candidate in "$here/build-play/patrol-town" "$here/build/patrol-town"; do
  [ -x "$candidate" ] || continue
  if [ -z "$found" ] || [ "$candidate" -nt "$found" ]; then found="$candidate"; fi
done
if [ -z "$found" ]; then
  echo "no program built: ./play.sh (or scripts/program.sh) builds build-play/patrol-town," \
    "./test.sh builds build/patrol-town" >&2
  exit 2
fi
echo "$found"
