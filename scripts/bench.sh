#!/usr/bin/env bash
# Benchmarks the scan: over a synthetic tree (sizes as given, e.g.
# --keys 20000 --values 100000) in the test prefix, over the registry content
# from real machines, and as the Start command in the real window (on a
# virtual display). Prints times, ratios and peak memory.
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
echo "== Start in the window against the same scan without one"
WINEPREFIX="$build/wineprefix" "$root/bench/window/run-window-bench" \
  "$build/bench/window/orvane-window-bench.exe"
