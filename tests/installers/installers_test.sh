#!/usr/bin/env bash
# What real installer engines leave when a program's folder is deleted by
# hand, in a Wine prefix of its own (ORVANE_TEST_PREFIX, copied afresh from
# the template):
#   installers_test.sh REPORT_EXE WINDOW_TESTS_EXE PROBE_EXE PROBE_DLL WORK_DIR
# 1. Probe Tools, a Windows Installer package built by wixl
#    (probe-tools.wxs), installed by Wine's msiexec /i /qn, and Probe Notes,
#    an NSIS installer built by makensis (probe-notes.nsi), run with /S.
# 2. Installed, the report tool's thorough scan lists no value naming
#    either folder (nor does the standard scan).
# 3. With both folders deleted, the thorough scan (--json) lists exactly
#    the expected values naming them, each with its kind and whether it is
#    protected (Windows Installer's component records: "installer", true);
#    the standard scan lists none of them (every such path holds a space).
# 4. The real window (leftovers_window_test.cpp): thorough scan, Ctrl+A,
#    Remove, Yes. Then every value the thorough scan listed is gone but the
#    Windows Installer records, which the scan lists again.
# 5. Restore of that backup in the Backups window: the registry's values
#    under HKEY_LOCAL_MACHINE\Software and HKEY_CURRENT_USER are those before
#    Remove, and the thorough scan lists what it listed then.
# Prints one line per check and each step's seconds; exits 1 when any fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -ne 5 ]; then
  echo "usage: $0 REPORT_EXE WINDOW_TESTS_EXE PROBE_EXE PROBE_DLL WORK_DIR" >&2
  exit 2
fi
report_exe=$1 window_tests=$2 probe_exe=$3 probe_dll=$4 work=$5
: "${ORVANE_TEST_PREFIX:?ORVANE_TEST_PREFIX must name the Wine prefix of the test}"
export WINEPREFIX=$ORVANE_TEST_PREFIX
export WINEDEBUG=-all
# No menu entries in the Linux desktop for the shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine() { "$root/scripts/wine-exec" "$@"; }

failures=0
ok() { echo "installers: ok      $*"; }
bad() { echo "installers: FAILED  $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...: ok when the command succeeds
  local what=$1
  shift
  if "$@"; then ok "$what"; else bad "$what"; fi
}
step_start=$SECONDS
took() { echo "installers: $1 took $((SECONDS - step_start)) s"; step_start=$SECONDS; }

/usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$work"
mkdir -p "$work/msi" "$work/nsis"
winpath() { echo "Z:${1//\//\\}"; }

# 1. Build both installers and install them.
cp "$here/probe-tools.wxs" "$work/msi/"
cp "$probe_exe" "$work/msi/probe.exe"
cp "$probe_dll" "$work/msi/probe.dll"
wixl -a x64 -o "$work/probe-tools.msi" "$work/msi/probe-tools.wxs"
cp "$here/probe-notes.nsi" "$work/nsis/"
cp "$probe_exe" "$work/nsis/probe.exe"
(cd "$work/nsis" && makensis -V2 probe-notes.nsi)
took "building the two installers"
wine wineboot -i >/dev/null 2>&1  # the prefix, copied from the template
took "the prefix"

tools_dir=$WINEPREFIX/drive_c/Program\ Files/Probe\ Tools
notes_dir=$WINEPREFIX/drive_c/Program\ Files/Probe\ Notes
check "msiexec /i probe-tools.msi /qn succeeds" \
  wine msiexec /i "$(winpath "$work/probe-tools.msi")" /qn
check "probe-notes-setup.exe /S succeeds" wine "$(winpath "$work/nsis/probe-notes-setup.exe")" /S
check "C:\\Program Files\\Probe Tools holds probe.exe and probe.dll" \
  eval '[ -f "$tools_dir/probe.exe" ] && [ -f "$tools_dir/probe.dll" ]'
check "C:\\Program Files\\Probe Notes holds probe.exe, notes.ico and uninstall.exe" \
  eval '[ -f "$notes_dir/probe.exe" ] && [ -f "$notes_dir/notes.ico" ] && [ -f "$notes_dir/uninstall.exe" ]'
took "installing both"

# rows FILE [ARGS...]: the report tool's JSON rows that name either folder,
# as "key | name | kind | protected", sorted; the whole output in FILE.
rows() {
  local out=$1
  shift
  wine "$(winpath "$report_exe")" --json --all "$@" >"$out" 2>"$out.err" || {
    echo "installers: the report tool failed: $(head -c 300 "$out.err")"
    return 1
  }
  python3 - "$out" <<'EOF'
import json, sys
folders = ("c:\\program files\\probe tools", "c:\\program files\\probe notes")
lines = set()
for line in open(sys.argv[1], encoding="utf-8"):
    row = json.loads(line)
    if any(f in (row["name"] + "\n" + row["data"]).lower() for f in folders):
        lines.add("%s | %s | %s | %s" % (row["key"], row["name"], row["kind"],
                                        "protected" if row["protected"] else "removable"))
print("\n".join(sorted(lines)))
EOF
}

# 2. Installed: nothing listed.
check "installed, the thorough scan lists no value naming either folder" \
  eval '[ -z "$(rows "$work/installed.jsonl" --thorough)" ]'
check "nor does the standard scan" eval '[ -z "$(rows "$work/installed-standard.jsonl")" ]'

