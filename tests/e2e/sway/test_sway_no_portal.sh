#!/usr/bin/env bash
# A Wayland session without a desktop portal (run by with_sway.sh --no-portal): the screen cannot
# be read, so a Desktop capture gives no black picture but a message box that says why, and the
# main window comes back.
#   test_sway_no_portal.sh PICTAVO OUT_DIR
source "$(dirname "$0")/lib_sway.sh"
pictavo=$1 out=$2/no-portal
mkdir -p "$out"
trap 'kill $(jobs -p) 2>/dev/null' EXIT
busctl --user list 2>/dev/null | grep -q portal && fail "a portal is on the bus"

start_pictavo "$pictavo" 300 200
read -r _ _ main_w main_h < <(sway_rect name=Pictavo)
keys alt+o d
keys alt+k
# The message box: another window titled Pictavo, smaller than the main window, which is hidden.
message_box() {
  local r
  r=$(sway_rect name=Pictavo) || return 1
  [ "$(echo "$r" | cut -d' ' -f3-4)" != "$main_w $main_h" ]
}
wait_until 30 message_box || fail "no message box after a capture that could not read the screen"
settled_shot "$out/message-box.png"
read -r bx by bw bh < <(sway_rect name=Pictavo)
# The box shows text: dark and light pixels inside it, not one flat colour.
"$PY" - "$out/message-box.png" "$bx" "$by" "$bw" "$bh" <<'PYEOF' || fail "the message box is empty ($out/message-box.png)"
import sys
from PIL import Image
x, y, w, h = map(int, sys.argv[2:6])
box = Image.open(sys.argv[1]).convert("L").crop((x, y, x + w, y + h))
lo, hi = box.getextrema()
sys.exit(0 if lo < 64 and hi > 192 else 1)
PYEOF
main_wid=$wid
wid=$(window_id Pictavo)   # the box: the main window is hidden
keys Return
wid=$main_wid
main_back() { xwininfo -id "$main_wid" | grep -q IsViewable; }
wait_until 10 main_back || fail "the main window did not come back after the message"
keys alt+F4
wait "$pictavo_pid" || fail "Pictavo ended with $?"
note "passed"
