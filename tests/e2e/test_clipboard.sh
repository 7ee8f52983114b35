#!/usr/bin/env bash
# Copy on a real X server: Pictavo captures the desktop (Options > Desktop, Kapt!), Ctrl+C copies
# it, and xclip pastes a PNG (and a BMP) with exactly the captured pixels. Clear Image and a new
# capture of a changed desktop do not change what is pasted. Run on the server's 1024x768 screen,
# then again on a private 1920x1080 one, where the data goes by INCR. After Exit, with no clipboard
# manager, the picture still pastes (a process of ours keeps it) until xclip takes the clipboard.
#   test_clipboard.sh PICTAVO OUT_DIR [PROGRAM_TESTS]
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
big_xvfb=""
cleanup() {
  kill $(jobs -p) 2>/dev/null
  [ -n "$big_xvfb" ] && kill "$big_xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
command -v xclip >/dev/null || fail "xclip is not installed (apt-get install xclip)"

# stable_shot FILE: the screen once it stops changing (xlogo draws after it is mapped).
stable_shot() {
  shot "$1"
  for _ in $(seq 1 50); do
    shot "$work/again.png"
    same_image "$1" "$work/again.png" 2>/dev/null && return 0
    mv "$work/again.png" "$1"
    sleep 0.1
  done
  fail "the screen does not settle"
}

# paste TARGET FILE: what the clipboard holds in that format.
paste() { xclip -selection clipboard -t "$1" -o >"$2" 2>"$work/xclip.err" || { cat "$work/xclip.err" >&2; return 1; }; }

# Focuses Pictavo and types keys.
keys() {
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --delay 80 "$@"
}

# Kapt! in Desktop mode: Pictavo hides, reads the screen and comes back.
capture() {
  keys alt+k
  wait_until 10 has_window Pictavo || fail "Pictavo did not come back after the capture"
  wid=$(window_id Pictavo)
}

scenario() {
  local tag=$1
  note "on $DISPLAY ($tag)"
  xsetroot -solid '#2050a0'
  xlogo -geometry 220x160-20-20 -bg '#ffe080' -fg '#a02040' &
  local logo=$!
  wait_until 10 has_window xlogo || fail "no xlogo window"
  # What the desktop shows without Pictavo: the picture the capture must hold.
  sleep 0.3
  stable_shot "$work/desktop-$tag.png"

  "$pictavo" &
  local pid=$!
  wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
  wid=$(window_id Pictavo)
  keys alt+o d          # Options > Desktop
  capture
  keys ctrl+c
  wait_until 10 paste image/png "$work/pasted-$tag.png" || fail "nothing pasted after Copy"
  cp "$work/pasted-$tag.png" "$out/clipboard-$tag.png"
  same_image "$work/pasted-$tag.png" "$work/desktop-$tag.png" || fail "pasted PNG is not the captured desktop"
  paste image/bmp "$work/pasted-$tag.bmp" || fail "no image/bmp"
  same_image "$work/pasted-$tag.bmp" "$work/desktop-$tag.png" || fail "pasted BMP is not the captured desktop"
  paste TARGETS "$work/targets" || fail "no TARGETS"
  grep -qx image/png "$work/targets" && grep -qx image/bmp "$work/targets" \
    || fail "TARGETS lacks the image formats: $(tr '\n' ' ' <"$work/targets")"

  # Clear Image leaves the clipboard alone.
  keys alt+v c
  paste image/png "$work/after-clear.png" || fail "nothing pasted after Clear Image"
  same_image "$work/after-clear.png" "$work/desktop-$tag.png" || fail "Clear Image changed the clipboard"

  # A new capture of a changed desktop, without Copy, leaves it alone too.
  xsetroot -solid '#30a040'
  capture
  paste image/png "$work/after-capture.png" || fail "nothing pasted after a new capture"
  same_image "$work/after-capture.png" "$work/desktop-$tag.png" || fail "a new capture changed the clipboard"

  keys alt+F4
  wait "$pid" || fail "Pictavo ended with $?"
  # No clipboard manager runs here: after Exit a process of ours keeps the picture ...
  paste image/png "$work/after-exit-$tag.png" || fail "nothing pasted after Exit"
  same_image "$work/after-exit-$tag.png" "$work/desktop-$tag.png" || fail "the PNG pasted after Exit differs"
  paste image/bmp "$work/after-exit-$tag.bmp" || fail "no image/bmp after Exit"
  same_image "$work/after-exit-$tag.bmp" "$work/desktop-$tag.png" || fail "the BMP pasted after Exit differs"
  [ -n "$(ours)" ] || fail "no process keeps the clipboard, yet it pasted"
  # ... until another program takes the clipboard: then none of ours is left.
  echo "some text" | xclip -selection clipboard >/dev/null 2>&1
  wait_until 5 none_of_ours || fail "processes of ours left after xclip took the clipboard: $(ours)"
  [ "$(xclip -selection clipboard -o)" = "some text" ] || fail "xclip's text is not on the clipboard"
  kill "$logo" 2>/dev/null
  wait "$logo" 2>/dev/null
}

scenario "screen"

# A full-HD screen of our own: its PNG and BMP are larger than one request.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/displayfd" \
  >"$work/xvfb.log" 2>&1 &
big_xvfb=$!
read -r -t 30 number <"$work/displayfd" || fail "the 1920x1080 Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$number"
wait_until 10 xdpyinfo || fail "the 1920x1080 Xvfb does not answer"
scenario "full-hd"
size=$(stat -c %s "$work/pasted-full-hd.bmp")
[ "$size" -gt 1048576 ] || fail "the full-HD BMP is only $size bytes: INCR was not exercised"
note "passed"
