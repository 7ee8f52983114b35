#!/usr/bin/env bash
# The selection feedback in a Wayland session (headless sway, Pictavo on XWayland), as grim reads
# the compositor's output: the picker's inverted frame around a native window (foot, with sway's
# title bar) and around an X window (xterm) during the pick, the rubber band's outline during a
# drag across both, the fixed frame while the right button is held; after each capture nothing of
# it is left on the screen and the picture is grim's reading of that part. The pointer is moved
# and pressed through XTEST: headless sway has no input devices, so its seat offers no pointer and
# `swaymsg seat - cursor` reaches no client, the window of Pictavo's that shows the feedback over
# the whole output included. Last, a drag begun over foot with a pointer of the compositor's own
# (wayvnc's), which gives a press to the window under it as a user's mouse does.
#   test_sway_feedback.sh PICTAVO OUT_DIR
source "$(dirname "$0")/lib_sway.sh"
CHECK="$PY $(dirname "$0")/../feedback_check.py"
pictavo=$1 out=$2/feedback
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${SWAYSOCK:-}" ] || fail "not in a sway session (with_sway.sh)"

start_terminals 300
swaymsg '[app_id="^ft$"] border normal 2' >/dev/null
start_pictavo "$pictavo" 700 300
read -r px py pw ph < <(sway_rect name=Pictavo) || fail "sway does not know Pictavo's window"
placed=$(placement)
NOWHERE="1279 719 1 1"  # nothing on the screen changes by itself
hidden_size() { [ -z "$(window_id Size)" ]; }

# start_capture MODE_KEY: Options > MODE (with "", the mode chosen last), Kapt!; returns once
# Pictavo is hidden and grim shows the screen without it (before.png).
start_capture() {
  [ -n "$1" ] && keys alt+o "$1"
  keys alt+k
  wait_until 10 hidden || fail "Pictavo did not hide"
  settled_shot "$out/before.png"
}

# copied NAME: once Pictavo is back, Copy; wl-paste gives NAME.png.
copied() {
  wait_until 10 visible || fail "Pictavo did not come back after the $1 capture"
  keys ctrl+c
  wait_until 10 wayland_paste image/png "$out/$1.png" || fail "nothing pasted after the $1 capture"
}

# exact_and_gone NAME X Y W H: Pictavo's window is back as it was, the picture is grim's reading
# of that rectangle now, and the screen is as before the capture (Pictavo's window aside).
exact_and_gone() {
  wait_until 5 placed_as "$placed" || fail "after the $1 capture Pictavo is placed as $(placement), not as $placed"
  settled_shot "$out/$1-after.png"
  $CHECK same "${@:2}" "$out/$1.png" "$out/$1-after.png" ||
    fail "the $1 picture differs from grim's ($out/$1.png)"
  $CHECK same 0 0 1280 720 "$out/before.png" "$out/$1-after.png" "$px" "$py" "$pw" "$ph" ||
    fail "something of the feedback is left on the screen ($out/$1-after.png)"
}

# pick NAME X Y WINDOW_RECT: a Window capture at X,Y; the frame shows around WINDOW_RECT meanwhile.
pick() {
  local name=$1 x=$2 y=$3 rect=$4
  start_capture w
  xdotool mousemove "$x" "$y"
  framed() { shot "$out/$name-during.png"; $CHECK frame $rect "$out/before.png" "$out/$name-during.png" $NOWHERE; }
  wait_until 10 framed || fail "the picker's frame is not around $name ($out/$name-during.png): $(framed 2>&1)"
  xdotool click 1
  copied "$name"
  exact_and_gone "$name" $rect
  note "the frame shows around $name during the pick; the picture is exact, nothing is left"
}

pick foot 300 400 "$(sway_rect app_id=ft)"
pick xterm 100 80 "$(sway_rect name=xt)"

