#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) into build-web/, and the headless
# program for node beside it. Installs what is missing first (emscripten, chromium, the tools
# that unpack Debian sources), then builds the libraries the game links from Debian's source
# packages, once per machine, into a cache outside the clone.
# usage: scripts/web.sh [BUILD_DIR] [--serve] [--bind ADDR] [--port N] [--bench] [--test]
#   --serve       serves the page on 127.0.0.1 and prints its address (Ctrl-C stops)
#   --bind ADDR   serves on ADDR instead, e.g. 0.0.0.0 for a phone on the same network
#   --port N      the port to serve on (default 8036)
#   --test        runs the browser tests (tests/web) against the build
#   --bench       prints the download size, the time to the first frame and the frame times
# PT_WEB_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/patrol-town/web-libs) holds the libraries;
# PT_JOBS runs that many compile jobs at once (default 6 for the libraries, 4 for the game).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-web"
serve=0 bind=127.0.0.1 port=8036 bench=0 test=0
while (($#)); do
  case "$1" in
    --serve) serve=1 ;;
    --bind) bind="$2"; serve=1; shift ;;
    --port) port="$2"; shift ;;
    --bench) bench=1 ;;
    --test) test=1 ;;
    -h|--help) sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "web.sh: unknown option $1" >&2; exit 2 ;;
    *) build="$(realpath -m "$1")" ;;
  esac
  shift
done
jobs="${PT_JOBS:-6}"
cache="${PT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/patrol-town/web-libs}"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

