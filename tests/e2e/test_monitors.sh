#!/usr/bin/env bash
# Two monitors on one screen (RandR 1.5 monitors made with xrandr --setmonitor, 512x768 side by
# side): with the main window on the right-hand one, maximise, the help window, a message box and
# Full Screen stay on it, and a Desktop capture still takes the whole screen. The rubber band
# dragged and the fixed frame held across the seam show on both monitors, and the picker's frame
# on a window of the right-hand one; the pictures (Client Area's too) are exact and nothing of the
# feedback is left.
#   test_monitors.sh PICTAVO OUT_DIR [PROGRAM_TESTS]
source "$(dirname "$0")/lib.sh"
CHECK="$PY $(dirname "$0")/feedback_check.py"
pictavo=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
command -v xrandr >/dev/null || fail "xrandr is not installed (apt-get install x11-xserver-utils)"

xrandr --setmonitor left 512/135x768/203+0+0 none || fail "xrandr cannot make the left monitor"
xrandr --setmonitor right 512/135x768/203+512+0 none || fail "xrandr cannot make the right monitor"
xrandr --listmonitors | grep -q ' right' || fail "the server lists no second monitor: $(xrandr --listmonitors)"

xsetroot -solid '#2050a0'
xlogo -geometry 300x200+100+300 -bg '#ffe080' -fg '#a02040' &
wait_until 10 has_window xlogo || fail "no xlogo window"
start_pictavo "$pictavo" 540 60

no_help() { ! has_window "Help - PICTAVO.HLP"; }

# Maximise: the right-hand monitor, its frame just outside it.
keys alt+space x
on_right_monitor() { [ "$(geometry "$wid")" = "508 -4 520 776" ]; }
wait_until 5 on_right_monitor || fail "maximised to $(geometry "$wid"), not over the right-hand monitor"
keys alt+space r
wait_until 5 at_place || fail "the main window was not restored"

# Help opens at the right of that monitor, not at the far right of the screen.
keys F1
wait_until 10 has_window "Help - PICTAVO.HLP" || fail "no help window"
help=$(window_id "Help - PICTAVO.HLP")
read -r hx hy hw hh < <(geometry "$help")
note "help window at $hx,$hy ${hw}x$hh"
[ "$hx" -ge 512 ] && [ $((hx + hw)) -le 1024 ] || fail "the help window is not on the right-hand monitor"
xdotool windowfocus --sync "$help" 2>/dev/null
xdotool key alt+F4
wait_until 5 no_help || fail "the help window stayed"

# A message box with nothing to view (Clear Image drops the splash): centred on the right-hand
# monitor.
keys alt+v c
keys alt+v f
wait_until 5 has_window "View Full Screen" || fail "no message box"
read -r bx by bw bh < <(geometry "$(window_id "View Full Screen")")
note "message box at $bx,$by ${bw}x$bh"
[ "$bx" -ge 512 ] && [ $((bx + bw)) -le 1024 ] || fail "the message box crosses the seam: $bx,$by ${bw}x$bh"
centre=$((bx + bw / 2))
[ "$centre" -ge 766 ] && [ "$centre" -le 770 ] || fail "the message box is not centred on its monitor: $centre"
xdotool key Return
hidden_box() { ! has_window "View Full Screen"; }
wait_until 5 hidden_box || fail "the message box stayed"

# Desktop capture: the whole screen, both monitors, as xwd reads it (where the main window is aside).
keys alt+o d
settled_shot "$work/desktop-before.png"
keys alt+k
wait_until 10 has_window Pictavo || fail "Pictavo did not come back after the capture"
wid=$(window_id Pictavo)
keys ctrl+c
wait_until 10 xclip -selection clipboard -t image/png -o >"$work/pasted.png" \
  || fail "nothing pasted after Copy"
xclip -selection clipboard -t image/png -o >"$work/pasted.png"
$CHECK same 0 0 1024 768 "$work/pasted.png" "$work/desktop-before.png" $(geometry "$wid") ||
  fail "the Desktop capture is not the whole screen: $($CHECK same 0 0 1024 768 "$work/pasted.png" "$work/desktop-before.png" $(geometry "$wid") 2>&1)"

# Full Screen: the picture centred on the right-hand monitor (its middle 512 columns), the left
# one left as it was.
settled_shot "$work/before-full.png"
keys alt+v f
sleep 0.8
shot "$out/monitors-fullscreen-x11.png"
"$PY" - "$out/monitors-fullscreen-x11.png" "$work/pasted.png" "$work/before-full.png" <<'PYEOF' \
  || fail "Full Screen is not the picture centred on the right-hand monitor"
import sys
from PIL import Image, ImageChops
shot, picture, before = (Image.open(p).convert("RGB") for p in sys.argv[1:4])
if ImageChops.difference(shot.crop((512, 0, 1024, 768)), picture.crop((256, 0, 768, 768))).getbbox():
    sys.exit("the right-hand monitor does not show the middle of the picture")
