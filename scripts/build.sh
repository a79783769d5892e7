#!/usr/bin/env bash
# Builds Orvane for 64-bit Windows (with the tests) into build/x86_64 and for
# 32-bit Windows into build/i686.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

build() {
  local arch=$1
  shift
  cmake -S "$root" -B "$root/build/$arch" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" \
    "$@" >/dev/null
  cmake --build "$root/build/$arch" -j"$jobs"
}

build x86_64
build i686 -DORVANE_BUILD_TESTS=OFF
