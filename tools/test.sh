#!/usr/bin/env bash
# Builds everything and runs every test: unit and game tests through ctest (the desktop's
# screenshot tests among them), then the phone build's browser test. Ends with one summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
groups=(base desktop-test)
[ -x hosts/web/test.sh ] && groups+=(web)
tools/setup.sh "${groups[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMG_WERROR=ON >/dev/null
cmake --build build
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" 2>&1 | tee "$log" || status=1
total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)
passed=$(( ${total:-0} - ${failed:-0} ))
failed=${failed:-0}
if [ -x hosts/web/test.sh ]; then
  : >"$log"
  hosts/web/test.sh 2>&1 | tee "$log" || status=1
  passed=$(( passed + $(grep -c '^ *ok:' "$log" || true) ))
  failed=$(( failed + $(grep -c '^ *FAILED:' "$log" || true) ))
  [ "$status" -ne 0 ] && [ "$(grep -c '^ *FAILED:' "$log" || true)" -eq 0 ] && failed=$(( failed + 1 ))
fi
echo "tests: $passed passed, $failed failed"
exit "$status"
