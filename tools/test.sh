#!/usr/bin/env bash
# Builds everything and runs every test: unit and game tests through ctest, the desktop
# screenshot test and the phone build's browser test where they exist.
set -euo pipefail
cd "$(dirname "$0")/.."
groups=(base desktop-test)
[ -x hosts/web/test.sh ] && groups+=(web)
tools/setup.sh "${groups[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ -x hosts/web/test.sh ]; then
  hosts/web/test.sh
fi
