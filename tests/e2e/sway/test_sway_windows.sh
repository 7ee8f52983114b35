#!/usr/bin/env bash
# The window modes in a Wayland session, compared with grim's picture of the compositor's output:
# Window on an X window (xterm, through XWayland), Window and Client Area on a native Wayland
# window (foot, with a title bar from sway, so that the two differ), and Active Window with the
# delay, when sway has given the focus to foot meanwhile. The pick's click is sent through XTEST:
# headless sway has no input devices, and the compositor does not pass its own seat's clicks to
# an X program's pointer grab over another program's window.
#   test_sway_windows.sh PICTAVO OUT_DIR
source "$(dirname "$0")/lib_sway.sh"
pictavo=$1 out=$2/windows
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT

start_terminals 300
swaymsg '[app_id="^ft$"] border normal 2' >/dev/null
start_pictavo "$pictavo" 700 300

# capture_window MODE_KEY X Y NAME: Options > MODE, Kapt!, a click at X,Y; the picture is pasted
# (wl-paste) into NAME.png.
capture_window() {
  keys alt+o "$1"
  keys alt+k
  wait_until 10 hidden || fail "Pictavo did not hide to pick a window"
  xdotool mousemove "$2" "$3" click 1
  wait_until 10 visible || fail "Pictavo did not come back after the pick"
  keys ctrl+c
  wait_until 10 wayland_paste image/png "$out/$4.png" || fail "nothing pasted after the $4 capture"
}

# expect_area NAME X Y W H: the picture equals that part of grim's screen.
expect_area() {
  same_image "$out/$1.png" "$out/screen.png" "$2" "$3" "$4" "$5" ||
    fail "the $1 picture is not grim's $4x$5 at $2,$3 ($out/$1.png)"
}

settled_shot "$out/screen.png"
read -r x y w h < <(sway_rect name=xt)
capture_window w 100 80 xterm-window
expect_area xterm-window "$x" "$y" "$w" "$h"
note "Window on an X window equals grim's picture"

read -r x y w h < <(sway_rect app_id=ft)
read -r cx cy cw ch < <(sway_rect app_id=ft window)
[ "$w $h" != "$cw $ch" ] || fail "foot's frame and content are the same size ($w x $h)"
capture_window w 300 400 foot-window
expect_area foot-window "$x" "$y" "$w" "$h"
capture_window c 300 400 foot-client
expect_area foot-client "$cx" "$cy" "$cw" "$ch"
note "Window and Client Area on a native window equal grim's picture"

# Active Window after a two-second delay; meanwhile foot gets the focus.
keys alt+o Down Down Down Down Down Down Down Down Return   # Set Timer...
wait_until 5 has_window Timer || fail "the Timer dialog did not open"
xdotool key --delay 80 2 Return
timer_gone() { [ -z "$(window_id Timer)" ]; }
wait_until 5 timer_gone || fail "the Timer dialog did not close"
keys alt+o Down Down Down Down Down Down Down Return   # Enable Timer
keys alt+o a
keys alt+k
wait_until 5 hidden || fail "Pictavo did not hide for the delay"
swaymsg '[app_id="^ft$"] focus' >/dev/null
wait_until 10 visible || fail "Pictavo did not come back after the delay"
keys ctrl+c
wait_until 10 wayland_paste image/png "$out/foot-active.png" || fail "nothing pasted after Active Window"
expect_area foot-active "$x" "$y" "$w" "$h"
note "Active Window takes the focused native window"

keys alt+F4
wait "$pictavo_pid" || fail "Pictavo ended with $?"
note "passed"
