#!/usr/bin/env bash
# Checks that every C and C++ file of src, tests and bench is laid out as
# .clang-format says, with the clang-format that scripts/setup.sh installs.
# With --fix it formats them in place instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=clang-format-14
mapfile -t files < <(git ls-files -co --exclude-standard src tests bench | grep -E '\.(c|cpp|h)$')
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
if "$format" --dry-run --Werror "${files[@]}"; then
  echo "Format check passed: ${#files[@]} files"
else
  echo "Format check FAILED: run scripts/check-format.sh --fix"
  exit 1
fi
