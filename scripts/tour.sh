#!/usr/bin/env bash
# A short scripted tour of Pictavo on a private Xvfb: it opens the menus and the About box,
# captures the desktop and zooms, and leaves a screenshot of every step in the output folder.
#   scripts/tour.sh PICTAVO OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pictavo=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
exec bash "$root/tests/e2e/with_xvfb.sh" bash "$root/scripts/tour_steps.sh" "$pictavo" "$out"
