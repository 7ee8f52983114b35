# The capture modes and their selection feedback on one desktop, shared by the test_feedback_*.sh
# scripts: the root window shows a picture, an xterm keeps printing the time where the rubber
# band, the picker's frame and the fixed frame cross it, and what xwd reads during the drag and
# the pick, after them, and the picture xclip pastes are compared.
#   source feedback_lib.sh; feedback_setup NAME PICTAVO OUT_DIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
CHECK="$PY $(dirname "${BASH_SOURCE[0]}")/feedback_check.py"

# Where things are on the 1024x768 screen, as "X Y W H".
MAIN="560 400 450 345"            # Pictavo's main window
MAIN_AROUND="520 360 504 408"     # with room for a compositor's shadow
BAND="200 120 200 210"            # the rubber band, dragged from 200,120 to 400,330
FIXED="280 160 100 80"            # the fixed frame of 100x80 around 330,200
WHOLE="0 0 1024 768"

feedback_setup() {
  desktop=$1 pictavo=$2 out=$3/feedback-$1
  mkdir -p "$out"
  bus_pid=""
  trap 'kill $(jobs -p) $bus_pid 2>/dev/null' EXIT
  for tool in hsetroot xclip convert xev; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
  done
  # Programs started here read no settings of the user's.
  export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_CACHE_HOME="$out/home/.cache"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
}

# A picture on the root window that compositors draw too (they read _XROOTPMAP_ID, which
# hsetroot sets).
show_background() {
  /usr/bin/convert -size 1024x768 gradient:orange-navy "$out/background.png"
  hsetroot -fill "$out/background.png" >/dev/null || fail "hsetroot could not set the root picture"
}

# Succeeds while a compositing manager owns the screen's _NET_WM_CM_S0 selection.
compositor_running() {
  "$PY" - <<'PYEOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
sys.exit(0 if x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_WM_CM_S0", 0)) else 1)
PYEOF
}

# start_picom BACKEND: openbox with picom compositing through that back end.
start_picom() {
  command -v picom >/dev/null || fail "picom is not installed (scripts/install-deps.sh)"
  start_openbox "$out/openbox.log"
  picom --backend "$1" --no-vsync --config /dev/null >"$out/picom.log" 2>&1 &
  compositor_pid=$!
  wait_until 10 compositor_running || { cat "$out/picom.log" >&2; fail "picom ($1) did not start compositing"; }
}

# xfwm4 with its compositor on. Its settings daemon (xfconfd) is reached over a session bus of
# our own, ended with the test (with everything it started); no accessibility bus is asked for.
start_xfwm4() {
  command -v xfwm4 >/dev/null || fail "xfwm4 is not installed (scripts/install-deps.sh)"
  command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (scripts/install-deps.sh)"
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus"
  DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
  bus_pid=$(echo "$bus" | sed -n 2p)
  [[ "$bus_pid" =~ ^[0-9]+$ ]] || fail "the session bus gave no pid: $bus"
  export DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE=1
  xfwm4 --compositor=on >"$out/xfwm4.log" 2>&1 &
  compositor_pid=$!
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
  wait_until 15 wm_ready || { cat "$out/xfwm4.log" >&2; fail "xfwm4 did not start"; }
  wait_until 10 compositor_running || { cat "$out/xfwm4.log" >&2; fail "xfwm4 did not start compositing"; }
}

# The xterm that prints the time over and over on one line; $CLOCK is the line it prints on,
# $CLOCK_FRAME its whole window with the window manager's frame, $CLOCK_AROUND with its shadow.
start_clock() {
  xterm -geometry 24x3+300+180 -title clock -e sh -c 'while :; do printf "\r%s" "$(date +%T.%N)"; sleep 0.05; done' &
  wait_until 10 has_window clock || fail "no xterm"
  clock_win=$(window_id clock)
  local i
  for i in 1 2 3 4; do sleep 0.3; shot "$out/clock-$i.png"; done
  local changed; changed=$($CHECK clock_box "$out"/clock-[1-4].png) || fail "the xterm does not print the time"
  CLOCK_FRAME=$(frame_of "$clock_win")
  local x y w h; read -r x y w h <<<"$CLOCK_FRAME"
  CLOCK_AROUND="$((x - 24)) $((y - 24)) $((w + 48)) $((h + 48))"  # with a compositor's shadow
  # The whole line: the hours and minutes change too, now and then.
  CLOCK="${CLOCK_FRAME%% *} $(echo "$changed" | cut -d' ' -f2) $(echo "$CLOCK_FRAME" | cut -d' ' -f3) $(echo "$changed" | cut -d' ' -f4)"
  note "$desktop: the clock changes inside $CLOCK, its window is $CLOCK_FRAME"
}

# client_of WID: the window without the window manager's frame, "X Y W H".
client_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ +Width/ {w=$NF} /^ +Height/ {h=$NF} END {print x, y, w, h}'
}

