#!/usr/bin/env bash
# Active Window mode without the delay, under a real window manager (openbox): when the main
# window hides, the window under it (an xterm) becomes the active one, and Kapt! captures it, its
# frame included, as Window mode does. No "Cannot capture that window!". The picture is read back
# through the clipboard (Copy, then xclip) and compared with the xterm as xwd shows it when active.
#   test_capture_active.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2/capture-active
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
command -v openbox >/dev/null || fail "openbox is not installed (apt-get install openbox)"
command -v xclip >/dev/null || fail "xclip is not installed (apt-get install xclip)"

openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
wait_until 10 wm_ready || fail "openbox did not start"

# The text cursor is switched off, so that the xterm looks the same focused or not; its frame
# shows whether it is active.
xterm -geometry 30x8+40+40 -title activeterm \
  -e sh -c 'printf "\033[?25lPictavo active window test"; exec sleep 600' &
wait_until 10 has_window activeterm || fail "no xterm"
xt=$(window_id activeterm)
active_is() { xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$1")"; }
wait_until 10 active_is "$xt" || fail "openbox did not activate the xterm"

read -r cx cy cw ch < <(xwininfo -id "$xt" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /^ +Width/ {w=$NF} /^ +Height/ {h=$NF} END {print x, y, w, h}')
read -r el er et eb < <(xprop -id "$xt" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ -n "$eb" ] || fail "openbox set no _NET_FRAME_EXTENTS on the xterm"
FRAME="$((cx - el)) $((cy - et)) $((cw + el + er)) $((ch + et + eb))"
note "xterm frame $FRAME"
# The xterm alone and active: what the capture must give.
settled_shot "$out/reference.png"

# Pictavo over part of the xterm, active.
start_pictavo "$pictavo" 120 90
keys alt+o a
# The main window's unmapping and mapping again, as xev sees them (a quick capture may hide it for
# less time than a poll takes); line-buffered, as xev writing to a file would hold its lines back.
stdbuf -oL xev -id "$wid" -event structure >"$out/main-window.events" 2>/dev/null &
sleep 0.5
# A message box (its caption is the program's name too) keeps the main window hidden until answered.
boxes() { xdotool search --onlyvisible --name '^Pictavo$' 2>/dev/null | grep -vc "^$wid\$"; }
box_shown() { [ "$(boxes)" -gt 0 ]; }
hid_and_came_back() { grep -E "^(UnmapNotify|MapNotify)" "$out/main-window.events" | tr '\n' ' ' | grep -q "UnmapNotify.*MapNotify"; }
ended() { hid_and_came_back || box_shown; }
keys alt+k
wait_until 15 ended || fail "the main window did not hide and come back ($out/main-window.events)"
if box_shown; then
  shot "$out/message.png"
  fail "a message box instead of a picture ($out/message.png)"
fi

keys ctrl+c
pasted() { xclip -selection clipboard -t image/png -o >"$out/captured.png" 2>/dev/null && [ -s "$out/captured.png" ]; }
wait_until 10 pasted || fail "no picture on the clipboard"
same_pixels "$out/reference.png" $FRAME "$out/captured.png" ||
  fail "the capture is not the xterm with its frame ($out/captured.png)"
note "Active Window gives the xterm that became active"

keys alt+F4
wait_until 5 hidden || fail "Pictavo did not end"
note "passed"
