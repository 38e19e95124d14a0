#!/usr/bin/env bash
# Makes docs/screenshot.png, the picture at the top of README.md, with the program's own
# --screenshot: the first map after 40 s of autopilot play, on a fresh store, no display needed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
store="$(mktemp -d)/progress.db"
mkdir -p "$here/docs"
SDL_VIDEODRIVER=offscreen "$build/patrol-town" --content "$here/content" --scene 1 --autopilot \
  --frames 2300 --screenshot "$here/docs/screenshot.png" --store "$store"
rm -rf "$(dirname "$store")"
