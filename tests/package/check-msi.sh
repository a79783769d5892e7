#!/usr/bin/env bash
# Checks the tables of one Windows Installer package of the release with
# msitools (msiinfo export, msiextract):
#   tests/package/check-msi.sh Orvane-<version>-<x64|x86>.msi UNPACKED_ZIP
# UNPACKED_ZIP is a folder holding the release zip's files: the package must
# carry the same programs and texts. Checked: the Property table (name,
# version, per-machine, the UpgradeCode of cmake/package/msi/orvane.wxs, a
# ProductCode, publisher, links, icon), the platform, every component's
# 64-bit attribute, the one Start-menu shortcut and its explicit target, the
# File rows and their folder, the files themselves, the upgrade rules and
# the launch conditions. Prints one line per check ("package check: ...");
# exits 1 when any fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: $0 Orvane-<version>-<x64|x86>.msi UNPACKED_ZIP" >&2
  exit 2
fi
msi=$(realpath "$1") zipdir=$2
name=$(basename "$msi")
failures=0
ok() { echo "package check: ok      $name: $*"; }
bad() { echo "package check: FAILED  $name: $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then ok "$what"; else bad "$what"; fi
}
if [[ ! $name =~ ^Orvane-([0-9.]+)-(x64|x86)\.msi$ ]]; then
  bad "the name is not Orvane-<version>-<x64|x86>.msi"
  exit 1
fi
version=${BASH_REMATCH[1]} arch=${BASH_REMATCH[2]}

# table NAME: the table's rows, tab-separated, without its three header lines
# (in a scratch folder: msiinfo writes a table's binary streams beside it).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
table() { (cd "$scratch" && msiinfo export "$msi" "$1" 2>/dev/null) | tr -d '\r' | tail -n +4; }
property() { table Property | awk -F'\t' -v name="$1" '$1 == name { print $2 }'; }
if ! msiinfo export "$msi" Property >/dev/null 2>&1; then
  bad "msiinfo cannot read it"
  exit 1
fi

upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/{\1}/p' "$root/cmake/package/msi/orvane.wxs")
guid='^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$'
check "ProductName Orvane" [ "$(property ProductName)" = Orvane ]
check "ProductVersion $version" [ "$(property ProductVersion)" = "$version" ]
check "ALLUSERS 1 (per machine)" [ "$(property ALLUSERS)" = 1 ]
check "UpgradeCode $upgrade_code, the one of orvane.wxs" \
  eval '[ -n "$upgrade_code" ] && [ "$(property UpgradeCode)" = "$upgrade_code" ]'
check "a ProductCode" eval '[[ $(property ProductCode) =~ $guid ]]'
check "Manufacturer '$(property Manufacturer)'" [ -n "$(property Manufacturer)" ]
for link in ARPHELPLINK ARPURLINFOABOUT; do
  value=$(property $link)
  check "$link $value" eval '[[ $value =~ ^https://[^[:space:]]+$ ]]'
done
icon=$(property ARPPRODUCTICON)
check "ARPPRODUCTICON '$icon' is in the Icon table" eval '[ -n "$icon" ] && table Icon | cut -f1 | grep -qxF "$icon"'

template=$([ "$arch" = x64 ] && echo 'x64;1033' || echo 'Intel;1033')
check "platform $template" [ "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" = "$template" ]

# Every component 64-bit (attribute 256) in the x64 package, none in the x86.
components=$(table Component)
wrong=$(echo "$components" | awk -F'\t' -v want=$([ "$arch" = x64 ] && echo 1 || echo 0) \
  'NF && int($4 / 256) % 2 != want { print $1 }')
if [ -n "$components" ] && [ -z "$wrong" ]; then
  ok "$(echo "$components" | grep -c .) components, all $([ "$arch" = x64 ] && echo 64-bit || echo 32-bit)"
else
  bad "components of the wrong bitness: [$(echo $wrong)]"
fi

# The files: exactly these, each in Program Files\Orvane, each the zip's copy.
files=$(table File)
if [ "$arch" = x64 ]; then
  window=Orvane.exe expected="LICENSE.txt Orvane.exe README.txt orvane-report.exe"
else
  window=Orvane-32bit.exe expected="LICENSE.txt Orvane.exe README.txt"
fi
listed=$(echo "$files" | cut -f3 | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
check "File rows: $listed" [ "$listed" = "$(echo $expected | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')" ]
program_files=$([ "$arch" = x64 ] && echo ProgramFiles64Folder || echo ProgramFilesFolder)
folders=$(echo "$files" | cut -f2 | while read -r component; do
  echo "$components" | awk -F'\t' -v c="$component" '$1 == c { print $3 }'
done | sort -u)
check "every file in INSTALLDIR" [ "$folders" = INSTALLDIR ]
check "INSTALLDIR is Orvane in $program_files" \
  [ "$(table Directory | awk -F'\t' '$1 == "INSTALLDIR" { print $2 "\\" $3 }')" = "$program_files\\Orvane" ]
extracted=$scratch/files
same_files() {
  mkdir -p "$extracted" && msiextract -C "$extracted" "$msi" >/dev/null || return 1
  local file source found
  for file in $expected; do
    source=$file
    [ "$file" != Orvane.exe ] || source=$window
    found=$(find "$extracted" -type f -name "$file")
    [ "$(echo "$found" | grep -c .)" -eq 1 ] && cmp -s "$found" "$zipdir/$source" || return 1
  done
}
check "its files are the zip's ($window as Orvane.exe)" same_files

# One shortcut, in the Start menu, with the installed Orvane.exe as its
# explicit target (an advertised one names a feature instead).
shortcuts=$(table Shortcut)
exe_key=$(echo "$files" | awk -F'\t' '$3 == "Orvane.exe" { print $1 }')
target=$(echo "$shortcuts" | cut -f5)
check "one shortcut" [ "$(echo "$shortcuts" | grep -c .)" -eq 1 ]
check "shortcut named Orvane in ProgramMenuFolder" \
  [ "$(echo "$shortcuts" | cut -f2,3 | sed 's/\t[^|\t]*|/\t/')" = "ProgramMenuFolder	Orvane" ]
check "shortcut target $target is Orvane.exe's file, [#$exe_key]" eval '[ -n "$exe_key" ] && [ "$target" = "[#$exe_key]" ]'

# Upgrades: older versions of the same UpgradeCode removed, newer detected;
# a newer one installed stops this package with a message.
upgrades=$(table Upgrade)
check "Upgrade: versions below $version are replaced" \
  eval 'echo "$upgrades" | awk -F"\t" -v c="$upgrade_code" -v v="$version" '\''$1 == c && $2 == "" && $3 == v && int($5 / 2) % 2 == 0 { f = 1 } END { exit !f }'\'
check "Upgrade: versions above $version are detected" \
  eval 'echo "$upgrades" | awk -F"\t" -v c="$upgrade_code" -v v="$version" '\''$1 == c && $2 == v && $3 == "" && int($5 / 2) % 2 == 1 { f = 1 } END { exit !f }'\'
conditions=$(table LaunchCondition)
check "a newer installed version refuses this one with a message" \
  eval 'echo "$conditions" | grep -q "^NOT WIX_DOWNGRADE_DETECTED	.*newer version"'
if [ "$arch" = x86 ]; then
  check "refused on 64-bit Windows with a message" eval 'echo "$conditions" | grep -q "^NOT VersionNT64	..*"'
fi
[ $failures -eq 0 ]
