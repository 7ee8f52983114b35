#!/usr/bin/env bash
# Every way Pictavo can end, on a real X server: Exit, Alt+F4, SIGTERM while idle, SIGTERM in the
# middle of picking a window (the pointer is grabbed then) and of dragging a rectangle, and the
# loss of its X connection. Each ends with the expected exit code and without a core dump, and
# afterwards another program can grab the pointer and the keyboard.
#   test_endings.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1
probe=$(dirname "$pictavo")/grab_probe
[ -x "$probe" ] || fail "no grab_probe beside $pictavo"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
ulimit -c 0

# ends_with CODE WHAT: Pictavo ($pictavo_pid) ends within 10 s with that exit code, and nothing
# holds the pointer or the keyboard afterwards.
ends_with() {
  local want=$1 what=$2 waited=0
  while kill -0 "$pictavo_pid" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -le 100 ] || fail "$what: Pictavo did not end"
  done
  wait "$pictavo_pid"
  local code=$?
  [ "$code" = "$want" ] || fail "$what: exit code $code, expected $want ($(tail -n 2 "$err"))"
  "$probe" || fail "$what: a grab was left behind"
  note "$what: exit code $code, nothing grabbed"
}

err=$(mktemp)
start() { start_pictavo_logged; }
start_pictavo_logged() {
  "$pictavo" 2>"$err" &
  pictavo_pid=$!
  wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
  wid=$(window_id Pictavo)
}

start; keys alt+f x; ends_with 0 "File > Exit"
start; keys alt+F4; ends_with 0 "Alt+F4"
start; kill -TERM "$pictavo_pid"; ends_with 0 "SIGTERM while idle"

# The window picker holds the pointer; only the left button's release ends it, so the signal
# ends the program after a short grace period.
start; keys alt+k
wait_until 5 hidden || fail "the main window did not hide for the picker"
"$probe" 2>/dev/null && fail "the picker does not hold the pointer"
kill -TERM "$pictavo_pid"; ends_with 1 "SIGTERM while picking a window"
grep -q "ended by a signal" "$err" || fail "no word on stderr of the signal"

# A rectangle being dragged with the right button.
start; keys alt+o r alt+k
wait_until 5 hidden || fail "the main window did not hide for the rectangle"
xdotool mousemove 100 100 mousedown 3 mousemove 200 180
sleep 0.3
kill -TERM "$pictavo_pid"; ends_with 0 "SIGTERM while dragging a rectangle"
xdotool mouseup 3

# The X connection is closed under it (as when the server goes away).
start; keys alt+k
wait_until 5 hidden || fail "the main window did not hide for the picker"
xkill -id "$wid" >/dev/null 2>&1 || fail "xkill failed"
ends_with 1 "the X connection lost while picking"
grep -q "lost the connection to the X server" "$err" || fail "no word on stderr of the lost connection"
rm -f "$err"
