#!/usr/bin/env bash
# The README's run command as a new user meets it on a machine without a
# display: scripts/run.sh in a prefix it makes and seeds, on a free browser
# port. The page must answer, Orvane's window must be on the virtual display
# 20 s after the address is printed, and once the window is closed (WM_CLOSE)
# the command must end with status 0 and everything it started with it.
#   tests/run/run_command_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
scratch=$(mktemp -d)
prefix=$scratch/prefix
runner=""

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
session() { ps -e -o sid=,stat=,pid=,args= | awk -v sid="$runner" '$1 == sid && $2 !~ /^Z/'; }
in_prefix() {  # the processes that run in the test's prefix (the Wine server among them)
  grep -lsxzF "WINEPREFIX=$prefix" /proc/[0-9]*/environ | cut -d/ -f3 || true
}
# poll SECONDS COMMAND...: true once COMMAND is, false when the time is up.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
cleanup() {
  if [ -n "$runner" ]; then
    local pid
    for pid in $(session | awk '{print $3}'); do kill -TERM "$pid" 2>/dev/null || true; done
    [ ! -d "$prefix" ] || WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "Run command test FAILED: $*"
  echo "--- its output:"
  cat "$scratch/out" "$scratch/err" 2>/dev/null
  echo "--- build/run-wine.log:"
  tail -n 30 "$root/build/run-wine.log" 2>/dev/null || true
  exit 1
}

first=$((20000 + RANDOM % 20000))
port=$first
while listening "$port"; do port=$((port + 1)); done

# In a session of its own, so that whatever it starts can be found after.
env -u DISPLAY -u WAYLAND_DISPLAY -u WINEPREFIX ORVANE_RUN_PREFIX="$prefix" ORVANE_NOVNC_PORT="$port" \
  setsid "$root/scripts/run.sh" >"$scratch/out" 2>"$scratch/err" </dev/null &
runner=$!
printed() { grep -qo 'http://localhost:[0-9]*/vnc.html?autoconnect=1' "$scratch/out" || ! kill -0 "$runner" 2>/dev/null; }
poll 240 printed || fail "no address within 240 s"
url=$(grep -o 'http://localhost:[0-9]*/vnc.html?autoconnect=1' "$scratch/out") || fail "it ended without an address"
printed_at=$SECONDS
page() { curl -fsS --max-time 10 -o "$scratch/page" "$url" && grep -q noVNC "$scratch/page"; }
page || fail "$url does not answer with the noVNC page"

# The window must still be there 20 s on; the command must not have ended.
ended() { ! kill -0 "$runner" 2>/dev/null; }
if poll 20 ended; then
  fail "it ended $((SECONDS - printed_at)) s after printing the address"
fi
xvfb=$(session | awk '$4 == "Xvfb" { print; exit }')
display=$(echo "$xvfb" | awk '{ print $5 }')
auth=$(echo "$xvfb" | sed -n 's/.* -auth \([^ ]*\).*/\1/p')
[ -n "$display" ] && [ -n "$auth" ] || fail "no Xvfb in its session"
windows=$(DISPLAY=$display XAUTHORITY=$auth xwininfo -root -tree) || fail "xwininfo cannot read $display"
grep -qF '"Orvane": ("orvane.exe"' <<<"$windows" ||
  fail "no Orvane window on the virtual display $display 20 s after the address"
page || fail "$url no longer answers"

[ -f "$prefix/.orvane-seeded" ] || fail "it did not make and seed the prefix that ORVANE_RUN_PREFIX names"

# WM_CLOSE to the window, as its close box sends.
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all "$wine" taskkill /im Orvane.exe >/dev/null ||
  fail "taskkill found no window of Orvane.exe to close"
poll 60 ended || fail "still running 60 s after its window was closed"
status=0
wait "$runner" || status=$?
[ $status -eq 0 ] || fail "it ended with status $status after its window was closed"
port=$(echo "$url" | sed 's|http://localhost:\([0-9]*\)/.*|\1|')
nothing_left() { [ -z "$(session)" ] && [ -z "$(in_prefix)" ] && ! listening "$port"; }
poll 20 nothing_left || fail "left running after it ended (port $port):
$(session)
$(for pid in $(in_prefix); do ps -o pid=,args= -p "$pid"; done)"
runner=""
echo "Run command test: ok (address printed after ${printed_at} s, the window shown, closed and everything ended)"