# frame_of WID: the window with the window manager's frame around it, "X Y W H".
frame_of() {
  local cx cy cw ch el er et eb
  read -r cx cy cw ch < <(client_of "$1")
  read -r el er et eb < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ -n "${eb:-}" ] || { el=0 er=0 et=0 eb=0; }
  echo "$((cx - el)) $((cy - et)) $((cw + el + er)) $((ch + et + eb))"
}

# The main window hides and the desktop is drawn again where it was.
main_hidden() {
  wait_until 5 hidden || fail "the main window did not hide"
  wait_until 5 uncovered_main || fail "the desktop under the main window was not drawn again ($out/uncovering.png)"
}
uncovered_main() {
  shot "$out/uncovering.png"
  /usr/bin/convert "$out/background.png" -crop 450x345+560+400 +repage "$out/under-main.png"
  $CHECK same $MAIN "$out/under-main.png" "$out/uncovering.png"
}

# paste FILE: the picture Pictavo copied, as xclip pastes it.
paste_picture() {
  keys ctrl+c
  pasted() { xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ]; }
  wait_until 5 pasted "$1" || fail "xclip pastes no picture"
}

# After a capture nothing of the feedback is left: away from the main window and the clock's
# window, the screen is the root picture.
nothing_left() {
  local extra=${1:-}
  shot "$out/$2"
  $CHECK same $WHOLE "$out/background.png" "$out/$2" $MAIN_AROUND $CLOCK_AROUND $extra
}

# check_selection NAME WHAT X Y W H PRESS MOVE...: a selection with the right button, pressed at
# PRESS and moved through the MOVEs ("X,Y" each), shown as the outline of X Y W H while the button
# is held, in the picture never, on the screen no more after it (screenshots $out/NAME-*.png).
check_selection() {
  local name=$1 what=$2 box="$3 $4 $5 $6" press=$7; shift 7
  keys alt+k
  main_hidden
  shot "$out/$name-before.png"
  xdotool mousemove ${press/,/ } mousedown 3
  local point; for point in "$@"; do xdotool mousemove ${point/,/ }; done
  shown() { shot "$out/$name-during.png"; $CHECK outline $box "$out/$name-before.png" "$out/$name-during.png" $CLOCK; }
  wait_until 5 shown || fail "$desktop: the $what is not on the screen ($out/$name-during.png): $(shown 2>&1)"
  "${during_drag:-:}"
  xdotool mouseup 3
  wait_until 10 visible || fail "the main window did not come back after the selection"
  paste_picture "$out/$name-picture.png"
  $CHECK uninverted $box "$out/$name-picture.png" "$out/$name-during.png" ||
    fail "$desktop: the picture is not the screen under the $what ($out/$name-picture.png)"
  $CHECK same $box "$out/$name-picture.png" "$out/$name-before.png" $CLOCK ||
    fail "$desktop: the picture differs from what xwd read before the $what ($out/$name-picture.png)"
  wait_until 5 nothing_left "${band_left_skip:-}" $name-after.png ||
    fail "$desktop: something of the $what is left on the screen ($out/$name-after.png): $(nothing_left "${band_left_skip:-}" $name-after.png 2>&1)"
  note "$desktop: the $what shows while the button is held, the picture is exact, nothing is left"
}

# The rubber band, dragged from 200,120 to 400,330.
check_rubber_band() {
  keys alt+o r
  check_selection band "rubber band" $BAND 200,120 300,200 400,330
}

# The fixed frame, 100x80 here, held still over the clock's title bar and its line.
check_fixed_frame() {
  keys alt+o f
  wait_until 5 has_window Size || fail "the Size dialog did not open"
  xdotool key --delay 80 1 0 0 Tab 8 0 Return
  no_size() { ! has_window Size; }
  wait_until 5 no_size || fail "the Size dialog did not close"
  during_drag=: check_selection fixed "fixed frame" $FIXED 310,190 330,200
}

# kapt_and_back NAME: Kapt!, and the main window hides and comes back, as xev sees it however
# quickly that goes (line by line in $out/NAME.events).
kapt_and_back() {
  local events="$out/$1.events"
  stdbuf -oL xev -id "$wid" -event structure >"$events" 2>/dev/null &
  local xev_pid=$!
  sleep 0.3
  keys alt+k
  hid_and_came_back() { grep -E "^(UnmapNotify|MapNotify)" "$events" | tr '\n' ' ' | grep -q "UnmapNotify.*MapNotify"; }
  wait_until 15 hid_and_came_back || fail "$desktop: the main window did not hide and come back ($events)"
  kill "$xev_pid"
  wait_until 5 visible || fail "the main window is not visible after the capture"
}

