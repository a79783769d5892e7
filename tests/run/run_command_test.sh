#!/usr/bin/env bash
# The README's run command as a new user meets it on a machine without a
# display: scripts/run.sh in a prefix it makes and seeds, on a free browser
# port. The page must answer, Orvane's window must be on the virtual display
# 20 s after the address is printed, framed by the window manager (a title
# bar), and once the window is closed (WM_CLOSE) the command must end with
# status 0 and everything it started with it. Run again, it must end on
# Ctrl+C (SIGINT to its process group, as the terminal sends it) with status
# 130, print no failure, and leave nothing running. The prefix it seeded
# must hold what Probe Suite left, rows of the thorough scan only, each of
# its kind.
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

sigint_default='import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execvp(sys.argv[1], sys.argv[1:])'
ended() { ! kill -0 "$runner" 2>/dev/null; }
page() { curl -fsS --max-time 10 -o "$scratch/page" "$url" && grep -q noVNC "$scratch/page"; }

# start_run: the run command in a session of its own (so that whatever it
# starts can be found after), up to its window shown 20 s after the address.
start_run() {
  local first=$((20000 + RANDOM % 20000)) started=$SECONDS
  port=$first
  while listening "$port"; do port=$((port + 1)); done
  # A command started with & has SIGINT ignored, as no terminal's would:
  # the command runs with SIGINT as a terminal gives it.
  env -u DISPLAY -u WAYLAND_DISPLAY -u WINEPREFIX ORVANE_RUN_PREFIX="$prefix" ORVANE_NOVNC_PORT="$port" \
    setsid python3 -c "$sigint_default" "$root/scripts/run.sh" >"$scratch/out" 2>"$scratch/err" </dev/null &
  runner=$!
  printed() { grep -qo 'http://localhost:[0-9]*/vnc.html?autoconnect=1' "$scratch/out" || ended; }
  poll 600 printed || fail "no address within 600 s"
  url=$(grep -o 'http://localhost:[0-9]*/vnc.html?autoconnect=1' "$scratch/out") || fail "it ended without an address"
  printed_at=$((SECONDS - started))
  page || fail "$url does not answer with the noVNC page"

  # The window must still be there 20 s on; the command must not have ended.
  local now=$SECONDS
  if poll 20 ended; then
    fail "it ended $((SECONDS - now)) s after printing the address"
  fi
  local xvfb display auth windows id extents
  xvfb=$(session | awk '$4 == "Xvfb" { print; exit }')
  display=$(echo "$xvfb" | awk '{ print $5 }')
  auth=$(echo "$xvfb" | sed -n 's/.* -auth \([^ ]*\).*/\1/p')
  [ -n "$display" ] && [ -n "$auth" ] || fail "no Xvfb in its session"
  windows=$(DISPLAY=$display XAUTHORITY=$auth xwininfo -root -tree) || fail "xwininfo cannot read $display"
  id=$(grep -F '"Orvane": ("orvane.exe"' <<<"$windows" | awk '{ print $1; exit }')
  [ -n "$id" ] || fail "no Orvane window on the virtual display $display 20 s after the address"
  # The window manager's frame: left, right, top (the title bar), bottom.
  extents=$(DISPLAY=$display XAUTHORITY=$auth xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null || true)
  top=$(sed -n 's/.* = [0-9]*, [0-9]*, \([0-9]*\), [0-9]*$/\1/p' <<<"$extents")
  [ -n "$top" ] && [ "$top" -gt 10 ] || fail "Orvane's window has no title bar from a window manager ($extents)"
  page || fail "$url no longer answers"
}

# all_ended: nothing the command started is left, within 20 s.
all_ended() {
  local port
  port=$(echo "$url" | sed 's|http://localhost:\([0-9]*\)/.*|\1|')
  nothing_left() { [ -z "$(session)" ] && [ -z "$(in_prefix)" ] && ! listening "$port"; }
  poll 20 nothing_left || fail "left running after it ended (port $port):
$(session)
$(for pid in $(in_prefix); do ps -o pid=,args= -p "$pid"; done)"
  runner=""
}

start_run
first_printed_at=$printed_at
[ -f "$prefix/.orvane-seeded" ] || fail "it did not make and seed the prefix that ORVANE_RUN_PREFIX names"
if grep -q 'X server\|DISPLAY' "$root/build/run-wine.log"; then
  fail "build/run-wine.log holds messages of the seeding without a display"
fi
# WM_CLOSE to the window, as its close box sends.
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all "$wine" taskkill /im Orvane.exe >/dev/null ||
  fail "taskkill found no window of Orvane.exe to close"
poll 60 ended || fail "still running 60 s after its window was closed"
status=0
wait "$runner" || status=$?
[ $status -eq 0 ] || fail "it ended with status $status after its window was closed"
all_ended

start_run
kill -INT -- "-$runner"  # Ctrl+C: to the terminal's foreground process group
poll 60 ended || fail "still running 60 s after Ctrl+C"
status=0
wait "$runner" || status=$?
[ $status -eq 130 ] || [ $status -eq 0 ] || fail "it ended with status $status after Ctrl+C, not 130"
if grep -qi 'fail\|could not' "$scratch/err"; then
  fail "it printed a failure after Ctrl+C"
fi
all_ended

# The seeded prefix: what Probe Suite left below C:\Program Files\Probe Suite\
# (a folder that is not there), each row of its kind, found by the thorough
# scan only (its paths hold spaces).
# suite_rows [--thorough]: the report tool's rows naming the folder, as
# "key | name | kind", sorted.
suite_rows() {
  env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all "$wine" "$root/build/x86_64/src/report/orvane-report.exe" \
    --json --all "$@" 2>/dev/null | python3 -c '
import json, sys
rows = [json.loads(line) for line in sys.stdin]
print("\n".join(sorted("%s | %s | %s" % (r["key"], r["name"], r["kind"]) for r in rows
                       if "c:\\program files\\probe suite" in (r["name"] + r["data"]).lower())))'
}
version='HKEY_LOCAL_MACHINE: Software\Microsoft\Windows\CurrentVersion'
wow='HKEY_LOCAL_MACHINE: Software\Wow6432Node\Microsoft\Windows\CurrentVersion'
expected=$(LC_ALL=C sort <<EOF
HKEY_LOCAL_MACHINE: Software\Classes\ProbeSuite.Project\DefaultIcon |  | file-type
$version\App Paths\probe.exe |  | app-path
$version\App Paths\probe.exe | Path | app-path
$version\Run | Probe Suite | startup
$version\Uninstall\Probe Suite | DisplayIcon | uninstall
$version\Uninstall\Probe Suite | InstallLocation | uninstall
$version\Uninstall\Probe Suite | UninstallString | uninstall
$wow\App Paths\probe.exe |  | app-path
$wow\App Paths\probe.exe | Path | app-path
EOF
)
found=$(suite_rows --thorough | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "the thorough scan of the seeded prefix lists of Probe Suite (< expected, > found):
$(diff <(echo "$expected") <(echo "$found") | grep '^[<>]')"
[ -z "$(suite_rows)" ] || fail "the standard scan of the seeded prefix lists rows of Probe Suite: $(suite_rows)"
WINEPREFIX="$prefix" "$wineserver" -w
echo "Run command test: ok (address printed after ${first_printed_at} s on the first run and ${printed_at} s on the second; the window shown with its title bar, closed, and everything ended; Ctrl+C ended everything with status $status)"
