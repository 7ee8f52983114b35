#!/usr/bin/env bash
# The image view on a real X server: Pictavo captures the desktop with an xterm on it, zooms to
# 400 % and is scrolled with clicks on the scroll bars' arrows and page areas. After each click the
# client area must show what the captured pixels predict: the picture scaled by 4 at the scroll
# position, where moved pixels keep what they showed and only the uncovered strip is painted
# afresh. The prediction follows the view's rules exactly: trunc(c / 4) source pixels are
# stretched over a client size c that is not a multiple of 4, so it is not a plain x4 enlargement
# by a few columns and rows. Then View > Full Screen shows the picture at its own size over the whole screen.
#   test_view_scroll.sh PICTAVO OUT_DIR [PROGRAM_TESTS]
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
command -v xterm >/dev/null || fail "xterm is not installed (apt-get install xterm)"

# The main window's layout at its starting size, both bars shown: sizing frame 4, caption 20,
# menu bar 18, scroll bars 17 wide sharing one line with the frame.
FRAME=4 TOP=42 CW=426 CH=283

keys() {
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --delay 80 "$@"
}

xsetroot -solid '#2050a0'
xterm -geometry 80x28+10+10 -bg '#ffe080' -fg '#a02040' -title scrolled \
  -e bash -c 'for i in $(seq 1 28); do printf "%02d %s\n" $i "the quick brown fox jumps over the lazy dog $((i * 7919))"; done; exec sleep 600' &
wait_until 10 has_window scrolled || fail "no xterm window"
settled_shot "$work/desktop.png"  # what the capture must hold

"$pictavo" &
wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
wid=$(window_id Pictavo)
# Away from the xterm: what Pictavo's window uncovers when it hides is left to the xterm to
# repaint, and the capture need not wait for another program.
xdotool windowmove --sync "$wid" 560 400 2>/dev/null || xdotool windowmove "$wid" 560 400
sleep 0.5
keys alt+o d    # Options > Desktop
keys alt+k      # Kapt!
wait_until 10 has_window Pictavo || fail "Pictavo did not come back after the capture"
wid=$(window_id Pictavo)
keys alt+v z 4  # View > Zoom > 400%
sleep 0.5
read -r x y w h < <(geometry "$wid")
[ "$w" = 450 ] && [ "$h" = 345 ] || fail "main window ${w}x$h, expected 450x345"
cx=$((x + FRAME)) cy=$((y + TOP))
note "client area at $cx,$cy"

# Screen points of the bars' parts: the vertical bar's outer rectangle starts one pixel above the
# client area, the horizontal one one pixel left of it; the arrows are 17 pixels long.
vx=$((cx + CW + 8)) vtop=$((cy - 1)) vlen=$((CH + 2))
hy=$((cy + CH + 8)) hleft=$((cx - 1)) hlen=$((CW + 2))
down_arrow="$vx $((vtop + vlen - 8))"
right_arrow="$((hleft + hlen - 8)) $hy"
below_thumb="$vx $((vtop + vlen - 17 - 4))"
right_of_thumb="$((hleft + hlen - 17 - 4)) $hy"

