#!/usr/bin/env bash
# Orvane.exe speaks the language of the locale Wine is started in: for each
# language its string table holds, the real program is started with that
# language's LC_ALL (as a user's session sets it; LANG and LANGUAGE unset)
# and its buttons must show that language's texts, read from outside
# by window messages (tests/run/language_probe.cpp). The programs run in a
# prefix of the test's own, whose Wine server stays up between them: each
# Wine process takes its locale from its own environment.
# The report tool stays English under every locale: its help, an argument it
# does not know and a damaged ignore list read the same as under LC_ALL=C.
#   tests/run/language_test.sh path/to/Orvane.exe path/to/orvane_language_probe.exe prefix path/to/orvane-report.exe
set -euo pipefail
exe=$1
probe=$2
export WINEPREFIX=$(realpath -m "$3")
report=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=-all
unset LANG LANGUAGE LC_ALL LC_MESSAGES LC_CTYPE
"$root/scripts/wine-exec" reg query "HKCU\\Software" >/dev/null 2>&1  # makes the prefix on first use

languages=$(LC_ALL=C.UTF-8 timeout 120 "$root/scripts/wine-exec" "$probe" list | tr -d '\r')
printf '{"version": 1, "keys": [' >"$WINEPREFIX/drive_c/orvane-damaged-ignore.json"
# What the report tool prints (both streams, and its status) for each case
# under the locale $1, less the shell's own warning that this machine's C
# library lacks that locale.
report_says() {
  local out status
  for args in "--help" "--no-such-option" "--ignore-list C:\\orvane-damaged-ignore.json"; do
    status=0
    # shellcheck disable=SC2086
    out=$(LC_ALL=$1 timeout 120 "$root/scripts/wine-exec" "$report" $args 2>&1 </dev/null) ||
      status=$?
    echo "[$args: status $status]"
    printf '%s\n' "$out" | tr -d '\r' | grep -v 'warning: setlocale' || true
  done
}
report_english=$(report_says C.UTF-8)
failed=0
count=0
while read -r id locale; do
  [ -n "$id" ] || continue
  count=$((count + 1))
  LC_ALL=$locale timeout 120 "$root/scripts/wine-exec" "$exe" >/dev/null 2>&1 </dev/null &
  program=$!
  status=0
  result=$(LC_ALL=C.UTF-8 timeout 90 "$root/scripts/wine-exec" "$probe" expect "$id" | tr -d '\r') ||
    status=$?
  wait "$program" || true
  if [ $status -eq 0 ]; then
    echo "ok: LC_ALL=$locale: $result"
  else
    echo "FAILED: LC_ALL=$locale: ${result:-the probe ended with status $status}"
    failed=$((failed + 1))
  fi
  if [ "$(report_says "$locale")" = "$report_english" ]; then
    echo "ok: LC_ALL=$locale: the report tool says what it says under LC_ALL=C"
  else
    echo "FAILED: LC_ALL=$locale: the report tool says otherwise than under LC_ALL=C:"
    diff <(echo "$report_english") <(report_says "$locale") || true
    failed=$((failed + 1))
  fi
done <<<"$languages"
timeout 60 /usr/lib/wine/wineserver -w || /usr/lib/wine/wineserver -k || true
[ $count -gt 0 ] || { echo "FAILED: the probe listed no language"; exit 1; }
echo "$((count - failed)) passed, $failed failed"
[ $failed -eq 0 ]
