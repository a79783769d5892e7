#!/usr/bin/env bash
# Benchmarks the scan: once over a synthetic tree (sizes as given, e.g.
# --keys 20000 --values 100000) in the test prefix, once over the registry
# content from real machines. Prints times, ratios and peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="$root/build/x86_64"
bench="$build/bench/orvane-scan-bench.exe"

echo "== synthetic tree"
WINEPREFIX="$build/wineprefix" "$root/scripts/wine-exec" "$bench" "$@"

data="$root/../shared/testdata/real-registry"
if [ -f "$data/README.md" ]; then
  echo "== registry content from real machines"
  bash "$root/tests/real/import-real-registry.sh" "$build/realprefix" "$data"
  WINEPREFIX="$build/realprefix" "$root/scripts/wine-exec" "$bench" --no-tree --rounds 3
fi
if [ -x "$root/bench/window/run.sh" ]; then
  echo "== the window against the headless scan"
  "$root/bench/window/run.sh"
fi
