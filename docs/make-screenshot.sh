#!/usr/bin/env bash
# Takes docs/screenshot.png: Orvane.exe under Wine on a virtual display with
# the browser view's window manager (openbox, as scripts/run-window starts
# it; the pictures hold its frames), with
# a few stale values seeded in a throw-away prefix, after a scan and with one
# row selected; then docs/screenshot-backups.png: the Backups window over two
# seeded backup files, the newest selected.
#   docs/make-screenshot.sh path/to/Orvane.exe [out.png [backups-out.png]]
# With --languages it takes instead, for each language of the window (the
# program started with that language's LC_ALL), the main window after a
# scan with a row selected and the question Remove then asks:
# docs/screenshots/<tag>-main.png and <tag>-message.png (or in the folder
# given after the program).
#   docs/make-screenshot.sh --languages path/to/Orvane.exe [folder]
set -euo pipefail
languages=""
if [ "${1:-}" = "--languages" ]; then
  languages="en:en_US de:de_DE fr:fr_FR es:es_ES ru:ru_RU ja:ja_JP zh-CN:zh_CN"
  shift
fi
exe=$(realpath "${1:?usage: $0 [--languages] path/to/Orvane.exe [out.png]}")
shots=$(realpath -m "${2:-$(dirname "$0")/screenshots}")
out=$(realpath -m "${2:-$(dirname "$0")/screenshot.png}")
backups_out=$(realpath -m "${3:-$(dirname "$0")/screenshot-backups.png}")
export WINEPREFIX=${SHOT_PREFIX:-/tmp/orvane-shot-prefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -f "$WINEPREFIX/system.reg" ] || { "$wine" wineboot -i >/dev/null 2>&1 || true; /usr/lib/wine/wineserver -w; }

seed=$(mktemp --suffix=.reg)
cat > "$seed" <<'REG'
Windows Registry Editor Version 5.00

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

# Two backups as Remove writes them (UTF-16LE with a byte-order mark, CRLF),
# in the prefix user's %LOCALAPPDATA%\Orvane\Backups.
backups="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Orvane/Backups"
mkdir -p "$backups"
write_backup() {  # file name, last-write time, the lines after the header
    local file="$backups/$1" when=$2
    shift 2
    { printf '\xff\xfe'; printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' "$@" |
        iconv -f UTF-8 -t UTF-16LE; } > "$file"
    touch -d "$when" "$file"
}
write_backup '2026-12-14 09-12-05.reg' '2026-12-14 09:12:05' \
    '[HKEY_CURRENT_USER\Software\Retired\Tool]' '"InstallDir"="C:\\Retired\\"' ''
write_backup '2026-12-16 18-40-31.reg' '2026-12-16 18:40:31' \
    '[HKEY_CURRENT_USER\Software\Vendor\Legacy]' \
    '"Path"="C:\\Legacy\\legacy.exe"' '"Help"="C:\\Legacy\\Help\\legacy.chm"' '' \
    '[HKEY_CURRENT_USER\Software\Vendor\Tools\Recent]' '"File2"="C:\\Temp\\gone\\draft.txt"' ''

display=:$((70 + RANDOM % 50))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
openbox --config-file /etc/xdg/openbox/rc.xml >/dev/null 2>&1 &
wm=$!
trap 'kill $wm $xvfb 2>/dev/null || true; /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
sleep 1
# geometry WINDOW: X, Y, WIDTH and HEIGHT of the window without its frame,
# on the screen (xwininfo's absolute position; xdotool's is off by the frame).
geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}
# shoot WINDOW FILE: the window with its frame (the window manager's
# _NET_FRAME_EXTENTS: left, right, top, bottom).
shoot() {
    local left right top bottom
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.* = //')
    import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" \
        +repage "$2"
}
find_window() {  # the first window named $1, waiting up to 60 seconds for it
    local found=""
    for _ in $(seq 60); do
        found=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$found" ] && break
        sleep 1
    done
    [ -n "$found" ] || { echo "no window $1" >&2; return 1; }
    echo "$found"
}
# scan_and_select: Start (the bottom panel's first button), wait for the
# scan, then a row; WINDOW is the main window.
scan_and_select() {
    geometry "$window"
    xdotool mousemove $((X + 45)) $((Y + HEIGHT - 104)) click 1
    sleep "${SHOT_SCAN_SECONDS:-25}"
    xdotool mousemove $((X + 120)) $((Y + 60)) click 1 mousemove 1000 760
    sleep 1
}

if [ -n "$languages" ]; then
    mkdir -p "$shots"
    for language in $languages; do
        tag=${language%%:*}
        LC_ALL=${language#*:}.UTF-8 "$wine" "$exe" &
        window=$(find_window '^Orvane$')
        sleep 2
        scan_and_select
        shoot "$window" "$shots/$tag-main.png"
        # Delete asks whether to remove the selected row.
        xdotool key Delete
        sleep 2
        box=$(xdotool getactivewindow)
        geometry "$box"
        shoot "$box" "$shots/$tag-message.png"
        xdotool key Escape
        sleep 1
        /usr/lib/wine/wineserver -k 2>/dev/null || true
        /usr/lib/wine/wineserver -w 2>/dev/null || true
        echo "wrote $shots/$tag-main.png and $tag-message.png"
    done
    exit 0
fi

"$wine" "$exe" &
window=$(find_window '^Orvane$')
sleep 2
scan_and_select
shoot "$window" "$out"
echo "wrote $out"

# Settings > Backups..., then the newest backup (the upper list's first row).
xdotool key alt+s
sleep 1
xdotool key b
window=$(find_window '^Backups$')
sleep 2
geometry "$window"
xdotool mousemove $((X + 60)) $((Y + 32)) click 1 mousemove 1000 760
sleep 1
shoot "$window" "$backups_out"
echo "wrote $backups_out"
