#!/usr/bin/env bash
# Captures of another program's window under a real window manager (openbox): Window gives the
# xterm with openbox's frame, Client Area the xterm alone, and a right-button drag exactly the
# dragged rectangle, while the press reaches no other program (no openbox menu, no xterm
# selection). Outside a capture the same right click does reach the window manager. The picture
# is read back from the main window's view, which shows it 1:1 at its client area's top-left,
# with the view's gray around it.
#   test_capture_wm.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2/capture-wm
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
command -v openbox >/dev/null || fail "openbox is not installed (apt-get install openbox)"

openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
wait_until 10 wm_ready || fail "openbox did not start"

xterm -geometry 30x8+40+40 -title capterm -e sh -c 'echo Pictavo capture test; exec sleep 600' &
wait_until 10 has_window capterm || fail "no xterm"
xt=$(window_id capterm)

shot "$out/settle.png"
settled() {
  cp "$out/settle.png" "$out/settle-before.png"
  sleep 0.3
  shot "$out/settle.png"
  cmp -s "$out/settle.png" "$out/settle-before.png"
}
wait_until 10 settled || fail "the screen did not settle"

# The xterm's own window (the client) and openbox's frame around it, as "X Y W H".
read -r cx cy cw ch < <(xwininfo -id "$xt" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /^ +Width/ {w=$NF} /^ +Height/ {h=$NF} END {print x, y, w, h}')
read -r el er et eb < <(xprop -id "$xt" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ -n "$eb" ] || fail "openbox set no _NET_FRAME_EXTENTS on the xterm"
CLIENT="$cx $cy $cw $ch"
FRAME="$((cx - el)) $((cy - et)) $((cw + el + er)) $((ch + et + eb))"
note "xterm client $CLIENT, frame $FRAME"

start_pictavo "$pictavo" 560 400

# view_shows REFERENCE.png X Y W H: the view shows exactly that part of the reference picture,
# and the view's gray right of it and below it (the picture is W x H, no more).
view_shows() {
  shot "$out/view.png"
  "$PY" - "$out/view.png" "$(geometry "$wid")" "$@" <<'PYEOF'
import sys
from PIL import Image
view, place, ref = sys.argv[1], sys.argv[2].split(), sys.argv[3]
x, y, w, h = map(int, sys.argv[4:8])
wx, wy = int(place[0]), int(place[1])
shot = Image.open(view).convert("RGB")
want = Image.open(ref).convert("RGB").crop((x, y, x + w, y + h)).tobytes()
gray = (128, 128, 128)
for dy in range(0, 64):
    for dx in range(0, 16):
        ox, oy = wx + dx, wy + dy
        if shot.crop((ox, oy, ox + w, oy + h)).tobytes() != want:
            continue
        beside = [shot.getpixel((ox + w, oy + j)) for j in range(h)]
        below = [shot.getpixel((ox + i, oy + h)) for i in range(w)]
        if any(p != gray for p in beside + below):
            sys.exit("the picture is larger than expected")
        print(f"picture found at client offset {dx},{dy}")
        sys.exit(0)
sys.exit("the view does not show the expected picture")
PYEOF
}

# inverted_band BEFORE.png AFTER.png X Y W H WIDTH: AFTER is BEFORE with the band WIDTH pixels
# wide along the inside of the rectangle inverted (the picker's frame).
inverted_band() {
  "$PY" - "$@" <<'PYEOF'
import sys
from PIL import Image, ImageChops
before, after = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
x, y, w, h, b = map(int, sys.argv[3:8])
expected = before.copy()
band = ImageChops.invert(before.crop((x, y, x + w, y + h)))
band.paste(before.crop((x + b, y + b, x + w - b, y + h - b)), (b, b))
expected.paste(band, (x, y))
box = ImageChops.difference(expected, after).getbbox()
sys.exit(f"differs from the inverted band inside {box}" if box else 0)
PYEOF
}

# --- Window: the xterm as shown, openbox's frame included
keys alt+k
wait_until 5 hidden || fail "the main window did not hide"
shot "$out/picking.png"
xdotool mousemove $((cx + 20)) $((cy + 20))
framed() { shot "$out/framed.png"; inverted_band "$out/picking.png" "$out/framed.png" $FRAME 4; }
wait_until 5 framed || fail "the picker did not frame the xterm exactly ($out/framed.png)"
xdotool click 1
wait_until 10 visible || fail "the main window did not come back"
# The xterm is active when it is grabbed (raised and activated); so it is for the comparison.
xdotool windowactivate --sync "$xt" 2>/dev/null
wait_until 5 settled
wait_until 5 view_shows "$out/settle.png" $FRAME || fail "Window capture is not the xterm's frame ($out/view.png)"
note "Window gives the frame"

# --- Client Area: the xterm without the frame
keys alt+o Down Return
keys alt+k
wait_until 5 hidden || fail "the main window did not hide"
xdotool mousemove $((cx + 30)) $((cy + 30)) click 1
wait_until 10 visible || fail "the main window did not come back"
xdotool windowactivate --sync "$xt" 2>/dev/null
wait_until 5 settled
wait_until 5 view_shows "$out/settle.png" $CLIENT || fail "Client Area capture is not the xterm's client ($out/view.png)"
note "Client Area gives the client"

# --- Rectangle: outside a capture the right button still belongs to the others ...
keys alt+o r
shot "$out/before-menu.png"
xdotool mousemove 300 600 click 3
menu_open() { shot "$out/menu.png"; ! cmp -s "$out/menu.png" "$out/before-menu.png"; }
wait_until 5 menu_open || fail "a right click on the desktop opened no openbox menu outside a capture"
cp "$out/menu.png" "$out/menu-open.png"
xdotool key Escape
# Gone: where the menu was, the screen is as before (elsewhere focus may have moved meanwhile,
# which changes how the xterm draws its cursor).
menu_gone() {
  shot "$out/menu.png"
  "$PY" - "$out/before-menu.png" "$out/menu-open.png" "$out/menu.png" <<'PYEOF'
import sys
from PIL import Image, ImageChops
# Near the click at 300,600, away from the xterm and from Pictavo's window.
area = (240, 300, 555, 768)
before, opened, now = (Image.open(p).convert("RGB").crop(area) for p in sys.argv[1:4])
box = ImageChops.difference(before, opened).getbbox()
sys.exit(0 if box and not ImageChops.difference(before.crop(box), now.crop(box)).getbbox() else 1)
PYEOF
}
wait_until 5 menu_gone || fail "the openbox menu did not close ($out/menu.png)"

# ... during a selection the drag is ours: the band shows, the picture is exactly the rectangle.
keys alt+k
wait_until 5 hidden || fail "the main window did not hide"
wait_until 5 settled
cp "$out/settle.png" "$out/before-drag.png"
xdotool mousemove 20 20 mousedown 3
xdotool mousemove 100 100
xdotool mousemove 200 150
band_shown() {
  shot "$out/during-drag.png"
  "$PY" - "$out/before-drag.png" "$out/during-drag.png" <<'PYEOF'
import sys
from PIL import Image
before, during = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
inv = lambda p: tuple(255 - c for c in p)
# Edges of 20,20 - 200,150, their corners aside (two edges meet there).
edge = [(x, 20) for x in range(21, 199)] + [(199, y) for y in range(21, 149)] + \
       [(x, 149) for x in range(21, 199)] + [(20, y) for y in range(21, 149)]
sys.exit(0 if all(during.getpixel(p) == inv(before.getpixel(p)) for p in edge) else 1)
PYEOF
}
wait_until 5 band_shown || fail "the rubber band from 20,20 to 200,150 is not on the screen ($out/during-drag.png)"
/usr/bin/convert "$out/during-drag.png" -crop 260x200+0+0 +repage "$out/capture-rubber-band.png"
xdotool mouseup 3
wait_until 10 visible || fail "the main window did not come back after the selection"
wait_until 5 view_shows "$out/before-drag.png" 20 20 180 130 || fail "the picture is not the dragged rectangle ($out/view.png)"
# Nothing else happened on the screen: no menu, no selection in the xterm.
xdotool windowactivate --sync "$xt" 2>/dev/null
wait_until 5 settled
"$PY" - "$out/before-drag.png" "$out/settle.png" <<'PYEOF' || fail "the drag changed the screen outside Pictavo ($out/settle.png)"
import sys
from PIL import Image, ImageChops
before, after = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
after.paste(before.crop((560, 400, 1010, 745)), (560, 400))  # the main window is back there
box = ImageChops.difference(before, after).getbbox()
sys.exit(f"changed inside {box}" if box else 0)
PYEOF
note "the right-button drag captures the rectangle and reaches no other program"

# --- The Size dialog, for the documentation
keys alt+o f
wait_until 5 has_window Size || fail "the Size dialog did not open"
wait_until 5 settled
/usr/bin/convert "$out/settle.png" -crop 450x345+560+400 +repage "$out/size-dialog.png"
xdotool key Escape
gone() { [ -z "$(window_id Size)" ]; }
wait_until 5 gone || fail "Esc did not close the Size dialog"

keys alt+F4
wait_until 5 hidden || fail "Pictavo did not end"
note "passed"
