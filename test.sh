#!/usr/bin/env bash
# Installs what is missing, builds Pictavo twice (plain, and with AddressSanitizer + UBSan) and runs
# every test in both builds; the unit, program and x11 driver tests and the fuzz targets also under
# valgrind.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_SANITIZE=ON -DPICTAVO_BENCH=OFF

status=0
echo "=== tests: valgrind (unit, program and x11 driver tests of the plain build)"
bash scripts/valgrind.sh build || status=1
echo "=== tests: plain build"
(cd build && ctest --output-on-failure -j2) || status=1
echo "=== tests: AddressSanitizer + UBSan build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j2) || status=1
bash scripts/package-check.sh || status=1
exit $status
