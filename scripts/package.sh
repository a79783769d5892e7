#!/usr/bin/env bash
# Builds both programs and makes the release in dist/ (made anew each time):
#   Orvane-<version>-windows.zip  the portable release (CPack's ZIP generator,
#                                 cmake/package): Orvane.exe (64-bit),
#                                 Orvane-32bit.exe, orvane-report.exe (64-bit),
#                                 README.txt, LICENSE.txt and its own SHA256SUMS
#   Orvane-<version>-x64.msi      the Windows Installer packages (wixl,
#   Orvane-<version>-x86.msi      cmake/package/msi)
#   winget/                       the winget manifests of the zip and the x64
#                                 MSI (cmake/package/winget)
#   SHA256SUMS                    the SHA-256 of every other file in dist/
# The version is the one of project(VERSION ...) in CMakeLists.txt; the
# download address in the manifests is $ORVANE_DOWNLOAD_BASE_URL/<version>/
# (default in cmake/package/metadata.cmake). Its progress goes to standard
# error; the last thing it does is print dist/'s path on standard output.
# scripts/check-package.sh checks the release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec 3>&1 1>&2
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

staging="$root/build/package"
cmake -S "$root/cmake/package" -B "$staging" \
  -DORVANE_BUILD_X86_64="$root/build/x86_64" -DORVANE_BUILD_I686="$root/build/i686" >/dev/null
rm -f "$staging"/Orvane-*-windows.zip "$staging"/Orvane-*.msi
(cd "$staging" && cpack --config CPackConfig.cmake)
zips=("$staging"/Orvane-*-windows.zip)
if [ ${#zips[@]} -ne 1 ] || [ ! -f "${zips[0]}" ]; then
  echo "$0: CPack made no package in $staging" >&2
  exit 1
fi
version=$(basename "${zips[0]}" -windows.zip)
version=${version#Orvane-}
start=$SECONDS
cmake --build "$staging" --target msi
echo "MSI packages built in $((SECONDS - start)) s"

dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "${zips[0]}" "$staging/Orvane-$version-x64.msi" "$staging/Orvane-$version-x86.msi" "$dist/"
/usr/bin/python3 "$root/cmake/package/winget/write-manifests.py" "$staging/release.json" "$dist"
# Last: the sums of everything else dist/ holds, in sha256sum's format.
sums=$(cd "$dist" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum)
printf '%s\n' "$sums" >"$dist/SHA256SUMS"
echo "Release: $dist"
ls -R "$dist"
echo "$dist" >&3
