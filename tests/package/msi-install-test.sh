#!/usr/bin/env bash
# Installs, upgrades and uninstalls the release's x64 package under Wine, in
# a fresh prefix of its own (build/msi-prefix) with a server of its own:
#   tests/package/msi-install-test.sh dist
# 0. The 32-bit package is refused on this 64-bit system.
# 1. msiexec /i /qn: the four files in Program Files\Orvane (the zip's own),
#    the Start-menu shortcut to the installed Orvane.exe, one Uninstall entry
#    with the package's name, version, publisher and links, its icon; the
#    installed orvane-report.exe completes a scan.
# 2. The same package built at the next version (with a changed README.txt)
#    replaces it: one entry, of the new version, and the new README.txt.
# 3. The older package over the newer one is refused and changes nothing.
# 4. msiexec /x /qn removes files, shortcut, entry and icon, and leaves the
#    user's %LOCALAPPDATA%\Orvane (backups, ignore list) as it was.
# Prints one line per check and a closing verdict; exits 1 when any fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 dist" >&2
  exit 2
fi
dist=$(cd "$1" && pwd)
zips=("$dist"/Orvane-*-windows.zip)
version=$(basename "${zips[0]}" -windows.zip)
version=${version#Orvane-}
msi=$dist/Orvane-$version-x64.msi
[ -f "$msi" ] || { echo "$0: no $msi" >&2; exit 2; }

failures=0
ok() { echo "msi install: ok      $*"; }
bad() { echo "msi install: FAILED  $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...: ok when the command succeeds
  local what=$1
  shift
  if "$@"; then ok "$what"; else bad "$what"; fi
}

export WINEPREFIX=$root/build/msi-prefix
export WINEDEBUG=-all
# No menu entries in the Linux desktop for the shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
work=$root/build/msi-test
"$WINESERVER" -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$work"
mkdir -p "$WINEPREFIX" "$work"
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
"$WINESERVER" -p
start=$SECONDS
"$WINE" wineboot -i >/dev/null 2>&1
echo "msi install: fresh prefix made in $((SECONDS - start)) s"
start=$SECONDS

unzip -q "${zips[0]}" -d "$work/zip"
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
winpath() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
msiexec() { "$WINE" msiexec "$1" "$(winpath "$2")" /qn >/dev/null 2>&1; }
# refused MSI LOG: msiexec /i /qn fails, and its log (LOG) shows that the
# launch conditions stopped it, the last action started.
refused() {
  ! "$WINE" msiexec /i "$(winpath "$1")" /qn /l*v "$(winpath "$2")" >/dev/null 2>&1 &&
    [ "$(tr -d '\0\r' <"$2" | grep 'Action start' | tail -1 | sed 's/.*: //')" = LaunchConditions. ]
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# regvalue KEY NAME: the value's data, or nothing (status 1) when absent.
regvalue() {
  "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^    $2    REG_[A-Z_]*    //p" | grep .
}
# entries: the Uninstall entries named Orvane, one key name a line.
entries() {
  "$WINE" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { key = $0 } /^    DisplayName    REG_SZ    Orvane$/ { sub(/.*\\/, "", key); print key }'
}
program_files=$WINEPREFIX/drive_c/Program\ Files/Orvane
# Windows puts a per-machine package's shortcut in the all-users Start menu,
# Wine 8 in the user's own: either counts, but only one shortcut.
menus=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
       "$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs")
shortcuts() { find "${menus[@]}" -maxdepth 1 -name Orvane.lnk 2>/dev/null; }
installed_as() { # installed_as FILES...: Program Files\Orvane holds exactly the zip's copies
  local name listed
  listed=$(cd "$program_files" 2>/dev/null && ls | LC_ALL=C sort | tr '\n' ' ')
  [ "$listed" = "$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')" ] || return 1
  for name in "$@"; do cmp -s "$program_files/$name" "$work/zip/$name" || return 1; done
}
# entry_is PRODUCT_CODE MSI: the entry holds the package's name, version,
# publisher and links.
entry_is() {
  local key="$uninstall_key\\$1" pair value wanted try
  for pair in DisplayName:ProductName DisplayVersion:ProductVersion Publisher:Manufacturer \
    HelpLink:ARPHELPLINK URLInfoAbout:ARPURLINFOABOUT; do
    wanted=$(property "$2" "${pair#*:}")
    # A reg process that could not start reads as no value: ask again before
    # calling the entry wrong.
    for try in 1 2 3; do
      value=$(regvalue "$key" "${pair%%:*}") && break
      sleep 1
    done
    if [ "$value" != "$wanted" ]; then
      echo "msi install: the entry's ${pair%%:*} is \"$value\", the package's ${pair#*:} \"$wanted\""
      return 1
    fi
  done
}

# 0. The 32-bit package, on this 64-bit system with no Orvane installed.
x86=$dist/Orvane-$version-x86.msi
check "msiexec /i $(basename "$x86") is refused on 64-bit Windows by its launch conditions" \
  refused "$x86" "$work/x86.log"
check "and installs nothing" eval '[ ! -e "$WINEPREFIX/drive_c/Program Files (x86)/Orvane" ] && [ -z "$(entries)" ]'

# 1. Install.
code=$(property "$msi" ProductCode)
check "msiexec /i $(basename "$msi") /qn succeeds" msiexec /i "$msi"
check "Program Files\\Orvane holds exactly the zip's Orvane.exe, orvane-report.exe, README.txt, LICENSE.txt" \
  installed_as Orvane.exe orvane-report.exe README.txt LICENSE.txt
lnk=$(shortcuts)
if [ "$(echo "$lnk" | grep -c .)" -eq 1 ] && strings "$lnk" | grep -qxF 'C:\Program Files\Orvane\Orvane.exe'; then
  ok "the Start menu's Orvane.lnk points at C:\\Program Files\\Orvane\\Orvane.exe"
else
  bad "Start-menu shortcut: [${lnk}] does not point at the installed Orvane.exe"
fi
check "one Uninstall entry named Orvane, $code" [ "$(entries)" = "$code" ]
check "the entry holds the package's name, version $version, publisher, help and about links" entry_is "$code" "$msi"
check "the entry's icon is the program's icon" \
  cmp -s "$WINEPREFIX/drive_c/windows/Installer/$code/orvane.ico" "$root/src/ui/res/orvane.ico"
report_status=0
"$WINE" 'C:\Program Files\Orvane\orvane-report.exe' >"$work/report.out" 2>"$work/report.err" || report_status=$?
if [ $report_status -eq 0 ] && grep -q '^Number of invalid references: [0-9]*' "$work/report.err"; then
  ok "the installed orvane-report.exe completes a scan (exit status 0)"
else
  bad "the installed orvane-report.exe: exit status $report_status, $(head -c 300 "$work/report.err")"
fi

# The user's own files, which no package touches.
local_app_data=$("$WINE" winepath -u "$("$WINE" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')" 2>/dev/null)
user_dir=$local_app_data/Orvane
mkdir -p "$user_dir/Backups"
printf 'Windows Registry Editor Version 5.00\r\n' >"$user_dir/Backups/2026-12-15 19-31-44.reg"
printf '[]\n' >"$user_dir/ignore.json"
user_files() { (cd "$user_dir" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum); }
user_files_before=$(user_files)

# 2. Upgrade to the same package at the next version, with a README.txt of
# its own so that the new files can be told from the old.
IFS=. read -r major minor build _ <<<"$version"
next=$major.$minor.$((build + 1)).0
next_msi=$work/Orvane-$next-x64.msi
cp "$root/README.md" "$work/README.md"
printf '\nThe next version.\n' >>"$work/README.md"
cmake -DORVANE_MSI_VERSION="$next" -DORVANE_MSI_OUTPUT="$next_msi" -DORVANE_MSI_README="$work/README.md" \
  -P "$root/build/package/msi-x64.cmake" >/dev/null
next_code=$(property "$next_msi" ProductCode)
same_family() {
  [ -n "$next_code" ] && [ "$next_code" != "$code" ] &&
    [ "$(property "$next_msi" UpgradeCode)" = "$(property "$msi" UpgradeCode)" ]
}
check "the build at $next has a ProductCode of its own and the same UpgradeCode" same_family
check "msiexec /i $(basename "$next_msi") /qn succeeds" msiexec /i "$next_msi"
cp "$work/README.md" "$work/zip/README.txt"
check "after the upgrade Program Files\\Orvane holds the new README.txt and the programs" \
  installed_as Orvane.exe orvane-report.exe README.txt LICENSE.txt
check "one Uninstall entry named Orvane, the new one ($next_code)" [ "$(entries)" = "$next_code" ]
check "the entry holds version $next" entry_is "$next_code" "$next_msi"
check "one Start-menu shortcut" [ "$(shortcuts | grep -c .)" -eq 1 ]

# 3. Refused: the older package over the newer.
check "msiexec /i $(basename "$msi") over $next is refused by its launch conditions" \
  refused "$msi" "$work/downgrade.log"
check "as a downgrade (WIX_DOWNGRADE_DETECTED = $next_code)" \
  grep -q "WIX_DOWNGRADE_DETECTED = $next_code" <(tr -d '\0\r' <"$work/downgrade.log")
check "and leaves $next installed, alone" [ "$(entries)" = "$next_code" ]

# 4. Uninstall.
check "msiexec /x $(basename "$next_msi") /qn succeeds" msiexec /x "$next_msi"
check "Program Files\\Orvane is gone" [ ! -e "$program_files" ]
check "the Start-menu shortcut is gone" [ -z "$(shortcuts)" ]
check "no Uninstall entry named Orvane is left" [ -z "$(entries)" ]
check "the entry's key is gone" eval '! "$WINE" reg query "$uninstall_key\\$next_code" >/dev/null 2>&1'
check "HKLM\\Software\\Orvane is gone" eval '! "$WINE" reg query "HKLM\\Software\\Orvane" >/dev/null 2>&1'
check "the icon is gone" [ ! -e "$WINEPREFIX/drive_c/windows/Installer/$next_code" ]
check "%LOCALAPPDATA%\\Orvane (backups, ignore list) is left as it was" \
  eval '[ "$(user_files)" = "$user_files_before" ]'

echo "msi install: install, upgrade and uninstall took $((SECONDS - start)) s"
if [ $failures -eq 0 ]; then
  echo "MSI install test passed: $(basename "$msi")"
else
  echo "MSI install test FAILED ($failures problems): $(basename "$msi")"
  exit 1
fi
