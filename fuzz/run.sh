#!/usr/bin/env bash
# Builds the content loader's fuzzer with clang and runs it for SECONDS (default 60).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
"$here/scripts/setup.sh" "$here/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DPT_FUZZ=ON \
  -DPT_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
work="$here/build-fuzz/corpus"
mkdir -p "$work"
cp -n "$here"/fuzz/corpus/* "$work"/ 2>/dev/null || true
"$here/build-fuzz/fuzz/fuzz_content" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 "$work"
