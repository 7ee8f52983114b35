#!/usr/bin/env bash
# Runs a command in a private headless sway session and returns the command's exit code.
#
#   with_sway.sh [--writable DIR]... [--no-portal] COMMAND [ARGS...]
#
# sway refuses to run as root, so the session belongs to an unprivileged user (pictavo-wl, made
# when missing), and so does the command. The session has:
#   - a private XDG_RUNTIME_DIR (0700, the user's) and HOME, removed afterwards;
#   - a private D-Bus session bus, on which xdg-desktop-portal and xdg-desktop-portal-wlr run
#     (with a PipeWire daemon, which the latter needs);
#   - sway on the headless back end with the pixman renderer, one 1280x720 output, no input
#     devices (the pointer is moved with `swaymsg seat - cursor`), XWayland on, every window
#     floating so that windows keep the size and place they ask for, none with a border unless
#     a test gives it one, and borders in one colour whatever the focus;
#   - WAYLAND_DISPLAY, DISPLAY (XWayland's), SWAYSOCK, DBUS_SESSION_BUS_ADDRESS exported to it.
# --writable DIR: DIR is made (as root) and given to the user, for what the command writes.
# --no-portal: no desktop portal runs, nor can the bus start one (it knows no services).
# When the session cannot start, the script fails (exit 2), with the logs.
set -u

user=pictavo-wl
writable=()
no_portal=0
while [ $# -gt 0 ]; do
    case "$1" in
        --writable) writable+=("$2"); shift 2 ;;
        --no-portal) no_portal=1; shift ;;
        *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    echo "usage: with_sway.sh [--writable DIR]... COMMAND [ARGS...]" >&2
    exit 2
fi
for tool in sway swaymsg Xwayland dbus-daemon setpriv setfacl /usr/libexec/xdg-desktop-portal \
            /usr/libexec/xdg-desktop-portal-wlr /usr/libexec/xdg-desktop-portal-gtk pipewire grim; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "with_sway.sh: $tool is not installed (scripts/install-deps.sh)" >&2
        exit 2
    fi
done
if [ "$(id -u)" -ne 0 ]; then
    echo "with_sway.sh: must run as root (it makes the session's user)" >&2
    exit 2
fi
# One session at a time on this machine: every session belongs to the one user, and
# xdg-desktop-portal-wlr writes every screenshot to the same /tmp/out.png, which a capture in one
# session would read, or remove, from under another's (a test run beside another one failed so).
exec {session_lock}>/tmp/pictavo-with-sway.lock || exit 2
if ! flock -w 600 "$session_lock"; then
    echo "with_sway.sh: another session has been running for ten minutes" >&2
    exit 2
