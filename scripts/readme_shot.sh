#!/usr/bin/env bash
# Makes docs/screenshot.png, the picture at the top of README.md, with the program's own
# --screenshot: the first map after 40 s of autopilot play, on a fresh store, no display needed.
#   scripts/readme_shot.sh [OUT]    (default: docs/screenshot.png)
# The program is build-play/'s or build/'s, whichever is newer (scripts/which_program.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/docs/screenshot.png}"
program="$("$here/scripts/which_program.sh")"
store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT
mkdir -p "$(dirname "$out")"
SDL_VIDEODRIVER=offscreen "$program" --content "$here/content" --scene 1 --autopilot \
  --frames 2300 --screenshot "$out" --store "$store/progress.db" >"$store/log" 2>&1 ||
  { cat "$store/log" >&2; exit 1; }
