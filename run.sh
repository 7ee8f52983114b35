#!/usr/bin/env bash
# Installs what is missing, builds Pictavo and runs it: on $DISPLAY when there is one, otherwise on
# a private Xvfb with a short scripted tour whose screenshots land in out/.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DPICTAVO_BENCH=OFF

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec ./build/pictavo "$@"
fi
echo "No X display: taking a tour of Pictavo on a private Xvfb."
exec bash scripts/tour.sh ./build/pictavo out
