#!/usr/bin/env bash
# The steps of the tour, run with DISPLAY set to the private Xvfb.
set -u
source "$(dirname "$0")/../tests/e2e/lib.sh"
pictavo=$1 out=$2
step=0
snap() {
  step=$((step + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$out" "$step" "$1")
  sleep 0.4
  shot "$file"
  echo "  $file"
}

# Other programs in the top-left corner, which the capture shows first; Pictavo out of their way.
xsetroot -solid '#2050a0'
xterm -geometry 60x12+10+10 -bg '#ffe080' -fg '#a02040' -title "An xterm to capture" \
  -e 'echo "Hello from another program"; for i in 1 2 3 4 5 6; do echo "line $i of the xterm"; done; sleep 600' 2>/dev/null &
xlogo -geometry 160x160+400+20 2>/dev/null &
wait_until 10 has_window "An xterm to capture"
"$pictavo" &
pid=$!
wait_until 10 has_window Pictavo || fail "Pictavo did not show its window"
xdotool windowmove "$(window_id Pictavo)" 540 380
echo "Tour of Pictavo; screenshots:"
snap main-window
read -r x y _ _ < <(geometry "$(window_id Pictavo)")
xdotool mousemove $((x + 20)) $((y + 32)) click 1
snap file-menu
xdotool key Escape Escape
xdotool key alt+o
snap options-menu
xdotool key Escape Escape
xdotool key alt+h a
snap about-box
xdotool key Return
xdotool key alt+o d
snap desktop-mode-chosen
xdotool key alt+k
sleep 1
snap desktop-captured
xdotool key alt+v z 2
snap zoom-200
xdotool key ctrl+s
wait_until 5 has_window "Save DIB to" && xdotool key alt+i
snap save-dialog
xdotool key Escape
sleep 0.3
xdotool key F1
wait_until 5 has_window "Help - PICTAVO.HLP"
snap help
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$(window_id Pictavo)" 2>/dev/null
xdotool key alt+v f
snap full-screen
xdotool key Escape
sleep 0.3
xdotool key alt+F4
wait "$pid"
echo "The tour is over: Pictavo ended with code $?. Screenshots are in $out"
