#!/usr/bin/env bash
# Builds Orvane for 64-bit Windows (with the tests) into build/x86_64 and for
# 32-bit Windows into build/i686.
#   scripts/build.sh             everything (the test command's build)
#   scripts/build.sh --programs  only the 64-bit Orvane.exe and
#                                orvane-report.exe (the run command's build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
targets=()
case "${1:-}" in
  "") ;;
  --programs) targets=(--target Orvane orvane-report) ;;
  *)
    echo "usage: $0 [--programs]" >&2
    exit 2
    ;;
esac

build() {
  local arch=$1
  shift
  cmake -S "$root" -B "$root/build/$arch" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" \
    "$@" >/dev/null
  cmake --build "$root/build/$arch" -j"$jobs" "${targets[@]}"
}

build x86_64
[ ${#targets[@]} -ne 0 ] || build i686 -DORVANE_BUILD_TESTS=OFF