# settles_to X Y W H PICTURE NAME: with the clock active again, as it was while Pictavo was
# hidden, the screen there settles to the picture (the same part of it when it is a screenshot),
# the clock's line aside ($out/NAME.png). The window manager and the compositor redraw the frame
# as active in their own time after the activation.
settles_to() {
  local box="$1 $2 $3 $4" picture=$5 name=$6
  xdotool windowactivate --sync "$clock_win" 2>/dev/null
  same_as_screen() { shot "$out/$name.png"; $CHECK same $box "$picture" "$out/$name.png" $CLOCK; }
  wait_until 3 same_as_screen ||
    fail "$desktop: the picture differs from what xwd reads ($picture): $(same_as_screen 2>&1)"
}

# Desktop: the whole screen without Pictavo, as xwd reads it.
check_desktop() {
  keys alt+o d
  kapt_and_back desktop
  paste_picture "$out/desktop-picture.png"
  $CHECK same $WHOLE "$out/desktop-picture.png" "$out/background.png" $CLOCK_AROUND ||
    fail "$desktop: the Desktop picture is not the root picture where Pictavo was ($out/desktop-picture.png): $($CHECK same $WHOLE "$out/desktop-picture.png" "$out/background.png" $CLOCK_AROUND 2>&1)"
  settles_to $CLOCK_FRAME "$out/desktop-picture.png" desktop-after
  note "$desktop: the Desktop picture is the screen without Pictavo"
}

# Active Window after a delay of a second: the clock, which became active when Pictavo hid, with
# its frame. The delay stays on.
check_active_window() {
  keys alt+o Down Down Down Down Down Down Down Down Return   # Set Timer...
  wait_until 5 has_window Timer || fail "the Timer dialog did not open"
  xdotool key --delay 80 1 Return
  no_timer() { ! has_window Timer; }
  wait_until 5 no_timer || fail "the Timer dialog did not close"
  keys alt+o Down Down Down Down Down Down Down Return        # Enable Timer
  keys alt+o a
  kapt_and_back active
  paste_picture "$out/active-picture.png"
  settles_to $(frame_of "$clock_win") "$out/active-picture.png" active-after
  note "$desktop: Active Window after the delay is the clock with its frame"
}

# The window picker: the inverted frame around the xterm shows during the pick; the picture is
# the xterm as xwd reads it; no frame is left.
check_picker() {
  keys alt+o w
  keys alt+k
  main_hidden
  shot "$out/pick-before.png"
  local frame; frame=$(frame_of "$clock_win")
  xdotool mousemove 380 220
  framed() { shot "$out/pick-during.png"; $CHECK frame $frame "$out/pick-before.png" "$out/pick-during.png" $CLOCK; }
  wait_until 5 framed || fail "$desktop: the picker's frame is not around the xterm ($out/pick-during.png): $(framed 2>&1)"
  xdotool click 1
  wait_until 10 visible || fail "the main window did not come back after the pick"
  paste_picture "$out/pick-picture.png"
  settles_to $frame "$out/pick-picture.png" pick-after
  $CHECK same $frame "$out/pick-before.png" "$out/pick-after.png" $CLOCK ||
    fail "$desktop: the frame is left on the xterm ($out/pick-after.png)"
  wait_until 5 nothing_left "" pick-after.png ||
    fail "$desktop: something of the frame is left on the screen ($out/pick-after.png)"
  note "$desktop: the picker's frame shows during the pick, the picture is exact, nothing is left"
}

# Client Area: the window picked is the clock; the picture is its inside, without the frame.
check_client_area() {
  keys alt+o Down Return   # Client Area (its letter is Capture Cursor's too)
  keys alt+k
  main_hidden
  xdotool mousemove 380 220 sleep 0.3 click 1
  wait_until 10 visible || fail "the main window did not come back after the pick"
  paste_picture "$out/client-picture.png"
  settles_to $(client_of "$clock_win") "$out/client-picture.png" client-after
  note "$desktop: Client Area is the inside of the clock's window"
}

# The screenshot for the README: the band over the clock during the drag.
keep_screenshot() {
  /usr/bin/convert "$out/band-during.png" -crop 320x260+140+80 +repage "$out/feedback-$desktop.png"
}

# check_feedback: on the desktop started, the clock, then Pictavo; every capture mode with
# feedback (the rubber band, the picker, the fixed frame) and the two without it checked, with a
# screenshot kept for the README; Pictavo ended.
check_feedback() {
  start_clock
  start_pictavo "$pictavo" 560 400
  check_rubber_band
  keep_screenshot
  local mode
  for mode in picker client_area fixed_frame desktop active_window; do "check_$mode"; done
  keys alt+F4
  wait_until 5 hidden || fail "Pictavo did not end"
  note "passed"
}
