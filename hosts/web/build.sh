#!/bin/sh
# Builds the phone build into build-web/ at the repository root; the page to serve ends up in
# build-web/site. Installs Debian's emscripten first when it is missing.
#   hosts/web/build.sh [extra cmake arguments]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="${MG_WEB_BUILD_DIR:-$root/build-web}"

need=""
command -v em++ >/dev/null 2>&1 || need="$need emscripten"
[ -d /usr/share/nodejs/acorn ] || need="$need node-acorn"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v ninja >/dev/null 2>&1 || need="$need ninja-build"
[ -f /usr/include/nlohmann/json.hpp ] || need="$need nlohmann-json3-dev"
if [ -n "$need" ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "build.sh: missing packages:$need (run: sudo apt-get install -y$need)" >&2
    exit 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need
fi

# Debian's emscripten runs its JavaScript optimizer (-O1 and above) with the system's acorn.
export NODE_PATH=/usr/share/nodejs

# No -fexceptions: exception catching stays off (see hosts/web/CMakeLists.txt).
mkdir -p "$build"
if ! emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS= \
  -Dnlohmann_json_DIR="$here/cmake" \
  -DMG_BUILD_DESKTOP=OFF -DMG_BUILD_TESTS=OFF -DMG_BUILD_BENCH=OFF "$@" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" --target marrowgate_web
echo "Built: $build/site"
