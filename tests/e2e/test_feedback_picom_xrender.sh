#!/usr/bin/env bash
# The selection feedback under openbox with picom's xrender back end, which bakes
# a line of what is drawn on the root window into the picture (see feedback_lib.sh).
#   test_feedback_picom_xrender.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/feedback_lib.sh"
feedback_setup picom-xrender "$1" "$2"
show_background
start_picom xrender
check_feedback
