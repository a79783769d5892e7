#!/usr/bin/env bash
# Checks a release package made by scripts/package.sh:
#   scripts/check-package.sh dist/Orvane-<version>-windows.zip
# It must hold exactly the six files a user gets, at its top; SHA256SUMS must
# name the other five and verify in an unpacked copy (sha256sum -c); each
# program must be built for the processor its name says; both windows
# programs must carry the package's version in their version resource; and
# README.txt and LICENSE.txt must be the repository's README.md and LICENSE.
# Prints one line per check and a closing verdict; exits 1 when any fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 dist/Orvane-<version>-windows.zip" >&2
  exit 2
fi
zip=$1
failures=0
ok() { echo "package check: ok      $*"; }
bad() { echo "package check: FAILED  $*"; failures=$((failures + 1)); }
finish() {
  if [ $failures -eq 0 ]; then
    echo "Package check passed: $zip"
  else
    echo "Package check FAILED ($failures problems): $zip"
    exit 1
  fi
}

name=$(basename "$zip")
if [[ ! $name =~ ^Orvane-([0-9]+(\.[0-9]+)*)-windows\.zip$ ]]; then
  bad "the name $name is not Orvane-<version>-windows.zip"
  finish
fi
version=${BASH_REMATCH[1]}
if [ ! -f "$zip" ]; then
  bad "no such package: $zip"
  finish
fi

# Exactly these entries, no folders, nothing else.
expected=$(printf '%s\n' LICENSE.txt Orvane-32bit.exe Orvane.exe README.txt SHA256SUMS orvane-report.exe | LC_ALL=C sort)
listed=$(unzip -Z1 "$zip" 2>&1 | LC_ALL=C sort || true)
if [ "$listed" = "$expected" ]; then
  ok "holds exactly: $(echo $expected)"
else
  bad "holds [$(echo $listed)], not [$(echo $expected)]"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
if ! unzip -q "$zip" -d "$unpacked"; then
  bad "unzip cannot unpack it"
  finish
fi
cd "$unpacked"

summed=$(awk '{ print $2 }' SHA256SUMS 2>/dev/null | LC_ALL=C sort || true)
if [ "$summed" = "$(echo "$expected" | grep -vx SHA256SUMS)" ]; then
  ok "SHA256SUMS names every other file"
else
  bad "SHA256SUMS names [$(echo $summed)]"
fi
if sums=$(sha256sum --strict -c SHA256SUMS 2>&1); then
  ok "sha256sum -c SHA256SUMS: $(echo "$sums" | grep -c ': OK$') files OK"
else
  bad "sha256sum -c SHA256SUMS: $(echo $sums)"
fi

# The processor each program is for, from its PE header.
for pair in Orvane.exe:pei-x86-64 Orvane-32bit.exe:pei-i386 orvane-report.exe:pei-x86-64; do
  file=${pair%%:*} format=${pair#*:}
  found=$(x86_64-w64-mingw32-objdump -f "$file" 2>/dev/null | sed -n 's/.*file format \(.*\)$/\1/p' || true)
  if [ "$found" = "$format" ]; then
    ok "$file is $format"
  else
    bad "$file is ${found:-not a Windows program}, not $format"
  fi
done

# The version resource's text fields (UTF-16 strings: name, then value).
for file in Orvane.exe Orvane-32bit.exe; do
  for field in FileVersion ProductVersion; do
    found=$(x86_64-w64-mingw32-strings -el "$file" 2>/dev/null | grep -A1 -x "$field" | sed -n 2p || true)
    if [ "$found" = "$version" ]; then
      ok "$file: $field $found"
    else
      bad "$file: $field '${found}', not the package's $version"
    fi
  done
done

for pair in README.txt:README.md LICENSE.txt:LICENSE; do
  if cmp -s "${pair%%:*}" "$root/${pair#*:}"; then
    ok "${pair%%:*} is the repository's ${pair#*:}"
  else
    bad "${pair%%:*} differs from the repository's ${pair#*:}"
  fi
done
finish
