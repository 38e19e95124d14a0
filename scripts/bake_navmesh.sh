#!/usr/bin/env bash
# Bakes the navigation meshes of both maps (build indices 1 and 4) into content/navmesh, where
# the game reads them before building one: runs the built program headless on each map for one
# frame against a copy of the content without meshes, so each run builds its map's mesh, and
# ships what was built. A mesh whose file is already shipped is left as it is; shipped meshes of
# geometry neither map has any more are removed (file names and headers carry the hash).
# usage: scripts/bake_navmesh.sh PROGRAM [CONTENT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$1"
content="${2:-$here/content}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/content"
for entry in "$content"/*; do
  [ "$(basename "$entry")" = navmesh ] || cp -r "$entry" "$work/content/"
done
for scene in 1 4; do
  "$program" --headless --content "$work/content" --scene "$scene" --frames 1 \
    --store "$work/store.db" --analytics "$work/analytics.jsonl" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
done
built=("$work"/navmesh/navmesh-*.bin)
[ -e "${built[0]}" ] || { echo "navmesh: the program built no mesh" >&2; exit 1; }
mkdir -p "$content/navmesh"
for shipped in "$content"/navmesh/navmesh-*.bin; do
  [ -e "$shipped" ] && [ ! -e "$work/navmesh/$(basename "$shipped")" ] && rm -f "$shipped"
done
for mesh in "${built[@]}"; do
  name="$(basename "$mesh")"
  [ -e "$content/navmesh/$name" ] && continue
  cp "$mesh" "$content/navmesh/"
  echo "navmesh: shipped $name"
done
