#!/usr/bin/env bash
# Shows Orvane on a virtual display in a real browser, for a person to look
# at: starts scripts/run-window without a display, loads the address it
# prints in Debian's chromium (headless) and saves a screenshot of the page to
# build/browser-check.png; then ends Orvane and checks that the virtual
# display and the servers for the browser ended with it. Installs chromium
# with apt-get when it is missing. Not part of CI.
#   scripts/check-browser.sh [path/to/Orvane.exe]
# WINEPREFIX names the prefix to run in (build/browser-prefix otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
window=${1:-$root/build/x86_64/src/ui/Orvane.exe}
if [ ! -f "$window" ]; then
  echo "$0: no $window: build it first (scripts/build.sh)" >&2
  exit 2
fi
if ! command -v chromium >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends chromium
fi
export WINEPREFIX=${WINEPREFIX:-$root/build/browser-prefix}
"$root/scripts/wine-exec" reg query "HKCU\\Software" >/dev/null  # makes the prefix on first use

screenshot="$root/build/browser-check.png"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -f "$screenshot"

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
sleep 8  # Wine starts and Orvane shows its window
# The virtual-time budget gives noVNC the time to connect and draw before the
# screenshot (10 s of it were not enough).

chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$scratch/profile" --window-size=1100,850 --virtual-time-budget=30000 \
  --screenshot="$screenshot" "$url" >"$scratch/chromium.log" 2>&1 || true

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

failed=0
if [ -s "$screenshot" ]; then
  echo "browser check: ok      screenshot of the page: $screenshot (look at it)"
else
  echo "browser check: FAILED  chromium made no screenshot:"
  cat "$scratch/chromium.log"
  failed=1
fi
if [ $ended = yes ] && [ -z "$left" ] && [ $still_listening = no ]; then
  echo "browser check: ok      run-window, the virtual display, x11vnc and noVNC ended with Orvane"
else
  echo "browser check: FAILED  left running after Orvane ended (run-window ended: $ended, port $port listening: $still_listening):"
  echo "$left"
  failed=1
fi
exit $failed
