#!/usr/bin/env bash
# Cross-builds the game and its tests for 64-bit ARM and runs every test under qemu's user-mode
# emulator; the benchmarks stay out (-DPT_BENCH=ON after BUILD_DIR brings them).
# Installs what is missing first: the cross compilers, the :arm64 packages of the libraries
# scripts/setup.sh installs, and the emulator.
# usage: [PT_JOBS=N] scripts/arm64.sh [BUILD_DIR] [extra cmake options...]
#   BUILD_DIR defaults to build-arm64/; PT_JOBS (default: every core) builds and tests N at once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-arm64}"
shift || true

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Host tools, then the libraries for the target (architecture-independent ones as they are).
host=(build-essential cmake ninja-build pkg-config crossbuild-essential-arm64 qemu-user-static
  sqlite3)
target=(libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libbullet-dev librecast-dev
  libsqlite3-dev libimgui-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev)
common=(nlohmann-json3-dev fonts-dejavu-core)
wanted=("${host[@]}" "${common[@]}")
for p in "${target[@]}"; do wanted+=("$p:arm64"); done

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg"
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
fi
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs="${PT_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_BENCH=OFF "$@" >/dev/null
cmake --build "$build" --parallel "$jobs"

cd "$build"
readelf -h patrol-town | grep -q "Machine: *AArch64" || { echo "patrol-town is not an arm64 program" >&2; exit 1; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
# Tests labelled "no-emulator" cannot run under user-mode emulation; tests/CMakeLists.txt says why.
skipped="$(ctest -N -L no-emulator | sed -n 's/^ *Test *#[0-9]*: /  /p')"
if [ -n "$skipped" ]; then
  echo "Skipped under the emulator (label no-emulator):"
  echo "$skipped"
  echo "  because:"
  grep -h "# no-emulator:" "$here/tests/CMakeLists.txt" | sed "s/^ *# no-emulator: */    /"
fi
ctest --output-on-failure --parallel "$jobs" --timeout 300 -LE no-emulator
