#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those missing), then configures and builds.
# usage: [PT_JOBS=N] scripts/setup.sh BUILD_DIR [extra cmake options...]
#        scripts/setup.sh --packages-only     installs and stops there
# PT_JOBS caps the compile jobs (default: one per core, as the free memory allows); PT_TARGETS
# builds only the targets it names (default: all).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libgles-dev libegl-dev
  libgl1-mesa-dri libbullet-dev librecast-dev libsqlite3-dev sqlite3 nlohmann-json3-dev
  libimgui-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev clang
  clang-format libclang-rt-14-dev xvfb xauth ccache)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$build" = "--packages-only" ] && exit 0

cmake -S "$here" -B "$build" -G Ninja "$@" >/dev/null
# One compile job per core, but no more than the free memory holds (a sanitized compile takes up
# to about 1.5 GB), so a busy machine slows the build down instead of killing the compiler.
jobs="${PT_JOBS:-$(nproc)}"
free_kb="$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
if [ "${free_kb:-0}" -gt 0 ]; then
  by_memory=$((free_kb / 1500000))
  ((by_memory < 1)) && by_memory=1
  ((by_memory < jobs)) && jobs=$by_memory
fi
targets=()
[ -n "${PT_TARGETS:-}" ] && read -ra targets <<<"--target $PT_TARGETS"
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
