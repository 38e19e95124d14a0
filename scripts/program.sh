#!/usr/bin/env bash
# Builds the program alone, as a phone ships it: the layers linked static into one executable,
# optimised at -O3 and across the layers at link time. The tests and benchmarks stay out.
# usage: scripts/program.sh [BUILD_DIR] [extra cmake options...]   (BUILD_DIR: build-play/)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-play}"
shift || true
"$here/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPT_STATIC=ON -DPT_LTO=ON \
  -DPT_TESTS=OFF -DPT_BENCH=OFF "$@"
