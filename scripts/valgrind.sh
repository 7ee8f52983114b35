#!/usr/bin/env bash
# Runs the unit and program tests of a build under valgrind's memcheck: any invalid access, use
# of an uninitialised value or definite leak fails the run.
#
#   valgrind.sh [BUILD_DIR]     (default: build)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
command -v valgrind >/dev/null || { echo "valgrind.sh: valgrind is not installed" >&2; exit 2; }
# Tests that cap the address space cannot run under valgrind, which needs more of it.
export PICTAVO_UNDER_VALGRIND=1
status=0
for t in unit_tests program_tests; do
  echo "=== valgrind: $t"
  valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    "$build/$t" --gtest_brief=1 || status=1
done
exit $status