# check NAME STEPS...: the client area after these steps (bar:delta) from position 0, 0.
check() {
  local name=$1; shift
  shot "$out/view-$name-x11.png"
  "$PY" - "$work/desktop.png" "$out/view-$name-x11.png" "$cx" "$cy" "$CW" "$CH" "$@" <<'PYEOF'
import sys
from PIL import Image, ImageChops

picture = Image.open(sys.argv[1]).convert("RGB")
shot = Image.open(sys.argv[2]).convert("RGB")
cx, cy, cw, ch = map(int, sys.argv[3:7])
steps = sys.argv[7:]
W, H = picture.size
Z = 4
GRAY = (128, 128, 128)
src_pixels = picture.load()

def fresh(hpos, vpos):
    """The client area painted whole at a position: the view's source and destination
    rectangles (16-bit truncation toward zero), the source stretched onto the destination with
    each destination pixel taking the source pixel under its centre."""
    left, top = int(hpos / Z), int(vpos / Z)
    right, bottom = int((hpos + cw) / Z), int((vpos + ch) / Z)
    dst_r, dst_b = cw, ch
    if right > W:
        right, dst_r = int(hpos / Z + W), W * Z
    if bottom > H:
        bottom, dst_b = int(vpos / Z + H), H * Z
    sw, sh = right - left, bottom - top
    img = Image.new("RGB", (cw, ch), GRAY)
    out = img.load()
    for Y in range(min(dst_b, ch)):
        sy = top + (2 * Y + 1) * sh // (2 * dst_b)
        if sy >= H:
            continue
        for X in range(min(dst_r, cw)):
            sx = left + (2 * X + 1) * sw // (2 * dst_r)
            if sx < W:
                out[X, Y] = src_pixels[sx, sy]
    return img

hpos = vpos = 0
view = fresh(0, 0)
for step in steps:
    bar, delta = step.split(":")
    delta = int(delta)
    dx, dy = (delta, 0) if bar == "h" else (0, delta)
    hpos, vpos = hpos + dx, vpos + dy
    # The pixels that stay visible move; the uncovered strip is painted afresh.
    moved = Image.new("RGB", (cw, ch), GRAY)
    moved.paste(view.crop((dx, dy, dx + cw, dy + ch)), (0, 0))
    strip = (cw - dx, 0, cw, ch) if dx > 0 else (0, ch - dy, cw, ch)
    moved.paste(fresh(hpos, vpos).crop(strip), strip[:2])
    view = moved

client = shot.crop((cx, cy, cx + cw, cy + ch))
box = ImageChops.difference(client, view).getbbox()
if box:
    view.save(sys.argv[2] + ".expected.png")
    diff = ImageChops.difference(client, view)
    count = sum(1 for p in diff.getdata() if p != (0, 0, 0))
    sys.exit(f"{count} pixels differ inside {box} at position {hpos},{vpos}")
print(f"position {hpos},{vpos}: client area as predicted")
PYEOF
}

# click X Y: a left click at a screen point, then time for the paint.
click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.4
}

check zero || fail "the view at 400 % is not the picture scaled by 4"
click $down_arrow
check line-down v:70 || fail "after the down arrow"
click $right_arrow
check line-right v:70 h:106 || fail "after the right arrow"
click $below_thumb
check page-down v:70 h:106 v:283 || fail "after a click below the thumb"
click $right_of_thumb
check page-right v:70 h:106 v:283 h:426 || fail "after a click right of the thumb"

# Full Screen: the picture at its own size, which on this screen is the screen as it was.
keys alt+v f
sleep 0.5
shot "$out/view-fullscreen-x11.png"
same_pixels "$out/view-fullscreen-x11.png" 0 0 1024 768 "$work/desktop.png" \
  || fail "the full-screen view is not the captured picture"
xdotool key shift  # any key closes it, a modifier on its own too
sleep 0.5
shot "$work/after-close.png"
"$PY" - "$work/after-close.png" "$out/view-fullscreen-x11.png" "$out/view-page-right-x11.png" "$cx" "$cy" "$CW" "$CH" <<'PYEOF' \
  || fail "a key did not close the full-screen view"
import sys
from PIL import Image, ImageChops
after, full, before = (Image.open(p).convert("RGB") for p in sys.argv[1:4])
cx, cy, cw, ch = map(int, sys.argv[4:8])
if not ImageChops.difference(after, full).getbbox():
    sys.exit("the screen still shows the full-screen view")
area = (cx, cy, cx + cw, cy + ch)
if ImageChops.difference(after.crop(area), before.crop(area)).getbbox():
    sys.exit("the main window's view is not back as it was")
PYEOF

# The wheel over the view: a notch moves it as two clicks on an arrow do; Shift (or a tilted wheel,
# buttons 6 and 7) moves it sideways.
done_steps="v:70 h:106 v:283 h:426"
wheel() {
  xdotool mousemove $((cx + 60)) $((cy + 60))
  "$@"
  sleep 0.5
}
wheel xdotool click 5
check wheel-down $done_steps v:70 v:70 || fail "after a notch of the wheel"
wheel xdotool keydown shift click 5 keyup shift
check wheel-shift $done_steps v:70 v:70 h:106 h:106 || fail "after Shift and a notch of the wheel"
wheel xdotool click 7
check wheel-tilt $done_steps v:70 v:70 h:106 h:106 h:106 h:106 || fail "after tilting the wheel"
note "passed"
