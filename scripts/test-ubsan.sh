#!/usr/bin/env bash
# Builds the 64-bit GoogleTest programs (and the programs they run) with the
# undefined-behaviour sanitizer in trap mode (-fsanitize=undefined
# -fsanitize-undefined-trap-on-error: no run-time library, undefined
# behaviour ends the program at once) into build/x86_64-ubsan, and runs them
# under Wine there, several at once, each in a prefix and on a virtual
# display (Xvfb) of its own. The tests over registry content from real machines
# are left to scripts/test.sh: they run the same code over a large registry
# and take long. Run by CI after scripts/test.sh.
#   scripts/test-ubsan.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/x86_64-ubsan"
flags="-fsanitize=undefined -fsanitize-undefined-trap-on-error"
cmake -S "$root" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
# Only the test programs it runs (and what they run), named as their tests.
tests=(-R '_tests$' -E '^orvane_real_registry_tests$')
mapfile -t targets < <(cd "$build" && ctest -N "${tests[@]}" | sed -n 's/^ *Test *#[0-9]*: \(.*_tests\)$/\1/p')
if [ ${#targets[@]} -eq 0 ]; then
  echo "scripts/test-ubsan.sh: CTest names no test programs in $build" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
cd "$build"
status=0
# As scripts/test.sh runs them: as many at once as there are CPUs, each in a
# prefix (build/x86_64-ubsan/prefixes/<test>) and on a virtual display of
# its own. A trap starts Wine's debugger, which in these prefixes only prints
# the backtrace (scripts/wine-template).
ctest --output-on-failure -j"$(nproc)" "${tests[@]}" "$@" || status=$?
# Leave no Wine server behind.
for prefix in "$build"/wineprefix "$build"/prefixes/*/; do
  [ -d "$prefix" ] && WINEPREFIX=${prefix%/} /usr/lib/wine/wineserver -k 2>/dev/null || true
done
if [ $status -ne 0 ]; then
  echo "The tests built with the undefined-behaviour sanitizer FAILED (above); a test that ends with an illegal instruction (0xc000001d) met undefined behaviour."
fi
exit $status
