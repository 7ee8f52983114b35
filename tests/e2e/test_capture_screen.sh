#!/usr/bin/env bash
# Desktop captures on a real X server, with other programs (xlogo, xterm) on the screen: the
# picture equals what `xwd -root` reads, the cursor is drawn in only when asked, and with the delay
# on, a change made while Pictavo waits is in the picture. The picture is read back from the main
# window, whose view shows it 1:1 from its client area's top-left corner at 100 %.
#   test_capture_screen.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2/capture-screen
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT

# The part of the picture compared: it fits the main window's client area beside its scroll bars.
AREA="0 0 400 250"

xlogo -geometry 180x180+0+0 &
xterm -geometry 40x10+190+20 -title capterm -e sh -c 'echo Pictavo capture test; ls /; exec sleep 600' &
wait_until 10 has_window capterm || fail "no xterm"
wait_until 10 has_window xlogo || fail "no xlogo"
logo=$(window_id xlogo)

# The other programs have drawn themselves when two screenshots a moment apart agree and the
# xterm shows its text.
shot "$out/settle.png"
settled() {
  cp "$out/settle.png" "$out/settle-before.png"
  sleep 0.3
  shot "$out/settle.png"
  cmp -s "$out/settle.png" "$out/settle-before.png" &&
    "$PY" -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert("L").crop((190, 20, 430, 150)); sys.exit(0 if im.getextrema()[0] < 128 < im.getextrema()[1] else 1)' "$out/settle.png"
}
wait_until 10 settled || fail "the other programs did not settle"

start_pictavo "$pictavo" 560 400

# view_shows REFERENCE.png X Y W H [SKIP_X SKIP_Y SKIP_W SKIP_H]: the main window's view shows
# that part of the reference picture at its client area's top-left corner, except inside the
# skipped rectangle (in picture coordinates). The client area's place inside the window is
# searched (the frame, caption and menu bar lie above and left of it).
view_shows() {
  shot "$out/view.png"
  "$PY" - "$out/view.png" "$(geometry "$wid")" "$@" <<'PYEOF'
import sys
from PIL import Image
view, place, ref = sys.argv[1], sys.argv[2].split(), sys.argv[3]
x, y, w, h = map(int, sys.argv[4:8])
skip = list(map(int, sys.argv[8:12])) or None
wx, wy = int(place[0]), int(place[1])
shot = Image.open(view).convert("RGB")
want = Image.open(ref).convert("RGB").crop((x, y, x + w, y + h))
for dy in range(0, 64):
    for dx in range(0, 16):
        got = shot.crop((wx + dx, wy + dy, wx + dx + w, wy + dy + h))
        if skip:
            box = (skip[0] - x, skip[1] - y, skip[0] - x + skip[2], skip[1] - y + skip[3])
            got.paste(want.crop(box), box[:2])
        if got.tobytes() == want.tobytes():
            print(f"picture found at client offset {dx},{dy}")
            sys.exit(0)
sys.exit("the view does not show the expected picture")
PYEOF
}

# --- Desktop: the picture is the screen as xwd reads it
shot "$out/before.png"
keys alt+o d
keys alt+k
wait_until 10 view_shows "$out/before.png" $AREA || fail "the Desktop picture differs from xwd's screen ($out/view.png)"
# Maximised, the view shows nearly all of the picture.
keys alt+space x
maximised() { [ "$(geometry "$wid" | cut -d' ' -f1-2)" = "-4 -4" ]; }
wait_until 5 maximised || fail "the main window did not maximise"
# Where the main window was, the picture shows what it hid, which the screenshot lacks.
wait_until 5 view_shows "$out/before.png" 0 0 1000 700 560 400 450 345 || fail "the Desktop picture differs from xwd's screen ($out/view.png)"
keys alt+space r
wait_until 5 at_place || fail "the main window did not come back to 560,400"
note "Desktop capture equals xwd -root"

# --- Capture Cursor: the pointer's image is drawn at the pointer, and nowhere else
xdotool mousemove 100 100
shot "$out/before-cursor.png"
keys alt+o Down Down Down Down Down Down Return   # Capture Cursor
keys alt+k
cursor_drawn() {
  view_shows "$out/before-cursor.png" $AREA >/dev/null && return 1   # not yet, or no cursor
  shot "$out/view-cursor.png"
  "$PY" - "$out/view-cursor.png" "$(geometry "$wid")" "$out/before-cursor.png" <<'PYEOF'
import sys
from PIL import Image, ImageChops
view, place, ref = sys.argv[1], sys.argv[2].split(), sys.argv[3]
wx, wy = int(place[0]), int(place[1])
shot = Image.open(view).convert("RGB")
before = Image.open(ref).convert("RGB").crop((0, 0, 400, 250))
# The client area's place: the offset where everything away from the pointer matches.
mask = Image.new("1", (400, 250), 1)
mask.paste(0, (100 - 40, 100 - 40, 100 + 40, 100 + 40))
for dy in range(0, 64):
    for dx in range(0, 16):
        got = shot.crop((wx + dx, wy + dy, wx + dx + 400, wy + dy + 250))
        diff = ImageChops.difference(got, before).convert("L").point(lambda v: 255 if v else 0)
        box = diff.getbbox()
        if box is None:
            continue
        outside = Image.composite(diff, Image.new("L", diff.size, 0), mask.convert("L")).getbbox()
        if outside is None:
            print(f"cursor drawn inside {box}")
            sys.exit(0)
sys.exit("no picture that differs from the screen only around the pointer")
PYEOF
}
wait_until 10 cursor_drawn || fail "the cursor is not in the picture, or not only there ($out/view-cursor.png)"
keys alt+o Down Down Down Down Down Down Return   # Capture Cursor off again
note "the cursor is drawn in when asked"

# --- The delay: the screen changes while Pictavo waits; the picture shows the change. Four
# seconds, set in the Timer dialog, leave time to move xlogo even on a busy machine.
keys alt+o Down Down Down Down Down Down Down Down Return   # Set Timer...
wait_until 5 has_window Timer || fail "the Timer dialog did not open"
xdotool key --delay 80 4 Return
timer_gone() { [ -z "$(window_id Timer)" ]; }
wait_until 5 timer_gone || fail "the Timer dialog did not close"
keys alt+o Down Down Down Down Down Down Down Return   # Enable Timer
keys alt+k
wait_until 5 hidden || fail "the main window did not hide for the delayed capture"
xdotool windowmove "$logo" 40 60
moved() { [ "$(geometry "$logo" | cut -d' ' -f1-2)" = "40 60" ]; }
wait_until 2 moved || fail "xlogo did not move"
shot "$out/during-delay.png"
hidden || fail "the capture came before the delay had passed"
wait_until 10 visible || fail "the main window did not come back after the delay"
wait_until 5 view_shows "$out/during-delay.png" $AREA || fail "the delayed picture is not the screen at the tick ($out/view.png)"
note "the delay lets the screen change first"

keys alt+F4
wait_until 5 hidden || fail "Pictavo did not end"
note "passed"
