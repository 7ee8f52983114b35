#!/usr/bin/env bash
# Every way Pictavo can end, on a real X server: Exit, Alt+F4, SIGTERM while idle, SIGTERM and the
# window manager's close in the middle of picking a window (the pointer is grabbed then) and of
# dragging a rectangle, and the loss of its X connection. Each ends with the expected exit code and
# without a core dump; afterwards another program can grab the pointer and the keyboard, and the
# picker's frame or the rubber band is gone from the screen.
#   test_endings.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1
probe=$(dirname "$pictavo")/grab_probe
close_tool=$(dirname "$pictavo")/wm_close
[ -x "$probe" ] || fail "no grab_probe beside $pictavo"
[ -x "$close_tool" ] || fail "no wm_close beside $pictavo"
out=$2/endings
mkdir -p "$out"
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

# same_screen A.png B.png: nothing differs between the two screenshots.
same_screen() {
  "$PY" - "$1" "$2" <<'PYEOF'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
box = ImageChops.difference(a, b).getbbox()
sys.exit(f"the screen differs inside {box}" if box else 0)
PYEOF
}

# start_picking: Pictavo hidden for the picker, the screen then in $out/before.png, and the
# pointer moved onto the desktop, which the picker frames along the screen's edges.
start_picking() {
  start
  xdotool mousemove 700 600
  keys alt+k
  wait_until 5 hidden || fail "the main window did not hide for the picker"
  "$probe" 2>/dev/null && fail "the picker does not hold the pointer"
  sleep 0.3
  shot "$out/before.png"
  xdotool mousemove 700 600 mousemove 710 610
  framed() { shot "$out/framed.png"; ! same_screen "$out/before.png" "$out/framed.png"; }
  wait_until 5 framed || fail "the picker framed nothing"
}

# start_dragging: Pictavo waiting for a rectangle, the screen then in $out/before.png, and a
# rubber band on the screen.
start_dragging() {
  start; keys alt+o r alt+k
  wait_until 5 hidden || fail "the main window did not hide for the rectangle"
  sleep 0.3
  shot "$out/before.png"
  xdotool mousemove 100 100 mousedown 3 mousemove 150 140 mousemove 200 180
  banded() { shot "$out/band.png"; ! same_screen "$out/before.png" "$out/band.png"; }
  wait_until 5 banded || fail "no rubber band on the screen"
}

# nothing_left WHAT: the screen is as before the feedback was drawn.
nothing_left() {
  shot "$out/after.png"
  same_screen "$out/before.png" "$out/after.png" || fail "$1: feedback left on the screen ($out/after.png)"
}

# The window picker holds the pointer and takes only the mouse; a signal or the window manager's
# close still ends it, with its frame removed.
start_picking
kill -TERM "$pictavo_pid"; ends_with 0 "SIGTERM while picking a window"
nothing_left "SIGTERM while picking a window"
start_picking
"$close_tool" "$wid" || fail "could not send WM_DELETE_WINDOW"
ends_with 0 "the window manager's close while picking a window"
nothing_left "the window manager's close while picking a window"
# ... and the next start is not told that Pictavo is already running.
start; keys alt+F4; ends_with 0 "a start after the close"

# A rectangle being dragged with the right button.
start_dragging
kill -TERM "$pictavo_pid"; ends_with 0 "SIGTERM while dragging a rectangle"
xdotool mouseup 3
nothing_left "SIGTERM while dragging a rectangle"
start_dragging
"$close_tool" "$wid" || fail "could not send WM_DELETE_WINDOW"
ends_with 0 "the window manager's close while dragging a rectangle"
xdotool mouseup 3
nothing_left "the window manager's close while dragging a rectangle"

# The X connection is closed under it (as when the server goes away).
start; keys alt+k
wait_until 5 hidden || fail "the main window did not hide for the picker"
xkill -id "$wid" >/dev/null 2>&1 || fail "xkill failed"
ends_with 1 "the X connection lost while picking"
grep -q "lost the connection to the X server" "$err" || fail "no word on stderr of the lost connection"
rm -f "$err"
