#!/usr/bin/env bash
# Long fuzzing runs with clang's libFuzzer: builds every fuzz/fuzz_*.cpp target with
# -fsanitize=fuzzer,address,undefined into build-fuzz/ and runs each for a while, starting from
# fuzz/corpus/<target> and fuzz/regressions/<target> (the corpus grows in a temporary folder).
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      (default 60 s, every target)
#
# An input that crashes a target or breaks one of its checks is kept, and the command that
# replays it is printed; copy it into fuzz/regressions/<target>/ once the fault is fixed, so that
# CI replays it from then on. Exits 1 when any target failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
case $seconds in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]" >&2; exit 2 ;;
esac

if ! command -v clang++ > /dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y clang > /dev/null
  else
    echo "fuzz.sh needs clang (apt-get install clang)" >&2
    exit 2
  fi
fi

build=$root/build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
echo "building the fuzz targets with clang in $build"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_BENCH=OFF \
  -DPICTAVO_LIBFUZZER=ON -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }

targets=()
if [ $# -gt 0 ]; then
  for t in "$@"; do targets+=("fuzz_${t#fuzz_}"); done
else
  for f in "$root"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
ninja -C "$build" -j "${FUZZ_JOBS:-2}" "${targets[@]}"

work=$(mktemp -d /tmp/pictavo-fuzz-XXXXXX)
artifacts=$root/build-fuzz/artifacts
mkdir -p "$artifacts"
failed=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  mkdir -p "$work/$name"
  seeds=()
  for d in "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  echo "== $target for $seconds s"
  log=$work/$name.log
  if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$artifacts/$name-" "${dict[@]}" "$work/$name" "${seeds[@]}" > "$log" 2>&1; then
    grep -E "^(#[0-9]+ *DONE|stat::number_of_executed_units|stat::new_units_added)" "$log" || tail -n 3 "$log"
  else
    failed+=("$target")
    crash=$(grep -oE "Test unit written to [^ ]+" "$log" | tail -n 1 | sed 's/Test unit written to //')
    grep -E "ERROR|property failed|runtime error|SUMMARY" "$log" | head -n 5 || true
    echo "!! $target failed; log: $log"
    if [ -n "$crash" ]; then
      echo "!! replay: $build/$target $crash"
      echo "!!     or, with the replay driver of any other build: <build>/$target $crash"
    fi
  fi
done
echo "corpora grown in $work"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