fi
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user" || exit 2
fi
uid=$(id -u "$user") gid=$(id -g "$user")
as_user() { setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"; }

# The user must reach the programs, scripts and folders named on the command line, wherever the
# build lies (a clone in a private folder such as /root keeps others out): each folder on the way
# that keeps the user out lets this one user pass (an ACL entry, which setfacl -b takes away
# again: only folders without an ACL of their own are given one).
passages=()
let_user_pass() {
    local target=$1 prefix="" part
    [ -e "$target" ] || return 0
    target=$(realpath "$target") || return 0
    [ -d "$target" ] || target=$(dirname "$target")
    local IFS=/
    for part in ${target#/}; do
        prefix="$prefix/$part"
        as_user test -x "$prefix" && continue
        if [ -n "$(getfacl --skip-base --absolute-names "$prefix" 2>/dev/null)" ]; then
            echo "with_sway.sh: $prefix keeps $user out and has an ACL of its own" >&2
            return 1
        fi
        setfacl -m "u:$uid:x" "$prefix" || return 1
        passages+=("$prefix")
    done
}
for dir in "${writable[@]}"; do
    mkdir -p "$dir" && chown -R "$uid:$gid" "$dir" || exit 2
done

workdir=$(mktemp -d "${TMPDIR:-/tmp}/with_sway.XXXXXX") || exit 2
chmod 755 "$workdir"
mkdir -m 700 "$workdir/run" "$workdir/home" "$workdir/log"
chown "$uid:$gid" "$workdir/run" "$workdir/home" "$workdir/log"
session_pid="" group=""
cleanup() {
    local dir
    for dir in "${passages[@]}"; do setfacl -b "$dir"; done
    # The session runs in a process group of its own: ending the group ends whatever it left
    # running (sway, XWayland, the portals, the bus).
    if [ -n "$session_pid" ]; then
        kill -- "-$session_pid" 2>/dev/null
        wait "$session_pid" 2>/dev/null
    fi
    [ -n "$group" ] && kill -KILL -- "-$group" 2>/dev/null
    # xdg-desktop-portal-wlr writes every screenshot to this one name; left behind, it would be
    # in the way of the next session's user.
    [ "$(stat -c %U /tmp/out.png 2>/dev/null)" = "$user" ] && rm -f /tmp/out.png
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for argument in "$workdir" "${writable[@]}" "$@"; do
    let_user_pass "$argument" || exit 2
done

# A bus without portals: a session bus that starts no services on demand.
cat >"$workdir/bus-without-services.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
bus_options=()
[ "$no_portal" = 1 ] && bus_options=(--config-file="$workdir/bus-without-services.conf")
cat >"$workdir/sway.config" <<'EOF'
xwayland force
output HEADLESS-1 resolution 1280x720 position 0 0 bg #3a6ea5 solid_color
default_border none
default_floating_border none
client.focused          #4c7899 #285577 #ffffff #285577 #285577
client.focused_inactive #4c7899 #285577 #ffffff #285577 #285577
client.unfocused        #4c7899 #285577 #ffffff #285577 #285577
focus_follows_mouse no
for_window [app_id=".*"] floating enable
for_window [class=".*"] floating enable
seat * hide_cursor 0
EOF
# The session, run as the user: the bus, sway, then the portals once sway's socket is there.
cat >"$workdir/session.sh" <<'EOF'
#!/usr/bin/env bash
set -u
exec 2>&3 3>&-  # the command's errors go where the script's go; the bus's stay in its log
log=$1; shift
sway --config "$SESSION_DIR/sway.config" >"$log/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 1 100); do
    sock=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    [ -n "$sock" ] && break
    sleep 0.1
done
[ -n "$sock" ] || { echo "with_sway.sh: sway did not start" >&2; cat "$log/sway.log" >&2; exit 2; }
export SWAYSOCK=$sock
# sway hands XWayland's display to the programs it starts; one of them tells it. XWayland is
# ready once an X client can connect.
swaymsg exec 'echo "$DISPLAY" >"$XDG_RUNTIME_DIR/display.tmp" && mv "$XDG_RUNTIME_DIR/display.tmp" "$XDG_RUNTIME_DIR/display"' >/dev/null
display=""
for _ in $(seq 1 100); do
    display=$(cat "$XDG_RUNTIME_DIR/display" 2>/dev/null)
    [[ "$display" =~ ^:[0-9]+$ ]] && xdpyinfo -display "$display" >/dev/null 2>&1 && break
    display=""
    sleep 0.1
done
[ -n "$display" ] || { echo "with_sway.sh: XWayland did not start" >&2; cat "$log/sway.log" >&2; exit 2; }
export DISPLAY=$display WAYLAND_DISPLAY
WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-[0-9] | head -n 1)")
dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP >/dev/null 2>&1
if [ "$NO_PORTAL" != 1 ]; then
    # xdg-desktop-portal-wlr will not start without a PipeWire daemon (for screen casts).
    pipewire >"$log/pipewire.log" 2>&1 &
    for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    # The back end first: the front end offers only the interfaces of back ends it finds.
    on_bus() { busctl --user list 2>/dev/null | grep -q "^$1 .*pictavo-wl"; }
    /usr/libexec/xdg-desktop-portal-wlr >"$log/portal-wlr.log" 2>&1 &
    for _ in $(seq 1 100); do on_bus org.freedesktop.impl.portal.desktop.wlr && break; sleep 0.1; done
    # The front end offers screenshots only when some back end can ask the user's permission.
    /usr/libexec/xdg-desktop-portal-gtk >"$log/portal-gtk.log" 2>&1 &
    for _ in $(seq 1 100); do on_bus org.freedesktop.impl.portal.desktop.gtk && break; sleep 0.1; done
    /usr/libexec/xdg-desktop-portal --verbose >"$log/portal.log" 2>&1 &
    ok=0
    for _ in $(seq 1 100); do on_bus org.freedesktop.portal.Desktop && ok=1 && break; sleep 0.1; done
    [ "$ok" = 1 ] || { echo "with_sway.sh: the desktop portal did not start" >&2;
                       cat "$log/portal.log" "$log/portal-wlr.log" >&2; exit 2; }
fi
"$@" &
command_pid=$!
trap 'kill $command_pid 2>/dev/null' TERM
wait "$command_pid"
status=$?
swaymsg exit >/dev/null 2>&1
wait "$sway_pid" 2>/dev/null
exit "$status"
EOF
chmod 755 "$workdir/session.sh" "$workdir/sway.config" "$workdir/bus-without-services.conf"

env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$workdir/home" XDG_RUNTIME_DIR="$workdir/run" \
    USER="$user" LOGNAME="$user" LANG="${LANG:-C.UTF-8}" SESSION_DIR="$workdir" \
    XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1 \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    NO_PORTAL="$no_portal" \
    setsid setpriv --reuid="$uid" --regid="$gid" --clear-groups \
    dbus-run-session "${bus_options[@]}" -- "$workdir/session.sh" "$workdir/log" "$@" 3>&2 2>"$workdir/log/bus.log" {session_lock}>&- &
session_pid=$! group=$!
wait "$session_pid"
status=$?
session_pid=""
if [ "$status" -eq 2 ] || [ "${PICTAVO_SWAY_LOGS:-0}" = 1 ]; then
    for f in "$workdir"/log/*.log; do echo "== $f" >&2; tail -n 40 "$f" >&2; done
fi
exit "$status"
