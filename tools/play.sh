#!/usr/bin/env bash
# Builds the game and opens its window. Extra arguments go to the game (try --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh base
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target marrowgate
exec build/marrowgate "$@"
