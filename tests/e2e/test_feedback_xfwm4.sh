#!/usr/bin/env bash
# The selection feedback under xfwm4 with its compositor on, which bakes
# a line of what is drawn on the root window into the picture (see feedback_lib.sh).
#   test_feedback_xfwm4.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/feedback_lib.sh"
feedback_setup xfwm4 "$1" "$2"
show_background
start_xfwm4
check_feedback
