#!/usr/bin/env bash
# Checks the release made by scripts/package.sh:
#   scripts/check-package.sh dist
# dist/ must hold exactly the zip, the two MSIs, the three winget manifests
# and SHA256SUMS, which must name every other file and verify
# (sha256sum -c). The zip must hold exactly the six files a user gets, at its
# top; its own SHA256SUMS must name the other five and verify in an unpacked
# copy; each program must be built for the processor its name says; both
# window programs must carry the release's version in their version
# resource; LICENSE.txt must be the repository's LICENSE, and README.txt the
# user's part of README.md as the package build made it: plain text with CRLF
# line ends, no developers' sections, no Markdown images or links. Each MSI's tables are checked by
# tests/package/check-msi.sh, the manifests by tests/package/check-winget.py.
# Prints one line per check and a closing verdict; exits 1 when any fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 dist" >&2
  exit 2
fi
dist=$(cd "$1" 2>/dev/null && pwd) || { echo "$0: no folder $1" >&2; exit 2; }
failures=0
ok() { echo "package check: ok      $*"; }
bad() { echo "package check: FAILED  $*"; failures=$((failures + 1)); }
finish() {
  if [ $failures -eq 0 ]; then
    echo "Package check passed: $dist"
  else
    echo "Package check FAILED ($failures problems): $dist"
    exit 1
  fi
}

zips=$(cd "$dist" && ls Orvane-*-windows.zip 2>/dev/null || true)
if [[ ! $zips =~ ^Orvane-([0-9]+(\.[0-9]+)*)-windows\.zip$ ]]; then
  bad "dist/ holds no one Orvane-<version>-windows.zip: [$(echo $zips)]"
  finish
fi
version=${BASH_REMATCH[1]}
zip=$dist/$zips

# dist/: exactly the release's files, all in SHA256SUMS.
offered=$(printf '%s\n' "Orvane-$version-windows.zip" "Orvane-$version-x64.msi" "Orvane-$version-x86.msi" \
  winget/Orvane.Orvane.yaml winget/Orvane.Orvane.installer.yaml winget/Orvane.Orvane.locale.en-US.yaml |
  LC_ALL=C sort)
held=$(cd "$dist" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort)
if [ "$held" = "$offered" ] && [ -f "$dist/SHA256SUMS" ]; then
  ok "dist/ holds exactly: $(echo $offered) SHA256SUMS"
else
  bad "dist/ holds [$(echo $held)], not [$(echo $offered)] and SHA256SUMS"
fi
summed=$(awk '{ print $2 }' "$dist/SHA256SUMS" 2>/dev/null | LC_ALL=C sort || true)
if [ "$summed" = "$held" ]; then
  ok "dist/SHA256SUMS names every other file"
else
  bad "dist/SHA256SUMS names [$(echo $summed)]"
fi
if sums=$(cd "$dist" && sha256sum --strict -c SHA256SUMS 2>&1); then
  ok "dist/: sha256sum -c SHA256SUMS: $(echo "$sums" | grep -c ': OK$') files OK"
else
  bad "dist/: sha256sum -c SHA256SUMS: $(echo $sums)"
fi

# Exactly these entries, no folders, nothing else.
expected=$(printf '%s\n' LICENSE.txt Orvane-32bit.exe Orvane.exe README.txt SHA256SUMS orvane-report.exe | LC_ALL=C sort)
listed=$(unzip -Z1 "$zip" 2>&1 | LC_ALL=C sort || true)
if [ "$listed" = "$expected" ]; then
  ok "the zip holds exactly: $(echo $expected)"
else
  bad "the zip holds [$(echo $listed)], not [$(echo $expected)]"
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

if cmp -s LICENSE.txt "$root/LICENSE"; then
  ok "LICENSE.txt is the repository's LICENSE"
else
  bad "LICENSE.txt differs from the repository's LICENSE"
fi
made="$root/cmake/package/user_readme.py"
expected_readme=$(mktemp)
if python3 "$made" "$root/README.md" "$expected_readme" && cmp -s README.txt "$expected_readme"; then
  ok "README.txt is the user's part of the repository's README.md"
else
  bad "README.txt is not what $made makes of README.md"
fi
rm -f "$expected_readme"
if [ -s README.txt ] && ! grep -qv $'\r$' README.txt; then
  ok "README.txt ends every line with CRLF"
else
  bad "README.txt has lines without CRLF (or is empty)"
fi
found=$(grep -nE $'^(Two commands|Benchmarks|Layout)\r?$|!\[|\]\(|docs/|\*\*|`' README.txt || true)
if [ -z "$found" ] && grep -q $'^Download and run\r$' README.txt && grep -q $'^The report tool\r$' README.txt; then
  ok "README.txt holds the user's sections and none of the developers' or Markdown's marks"
else
  bad "README.txt: developers' sections or Markdown marks, or user's sections missing:
$found"
fi

# The Windows Installer packages, against the zip's files.
for arch in x64 x86; do
  "$root/tests/package/check-msi.sh" "$dist/Orvane-$version-$arch.msi" "$unpacked" || failures=$((failures + 1))
done
# The winget manifests, against the files they name.
/usr/bin/python3 "$root/tests/package/check-winget.py" "$dist" || failures=$((failures + 1))
finish
