# Shared helpers of the end-to-end tests: run on a private Xvfb (with_xvfb.sh), drive Pictavo with
# xdotool, look at the screen through xwd and Pillow.
set -u
PY=/usr/bin/python3

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

# wait_until SECONDS COMMAND...: retries the command until it succeeds.
wait_until() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

# The id of the visible window with exactly this title (the newest when several).
window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1; }
# has_window TITLE: succeeds once such a window is visible (for wait_until).
has_window() { [ -n "$(window_id "$1")" ]; }

# start_pictavo PICTAVO X Y: starts Pictavo in the background (its pid in $pictavo_pid), waits
# for its window and moves it to X,Y (its id in $wid).
start_pictavo() {
  "$1" &
  pictavo_pid=$!
  wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
  wid=$(window_id Pictavo)
  xdotool windowmove "$wid" "$2" "$3"
  pictavo_place="$2 $3"
  wait_until 5 at_place || fail "the main window did not move to $2,$3"
}

# at_place: the main window is where start_pictavo put it.
at_place() { [ "$(geometry "$wid" | cut -d' ' -f1-2)" = "$pictavo_place" ]; }

# keys KEY...: typed into Pictavo's main window ($wid).
keys() { xdotool windowfocus --sync "$wid" 2>/dev/null; xdotool key --delay 80 "$@"; }
visible() { has_window Pictavo; }
hidden() { ! visible; }

# shot FILE: the whole screen as PNG.
shot() { xwd -root -silent | /usr/bin/convert xwd:- "$1"; }

# settled_shot FILE: the whole screen as PNG once it has stopped changing (two dumps a quarter
# second apart are equal); on a loaded machine new windows may still be drawing.
settled_shot() {
  local before after end=$((SECONDS + 10))
  before=$(mktemp) after=$(mktemp)
  xwd -root -silent >"$before"
  while sleep 0.25; xwd -root -silent >"$after"; ! cmp -s "$before" "$after"; do
    [ $SECONDS -ge $end ] && { rm -f "$before" "$after"; fail "the screen keeps changing"; }
    mv "$after" "$before"
  done
  /usr/bin/convert xwd:"$after" "$1"
  rm -f "$before" "$after"
}

# geometry WID: prints "X Y W H".
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# ours: the processes of this program ($pictavo) on this display, the clipboard's keeper among them.
ours() {
  local p
  for p in $(pgrep -x "$(basename "$pictavo")"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$p"
  done
}
none_of_ours() { [ -z "$(ours)" ]; }

# same_image A B [X Y W H]: A equals B (or B's rectangle X Y W H), decoded by Pillow.
same_image() {
  "$PY" - "$@" <<'PYEOF'
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
if len(sys.argv) > 3:
    x, y, w, h = map(int, sys.argv[3:7])
    b = b.crop((x, y, x + w, y + h))
if a.size != b.size:
    sys.exit(f"size {a.size} != {b.size}")
box = ImageChops.difference(a, b).getbbox()
if box:
    sys.exit(f"pixels differ inside {box}")
PYEOF
}

# same_pixels SHOT X Y W H REFERENCE: the rectangle of the screenshot equals the reference image.
same_pixels() {
  "$PY" - "$@" <<'PYEOF'
import sys
from PIL import Image, ImageChops
shot, x, y, w, h, ref = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
a = Image.open(shot).convert("RGB").crop((x, y, x + w, y + h))
b = Image.open(ref).convert("RGB")
if a.size != b.size:
    sys.exit(f"size {a.size} != reference {b.size}")
diff = ImageChops.difference(a, b)
box = diff.getbbox()
if box:
    a.save(shot + ".crop.png")
    count = sum(1 for p in diff.getdata() if p != (0, 0, 0))
    sys.exit(f"{count} pixels differ inside {box}; crop saved as {shot}.crop.png")
PYEOF
}

# Starts openbox (its output in the given file) and returns once it manages windows: openbox
# starting up can miss a window's map request, so it is ready once it manages a probe (a new one
# each time, as a missed one stays unmanaged).
start_openbox() {
  command -v openbox >/dev/null || fail "openbox is not installed (apt-get install openbox)"
  openbox --sm-disable >"$1" 2>&1 &
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
  wait_until 10 wm_ready || fail "openbox did not start"
  managed() { xprop -id "$(window_id probe)" _NET_FRAME_EXTENTS | grep -q "="; }
  local attempt probe ready=0
  for attempt in $(seq 10); do
    xlogo -geometry 40x40+900+700 -title probe &
    probe=$!
    wait_until 1 managed && ready=1 || ready=0
    kill "$probe"; wait "$probe" 2>/dev/null
    [ "$ready" = 1 ] && break
  done
  [ "$ready" = 1 ] || fail "openbox manages no window"
}
