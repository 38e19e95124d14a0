#!/usr/bin/env bash
# Builds the benchmarks as ./play.sh builds the program (static, -O3, optimised at link time),
# in build-bench/, and runs one of them; build/bench/ holds the same ones as the tests build them.
# usage: scripts/bench.sh NAME [benchmark options...]   e.g. scripts/bench.sh stress --benchmark_filter=kind:0
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="${1:-}"
if [ -z "$name" ] || [ ! -f "$here/bench/$name.cpp" ]; then
  names="$(cd "$here/bench" && ls -- *.cpp | sed 's/\.cpp$//' | tr '\n' ' ')"
  echo "usage: $0 NAME [benchmark options...], where NAME is one of: $names" >&2
  exit 2
fi
shift
# The program's build with the benchmarks put back in (the later option wins).
"$here/scripts/program.sh" "$here/build-bench" -DPT_BENCH=ON >&2
exec "$here/build-bench/bench/bench_$name" "$@"