install_missing() {
  local packages=(emscripten chromium dpkg-dev xz-utils tcl nodejs npm nlohmann-json3-dev
    libstb-dev fonts-dejavu-core cmake ninja-build python3 sqlite3)
  local missing=() p
  for p in "${packages[@]}"; do
    # Node may come from another packager than Debian's; a working node and npm will do.
    if [ "$p" = nodejs ] || [ "$p" = npm ]; then
      command -v "${p/nodejs/node}" >/dev/null && continue
    fi
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The libraries, by Debian source package.
sources=(libsdl2 bullet recastnavigation sqlite3 imgui)

# "PACKAGE VERSION" a line, the newest of each in the archives.
versions=""

# Everything the built libraries depend on: the source versions, the compiler, and the recipe
# below (this script's build functions), so a change to any of them builds them again.
libs_key() {
  {
    echo "$versions"
    emcc --version | head -1
    # The header-only libraries come from the machine's packages.
    dpkg-query -W -f='${Package} ${Version}\n' libstb-dev nlohmann-json3-dev
    echo "$emflags"
    declare -f logged build_libs build_sdl build_bullet build_recast build_sqlite build_imgui build_headers
  } | sha256sum | cut -c1-16
}

# Each library, static, built from its unpacked source in $1 and installed into $2 (and run by
# logged below, which keeps its output and shows it only when it fails).
# Wasm features every current browser and node have: float-to-int without range checks,
# memcpy/memset as instructions, sign extension in one instruction.
emflags="-O3 -mnontrapping-fptoint -mbulk-memory -msign-ext"
build_sdl() {
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_TEST=OFF \
    -DCMAKE_C_FLAGS="$emflags"
  cmake --build "$1/build" --parallel "$jobs"
  cmake --install "$1/build"
}
build_bullet() {
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DCMAKE_CXX_FLAGS="$emflags"
  cmake --build "$1/build" --parallel "$jobs" --target BulletDynamics BulletCollision LinearMath
  mkdir -p "$2/lib" "$2/include/bullet"
  cp "$1"/build/src/{BulletDynamics,BulletCollision,LinearMath}/*.a "$2/lib/"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$2/include/bullet/" \;)
}
build_recast() {
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF \
    -DCMAKE_CXX_FLAGS="$emflags"
  cmake --build "$1/build" --parallel "$jobs"
  cmake --install "$1/build"
}
# The amalgamation is made natively from the source tree, then compiled for the web without
# threads (the web build has none).
build_sqlite() {
  (cd "$1" && mkdir -p native && cd native && ../configure --disable-tcl && make sqlite3.c sqlite3.h)
  mkdir -p "$2/lib" "$2/include" "$1/web"
  emcc $emflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$1/native/sqlite3.c" \
    -o "$1/web/sqlite3.o"
  emar rcs "$2/lib/libsqlite3.a" "$1/web/sqlite3.o"
  cp "$1/native/sqlite3.h" "$2/include/"
}
# Dear ImGui with its SDL platform backend (our own pass draws it), laid out as Debian's package.
build_imgui() {
  mkdir -p "$2/lib" "$2/include/imgui/backends" "$1/web"
  local f objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets misc/cpp/imgui_stdlib backends/imgui_impl_sdl; do
    em++ $emflags -std=c++17 -I"$1" -I"$2/include/SDL2" -c "$1/$f.cpp" -o "$1/web/${f##*/}.o"
    objs+=("$1/web/${f##*/}.o")
  done
  emar rcs "$2/lib/libimgui.a" "${objs[@]}"
  cp "$1"/*.h "$1/misc/cpp/imgui_stdlib.h" "$2/include/imgui/"
  cp "$1"/backends/imgui_impl_sdl.h "$2/include/imgui/backends/"
}
# The header-only libraries come from the machine's own packages: stb (with one file that holds
# the implementations Debian's libstb compiles) and the JSON library with its CMake package.
build_headers() {
  mkdir -p "$2/include/stb" "$2/lib" "$2/share/cmake" "$1"
  cp /usr/include/stb/*.h "$2/include/stb/"
  cat >"$1/stb.c" <<'EOF'
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
EOF
  emcc $emflags -I"$2/include/stb" -c "$1/stb.c" -o "$1/stb.o"
  emar rcs "$2/lib/libstb.a" "$1/stb.o"
  cp -r /usr/include/nlohmann "$2/include/"
  cp -r /usr/share/cmake/nlohmann_json "$2/share/cmake/"
  # pkg-config files as Debian's packages name them, so the game's CMake finds them unchanged.
  mkdir -p "$2/lib/pkgconfig"
  pc() { printf 'prefix=%s\nName: %s\nDescription: %s\nVersion: 0\nCflags: %s\nLibs: %s\n' \
    "$2" "$3" "$3" "$4" "$5" >"$2/lib/pkgconfig/$3.pc"; }
  pc "$1" "$2" bullet "-I$2/include/bullet" "-L$2/lib -lBulletDynamics -lBulletCollision -lLinearMath"
  pc "$1" "$2" stb "-I$2/include/stb" "-L$2/lib -lstb"
  pc "$1" "$2" imgui "-I$2/include/imgui -I$2/include/SDL2" "-L$2/lib -limgui -lstb"
  # WebGL 2 is emscripten's own: no library to name.
  pc "$1" "$2" glesv2 "" ""
}

# logged LOG COMMAND...: runs the command with errexit on (a background job keeps it: a command
# on the left of || would lose it), its output in LOG; on failure, the end of LOG and exit 1.
logged() {
  local log="$1"
  shift
  "$@" >"$log" 2>&1 &
  if ! wait $!; then
    tail -40 "$log" >&2
    echo "web.sh: $1 failed (its whole output: $log)" >&2
    exit 1
  fi
}

build_libs() {
  local key="$1" work="$cache/$1.building" prefix="$cache/$1"
  rm -rf "$work" "$prefix"
  mkdir -p "$work/src" "$prefix"
  echo "Fetching the libraries' Debian sources: ${sources[*]}"
  local package version
  while read -r package version; do
    "$here/scripts/debian_source.sh" "$package" "$version" "$work/src"
  done <<<"$versions"
  local start=$SECONDS
  # SDL's configure step runs a few hundred compiler checks one by one: the others build
  # meanwhile.
  echo "Building SDL2, Bullet, Recast/Detour, SQLite"
  logged "$work/sdl.log" build_sdl "$work/src/libsdl2" "$prefix" &
  local sdl=$!
  jobs=$((jobs > 1 ? jobs - 1 : 1)) logged "$work/bullet.log" build_bullet "$work/src/bullet" "$prefix"
  jobs=$((jobs > 1 ? jobs - 1 : 1)) logged "$work/recast.log" build_recast "$work/src/recastnavigation" "$prefix"
  logged "$work/sqlite.log" build_sqlite "$work/src/sqlite3" "$prefix"
  wait "$sdl"
  echo "Building Dear ImGui"
  logged "$work/imgui.log" build_imgui "$work/src/imgui" "$prefix"
  logged "$work/headers.log" build_headers "$work/src/headers" "$prefix"
  echo "Libraries built in $((SECONDS - start)) s"
  # Only a finished build counts: an interrupted one is built again from the start.
  touch "$prefix/complete"
  rm -rf "$work"
}

# emcc reads Debian's JavaScript packages (acorn) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

install_missing
versions="$("$here/scripts/debian_source.sh" --newest "${sources[@]}")"
key="$(libs_key)"
libs="$cache/$key"
if [ ! -e "$libs/complete" ]; then
  build_libs "$key"
else
  echo "Libraries: $libs"
fi

# The game, with the toolchain file that finds those libraries: the page in build-web/page/ and
# the node program build-web/patrol-town.js.
echo "Building the game into $build"
# Libraries of another key: CMake's cache still names the old ones' files, so configure afresh.
if [ "$(cat "$build/web-libs" 2>/dev/null)" != "$libs" ]; then
  rm -f "$build/CMakeCache.txt"
  mkdir -p "$build"
  echo "$libs" >"$build/web-libs"
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/emscripten.cmake" \
  -DPT_WEB_LIBS="$libs" -DCMAKE_BUILD_TYPE=Release -DPT_STATIC=ON -DPT_LTO=OFF -DPT_TESTS=OFF -DPT_BENCH=OFF -Wno-dev \
  >/dev/null
cmake --build "$build" --parallel "${PT_JOBS:-4}"
# The node program as a command, like the native one.
cat >"$build/patrol-town-node" <<EOF
#!/bin/sh
# Node 20 runs emscripten 3.1.6's output only without its own fetch.
exec node --no-experimental-fetch "$build/patrol-town.js" "\$@"
EOF
chmod +x "$build/patrol-town-node"
echo "Built: $build/page (the browser's page), $build/patrol-town-node (headless, for node)"

# The node program against the native one: 300 s of the first map under the autopilot, the same
# status lines and the same stored progress.
same_as_native() {
  local native work p
  native="$("$here/scripts/which_program.sh")"
  work="$(mktemp -d)"
  for p in native node; do
    local program="$native"
    [ "$p" = node ] && program="$build/patrol-town-node"
    "$program" --content "$here/content" --headless --scene 1 --autopilot --seed 1 --seconds 300 \
      --store "$work/$p.db" >"$work/$p.out" 2>"$work/$p.log" ||
      { cat "$work/$p.log" >&2; echo "web.sh: the $p program failed" >&2; return 1; }
    sqlite3 "$work/$p.db" "SELECT key, value FROM progress ORDER BY key" >"$work/$p.keys"
  done
  if ! diff "$work/native.log" "$work/node.log" >&2 || ! diff "$work/native.keys" "$work/node.keys" >&2; then
    echo "web.sh: the node program played otherwise than $native" >&2
    return 1
  fi
  echo "node and $native: the same $(wc -l <"$work/node.log") status lines and" \
    "$(wc -l <"$work/node.keys") stored values after 300 s"
  rm -rf "$work"
}

# Playwright's core package (no browser of its own: it drives the chromium installed above).
node_packages() {
  (cd "$here/tests/web" && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; })
}

if ((test)); then
  same_as_native
  node_packages
  PT_WEB_BUILD="$build" "$here/tests/web/run.sh"
fi
# CPU seconds (user + system) of one run of 600 s of the first map under the autopilot, on a
# fresh store in the folder $1.
cpu_of() {
  local TIMEFORMAT='%3U %3S' t store
  store="$(mktemp -u "$1/progress.XXXX.db")"
  shift
  t="$({ time "$@" --content "$here/content" --headless --scene 1 --autopilot --seed 1 \
    --seconds 600 --store "$store" >/dev/null 2>&1; } 2>&1)"
  awk '{print $1 + $2}' <<<"$t"
}
# The node program's CPU time against the native one's, the median of three runs each.
node_cpu() {
  local native n=() x=() i work
  native="$("$here/scripts/which_program.sh")"
  work="$(mktemp -d)"
  for i in 1 2 3; do
    n+=("$(cpu_of "$work" "$build/patrol-town-node")")
    x+=("$(cpu_of "$work" "$native")")
  done
  rm -rf "$work"
  local nm xm
  nm="$(printf '%s\n' "${n[@]}" | sort -g | sed -n 2p)"
  xm="$(printf '%s\n' "${x[@]}" | sort -g | sed -n 2p)"
  echo "600 s of autopilot: node $nm s CPU, native $xm s ($native), ratio" \
    "$(awk -v a="$nm" -v b="$xm" 'BEGIN {printf "%.2f", a / b}')"
}

if ((bench)); then
  node_cpu
  node_packages
  PT_WEB_BUILD="$build" node "$here/tests/web/bench.mjs"
fi
if ((serve)); then
  if [ "$bind" != 127.0.0.1 ]; then
    echo "On a phone on the same network, open http://<this machine's address>:$port/ (addresses:" \
      "$(hostname -I 2>/dev/null || echo unknown))"
  fi
  exec node "$here/app/web/serve.mjs" "$build/page" --bind "$bind" --port "$port"
fi
