#!/usr/bin/env bash
# Makes the README's other pictures with the program's own --screenshot, no display needed:
# docs/showcase.png (the flight to the fourth area, the 4000 judge pad, at its hold), docs/shop.png
# (the officer in the shop's zone, its panel open) and docs/second_map.png (the second map after
# 30 s of autopilot play). Each starts on a fresh store; the showcase's holds the balance and
# the count of areas already shown that start that flight.
#   scripts/readme_pictures.sh [DIR]    (default: docs/)
# The program is build-play/'s or build/'s, whichever is newer (scripts/which_program.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/docs}"
program="$("$here/scripts/which_program.sh")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

shot() {  # NAME ARGS...: one run into its own fresh folder, the picture as OUT/NAME.png
  local name="$1"
  shift
  mkdir -p "$work/$name"
  [ -f "$work/$name.sql" ] && sqlite3 "$work/$name/progress.db" <"$work/$name.sql"
  SDL_VIDEODRIVER=offscreen "$program" --content "$here/content" "$@" \
    --screenshot "$out/$name.png" --store "$work/$name/progress.db" >"$work/$name/log" 2>&1 ||
    { cat "$work/$name/log" >&2; exit 1; }
}

cat >"$work/showcase.sql" <<'SQL'
CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT INTO progress VALUES ('Money', 3000), ('ZoomState', 3);
SQL
shot showcase --scene 1 --frames 150
echo "0.1 place Officer 6 1.02 -35" >"$work/shop.txt"
shot shop --scene 1 --frames 90 --input "$work/shop.txt"
shot second_map --scene 4 --autopilot --frames 1800
