#!/usr/bin/env bash
# The main window on a real X server: its size and title, its menus by mouse and keyboard, the
# same pixels as on the virtual desktop, Alt+F4, and the single-instance rule.
#   test_main_window.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2 program_tests=$3
mkdir -p "$out"
refs=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$refs"' EXIT

# The virtual desktop's pictures of the same window, for comparison.
PICTAVO_WINDOW_SHOTS="$refs" "$program_tests" --gtest_filter='PictavoTest.ScreenshotsOfTheMenus' >/dev/null \
  || fail "could not make the virtual desktop's reference pictures"

"$pictavo" --arguments are ignored &
first=$!
wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
wid=$(window_id Pictavo)
read -r x y w h < <(geometry "$wid")
note "main window $wid at $x,$y size ${w}x$h"
[ "$w" = 450 ] && [ "$h" = 345 ] || fail "size ${w}x$h, expected 450x345"

shot "$out/main-x11.png"
same_pixels "$out/main-x11.png" "$x" "$y" 450 345 "$refs/main-window.png" || fail "main window differs from the virtual desktop"

# File by mouse.
xdotool mousemove $((x + 20)) $((y + 32)) click 1
sleep 0.3
shot "$out/main-file-menu-x11.png"
same_pixels "$out/main-file-menu-x11.png" "$x" "$y" 450 345 "$refs/main-window-file-menu.png" \
  || fail "the File menu differs from the virtual desktop"
xdotool key Escape Escape
sleep 0.2

# Options by keyboard: Alt+O.
xdotool key alt+o
sleep 0.3
shot "$out/main-options-menu-x11.png"
same_pixels "$out/main-options-menu-x11.png" "$x" "$y" 450 345 "$refs/main-window-options-menu.png" \
  || fail "the Options menu differs from the virtual desktop"
xdotool key Escape Escape
sleep 0.2

# A quick click on Kapt! (xdotool's press and release come back to back) starts the capture as a
# held one does: the window hides for the picker, and a click on the desktop captures the screen.
kapt=$("$PY" - "$out/main-x11.png" "$x" "$y" <<'PYEOF'
import sys
from PIL import Image
shot, x, y = Image.open(sys.argv[1]).convert("RGB"), int(sys.argv[2]), int(sys.argv[3])
row = range(y + 25, y + 41)  # the menu bar's text, under the caption
dark = [any(sum(shot.getpixel((x + i, j))) < 200 for j in row) for i in range(4, 446)]
words, start = [], None
for i, d in enumerate(dark + [False] * 8):
    if d and start is None:
        start = i
    if start is not None and not any(dark[i:i + 6]):
        words.append((start, i))
        start = None
print(x + 4 + (words[3][0] + words[3][1]) // 2 if len(words) == 5 else "")
PYEOF
)
[ -n "$kapt" ] || fail "the menu bar's five items were not found in $out/main-x11.png"
xdotool mousemove "$kapt" $((y + 33)) click 1
wait_until 5 hidden || fail "a quick click on Kapt! started no capture"
xdotool mousemove 1000 740 click 1
wait_until 10 visible || fail "the capture did not end"
note "a quick click on Kapt! captures"

# A second copy says so and ends with 0; the first keeps running.
"$pictavo" &
second=$!
wait_until 10 bash -c "[ \$(xdotool search --onlyvisible --name '^Pictavo\$' | wc -l) -ge 2 ]" \
  || fail "the second copy showed no message box"
shot "$out/second-copy-x11.png"
box=$(window_id Pictavo)
xdotool windowfocus --sync "$box" key Return 2>/dev/null || xdotool key Return
wait "$second"
code=$?
[ "$code" = 0 ] || fail "the second copy ended with $code"
kill -0 "$first" 2>/dev/null || fail "the first copy died"

# Alt+F4 ends it with 0.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key alt+F4
wait "$first"
code=$?
[ "$code" = 0 ] || fail "Alt+F4 ended Pictavo with $code"
note "passed"
