#!/usr/bin/env bash
# Plays SECONDS of the first map headless under the autopilot, seed 1, with each program given,
# each on a fresh store, and fails unless every run prints the same status lines (one every ten
# seconds of game time: balance, arrests, verdicts, purchases...). A recording made on one
# build replays on the others only if they all play this same game.
# usage: scripts/same_status.sh [--save FILE] SECONDS PROGRAM PROGRAM...
# A PROGRAM built for another processor runs under qemu's user-mode emulator; a PROGRAM may also
# be a command line of several words ("build-web/patrol-town-node"), or the status lines another
# run saved: --save FILE keeps the first program's there, so a later check compares a program
# built afterwards (the web build's) without playing the first one again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
save=""
if [ "${1:-}" = "--save" ]; then
  save="$2"
  shift 2
fi
if (($# < 3)); then
  echo "usage: $0 [--save FILE] SECONDS PROGRAM PROGRAM..." >&2
  exit 2
fi
seconds="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The command that runs PROGRAM here: itself, or the emulator with it.
command_for() {
  local -a words
  read -ra words <<<"$1"
  if [ "${#words[@]}" -eq 1 ] && [ "$(uname -m)" != aarch64 ] &&
    readelf -h "${words[0]}" 2>/dev/null | grep -q "Machine: *AArch64"; then
    words=("$(command -v qemu-aarch64-static || command -v qemu-aarch64)" "${words[@]}")
  fi
  printf '%s\n' "${words[@]}"
}

first=""
status=0
for program in "$@"; do
  run="$(mktemp -d "$work/run.XXXX")"
  start=$SECONDS
  if [ -f "$program" ] && [ ! -x "$program" ]; then
    # Status lines saved by an earlier check.
    cp "$program" "$run/status"
  else
    mapfile -t cmd < <(command_for "$program")
    if ! "${cmd[@]}" --content "$here/content" --headless --scene 1 --autopilot --seed 1 \
      --seconds "$seconds" --store "$run/progress.db" >"$run/out" 2>"$run/log"; then
      echo "$program failed:" >&2
      tail -20 "$run/log" >&2
      exit 1
    fi
    grep -E '^t +[0-9.]+ s  balance' "$run/log" >"$run/status" || true
  fi
  lines=$(wc -l <"$run/status")
  echo "$program: $lines status lines in $((SECONDS - start)) s, the last:"
  tail -1 "$run/status" | sed 's/^/  /'
  if [ "$lines" -lt $((${seconds%.*} / 10)) ]; then
    echo "$program printed $lines status lines for $seconds s" >&2
    exit 1
  fi
  if [ -z "$first" ]; then
    first="$run"
    first_program="$program"
    [ -n "$save" ] && cp "$run/status" "$save"
  elif ! cmp -s "$first/status" "$run/status"; then
    echo "$program plays another game than $first_program; the first lines that differ:" >&2
    diff "$first/status" "$run/status" | head -8 >&2 || true
    status=1
  fi
done
((status == 0)) && echo "same status lines for $seconds s from: $*"
exit $status
