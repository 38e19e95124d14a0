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
toolchain="$here/cmake/aarch64-linux-gnu.cmake"

# Debian builds its arm64 Bullet and Recast/Detour with GCC's default there, which fuses
# multiply-adds: they compute other bits than the x86-64 builds, and the game drifts apart
# within minutes. So they are built again from the same Debian sources without fusing, once per
# machine, into a cache outside the clone (PT_ARM64_LIBS, default ~/.cache/patrol-town/arm64-libs).
cache="${PT_ARM64_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/patrol-town/arm64-libs}"
flags="-O2 -g -ffp-contract=off"
bullet_version="$(dpkg-query -W -f='${source:Version}' libbullet-dev:arm64)"
recast_version="$(dpkg-query -W -f='${source:Version}' librecast-dev:arm64)"
key="$(printf '%s\n' "$bullet_version" "$recast_version" "$flags" \
  "$(aarch64-linux-gnu-g++ -dumpfullversion)" | sha256sum | cut -c1-16)"
libs="$cache/$key"
if [ ! -e "$libs/lib/pkgconfig/bullet.pc" ]; then
  echo "Building Bullet $bullet_version and Recast/Detour $recast_version for arm64 into $libs"
  mkdir -p "$cache"
  work="$(mktemp -d "$cache/.build.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  "$here/scripts/debian_source.sh" bullet "$bullet_version" "$work"
  "$here/scripts/debian_source.sh" recastnavigation "$recast_version" "$work"
  # Each library finds the others beside it, never the system's copies.
  common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS_RELEASE=$flags" "-DCMAKE_C_FLAGS_RELEASE=$flags" -DBUILD_SHARED_LIBS=ON
    -DCMAKE_SKIP_BUILD_RPATH=ON "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,-rpath,\$ORIGIN")
  cmake -S "$work/recastnavigation" -B "$work/recast-build" "${common[@]}" \
    -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF >/dev/null
  cmake --build "$work/recast-build" --parallel "$jobs" --target Recast Detour DetourCrowd >/dev/null
  cmake -S "$work/bullet" -B "$work/bullet-build" "${common[@]}" -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF >/dev/null 2>&1
  cmake --build "$work/bullet-build" --parallel "$jobs" \
    --target LinearMath BulletCollision BulletDynamics >/dev/null
  mkdir -p "$work/prefix/lib/pkgconfig"
  find "$work/recast-build" "$work/bullet-build" -name 'lib*.so*' -exec cp -a {} "$work/prefix/lib/" \;
  # The headers are the ones libbullet-dev:arm64 installed, from the same source.
  cat >"$work/prefix/lib/pkgconfig/bullet.pc" <<PC
libdir=$libs/lib
Name: bullet
Description: Bullet, the three libraries the game links, built without fused multiply-adds
Version: ${bullet_version%%+*}
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I/usr/include/bullet
PC
  rm -rf "$libs"
  mv "$work/prefix" "$libs"
fi

# A build configured against other copies of the libraries starts over.
if [ -e "$build/CMakeCache.txt" ] && ! grep -qx "PT_ARM64_LIBS:PATH=$libs" "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt"
fi
# Without debug information: nobody debugs under the emulator, and it costs a fifth of the
# compile time; the code is the same.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  -DPT_BENCH=OFF "-DPT_ARM64_LIBS:PATH=$libs" "$@" >/dev/null
cmake --build "$build" --parallel "$jobs"
# The program must load those copies: a system one would play another game.
loaded="$("$(command -v qemu-aarch64-static || command -v qemu-aarch64)" \
  -E LD_TRACE_LOADED_OBJECTS=1 "$build/patrol-town")"
if echo "$loaded" | grep -E 'lib(Bullet|LinearMath|Recast|Detour)' | grep -qv "$libs/lib/"; then
  echo "patrol-town loads Bullet or Detour from elsewhere than $libs:" >&2
  echo "$loaded" | grep -E 'lib(Bullet|LinearMath|Recast|Detour)' >&2
  exit 1
fi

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
