#!/usr/bin/env bash
# Installs what is missing, builds Pictavo twice (plain, and with AddressSanitizer + UBSan; warnings
# are errors in both) and runs every test in both builds; the unit, program and x11 driver tests and
# the fuzz targets also under valgrind; the unit and program tests once more on a machine set up
# like a desktop user's (scripts/hermetic-check.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTAVO_WERROR=ON
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_SANITIZE=ON -DPICTAVO_BENCH=OFF -DPICTAVO_WERROR=ON

status=0
echo "=== tests: valgrind (unit, program and x11 driver tests of the plain build)"
bash scripts/valgrind.sh build || status=1
echo "=== tests: plain build"
(cd build && ctest --output-on-failure -j2) || status=1
echo "=== tests: hermetic (a default printer, a display, German and Turkish, an ordinary user)"
if [ "$(id -u)" -eq 0 ]; then
  bash scripts/hermetic-check.sh build || status=1
else
  echo "skipped: it starts a cupsd and switches user, which needs root (CI runs it)"
fi
echo "=== tests: AddressSanitizer + UBSan build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j2) || status=1
bash scripts/package-check.sh || status=1
exit $status
