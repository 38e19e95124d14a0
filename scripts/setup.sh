#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those missing), then configures and builds.
# usage: scripts/setup.sh BUILD_DIR [extra cmake options...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libgles-dev libegl-dev
  libgl1-mesa-dri libbullet-dev librecast-dev libsqlite3-dev sqlite3 nlohmann-json3-dev
  libimgui-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev clang
  libclang-rt-14-dev xvfb xauth)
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

cmake -S "$here" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
