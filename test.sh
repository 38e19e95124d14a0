#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   ./test.sh              plain build in build/
#   ./test.sh --sanitize   AddressSanitizer + UBSan at -O2 -g in build-asan/, without the benchmarks
#                          and the long autopilot runs (label long-play: the soak plays those)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build"
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
skip=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-asan"
  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g"
    -DPT_BENCH=OFF)
  skip=(-LE long-play)
fi
"$here/scripts/setup.sh" "$build" "${opts[@]}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "${skip[@]}"
