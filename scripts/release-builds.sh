#!/usr/bin/env bash
# Builds every target the way a packager or a user does: a plain Release build (-O3, warnings are
# not errors), once with GCC in build-release-gcc/ and once with clang in build-release-clang/.
# Warnings are listed, one line each, but stop nothing; a build that fails fails the script.
#
#   release-builds.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0
for compiler in gcc:g++ clang:clang++; do
  cc=${compiler%%:*} cxx=${compiler#*:}
  dir=build-release-$cc
  echo "=== Release build of every target with $cxx ($("$cxx" --version | head -n 1))"
  log=$(mktemp)
  if bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DPICTAVO_WERROR=OFF \
       -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >"$log" 2>&1; then
    # One line a warning, and the places in our sources it comes from (GCC reports some inside
    # the standard library, "inlined from" ours).
    echo "built; $(grep -c ': warning: ' "$log") warnings:"
    grep -E ': warning: ' "$log" | sed "s|$root/||" | sort | uniq -c | sed 's/^/  /'
    grep -E ': warning: |inlined from .* at '"$root"/ "$log" | grep -oE "$root/[^ :]+:[0-9]+" \
      | sed "s|$root/||" | sort -u | tr '\n' ' ' | fold -s -w 100 | sed 's/^/  at: /'
    echo
  else
    tail -n 60 "$log"
    echo "the Release build with $cxx failed"
    status=1
  fi
  mkdir -p "$dir"
  mv "$log" "$dir/build.log"
done
exit $status
