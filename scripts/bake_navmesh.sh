#!/usr/bin/env bash
# Bakes the first map's navigation mesh into content/navmesh, where the game reads it before
# building one: runs the built program headless on scene 1 for one frame with an empty cache,
# and ships the mesh it built. Nothing changes while the shipped mesh still matches the map's
# geometry (its file name and header carry the geometry's hash).
# usage: scripts/bake_navmesh.sh PROGRAM [CONTENT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$1"
content="${2:-$here/content}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$program" --headless --content "$content" --scene 1 --frames 1 --store "$work/store.db" \
  --analytics "$work/analytics.jsonl" >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
built=("$work"/navmesh/navmesh-*.bin)
# The shipped mesh served the load: it is current.
[ -e "${built[0]}" ] || exit 0
mkdir -p "$content/navmesh"
rm -f "$content"/navmesh/navmesh-*.bin
cp "${built[@]}" "$content/navmesh/"
echo "navmesh: shipped $(basename "${built[0]}")"
