#!/usr/bin/env bash
# Plays the same minute of the first map headless under the autopilot with each program given,
# each on a fresh store, and fails unless every run leaves a byte-identical state dump.
# usage: scripts/same_run.sh PROGRAM PROGRAM...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if (($# < 2)); then
  echo "usage: $0 PROGRAM PROGRAM..." >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
first=""
for program in "$@"; do
  run="$(mktemp -d "$work/run.XXXX")"
  if ! "$program" --content "$here/content" --headless --scene 1 --autopilot --seconds 60 \
    --dump-state "$run/state.json" --store "$run/progress.db" >"$run/log" 2>&1; then
    echo "$program failed:" >&2
    cat "$run/log" >&2
    exit 1
  fi
  # A type that registers twice still plays; its log line is the only trace.
  if grep -q "registered twice" "$run/log"; then
    echo "$program:" >&2
    grep "registered twice" "$run/log" >&2
    exit 1
  fi
  if [ -z "$first" ]; then
    first="$run"
  elif ! cmp -s "$first/state.json" "$run/state.json"; then
    echo "$program's state dump differs from $1's:" >&2
    diff "$first/state.json" "$run/state.json" | head -20 >&2 || true
    exit 1
  fi
done
echo "same state dump from: $*"
