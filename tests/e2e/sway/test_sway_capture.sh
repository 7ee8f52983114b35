#!/usr/bin/env bash
# Captures in a Wayland session (headless sway, Pictavo on XWayland), compared with grim, which
# reads the compositor's output: a Desktop capture equals grim's picture with an X terminal
# (xterm) and a native Wayland one (foot) on the screen; so does a Rectangle dragged across both
# (with XTEST: headless sway has no input devices, and its seat's own buttons reach no X program
# over the desktop's background). Copy reaches native Wayland programs (wl-paste lists image/png
# and pastes the same pixels), after Exit too, and X programs after Exit (xclip), until another
# program takes the clipboard: then no process of Pictavo's is left; the same with a Wayland
# clipboard manager (clipman) watching.
#   test_sway_capture.sh PICTAVO OUT_DIR
source "$(dirname "$0")/lib_sway.sh"
pictavo=$1 out=$2/capture
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${SWAYSOCK:-}" ] || fail "not in a sway session (with_sway.sh)"

start_terminals 120

start_pictavo "$pictavo" 700 300
read -r px py pw ph < <(sway_rect name=Pictavo) || fail "sway does not know Pictavo's window"
floating=$(placement)
[ "$floating" = "700 300 $pw $ph floating, X: 700 300 $pw $ph" ] || fail "Pictavo is placed as $floating"
# back_as PLACEMENT WHAT: Pictavo's window came back from the capture as it was before.
back_as() { wait_until 5 placed_as "$1" || fail "after $2 Pictavo is placed as $(placement), not as $1"; }

# --- Desktop: grim's picture, where Pictavo's window (hidden while capturing) shows the
# background.
settled_shot "$out/before.png"
"$PY" - "$out/before.png" "$out/expected.png" "$px" "$py" "$pw" "$ph" <<'PYEOF'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
x, y, w, h = map(int, sys.argv[3:7])
im.paste((0x3a, 0x6e, 0xa5), (x, y, x + w, y + h))
im.save(sys.argv[2])
PYEOF
# pasted_is NAME [X Y W H]: after a Copy, wl-paste gives NAME.png equal to that part of the
# expected screen (tried again while the capture may still be running).
pasted_is() {
  visible || return 1
  keys ctrl+c
  wayland_paste image/png "$out/$1.png" && same_image "$out/$1.png" "$out/expected.png" "${@:2}"
}

keys alt+o d
keys alt+k
wait_until 15 pasted_is desktop || fail "the Desktop picture differs from grim's ($out/desktop.png)"
wl-paste --list-types | grep -qx image/png || fail "wl-paste does not list image/png"
back_as "$floating" "the Desktop capture"
note "Desktop capture equals grim's picture; wl-paste pastes it; Pictavo floats where it was"

# --- Rectangle: from the xterm's inside across foot's; the screen is as before.
keys alt+o r
keys alt+k
wait_until 10 hidden || fail "Pictavo did not hide for the rectangle"
xdotool mousemove 150 100 mousedown 3 mousemove 250 200 sleep 0.2 mousemove 400 250 sleep 0.2 mouseup 3
wait_until 15 pasted_is rectangle 150 100 250 150 ||
  fail "the Rectangle picture differs from grim's ($out/rectangle.png)"
back_as "$floating" "the Rectangle capture"
note "Rectangle capture equals grim's picture"

# Desktop again, tiled as by sway's default configuration (and for the clipboard after Exit): it
# goes back into its tile.
swaymsg '[title="^Pictavo$"] floating disable' >/dev/null
tiled() { placement | grep -q "tiled, X: $(sway_rect name=Pictavo window)\$"; }
wait_until 5 tiled || fail "sway did not tile Pictavo: $(placement)"
tile=$(placement)
keys alt+o d
keys alt+k
wait_until 15 pasted_is desktop || fail "the second Desktop picture differs from grim's ($out/desktop.png)"
back_as "$tile" "the Desktop capture when tiled"
note "tiled, Pictavo goes back into its tile after a capture"

# ours: the processes left by Pictavo in this session (its clipboard keeper, the wl-copy it
# started), as "PID NAME" lines.
ours() {
  local p
  for p in $(pgrep -x "$(basename "$pictavo")") $(pgrep -x wl-copy); do
    [ "$p" = "${other:-}" ] && continue
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
      echo "$p $(cat "/proc/$p/comm" 2>/dev/null)"
  done
}
x_paste() { timeout 5 xclip -selection clipboard -t "$1" -o >"$2"; }

# exit_and_paste WITH: Exit; then wl-paste and xclip still paste the copied picture ($out/expected.png)
# until a native program takes the clipboard, and then nothing of ours is left.
exit_and_paste() {
  local with=$1
  keys alt+F4
  wait_until 5 hidden || fail "Pictavo did not end"
  wait "$pictavo_pid" || fail "Pictavo ended with $?"
  wl-paste --list-types | grep -qx image/png || fail "after Exit ($with) wl-paste does not list image/png"
  wayland_paste image/png "$out/after-exit.png" || fail "nothing pasted after Exit ($with)"
  same_image "$out/after-exit.png" "$out/expected.png" || fail "the picture pasted after Exit ($with) differs"
  note "after Exit ($with) wl-paste still pastes the picture"
  # X programs too, in both formats, with a native window focused (the compositor's bridge serves
  # X programs from a Wayland owner only while an X window has the focus).
  swaymsg '[app_id="^ft$"] focus' >/dev/null
  x_paste image/png "$out/after-exit-x.png" || fail "xclip pastes no image/png after Exit ($with)"
  same_image "$out/after-exit-x.png" "$out/expected.png" || fail "the PNG xclip pastes after Exit ($with) differs"
  x_paste image/bmp "$out/after-exit-x.bmp" || fail "xclip pastes no image/bmp after Exit ($with)"
  same_image "$out/after-exit-x.bmp" "$out/expected.png" || fail "the BMP xclip pastes after Exit ($with) differs"
  note "after Exit ($with) xclip pastes the picture too (PNG and BMP)"
  local keepers; keepers=$(ours | cut -d' ' -f1)
  [ -n "$keepers" ] || fail "no process keeps the clipboard, yet it pasted"
  note "keeping the clipboard: $(ours | tr '\n' ' ')"
  # A native program takes the clipboard: those processes end (a manager may start a wl-copy of
  # its own for the new text).
  printf "some text" | wl-copy --foreground --type text/plain &
  other=$!
  keepers_gone() { local p; for p in $keepers; do [ -d "/proc/$p" ] && return 1; done; return 0; }
  wait_until 5 keepers_gone || fail "processes of ours left after wl-copy took the clipboard ($with): $(ours)"
  [ "$(timeout 5 wl-paste --no-newline)" = "some text" ] || fail "the new text is not on the clipboard"
  kill "$other"
  note "once another program takes the clipboard, nothing of ours is left"
}
exit_and_paste "no clipboard manager"

# Again with a Wayland clipboard manager watching (clipman, which keeps the last text and serves
# it again when its owner goes): the picture stays the clipboard's after Exit.
wl-paste --type text --watch clipman store --histpath="$out/clipman.json" >"$out/clipman.log" 2>&1 &
sleep 0.5
start_pictavo "$pictavo" 700 300
keys alt+o d
keys alt+k
wait_until 15 visible || fail "Pictavo did not come back after the capture"
copied() { keys ctrl+c; wayland_paste image/png "$out/expected.png" && [ -s "$out/expected.png" ]; }
wait_until 10 copied || fail "nothing pasted after Copy (clipman watching)"
exit_and_paste "clipman watching"
note "passed"