# 3. The folders deleted by hand.
rm -rf "$tools_dir" "$notes_dir"
M='HKEY_LOCAL_MACHINE: Software'
V="$M\\Microsoft\\Windows\\CurrentVersion"
components="$V\\Installer\\UserData\\S-1-5-18\\Components"
product=E0D7C0F6A8B2E3C4D915A0E7B3C2D411  # the ProductCode, as Windows Installer packs it
# Wine shows App Paths under Wow6432Node as well, the same key: listed again.
expected=$(LC_ALL=C sort <<EOF
$M\\Classes\\CLSID\\{6F0C7D0E-2B8A-4C3E-9D51-0A7E3B2C4D31}\\InprocServer32 |  | com | removable
$M\\Classes\\ProbeNotes.Note\\DefaultIcon |  | file-type | removable
$M\\Classes\\ProbeNotes.Note\\shell\\open\\command |  | file-type | removable
$M\\Classes\\ProbeTools.Document\\DefaultIcon |  | file-type | removable
$M\\Classes\\ProbeTools.Document\\shell\\open\\command |  | file-type | removable
$V\\App Paths\\probenotes.exe |  | app-path | removable
$V\\App Paths\\probenotes.exe | Path | app-path | removable
$V\\App Paths\\probetools.exe |  | app-path | removable
$V\\App Paths\\probetools.exe | Path | app-path | removable
$components\\E0D7C0F6A8B2E3C4D915A0E7B3C2D412 | $product | installer | protected
$components\\E0D7C0F6A8B2E3C4D915A0E7B3C2D422 | $product | installer | protected
$V\\Run | Probe Notes | startup | removable
$V\\Run | Probe Tools | startup | removable
$V\\Uninstall\\Probe Notes | DisplayIcon | uninstall | removable
$V\\Uninstall\\Probe Notes | InstallLocation | uninstall | removable
$V\\Uninstall\\Probe Notes | QuietUninstallString | uninstall | removable
$V\\Uninstall\\Probe Notes | UninstallString | uninstall | removable
$M\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\probenotes.exe |  | app-path | removable
$M\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\probenotes.exe | Path | app-path | removable
$M\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\probetools.exe |  | app-path | removable
$M\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\probetools.exe | Path | app-path | removable
EOF
)
expected=$(LC_ALL=C sort <<<"$expected")
found=$(rows "$work/deleted.jsonl" --thorough | LC_ALL=C sort)
if [ "$found" = "$expected" ]; then
  ok "deleted, the thorough scan lists exactly the $(grep -c . <<<"$expected") values naming the folders, each of its kind"
else
  bad "deleted, the thorough scan's rows naming the folders (< expected, > found):
$(diff <(echo "$expected") <(echo "$found") | grep '^[<>]')"
fi
check "the standard scan lists none of them" eval '[ -z "$(rows "$work/deleted-standard.jsonl")" ]'
took "the scans"

# The values under HKEY_LOCAL_MACHINE\Software and HKEY_CURRENT_USER, one
# "[key] name=data" line each, sorted (Restore appends a value to its key,
# so the order of a key's values may change).
values() {
  local hive
  for hive in 'HKLM\Software' HKCU; do
    wine reg export "$hive" "$(winpath "$work/export.reg")" /y >/dev/null 2>&1 || return 1
    python3 - "$work/export.reg" <<'EOF'
import sys
text = open(sys.argv[1], encoding="utf-16").read().replace("\\\n  ", "")
key = None
out = []
for line in text.splitlines():
    if line.startswith("["):
        key = line
    elif line and key and not line.startswith("Windows Registry"):
        out.append(key + " " + line)
print("\n".join(sorted(out)))
EOF
  done
}
values >"$work/before.values"
took "the export"

# 4. The window: thorough scan, Ctrl+A, Remove, Yes.
window() {
  wine "$(winpath "$window_tests")" --gtest_filter="InstallerLeftoversWindowTest.$1" \
    >"$work/$1.log" 2>&1 || { cat "$work/$1.log"; return 1; }
}
check "the window: thorough scan, Ctrl+A, Remove, Yes deletes all but the Windows Installer rows" \
  window ThoroughScanSelectAllRemoveYesKeepsOnlyTheInstallerRows
kept=$(grep '| protected$' <<<"$expected")
check "the thorough scan now lists only the Windows Installer records of the folders" \
  eval '[ "$(rows "$work/removed.jsonl" --thorough)" = "$kept" ]'
# removable_rows FILE: the rows of a report's JSON that are not protected.
removable_rows() {
  python3 -c 'import json, sys; print(sum(1 for l in open(sys.argv[1]) if not json.loads(l)["protected"]))' "$1"
}
check "and no other row that is not protected" eval '[ "$(removable_rows "$work/removed.jsonl")" = 0 ]'
values >"$work/removed.values"
gone=$(comm -23 "$work/before.values" "$work/removed.values" | grep -c -i 'Probe \(Tools\|Notes\)' || true)
removable=$(grep -c removable <<<"$expected")
check "the registry lost a value for each of the $removable removable rows of the folders" \
  eval '[ "$gone" -eq "$removable" ]'
check "and gained nothing" eval '[ -z "$(comm -13 "$work/before.values" "$work/removed.values")" ]'
took "Remove in the window"

# 5. Restore in the Backups window.
check "the window: Restore in the Backups window writes back every value" \
  window RestoreInTheBackupsWindowWritesBackEveryValue
values >"$work/restored.values"
if cmp -s "$work/before.values" "$work/restored.values"; then
  ok "the values under HKLM\\Software and HKCU are those before Remove"
else
  bad "the values after Restore differ from those before Remove (< before, > after):
$(diff "$work/before.values" "$work/restored.values" | grep '^[<>]' | head -20)"
fi
check "the thorough scan lists what it listed before Remove" \
  eval '[ "$(rows "$work/restored.jsonl" --thorough)" = "$expected" ]'
took "Restore in the window"

if [ $failures -eq 0 ]; then
  echo "Installer engines test passed"
else
  echo "Installer engines test FAILED ($failures problems)"
  exit 1
fi
