#!/usr/bin/env bash
# Sets up the machine, checks the code's layout (scripts/check-format.sh),
# builds both programs, makes the release and checks it (scripts/package.sh,
# scripts/check-package.sh), installs, upgrades and uninstalls the x64 MSI
# under Wine (tests/package/msi-install-test.sh), then runs every test under
# Wine, as many at once as there are CPUs, each in a Wine prefix and on a
# virtual display (Xvfb) of its own, and last the run command as a new user
# meets it without a display (tests/run/run_command_test.sh).
# Each stage prints the seconds it took. Last of all
# tests/run/browser_check_test.sh checks scripts/check-browser.sh (which
# installs Debian's chromium when it is missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stage_start=$SECONDS
stage_name=""
stage() {  # name: ends the stage before (printing its time) and starts the next
  [ -z "$stage_name" ] || echo "== stage: $stage_name took $((SECONDS - stage_start)) s"
  stage_name=$1
  stage_start=$SECONDS
  [ -z "$stage_name" ] || echo "== stage: $stage_name"
}
stage "set-up"
"$root/scripts/setup.sh"
stage "format check"
format_status=0
"$root/scripts/check-format.sh" || format_status=1
stage "build (both archs, the tests)"
"$root/scripts/build.sh"

stage "package and its checks"
package_status=0
if dist=$("$root/scripts/package.sh"); then
  "$root/scripts/check-package.sh" "$dist" || package_status=1
  "$root/tests/package/msi-install-test.sh" "$dist" || package_status=1
else
  echo "Package check FAILED: scripts/package.sh made no package"
  package_status=1
fi

stage "ctest"
cd "$root/build/x86_64"
status=0
# As many tests at once as there are CPUs, each in a Wine prefix and on a
# virtual display of its own (tests/CMakeLists.txt); each one's time is
# printed as it ends.
ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
# Leave no Wine server behind.
for prefix in "$root"/build/x86_64/wineprefix "$root"/build/x86_64/prefixes/*/; do
  [ -d "$prefix" ] && WINEPREFIX=${prefix%/} /usr/lib/wine/wineserver -k 2>/dev/null || true
done
stage "run command test"
run_status=0
"$root/tests/run/run_command_test.sh" || run_status=1
if [ $run_status -ne 0 ]; then
  echo "The run command failed its test (see \"Run command test\" above)."
  [ $status -ne 0 ] || status=1
fi
stage "browser check test"
if ! "$root/tests/run/browser_check_test.sh"; then
  echo "scripts/check-browser.sh failed its test (see \"Browser check test\" above)."
  [ $status -ne 0 ] || status=1
fi
stage ""
if [ $format_status -ne 0 ]; then
  echo "The code is not laid out as .clang-format says (see \"Format check\" above)."
  [ $status -ne 0 ] || status=1
fi
if [ $package_status -ne 0 ]; then
  echo "The release failed its check (see \"package check\" and \"msi install\" above)."
  [ $status -ne 0 ] || status=1
fi
exit $status
