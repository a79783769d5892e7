#!/usr/bin/env bash
# Benchmarks the scan against a bare walk of the same registry: over a
# synthetic tree (sizes as given, e.g. --keys 20000 --values 100000) in the
# test prefix, and over the registry content from real machines. For each it
# counts the registry calls per key of both (orvane-scan-bench), then times
# the report tool against the bare-walk program, whole process against whole
# process, in alternating rounds (walk, walk each key once, scan, walk...) in
# two regimes: one core kept busy by a spinning process, and both cores idle.
# Prints the medians and their ratios, against the walk that enters each key
# once (without HKEY_USERS\<SID> and <SID>_Classes, the least a walk must do)
# and against the full walk (the user's keys twice). Then it times the thorough check and scan
# on one value of many spaces (orvane-long-text-bench, one core kept busy), and the report tool
# with an ignore list of 200,000 keys and 100,000 values against it without one
# (orvane-ignore-list-bench, one core kept busy). Last it times Start in
# the real window against the same scan without one. Then it scans chains of registry links of
# growing length (orvane-link-bench) with one core kept busy: time and registry calls
# per level of the chain. `scripts/bench.sh --links [lengths]` runs only that
# (lengths as 100,200,500).
#   ORVANE_BENCH_ROUNDS (default 7) sets the rounds per regime.
# The measuring runs on two CPUs (scripts/bench-cpus).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${ORVANE_BENCH_CPUS:-}" ]; then
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh"
  ORVANE_BENCH_CPUS=$("$root/scripts/bench-cpus")
  export ORVANE_BENCH_CPUS
  exec taskset -c "$ORVANE_BENCH_CPUS" "$0" "$@"
fi
build="$root/build/x86_64"
bench="$build/bench/orvane-scan-bench.exe"
links="$build/bench/orvane-link-bench.exe"
walk="$build/bench/orvane-bare-walk.exe"
long_text="$build/bench/orvane-long-text-bench.exe"
ignore_list="$build/bench/orvane-ignore-list-bench.exe"
report="$build/src/report/orvane-report.exe"
rounds=${ORVANE_BENCH_ROUNDS:-7}
wineserver=/usr/lib/wine/wineserver

spinner=""
stop_spinner() {
  if [ -n "$spinner" ]; then
    kill "$spinner" 2>/dev/null || true
    wait "$spinner" 2>/dev/null || true
    spinner=""
  fi
}
trap stop_spinner EXIT

# Seconds one run of a program takes, its output discarded.
run_seconds() {
  local start end
  start=$(date +%s%N)
  "$root/scripts/wine-exec" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Times the bare walks against the report tool, standard and --thorough, in
# $WINEPREFIX, in both regimes.
time_processes() {
  "$wineserver" -w  # the server of the last program has gone
  "$wineserver" -p  # one server for all rounds, as a session has
  run_seconds "$walk" >/dev/null; run_seconds "$report" >/dev/null  # warm the caches
  run_seconds "$report" --thorough >/dev/null
  for regime in work idle; do
    if [ "$regime" = work ]; then
      ( while :; do :; done ) &
      spinner=$!
    fi
    local walks=() onces=() scans=() thoroughs=()
    for _ in $(seq "$rounds"); do
      walks+=("$(run_seconds "$walk")")
      onces+=("$(run_seconds "$walk" --once)")
      scans+=("$(run_seconds "$report")")
      thoroughs+=("$(run_seconds "$report" --thorough)")
    done
    stop_spinner
    local w o s t
    w=$(median "${walks[@]}")
    o=$(median "${onces[@]}")
    s=$(median "${scans[@]}")
    t=$(median "${thoroughs[@]}")
    printf '%-4s (%s): bare walk %s s, each key once %s s, scan %s s, thorough scan %s s; ratio scan/once %s (target 1.15 or less), scan/walk %s, thorough/walk %s (target 1.2 or less; medians of %d alternating rounds)\n' \
      "$regime" "$([ "$regime" = work ] && echo 'one core kept busy' || echo 'both cores idle')" \
      "$w" "$o" "$s" "$t" "$(echo "scale=3; $s / $o" | bc)" "$(echo "scale=3; $s / $w" | bc)" "$(echo "scale=3; $t / $w" | bc)" "$rounds"
  done
  "$wineserver" -k
}

# Runs a program in $WINEPREFIX with one core kept busy by a spinning
# process, and waits for its Wine server to end.
with_busy_core() {
  ( while :; do :; done ) &
  spinner=$!
  "$root/scripts/wine-exec" "$@"
  stop_spinner
  "$wineserver" -w
}

# The scan over chains of registry links in the test prefix, one core kept busy.
time_link_chains() {
  echo "== chains of registry links (one core kept busy)"
  WINEPREFIX="$build/wineprefix" "$wineserver" -w
  ( while :; do :; done ) &
  spinner=$!
  WINEPREFIX="$build/wineprefix" "$root/scripts/wine-exec" "$links" "$@"
  stop_spinner
}

if [ "${1:-}" = --links ]; then
  shift
  if [ -n "${1:-}" ]; then time_link_chains --lengths "$1"; else time_link_chains; fi
  exit 0
fi

echo "== synthetic tree"
export WINEPREFIX="$build/wineprefix"
"$root/scripts/wine-exec" "$bench" --tree-only "$@"
"$root/scripts/wine-exec" "$bench" --no-tree
time_processes
"$root/scripts/wine-exec" "$bench" --remove-tree
"$wineserver" -w

echo "== one value of many spaces (one core kept busy)"
with_busy_core "$long_text" --rounds "$(( (rounds + 1) / 2 ))"

echo "== the report tool with a fleet's ignore list (one core kept busy)"
with_busy_core "$ignore_list" --rounds "$rounds"

echo "== registry content from real machines"
bash "$root/tests/real/import-real-registry.sh" "$build/realprefix" "$root/tests/data/real-registry"
export WINEPREFIX="$build/realprefix"
"$root/scripts/wine-exec" "$bench" --no-tree
time_processes
echo "== Start in the window against the same scan without one"
WINEPREFIX="$build/wineprefix" "$root/bench/window/run-window-bench" \
  "$build/bench/window/orvane-window-bench.exe"
time_link_chains
