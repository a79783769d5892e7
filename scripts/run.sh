#!/usr/bin/env bash
# Sets up the machine, builds the 64-bit Orvane.exe and orvane-report.exe
# (scripts/build.sh --programs: neither the tests nor the 32-bit program) and
# starts Orvane under Wine: on the current
# display, or on a virtual one (Xvfb) when there is none, which it also serves
# to a browser on this machine (scripts/run-window). It uses a prefix of
# the project's own, seeded with a few stale references so there is something
# to find, unless WINEPREFIX names another prefix.
#   ORVANE_RUN_PREFIX  the prefix it makes and seeds (build/run-prefix)
#   ORVANE_NOVNC_PORT  the first port for the browser view to try (6080)
# Wine's messages and the program's standard error go to build/run-wine.log,
# those of making and seeding the prefix to build/run-seed.log. Closing the
# window or Ctrl+C ends it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ ! -f "$root/build/x86_64/src/ui/Orvane.exe" ]; then
  echo "Building Orvane.exe and orvane-report.exe in build/x86_64 (the first build takes a few minutes)..."
fi
"$root/scripts/build.sh" --programs

log="$root/build/run-wine.log"
seed_log="$root/build/run-seed.log"
: >"$log"
export WINEDEBUG=${WINEDEBUG:-fixme-all}  # Wine's errors, not its notes on unfinished parts
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=${ORVANE_RUN_PREFIX:-$root/build/run-prefix}
  [[ $WINEPREFIX = /* ]] || WINEPREFIX="$PWD/$WINEPREFIX"  # Wine takes absolute paths only
  export WINEPREFIX
  if [ ! -f "$WINEPREFIX/.orvane-seeded" ]; then
    echo "Making the Wine prefix $WINEPREFIX with a few stale references (about a minute)..."
    : >"$seed_log"
    add() {  # key, value name, data
      "$root/scripts/wine-exec" reg add "HKCU\\Software\\Orvane Demo\\$1" /v "$2" /t REG_SZ /d "$3" /f \
        >/dev/null 2>>"$seed_log" || {
        echo "Could not write HKCU\\Software\\Orvane Demo\\$1 in the Wine prefix $WINEPREFIX; Wine's messages are in $seed_log." >&2
        exit 1
      }
    }
    add "Old App" "Path" 'C:\OldApp\app.exe'
    add "Old App" "InstallDir" 'C:\OldApp'
    add "Old App" "Help" 'C:\OldApp\help\index.html'
    add "Editor\Recent" "File1" 'C:\Documents\report.txt'
    add "Editor\Recent" "File2" 'C:\windows\win.ini'
    add "Editor" "Plugins" 'C:\windows\system32'
    # The Wine server of the seeding runs without a display: the window
    # must not join it, so it has to end first.
    /usr/lib/wine/wineserver -w 2>>"$seed_log"
    touch "$WINEPREFIX/.orvane-seeded"
  fi
fi

window="$root/build/x86_64/src/ui/Orvane.exe"
if [ -f "$window" ] && [ -x "$root/scripts/run-window" ]; then
  echo "Starting Orvane; close its window or press Ctrl+C to end it."
  ORVANE_WINE_LOG=$log exec "$root/scripts/run-window" "$window"
fi
# Without the window: the report tool shows what a scan finds.
exec "$root/scripts/wine-exec" "$root/build/x86_64/src/report/orvane-report.exe"
