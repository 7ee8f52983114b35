#!/usr/bin/env bash
# Configures and builds one flavour:
#   scripts/build.sh <build-dir> [--target NAME] [extra cmake options...]
# Without --target every target is built (the program, its tests and benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
targets=()
if [ "${1:-}" = "--target" ]; then
  targets=("$2")
  shift 2
fi
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -G Ninja "$@" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
ninja -C "$dir" "${targets[@]}"
