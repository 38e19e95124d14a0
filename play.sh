#!/usr/bin/env bash
# Sets up, builds and starts the game. Options after play.sh go to patrol-town (see README.md);
# ./play.sh --web [--bind ADDR] [--port N] builds the browser's game and serves it instead.
# On a machine with no display it plays a few minutes headless under the autopilot instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# In a browser: scripts/web.sh builds the web game and serves it (--bind ADDR for a phone).
if [ "${1:-}" = --web ]; then
  shift
  exec "$here/scripts/web.sh" --serve "$@"
fi
# The program alone, built as a phone ships it (./test.sh builds the tests, in build/).
"$here/scripts/program.sh" "$here/build-play"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "$#" -eq 0 ]; then
  # One line, so that pasting it runs the whole command; said again after the run, once the
  # status lines have scrolled it away.
  shot="SDL_VIDEODRIVER=offscreen $here/build-play/patrol-town --content $here/content"
  shot+=" --scene 1 --autopilot --frames 2400 --screenshot s.png --store /tmp/patrol-town-shot.db"
  hint() {
    echo "To see it here, as a picture in s.png:"
    echo "$shot"
  }
  echo "No display here: the autopilot plays three minutes of game time headless."
  echo "For the window, run ./play.sh on a desktop, or: xvfb-run ./play.sh --scene 1"
  hint
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  status=0
  "$here/build-play/patrol-town" --content "$here/content" --headless --autopilot \
    --scene 1 --seconds 180 --store "$work/progress.db" || status=$?
  echo
  hint
  exit "$status"
fi
exec "$here/build-play/patrol-town" --content "$here/content" "$@"
