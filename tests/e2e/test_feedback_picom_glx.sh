#!/usr/bin/env bash
# The selection feedback under openbox with picom's glx back end, whose full repaints wipe out
# whatever is drawn on the root window (see feedback_lib.sh).
#   test_feedback_picom_glx.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/feedback_lib.sh"
feedback_setup picom-glx "$1" "$2"
show_background
start_picom glx
start_clock
start_pictavo "$pictavo" 560 400
check_rubber_band
keep_screenshot
check_picker
keys alt+F4
wait_until 5 hidden || fail "Pictavo did not end"
note "passed"