# --- Rectangle: from inside the xterm to below foot's right edge.
start_capture r
BAND="60 60 400 380"
xdotool mousemove 60 60 mousedown 3 mousemove 200 200 sleep 0.2 mousemove 460 440
band_shown() { shot "$out/band-during.png"; $CHECK outline $BAND "$out/before.png" "$out/band-during.png" $NOWHERE; }
wait_until 10 band_shown || fail "the rubber band is not on the screen ($out/band-during.png): $(band_shown 2>&1)"
xdotool mouseup 3
copied band
$CHECK uninverted $BAND "$out/band.png" "$out/band-during.png" ||
  fail "the band's outline is in the picture ($out/band.png)"
exact_and_gone band $BAND
# For the README: the band across both terminals.
/usr/bin/convert "$out/band-during.png" -crop 520x480+0+0 +repage "$out/feedback-band-sway.png"
note "the rubber band shows during the drag; the picture is exact, nothing is left"

# --- Fixed Rectangle: a 200x120 frame centred on the pointer, held over foot's title bar and the
# desktop, moved while the button is down.
keys alt+o f
wait_until 5 has_window Size || fail "the Size dialog did not open"
xdotool key --delay 80 2 0 0 Tab 1 2 0 Return
wait_until 5 hidden_size || fail "the Size dialog did not close"
start_capture ""
FRAME="200 220 200 120"
xdotool mousemove 250 250 mousedown 3 sleep 0.2 mousemove 300 280
frame_shown() { shot "$out/fixed-during.png"; $CHECK outline $FRAME "$out/before.png" "$out/fixed-during.png" $NOWHERE; }
wait_until 10 frame_shown || fail "the fixed frame is not on the screen ($out/fixed-during.png): $(frame_shown 2>&1)"
xdotool mouseup 3
copied fixed
$CHECK uninverted $FRAME "$out/fixed.png" "$out/fixed-during.png" ||
  fail "the frame's outline is in the picture ($out/fixed.png)"
exact_and_gone fixed $FRAME
note "the fixed frame shows while the button is held; the picture is exact, nothing is left"

# --- Rectangle begun over foot, with a pointer of the compositor's own (wayvnc's virtual pointer,
# moved through VNC): the compositor gives the press to the window under the pointer, never to an
# X program over a native window or the bare desktop, unless Pictavo covers the screen meanwhile.
command -v wayvnc >/dev/null || fail "wayvnc is not installed (scripts/install-deps.sh)"
wayvnc --unix-socket "$XDG_RUNTIME_DIR/vnc.sock" >"$out/wayvnc.log" 2>&1 &
wait_until 10 test -S "$XDG_RUNTIME_DIR/vnc.sock" || fail "wayvnc did not start ($out/wayvnc.log)"
coproc VNC { "$PY" "$(dirname "$0")/vnc_pointer.py" "$XDG_RUNTIME_DIR/vnc.sock"; }
# pointer STEP: one step of the compositor's pointer, once it is sent.
pointer() { echo "$*" >&"${VNC[1]}"; read -r -t 10 -u "${VNC[0]}" answer && [ "$answer" = done ] || fail "the VNC pointer did not $*"; }
# The compositor draws its pointer into grim's shots and the portal's: it rests over Pictavo's
# window, which the checks leave out, except while it drags.
PARKED="1000 500"
pointer move $PARKED
start_capture r
# The cover comes once the frozen copy is read (a portal screenshot); a press before it goes to foot.
covered() { xdotool search --onlyvisible --classname '^pictavo-feedback$' >/dev/null; }
wait_until 10 covered || fail "the screen is not covered while Rectangle waits for the press"
BAND="300 400 220 70"
pointer move 310 410
pointer move 300 400
pointer down 3
pointer move 400 430
pointer move 520 470
POINTER="500 450 40 40"  # the cross at the band's corner
band_shown() { shot "$out/native-during.png"; $CHECK outline $BAND "$out/before.png" "$out/native-during.png" $POINTER; }
wait_until 10 band_shown || fail "no rubber band from a press over foot ($out/native-during.png): $(band_shown 2>&1)"
pointer up 3
pointer move $PARKED
copied native
exact_and_gone native $BAND
note "a drag begun over a native window shows the band and captures the rectangle"

keys alt+F4
wait "$pictavo_pid" || fail "Pictavo ended with $?"
note "passed"
