#!/usr/bin/env bash
# scripts/check-browser.sh must fail when no window is behind the address and
# pass when Orvane's is:
# 1. an address where nothing listens: it fails, naming the address;
# 2. noVNC's page served by websockify with no VNC server behind it (the
#    page loads, the display never connects): it fails within its time;
# 3. Orvane under scripts/run-window: it passes, and everything ends.
#   tests/run/browser_check_test.sh [path/to/Orvane.exe]
# Needs chromium (check-browser.sh installs it when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-browser.sh"
scratch=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill -TERM -- "-$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
ok() { echo "Browser check test: ok      $*"; }
bad() {
  echo "Browser check test: FAILED  $*"
  echo "--- its output:"
  cat "$scratch/out"
  failures=$((failures + 1))
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
  local port=$((20000 + RANDOM % 20000))
  while listening "$port"; do port=$((port + 1)); done
  echo "$port"
}

# expect_failure WHAT URL: check-browser.sh --url URL must fail with its message.
expect_failure() {
  local status=0
  ORVANE_BROWSER_CHECK_SECONDS=15 "$check" --url "$2" >"$scratch/out" 2>&1 || status=$?
  if [ $status -eq 1 ] && grep -q "browser check: FAILED  the page at $2 showed no window" "$scratch/out"; then
    ok "fails with its message when $1"
  else
    bad "ended with status $status when $1"
  fi
}

port=$(free_port)
expect_failure "nothing listens at the address" "http://localhost:$port/vnc.html?autoconnect=1"

port=$(free_port)
vnc=$(free_port)
set -m
websockify --web /usr/share/novnc "127.0.0.1:$port" "127.0.0.1:$vnc" >"$scratch/websockify.log" 2>&1 &
server=$!
set +m
for ((tries = 0; tries < 100; tries++)); do
  listening "$port" && break
  sleep 0.1
done
expect_failure "the page is served but no display is behind it" "http://localhost:$port/vnc.html?autoconnect=1"
kill -TERM -- "-$server" 2>/dev/null || true
server=""

status=0
"$check" "$@" >"$scratch/out" 2>&1 || status=$?
if [ $status -eq 0 ] && grep -q "browser check: ok      the page shows the window" "$scratch/out"; then
  ok "passes with Orvane behind the address ($(grep -o 'screenshot: .*' "$scratch/out" | head -1))"
else
  bad "ended with status $status with Orvane behind the address"
fi
[ $failures -eq 0 ]
