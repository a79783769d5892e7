#!/usr/bin/env bash
# Makes a Wine prefix holding registry content from real Windows machines:
# one user's HKEY_CURRENT_USER with its classes, HKEY_USERS\.DEFAULT and a
# Software key under HKEY_LOCAL_MACHINE.
#   import-real-registry.sh PREFIX TESTDATA_DIR
set -euo pipefail
prefix=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
exec_wine="$here/../../scripts/wine-exec"
export WINEPREFIX=$prefix
files=(
  notatin_win7_ntuser.dat.HKEY_CURRENT_USER
  regipy_UsrClass.dat.HKEY_CURRENT_USER_Software_Classes
  regipy_NTUSER-WSL.DAT.HKEY_USERS_.DEFAULT
  regipy_ntuser_software_partial.HKEY_LOCAL_MACHINE_Software
)
for name in "${files[@]}"; do
  for part in "$name.reg.xz" "$name.empty.reg"; do
    if [ ! -f "$data/$part" ]; then
      echo "The registry content from real machines is missing: no $data/$part (the repository keeps it in tests/data/real-registry)." >&2
      exit 1
    fi
  done
done
stamp="$prefix/.orvane-real-registry"
[ -f "$stamp" ] && exit 0

rm -rf "$prefix" "$prefix.lock"
work="$prefix-import"
rm -rf "$work" && mkdir -p "$work"
for name in "${files[@]}"; do
  xz -dc "$data/$name.reg.xz" > "$work/$name.reg"
  cp "$data/$name.empty.reg" "$work/$name.empty.reg"
  # Wine's importer stumbles over a zero-length string inside a UTF-16 file,
  # so those values come separately, after the main file.
  for part in "$name.reg" "$name.empty.reg"; do
    "$exec_wine" regedit /s "Z:$(echo "$work/$part" | sed 's|/|\\|g')"
  done
done
/usr/lib/wine/wineserver -w
rm -rf "$work"
touch "$stamp"
