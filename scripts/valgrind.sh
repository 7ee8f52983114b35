#!/usr/bin/env bash
# Runs the unit, program and x11 driver tests of a build, and a short replay of every fuzz target,
# under valgrind's memcheck: any invalid access, use of an uninitialised value or definite leak
# fails the run. (The x11 driver's tests run on a private Xvfb.)
#
#   valgrind.sh [BUILD_DIR]     (default: build)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
command -v valgrind >/dev/null || { echo "valgrind.sh: valgrind is not installed" >&2; exit 2; }
# Tests that cap the address space cannot run under valgrind, which needs more of it.
export PICTAVO_UNDER_VALGRIND=1
memcheck=(valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite)
# Away from the user's printers, display and home, as under CTest.
isolated=(bash "$root/tests/isolated.sh")
status=0
for t in unit_tests program_tests; do
  echo "=== valgrind: $t"
  "${isolated[@]}" "${memcheck[@]}" "$build/$t" --gtest_brief=1 || status=1
done
echo "=== valgrind: x11_driver_tests"
"${isolated[@]}" bash "$root/tests/e2e/with_xvfb.sh" "${memcheck[@]}" "$build/x11_driver_tests" --gtest_brief=1 || status=1
for target in "$build"/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=${name#fuzz_}
  echo "=== valgrind: $name"
  "${isolated[@]}" "${memcheck[@]}" "$target" --cases 300 --seed 1 "$root/fuzz/corpus/$corpus" "$root/fuzz/regressions/$corpus" \
    || status=1
done
exit $status
