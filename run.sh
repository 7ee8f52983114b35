#!/usr/bin/env bash
# Installs what is missing, builds Pictavo and runs it: on $DISPLAY when there is one, otherwise on
# a private Xvfb with a short scripted tour whose screenshots land in out/.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
bash scripts/install-deps.sh
# The same build as ./test.sh's (one directory, one flavour: neither rebuilds the other's work),
# only the program.
bash scripts/build.sh build --target pictavo -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec ./build/pictavo "$@"
fi
echo "No X display: taking a tour of Pictavo on a private Xvfb."
exec bash scripts/tour.sh ./build/pictavo out
