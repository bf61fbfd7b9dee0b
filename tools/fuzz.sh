#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang, every library with ASan and UBSan) in
# build-fuzz and runs them side by side, each for SECONDS (default 15).
#   tools/fuzz.sh [SECONDS] [TARGET...]      e.g. tools/fuzz.sh 600 store
# Seeds come from tests/fuzz/corpus/TARGET; inputs found to reach new code are kept in
# build-fuzz/corpus/TARGET (and used by the next run); a crash, leak, undefined behaviour or hang
# is written to build-fuzz/findings/TARGET/ and fails the run. Ends with one line per target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
[ $# -gt 0 ] && shift
tools/setup.sh base fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DMG_FUZZ=ON -DMG_BUILD_DESKTOP=OFF -DMG_BUILD_TESTS=OFF -DMG_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/fuzz_*.cpp; do
    t=${f##*/fuzz_}
    targets+=("${t%.cpp}")
  done
fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/logs
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=("-dict=tests/fuzz/$t.dict")
  # stdout is closed (-close_fd_mask=1): the game's trace lines would only slow the run down.
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t/" "${dict[@]}" \
    "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"build-fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/logs/$t.log" | tail -1)
  if [ "$rc" -eq 0 ]; then
    echo "  ok: fuzz $t, ${runs:-?} executions in ${seconds} s, no finding"
  else
    status=1
    found=$(ls -t "build-fuzz/findings/$t" 2>/dev/null | head -1)
    echo "  FAILED: fuzz $t (exit $rc): build-fuzz/findings/$t/${found:-?}; log build-fuzz/logs/$t.log"
    grep -m1 -E 'ERROR: |runtime error|SUMMARY' "build-fuzz/logs/$t.log" | sed 's/^/    /' || true
  fi
done
exit "$status"
