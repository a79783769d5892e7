#!/usr/bin/env bash
# Shows Orvane on a virtual display in a real browser and checks that the page
# shows its window: starts scripts/run-window without a display, loads the
# address it prints in Debian's chromium (headless) and waits, in real time,
# until noVNC has connected and its picture of the display shows a window
# (scripts/browser-page-check.py); the screenshot of the page is saved to
# build/browser-check.png. Then it ends Orvane and checks that the virtual
# display and the servers for the browser ended with it. With --url it only
# checks the page at an address that is already served (the run command's,
# for one). Installs chromium with apt-get when it is missing.
# tests/run/browser_check_test.sh tests it (scripts/test.sh runs that test
# where chromium is installed).
#   scripts/check-browser.sh [path/to/Orvane.exe]
#   scripts/check-browser.sh --url http://localhost:6080/vnc.html?autoconnect=1
# WINEPREFIX names the prefix to run in (build/browser-prefix otherwise);
# ORVANE_BROWSER_CHECK_SECONDS the time the page has to show the window (90).
# Exit status 0 when it does (and everything ended), 1 when not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${ORVANE_BROWSER_CHECK_SECONDS:-90}
screenshot="$root/build/browser-check.png"
given_url=""
if [ "${1:-}" = --url ]; then
  given_url=${2:?usage: $0 --url URL}
else
  window=${1:-$root/build/x86_64/src/ui/Orvane.exe}
  if [ ! -f "$window" ]; then
    echo "$0: no $window: build it first (scripts/build.sh)" >&2
    exit 2
  fi
fi
if ! command -v chromium >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends chromium
fi
mkdir -p "$root/build"
rm -f "$screenshot"

# check_page URL: does the page show a window within the time?
check_page() {
  if python3 "$root/scripts/browser-page-check.py" "$1" "$screenshot" "$seconds"; then
    echo "browser check: ok      the page shows the window; screenshot: $screenshot"
  else
    echo "browser check: FAILED  the page at $1 showed no window within $seconds s (see above)"
    return 1
  fi
}

if [ -n "$given_url" ]; then
  check_page "$given_url"
  exit
fi
export WINEPREFIX=${WINEPREFIX:-$root/build/browser-prefix}
"$root/scripts/wine-exec" reg query "HKCU\\Software" >/dev/null  # makes the prefix on first use

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# In a session of its own, so that whatever it starts can be found after.
env -u DISPLAY setsid "$root/scripts/run-window" "$window" >"$scratch/run.log" 2>&1 &
runner=$!
url=""
for ((tries = 0; tries < 300; tries++)); do
  url=$(grep -o 'http://localhost:[0-9]*/vnc.html?autoconnect=1' "$scratch/run.log" || true)
  [ -n "$url" ] && break
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "Browser check FAILED: run-window printed no address:" >&2
  cat "$scratch/run.log" >&2
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  exit 1
fi
echo "run-window serves the display at $url"
page_status=0
check_page "$url" || page_status=1

# Orvane ends; everything run-window started must end with it.
/usr/lib/wine/wineserver -k 2>/dev/null || true
ended=no
for ((tries = 0; tries < 300; tries++)); do
  if ! kill -0 "$runner" 2>/dev/null; then
    ended=yes
    break
  fi
  sleep 0.1
done
wait "$runner" 2>/dev/null || true
# What is left of its session, less the dead (a zombie waits for its reaper).
left=""
for ((tries = 0; tries < 100; tries++)); do
  left=$(ps -e -o sid=,stat=,pid=,args= | awk -v sid="$runner" '$1 == sid && $2 !~ /^Z/' || true)
  [ -z "$left" ] && break
  sleep 0.1
done
port=$(echo "$url" | sed 's|http://localhost:\([0-9]*\)/.*|\1|')
still_listening=no
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && still_listening=yes

failed=$page_status
if [ $ended = yes ] && [ -z "$left" ] && [ $still_listening = no ]; then
  echo "browser check: ok      run-window, the virtual display, x11vnc and noVNC ended with Orvane"
else
  echo "browser check: FAILED  left running after Orvane ended (run-window ended: $ended, port $port listening: $still_listening):"
  echo "$left"
  failed=1
fi
exit $failed
