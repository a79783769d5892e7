#!/usr/bin/env bash
# Orvane.exe where no window can be made: a Wine server of its own, started
# without a display, so that Wine has no display driver. Orvane must end at
# once with status 1 and say why on standard error.
#   tests/run/no_display_test.sh path/to/Orvane.exe prefix
set -euo pipefail
exe=$1
export WINEPREFIX=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$root/scripts/wine-exec" reg query "HKCU\\Software" >/dev/null 2>&1  # makes the prefix on first use
# Only the prefix of this test: its server ends a few seconds after its last program.
timeout 60 /usr/lib/wine/wineserver -w

status=0
timeout 120 "$root/scripts/wine-exec" "$exe" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
timeout 60 /usr/lib/wine/wineserver -w || WINEPREFIX=$2 /usr/lib/wine/wineserver -k || true

failed=0
# The first window or control that Wine refuses is named.
expected='^Orvane: Can not create the (window|control) [A-Za-z0-9_]+\.$'
if [ $status -ne 1 ]; then
  echo "FAILED: Orvane.exe ended with status $status, not 1 (124: it did not end within 120 s)"
  failed=1
fi
if ! tr -d '\r' <"$scratch/err" | grep -qE "$expected"; then
  echo "FAILED: standard error holds no line $expected"
  failed=1
fi
echo "standard error:"
sed 's/^/  /' "$scratch/err"
[ $failed -eq 0 ] && echo "Orvane.exe without a display: status 1 and the error on standard error"
exit $failed
