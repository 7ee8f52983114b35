#!/usr/bin/env bash
# The clipboard after Exit with the clipboard managers people run: xfce4-clipman (which speaks the
# SAVE_TARGETS hand-over), parcellite and copyq (which do not). With each, Pictavo copies a Desktop
# capture and exits; xclip must still paste the picture as PNG and BMP, and once xclip takes the
# clipboard no process of ours is left. Each manager runs with a home, runtime folder and session
# bus of its own, never the user's.
#   test_clipboard_managers.sh PICTAVO OUT_DIR [PROGRAM_TESTS]
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
manager_pid="" bus_pid=""
stop_manager() {
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  manager_pid="" bus_pid=""
}
cleanup() {
  stop_manager
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for tool in xclip xfce4-clipman parcellite copyq dbus-daemon; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

paste() { xclip -selection clipboard -t "$1" -o >"$2" 2>"$work/xclip.err"; }
has_png() { paste image/png "$1" && [ -s "$1" ]; }

# start_manager NAME: the manager running with a home, runtime folder and session bus of its own.
start_manager() {
  local name=$1 home="$work/home-$1"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  local bus
  bus=$(HOME=$home dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus"
  bus_pid=$(echo "$bus" | sed -n 2p)
  [[ "$bus_pid" =~ ^[0-9]+$ ]] || fail "the session bus gave no pid: $bus"
  local -a env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
                XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" NO_AT_BRIDGE=1
                DBUS_SESSION_BUS_ADDRESS="$(echo "$bus" | sed -n 1p)")
  case $name in
    xfce4-clipman) env "${env[@]}" xfce4-clipman >"$out/$name.log" 2>&1 & ;;
    parcellite)    env "${env[@]}" parcellite -n >"$out/$name.log" 2>&1 & ;;
    copyq)         env "${env[@]}" QT_QPA_PLATFORM=xcb copyq >"$out/$name.log" 2>&1 & ;;
  esac
  manager_pid=$!
  # None of them says when it watches the clipboard: give it a moment, and it must still run.
  sleep 2
  kill -0 "$manager_pid" 2>/dev/null || { cat "$out/$name.log" >&2; fail "$name did not start"; }
}

xsetroot -solid '#2050a0'
xlogo -geometry 220x160-20-20 -bg '#ffe080' -fg '#a02040' &
wait_until 10 has_window xlogo || fail "no xlogo window"

for manager in xfce4-clipman parcellite copyq; do
  note "with $manager"
  start_manager "$manager"
  start_pictavo "$pictavo" 40 40
  keys alt+o d                       # Options > Desktop
  keys alt+k                         # Kapt!
  wait_until 10 has_window Pictavo || fail "Pictavo did not come back after the capture"
  wid=$(window_id Pictavo)
  keys ctrl+c
  wait_until 10 has_png "$work/copied.png" || fail "nothing pasted after Copy ($manager)"
  keys alt+F4
  wait "$pictavo_pid" || fail "Pictavo ended with $? ($manager)"

  sleep 1   # time for a manager that reacts to the owner's going
  paste image/png "$work/after-exit.png" || fail "nothing pasted after Exit with $manager: $(cat "$work/xclip.err")"
  same_image "$work/after-exit.png" "$work/copied.png" || fail "the PNG pasted after Exit differs ($manager)"
  paste image/bmp "$work/after-exit.bmp" || fail "no image/bmp after Exit with $manager"
  same_image "$work/after-exit.bmp" "$work/copied.png" || fail "the BMP pasted after Exit differs ($manager)"
  cp "$work/after-exit.png" "$out/after-exit-$manager.png"

  echo "some text" | xclip -selection clipboard >/dev/null 2>&1
  wait_until 5 none_of_ours || fail "processes of ours left after xclip took the clipboard ($manager): $(ours)"
  stop_manager
done
note "passed"
