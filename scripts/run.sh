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
  # The stamp names each part seeded, so that a prefix seeded before a part
  # was added gets that part once.
  stamp="$WINEPREFIX/.orvane-seeded"
  if ! grep -qx probe-suite "$stamp" 2>/dev/null; then
    if [ -f "$stamp" ]; then
      echo "Adding a few stale references to the Wine prefix $WINEPREFIX..."
    else
      echo "Making the Wine prefix $WINEPREFIX with a few stale references (about a minute)..."
    fi
    : >"$seed_log"
    put() {  # key, value name (empty: the key's default value), data
      local name=(/v "$2")
      [ -n "$2" ] || name=(/ve)
      "$root/scripts/wine-exec" reg add "$1" "${name[@]}" /t REG_SZ /d "$3" /f \
        >/dev/null 2>>"$seed_log" || {
        echo "Could not write $1 in the Wine prefix $WINEPREFIX; Wine's messages are in $seed_log." >&2
        exit 1
      }
    }
    add() { put "HKCU\\Software\\Orvane Demo\\$1" "$2" "$3"; }
    if [ ! -f "$stamp" ]; then
      add "Old App" "Path" 'C:\OldApp\app.exe'
      add "Old App" "InstallDir" 'C:\OldApp'
      add "Old App" "Help" 'C:\OldApp\help\index.html'
      add "Editor\Recent" "File1" 'C:\Documents\report.txt'
      add "Editor\Recent" "File2" 'C:\windows\win.ini'
      add "Editor" "Plugins" 'C:\windows\system32'
    fi
    # What a program leaves when its folder, C:\Program Files\Probe Suite,
    # is deleted by hand: its paths hold spaces, so only the thorough scan
    # tests them.
    suite='C:\Program Files\Probe Suite'
    version='HKLM\Software\Microsoft\Windows\CurrentVersion'
    put "$version\Uninstall\Probe Suite" DisplayName 'Probe Suite'
    put "$version\Uninstall\Probe Suite" DisplayIcon "$suite\probe.exe,0"
    put "$version\Uninstall\Probe Suite" InstallLocation "$suite\\"
    put "$version\Uninstall\Probe Suite" UninstallString "\"$suite\uninstall.exe\""
    put "$version\App Paths\probe.exe" '' "$suite\probe.exe"
    put "$version\App Paths\probe.exe" Path "$suite\\"
    put "$version\Run" 'Probe Suite' "\"$suite\probe.exe\" --minimized --profile \"$suite\default.profile\""
    put 'HKLM\Software\Classes\.probe' '' 'ProbeSuite.Project'
    put 'HKLM\Software\Classes\ProbeSuite.Project' '' 'Probe Suite Project'
    put 'HKLM\Software\Classes\ProbeSuite.Project\DefaultIcon' '' "$suite\probe.exe,0"
    # The Wine server of the seeding runs without a display: the window
    # must not join it, so it has to end first.
    /usr/lib/wine/wineserver -w 2>>"$seed_log"
    [ -f "$stamp" ] || echo demo >"$stamp"
    echo probe-suite >>"$stamp"
  fi
fi

window="$root/build/x86_64/src/ui/Orvane.exe"
if [ -f "$window" ] && [ -x "$root/scripts/run-window" ]; then
  echo "Starting Orvane; close its window or press Ctrl+C to end it."
  ORVANE_WINE_LOG=$log exec "$root/scripts/run-window" "$window"
fi
# Without the window: the report tool shows what a scan finds.
exec "$root/scripts/wine-exec" "$root/build/x86_64/src/report/orvane-report.exe"
