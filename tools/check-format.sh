#!/usr/bin/env bash
# Every C++ file git tracks is as .clang-format has it; names the ones that are not.
#   tools/check-format.sh        clang-format -i on the files it names puts them right
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null ||
  find . -path ./node_modules -prune -o -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
if clang-format --dry-run --Werror "${files[@]}" >/dev/null 2>&1; then
  echo "all ${#files[@]} formatted"
  exit 0
fi
echo "not formatted (clang-format -i them):"
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f"
done
exit 1
