#!/usr/bin/env bash
# Runs a test with nothing of the machine's user within its reach, and returns its exit code:
#   - HOME, XDG_RUNTIME_DIR: a fresh private folder, removed afterwards (no lpoptions, no
#     settings, no instance locks of a Pictavo the user runs);
#   - CUPS_SERVER: a socket in that folder that nobody listens on, so no default printer of the
#     machine is found; PRINTER and LPDEST unset. Tests that print start their own cupsd;
#   - DISPLAY, XAUTHORITY unset: tests that need X start their own Xvfb (tests/e2e/with_xvfb.sh);
#     so are the Wayland session's WAYLAND_DISPLAY and SWAYSOCK and the session bus's address
#     (tests/e2e/with_sway.sh starts a session of its own).
# The locale is left as it is: the tests must pass in any.
#
#   isolated.sh COMMAND [ARGS...]
set -u

if [ $# -lt 1 ]; then
    echo "usage: isolated.sh COMMAND [ARGS...]" >&2
    exit 2
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/pictavo-test-home.XXXXXX") || exit 2
command_pid=""
cleanup() {
    if [ -n "$command_pid" ]; then
        kill "$command_pid" 2>/dev/null
        wait "$command_pid" 2>/dev/null
    fi
    rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" CUPS_SERVER="$home/no-cupsd.sock"
unset PRINTER LPDEST DISPLAY XAUTHORITY XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
unset WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS

# In the background so that a signal (CTest's timeout) is handled at once and ends the test too.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
