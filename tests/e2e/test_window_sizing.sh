#!/usr/bin/env bash
# The main window's size under a real window manager (openbox): dragging its own sizing frame,
# the system menu's Size with the arrow keys, a size the window manager imposes (xdotool
# windowsize, openbox's Alt+right-drag), and the minimise button with the window manager bringing
# the window back. After each the window is painted at its new size: the frame at its edges and
# the view's gray down to the client area's far corner, nothing white or stale.
#   test_window_sizing.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2/window-sizing
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
start_openbox "$out/openbox.log"

start_pictavo "$pictavo" 100 80

# size_is W H: the main window has that outer size.
size_is() { [ "$(geometry "$wid" | cut -d' ' -f3-4)" = "$1 $2" ]; }

# painted NAME: a screenshot ($out/NAME.png) shows the window painted at its present geometry.
painted() {
  shot "$out/$1.png"
  "$PY" - "$out/$1.png" $(geometry "$wid") <<'PYEOF'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
x, y, w, h = map(int, sys.argv[2:6])
frame, black, gray = (192, 192, 192), (0, 0, 0), (128, 128, 128)
checks = {
    "top-left frame": ((x + 1, y + 1), frame),
    "bottom-right frame": ((x + w - 2, y + h - 2), frame),
    "outer line": ((x + w - 1, y + h - 1), black),
    "client's far corner": ((x + w - 5, y + h - 5), gray),
    "client's bottom row": ((x + w // 2, y + h - 5), gray),
}
bad = [f"{name} at {p} is {shot.getpixel(p)}" for name, (p, want) in checks.items()
       if shot.getpixel(p) != want]
sys.exit("; ".join(bad) if bad else 0)
PYEOF
}

read -r x y w h < <(geometry "$wid")
[ "$w $h" = "450 345" ] || fail "the main window is ${w}x$h, expected 450x345"
wait_until 5 painted start || fail "the main window is not painted at first ($out/start.png)"

# --- the window manager imposes a size
xdotool windowsize "$wid" 600 440
wait_until 5 size_is 600 440 || fail "xdotool windowsize did not size the window"
wait_until 5 painted windowsize || fail "not painted after xdotool windowsize ($out/windowsize.png)"
note "xdotool windowsize: painted at 600x440"

# --- openbox's Alt+right-drag, from inside the window towards its bottom-right
read -r x y w h < <(geometry "$wid")
xdotool mousemove $((x + w - 40)) $((y + h - 40)) keydown alt mousedown 3
sleep 0.3  # openbox takes the pointer for its resize
xdotool mousemove $((x + w - 20)) $((y + h - 20))
sleep 0.1
xdotool mousemove $((x + w + 20)) $((y + h + 10))
sleep 0.3
xdotool mouseup 3 keyup alt
grown() { read -r _ _ nw nh < <(geometry "$wid"); [ "$nw" -gt "$w" ] && [ "$nh" -gt "$h" ]; }
wait_until 5 grown || fail "openbox's Alt+right-drag did not size the window"
# Pictavo saw Alt go down and up with nothing between (openbox had the button), which enters its
# menu bar as on the platform; Esc leaves it.
keys Escape
wait_until 5 painted alt-drag || fail "not painted after openbox's resize ($out/alt-drag.png)"
note "openbox's Alt+right-drag: painted at $(geometry "$wid" | cut -d' ' -f3-4)"

# --- our own sizing frame: the bottom-right corner dragged 50, 30 and back 10, 10
read -r x y w h < <(geometry "$wid")
xdotool mousemove $((x + w - 2)) $((y + h - 2)) mousedown 1
xdotool mousemove $((x + w + 18)) $((y + h + 8)) mousemove $((x + w + 48)) $((y + h + 28))
xdotool mousemove $((x + w + 38)) $((y + h + 18)) mouseup 1
wait_until 5 size_is $((w + 40)) $((h + 20)) || fail "dragging the frame gave $(geometry "$wid")"
wait_until 5 painted frame-drag || fail "not painted after dragging the frame ($out/frame-drag.png)"
note "the sizing frame: $((w + 40))x$((h + 20))"

# --- the system menu's Size: Right picks the right border, two more move it 16; Down, Down 8.
# (Openbox keeps Alt+Space for its own window menu, so the menu is opened by its box.)
read -r x y w h < <(geometry "$wid")
xdotool mousemove $((x + 4 + 9)) $((y + 4 + 10)) click 1
keys s Right Right Right Down Down Return
wait_until 5 size_is $((w + 16)) $((h + 8)) || fail "keyboard sizing gave $(geometry "$wid")"
wait_until 5 painted keyboard || fail "not painted after keyboard sizing ($out/keyboard.png)"
note "the system menu's Size: $((w + 16))x$((h + 8))"

# --- the minimise button: openbox iconifies it; activating it brings it back, painted as before
wait_until 5 painted before-minimise
read -r x y w h < <(geometry "$wid")
xdotool mousemove $((x + w - 4 - 19 - 9)) $((y + 4 + 10)) click 1
iconic() { xprop -id "$wid" WM_STATE | grep -q "Iconic"; }
wait_until 5 iconic || fail "the minimise button did not iconify the window"
wait_until 5 hidden || fail "the iconified window is still viewable"
xdotool windowactivate "$wid"
normal() { xprop -id "$wid" WM_STATE | grep -q "Normal"; }
wait_until 5 normal || fail "openbox did not bring the window back"
wait_until 5 visible || fail "the restored window is not viewable"
/usr/bin/convert "$out/before-minimise.png" -crop "${w}x$h+$x+$y" +repage "$out/minimised-window.png"
restored() {
  painted restored && same_pixels "$out/restored.png" "$x" "$y" "$w" "$h" "$out/minimised-window.png"
}
wait_until 5 restored || fail "the restored window differs from the one minimised ($out/restored.png)"
note "minimise and restore"

keys alt+F4
wait_until 5 hidden || fail "Pictavo did not end"
note "passed"
