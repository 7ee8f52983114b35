#!/usr/bin/env bash
# The selection feedback under openbox with picom's glx back end, whose full repaints wipe out
# whatever is drawn on the root window (see feedback_lib.sh).
#   test_feedback_picom_glx.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/feedback_lib.sh"
feedback_setup picom-glx "$1" "$2"
show_background
start_picom glx
check_feedback
