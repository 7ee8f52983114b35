#!/usr/bin/env bash
# The selection feedback under plain openbox, no compositor: a window under the rubber band that
# closes during the drag leaves neither band lines nor labels on the desktop or in the picture
# (see feedback_lib.sh).
#   test_feedback_plain.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/feedback_lib.sh"
feedback_setup plain "$1" "$2"
show_background
start_openbox "$out/openbox.log"
compositor_running && fail "a compositor runs on the plain desktop"
start_clock
start_pictavo "$pictavo" 560 400

# The picker first, while only the clock is there.
check_picker

# An xterm under the band's left edge and its labels closes in the middle of the drag.
xterm -geometry 20x4+120+240 -title closing -e sleep 600 &
closing_pid=$!
wait_until 10 has_window closing || fail "no xterm to close"
close_it() {
  kill "$closing_pid"
  gone() { [ -z "$(window_id closing)" ]; }
  wait_until 5 gone || fail "the xterm did not close"
  sleep 0.5  # what it covered is drawn again meanwhile
  shot "$out/band-closed.png"
  $CHECK outline $BAND "$out/band-before.png" "$out/band-closed.png" $CLOCK ||
    fail "the band is not on the screen after the xterm closed ($out/band-closed.png)"
}
during_drag=close_it
check_rubber_band

keys alt+F4
wait_until 5 hidden || fail "Pictavo did not end"
note "passed"
