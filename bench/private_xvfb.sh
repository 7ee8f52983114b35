# Sourced by the bench scripts: a private Xvfb of a given size for the run, and a work folder,
# both gone when the script ends.
#   start_private_xvfb SCRIPT_NAME WIDTHxHEIGHT   (sets work, xvfb_pid, DISPLAY)
start_private_xvfb() {
  work=$(mktemp -d)
  xvfb_pid=""
  trap bench_cleanup EXIT
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 30 number <"$work/displayfd" || { echo "$1: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
  export DISPLAY=":$number"
}

bench_cleanup() {
  kill $(jobs -p) 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
