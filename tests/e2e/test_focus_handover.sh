#!/usr/bin/env bash
# A dialog that had the X focus closes and an owner-less message box opens at once (printing with
# no print system behind it): the focus reports of the closing dialog, the main window and the box
# must settle on the box, which is painted and answers its keys; the program stays responsive.
# (Reacting to each report by setting the focus again once passed it between two windows for ever.)
#   test_focus_handover.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2/focus-handover
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
export CUPS_SERVER=/nonexistent/cups.sock   # printing fails at once, with a message box

start_pictavo "$pictavo" 100 100
keys alt+o d alt+k
wait_until 10 visible || fail "Pictavo did not come back after the capture"
keys alt+f p
count() { xdotool search --onlyvisible --name '^Pictavo$' 2>/dev/null | wc -l; }
two() { [ "$(count)" -ge 2 ]; }
wait_until 5 two || fail "the Print dialog did not open"
dialog=$(xdotool search --onlyvisible --name '^Pictavo$' | grep -v "^$wid\$" | tail -n 1)
xdotool windowfocus --sync "$dialog"
xdotool key Return
sleep 1
wait_until 5 two || fail "no message box after the failed print"
box=$(xdotool search --onlyvisible --name '^Pictavo$' | grep -v "^$wid\$" | tail -n 1)
read -r bx by bw bh < <(geometry "$box")
painted() {
  shot "$out/box.png"
  "$PY" - "$out/box.png" "$bx" "$by" "$bw" "$bh" <<'PYEOF'
import sys
from PIL import Image
shot, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
area = Image.open(shot).convert("RGB").crop((x, y + 24, x + w, y + h))
white = sum(1 for p in area.getdata() if p == (255, 255, 255))
sys.exit(0 if white > area.width * area.height // 3 else 1)
PYEOF
}
wait_until 5 painted || fail "the message box is not painted ($out/box.png)"
cpu=$(ps -o pcpu= -p "$pictavo_pid" | tr -d ' ')
note "message box painted; Pictavo at ${cpu}% CPU"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
one() { [ "$(count)" -eq 1 ]; }
wait_until 5 one || fail "Enter did not close the message box"
keys alt+F4
gone() { ! kill -0 "$pictavo_pid" 2>/dev/null; }
wait_until 5 gone || fail "Pictavo did not end after Alt+F4"
wait "$pictavo_pid" || fail "Pictavo ended with $?"
