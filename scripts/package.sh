#!/usr/bin/env bash
# Builds both programs and packs the release for Windows users with CPack's
# ZIP generator (cmake/package): dist/Orvane-<version>-windows.zip with
# Orvane.exe (64-bit), Orvane-32bit.exe, orvane-report.exe (64-bit),
# README.txt, LICENSE.txt and SHA256SUMS. The version is the one of
# project(VERSION ...) in CMakeLists.txt. Its progress goes to standard
# error; the last thing it does is print the package's path on standard
# output. scripts/check-package.sh checks the package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec 3>&1 1>&2
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

staging="$root/build/package"
cmake -S "$root/cmake/package" -B "$staging" \
  -DORVANE_BUILD_X86_64="$root/build/x86_64" -DORVANE_BUILD_I686="$root/build/i686" >/dev/null
rm -f "$staging"/Orvane-*-windows.zip
(cd "$staging" && cpack --config CPackConfig.cmake)
zips=("$staging"/Orvane-*-windows.zip)
if [ ${#zips[@]} -ne 1 ] || [ ! -f "${zips[0]}" ]; then
  echo "$0: CPack made no package in $staging" >&2
  exit 1
fi
mkdir -p "$root/dist"
zip="$root/dist/$(basename "${zips[0]}")"
cp "${zips[0]}" "$zip"
echo "Package: $zip"
echo "$zip" >&3
