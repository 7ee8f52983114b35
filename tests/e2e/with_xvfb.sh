#!/usr/bin/env bash
# Runs a command on a private Xvfb and returns the command's exit code.
#
#   with_xvfb.sh COMMAND [ARGS...]
#
# Xvfb chooses a display number nobody uses (-displayfd) and tells it through a pipe once it
# accepts connections, so two runs side by side never collide. The screen is 1024x768 at 24 bits.
# -noreset: by default the server resets whenever its last client leaves, and drops connections
# that arrive meanwhile; tests connect and disconnect all the time.
set -u

if [ $# -lt 1 ]; then
    echo "usage: with_xvfb.sh COMMAND [ARGS...]" >&2
    exit 2
fi
for tool in Xvfb xdpyinfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "with_xvfb.sh: $tool is not installed (apt-get install xvfb x11-utils)" >&2
        exit 2
    fi
done

workdir=$(mktemp -d "${TMPDIR:-/tmp}/with_xvfb.XXXXXX") || exit 2
xvfb_pid=""
command_pid=""
cleanup() {
    if [ -n "$command_pid" ]; then
        kill "$command_pid" 2>/dev/null
        wait "$command_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$workdir/displayfd" || exit 2
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$workdir/displayfd" \
    >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!

# The read ends when Xvfb writes its number, or with nothing when Xvfb gives up.
number=""
read -r -t 30 number <"$workdir/displayfd"
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "with_xvfb.sh: Xvfb did not start:" >&2
    cat "$workdir/xvfb.log" >&2
    exit 2
fi

display=":$number"
answered=0
for _ in $(seq 1 100); do
    if xdpyinfo -display "$display" >/dev/null 2>&1; then
        answered=1
        break
    fi
    sleep 0.1
done
if [ "$answered" -ne 1 ]; then
    echo "with_xvfb.sh: Xvfb on $display does not answer" >&2
    exit 2
fi

# In the background so that a signal to this script is handled at once (bash runs traps only
# between commands) and ends the command too.
DISPLAY="$display" "$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
