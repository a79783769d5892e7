#!/usr/bin/env bash
# Takes docs/screenshot.png: Orvane.exe under Wine on a virtual display, with
# a few stale values seeded in a throw-away prefix, after a scan and with one
# row selected.
#   docs/make-screenshot.sh path/to/Orvane.exe [out.png]
set -euo pipefail
exe=$(realpath "${1:?usage: $0 path/to/Orvane.exe [out.png]}")
out=$(realpath -m "${2:-$(dirname "$0")/screenshot.png}")
export WINEPREFIX=${SHOT_PREFIX:-/tmp/orvane-shot-prefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -f "$WINEPREFIX/system.reg" ] || { "$wine" wineboot -i >/dev/null 2>&1 || true; /usr/lib/wine/wineserver -w; }

seed=$(mktemp --suffix=.reg)
cat > "$seed" <<'REG'
Windows Registry Editor Version 5.00

; Wine draws the window frames itself: there is no window manager.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Vendor\OldApp]
"Path"="C:\\OldApp\\app.exe"
"Help"="C:\\OldApp\\Help\\manual.chm"
"InstallDir"="C:\\OldApp\\"

[HKEY_CURRENT_USER\Software\Vendor\Tools\Recent]
"File1"="C:\\Temp\\gone\\notes.txt"
"C:\\Retired\\tool.exe"="Retired tool"
REG
"$wine" regedit /S "$(winepath -w "$seed" 2>/dev/null || echo "Z:${seed//\//\\}")"
/usr/lib/wine/wineserver -w
rm -f "$seed"

display=:$((70 + RANDOM % 50))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
"$wine" "$exe" &
sleep 5
window=$(xdotool search --name '^Orvane$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# Start (at 8,8 in the bottom panel), wait for the scan, then a row.
xdotool mousemove $((X + 45)) $((Y + HEIGHT - 118)) click 1
sleep "${SHOT_SCAN_SECONDS:-25}"
xdotool mousemove $((X + 120)) $((Y + 70)) click 1 mousemove 1000 760
sleep 1
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "wrote $out"
