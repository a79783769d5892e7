#!/usr/bin/env bash
# Installs, from Debian 12's archive, everything Orvane needs to build, test
# and run: CMake, the mingw-w64 posix-thread cross compilers, GoogleTest's
# sources, nlohmann-json (header-only: the ignore list's file and the report
# tool's JSON lines), Wine 8 and Xvfb; wixl and msitools to build and inspect
# the Windows Installer packages, NSIS (makensis) to build the installer the
# tests install beside them, Python's YAML module for the winget
# manifests, unzip for the package check; x11vnc, noVNC and websockify to show
# a virtual display in a browser, openbox to give its windows title bars; curl and x11-utils (xwininfo) for the test
# of the run command; xdotool and imagemagick (import) for
# docs/make-screenshot.sh; the fonts the window's Japanese and Chinese texts
# need under Wine (WenQuanYi Micro Hei, IPA Gothic: the dialogs' font has no
# such glyphs and Wine falls back on the fonts it finds). Packages already
# present are left alone.
set -euo pipefail
packages=(
  cmake make xz-utils clang-format-14
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  googletest
  nlohmann-json3-dev
  wine64
  xvfb xauth
  wixl msitools nsis python3 python3-yaml
  unzip
  x11vnc novnc websockify openbox
  curl x11-utils
  xdotool imagemagick
  fonts-wqy-microhei fonts-ipafont-gothic
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