if ImageChops.difference(shot.crop((0, 0, 512, 768)), before.crop((0, 0, 512, 768))).getbbox():
    sys.exit("the left-hand monitor changed")
PYEOF
xdotool key Escape

# Another program on the right-hand monitor, for the picker.
xlogo -bw 0 -geometry 200x150+700+450 -title rightlogo -bg '#80e0a0' -fg '#203060' &
wait_until 10 has_window rightlogo || fail "no xlogo on the right-hand monitor"
logo=$(geometry "$(window_id rightlogo)")
NOTHING="0 0 0 0"
# left_as_before BEFORE NAME: the screen is BEFORE again, but where the main window is now.
left_as_before() { shot "$out/$2"; $CHECK same 0 0 1024 768 "$1" "$out/$2" $(geometry "$wid"); }

# back_with_copy NAME X Y W H WHAT: the main window comes back after the WHAT, and what it copies
# is the screen of $work/NAME-before.png at X Y W H ($work/NAME.png).
back_with_copy() {
  local name=$1 box="$2 $3 $4 $5" what=$6
  wait_until 10 visible || fail "the main window did not come back after the $what"
  wid=$(window_id Pictavo)
  rm -f "$work/$name.png"
  keys ctrl+c
  # Copy replaces the clipboard's picture once the capture is there: then it is the box's size.
  box_pasted() { pasted "$work/$name.png" && $CHECK same $box "$work/$name.png" "$work/$name-before.png"; }
  wait_until 5 box_pasted || fail "the picture is not the screen under the $what: $($CHECK same $box "$work/$name.png" "$work/$name-before.png" 2>&1)"
}

# check_drag NAME WHAT X Y W H PRESS MOVE...: a selection with the right button, pressed at PRESS
# and moved through the MOVEs ("X,Y" each), shown as the outline of X Y W H on both monitors
# while the button is held, never in the picture, and gone after.
check_drag() {
  local name=$1 what=$2 box="$3 $4 $5 $6" press=$7; shift 7
  keys alt+k
  wait_until 5 hidden || fail "the main window did not hide for the $what"
  settled_shot "$work/$name-before.png"
  xdotool mousemove ${press/,/ } mousedown 3
  local point; for point in "$@"; do xdotool mousemove ${point/,/ }; done
  shown() { shot "$out/monitors-$name.png"; $CHECK outline $box "$work/$name-before.png" "$out/monitors-$name.png" $NOTHING; }
  wait_until 5 shown || fail "the $what is not on both monitors ($out/monitors-$name.png): $(shown 2>&1)"
  xdotool mouseup 3
  back_with_copy $name $box "$what"
  $CHECK uninverted $box "$work/$name.png" "$out/monitors-$name.png" || fail "the $what is in the picture"
  wait_until 5 left_as_before "$work/$name-before.png" monitors-$name-after.png ||
    fail "something of the $what is left ($out/monitors-$name-after.png)"
  note "the $what across the seam shows on both monitors, the picture is exact, nothing is left"
}
pasted() { xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ]; }

# The rubber band from 400,450 to 750,650: over the seam at 512 and the xlogo.
keys alt+o r
check_drag band "rubber band" 400 450 350 200 400,450 600,550 750,650

# The fixed frame, 120x90, centred on the seam.
keys alt+o f
wait_until 5 has_window Size || fail "the Size dialog did not open"
xdotool key --delay 80 1 2 0 Tab 9 0 Return
no_size() { ! has_window Size; }
wait_until 5 no_size || fail "the Size dialog did not close"
check_drag fixed "fixed frame" 452 255 120 90 500,290 512,300

# The picker over the xlogo on the right-hand monitor.
keys alt+o w
keys alt+k
wait_until 5 hidden || fail "the main window did not hide for the picker"
settled_shot "$work/pick-before.png"
xdotool mousemove 800 520
framed() { shot "$out/monitors-pick.png"; $CHECK frame $logo "$work/pick-before.png" "$out/monitors-pick.png" $NOTHING; }
wait_until 5 framed || fail "the picker's frame is not around the xlogo ($out/monitors-pick.png): $(framed 2>&1)"
xdotool click 1
back_with_copy pick $logo "pick of the xlogo"
wait_until 5 left_as_before "$work/pick-before.png" monitors-pick-after.png ||
  fail "something of the picker's frame is left ($out/monitors-pick-after.png)"
note "the picker's frame shows on the right-hand monitor, the picture is exact, nothing is left"

# Client Area of the xlogo there (no window manager: the whole window, as the Window mode gave).
keys alt+o Down Return   # Client Area (its letter is Capture Cursor's too)
keys alt+k
wait_until 5 hidden || fail "the main window did not hide for Client Area"
xdotool mousemove 800 520 sleep 0.3 click 1
back_with_copy pick $logo "Client Area pick of the xlogo"
note "Client Area on the right-hand monitor is exact"

# The copied picture would outlive Pictavo: xclip takes the clipboard from its keeper.
keys alt+F4
wait "$pictavo_pid" || fail "Pictavo ended with $?"
echo done | xclip -selection clipboard >/dev/null 2>&1
note "passed"
