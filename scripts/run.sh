#!/usr/bin/env bash
# Sets up the machine, builds Orvane and starts it under Wine: on the current
# display, or on a virtual one (Xvfb) when there is none, which it also serves
# to a browser on this machine (scripts/run-window). It uses a prefix of
# the project's own, seeded with a few stale references so there is something
# to find, unless WINEPREFIX names another prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$root/build/run-prefix"
  if [ ! -f "$WINEPREFIX/.orvane-seeded" ]; then
    echo "Making the Wine prefix $WINEPREFIX with a few stale references..."
    add() {  # key, value name, data
      "$root/scripts/wine-exec" reg add "HKCU\\Software\\Orvane Demo\\$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null
    }
    add "Old App" "Path" 'C:\OldApp\app.exe'
    add "Old App" "InstallDir" 'C:\OldApp'
    add "Old App" "Help" 'C:\OldApp\help\index.html'
    add "Editor\Recent" "File1" 'C:\Documents\report.txt'
    add "Editor\Recent" "File2" 'C:\windows\win.ini'
    add "Editor" "Plugins" 'C:\windows\system32'
    touch "$WINEPREFIX/.orvane-seeded"
  fi
fi

window="$root/build/x86_64/src/ui/Orvane.exe"
if [ -f "$window" ] && [ -x "$root/scripts/run-window" ]; then
  exec "$root/scripts/run-window" "$window"
fi
# Without the window: the report tool shows what a scan finds.
exec "$root/scripts/wine-exec" "$root/build/x86_64/src/report/orvane-report.exe"
