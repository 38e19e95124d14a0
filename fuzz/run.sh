#!/usr/bin/env bash
# Builds the fuzzers with clang and runs one for SECONDS (default 60).
#   fuzz/run.sh [SECONDS] [content|input_script|navmesh_cache]   (default: content)
#   fuzz/run.sh --build                                            builds them and stops
# The three share one clang build in build-fuzz/ that holds the fuzzers alone.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PT_TARGETS="fuzz_content fuzz_input_script fuzz_navmesh_cache" \
  "$here/scripts/setup.sh" "$here/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DPT_FUZZ=ON \
  -DPT_TESTS=OFF -DPT_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ "${1:-}" = --build ] && exit 0
seconds="${1:-60}"
target="${2:-content}"
work="$here/build-fuzz/corpus-$target"
mkdir -p "$work"
cp -n "$here"/fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Long enough inputs for nesting past the loader's depth limit, and for a whole navmesh file.
"$here/build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$here/build-fuzz/" "$work"
