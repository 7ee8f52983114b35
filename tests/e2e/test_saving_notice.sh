#!/usr/bin/env bash
# The Saving notice on a real X server under a window manager (openbox): while a long save runs
# (an RLE8 file of a photo-like screen, which must be quantised to 256 colours) Pictavo reads no
# events, so what the notice shows is what its creation painted. The test stops Pictavo as soon as
# the notice is on the screen, photographs it, and finds it painted: the dialog's white face with
# the lines of its text, not the picture that lay under it.
#   test_saving_notice.sh PICTAVO OUT_DIR PROGRAM_TESTS
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2/saving-notice
mkdir -p "$out"
rm -f "$out"/*.bmp
trap 'kill -CONT $pictavo_pid 2>/dev/null; kill $(jobs -p) 2>/dev/null' EXIT
start_openbox "$out/openbox.log"

# A photo-like desktop: smooth colour ramps with noise, far more than 256 colours.
"$PY" - "$out/photo.png" <<'PYEOF'
import random, sys
from PIL import Image
random.seed(7)
w, h = 1024, 768
img = Image.new("RGB", (w, h))
px = img.load()
for y in range(h):
    for x in range(w):
        n = random.randint(-24, 24)
        px[x, y] = (max(0, min(255, x * 255 // w + n)), max(0, min(255, y * 255 // h - n)),
                    max(0, min(255, (x + y) * 255 // (w + h) + n // 2)))
img.save(sys.argv[1])
PYEOF
# (display sets the root window's background and exits with 1 all the same.)
/usr/bin/display -window root "$out/photo.png"

start_pictavo "$pictavo" 300 200
# Desktop mode, Kapt!: the picture of the whole screen.
keys alt+o d
keys alt+k
wait_until 10 visible || fail "the capture did not end"
sleep 0.5

# Save as RLE8 (File Type..., RLE8 keeps 8 bits per pixel only).
keys ctrl+s
wait_until 10 has_window "Save DIB to" || fail "the Save dialog did not open"
dialog=$(window_id "Save DIB to")
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 30 "$out/shot.bmp"
xdotool key --delay 80 alt+i alt+e
notices() { xdotool search --onlyvisible --name '^Pictavo$' 2>/dev/null | grep -vx "$wid"; }
xdotool key Return
# The moment the notice is on the screen Pictavo is stopped, in the middle of its save.
end=$((SECONDS + 20))
notice=""
while [ -z "$notice" ]; do
  notice=$(notices | head -n 1)
  [ -f "$out/shot.bmp" ] && fail "the save ended with no Saving notice seen on the screen"
  [ $SECONDS -ge $end ] && fail "no Saving notice appeared"
done
kill -STOP "$pictavo_pid"
[ -f "$out/shot.bmp" ] && fail "the save ended before Pictavo could be stopped"
viewable() { xwininfo -id "$notice" | grep -q "IsViewable"; }
wait_until 5 viewable || fail "the notice was never mapped"
sleep 0.5  # the window manager and the server, not Pictavo, have the last word now
shot "$out/notice.png"
read -r nx ny nw nh < <(geometry "$notice")
note "notice $notice at $nx,$ny size ${nw}x$nh, photographed while Pictavo stands still"
"$PY" - "$out/notice.png" "$nx" "$ny" "$nw" "$nh" <<'PYEOF' || fail "the notice is not painted ($out/notice.png)"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
x, y, w, h = map(int, sys.argv[2:6])
# The client area: below the caption (20 pixels) inside the frame (4).
client = shot.crop((x + 4, y + 24, x + w - 4, y + h - 4))
pixels = list(client.getdata())
white = sum(p == (255, 255, 255) for p in pixels)
rows = [sum(client.getpixel((i, j)) == (0, 0, 0) for i in range(client.width))
        for j in range(client.height)]
text_rows = sum(r > 0 for r in rows)
print(f"{white} of {len(pixels)} white, {sum(rows)} black letter pixels on {text_rows} rows")
if white < len(pixels) // 2:
    sys.exit("the dialog's white face is missing")
if sum(rows) < 150 or text_rows < 12:
    sys.exit("no lines of text")
PYEOF
/usr/bin/convert "$out/notice.png" -crop "${nw}x$nh+$nx+$ny" +repage "$out/saving-notice-x11.png"
kill -CONT "$pictavo_pid"

# The save goes on and ends: the notice goes, the file is there.
gone() { [ -z "$(notices)" ]; }
wait_until 60 gone || fail "the notice stayed after the save"
wait_until 10 test -s "$out/shot.bmp" || fail "no file was written"
/usr/bin/python3 -c "from PIL import Image; im = Image.open('$out/shot.bmp'); assert im.size == (1024, 768), im.size; print(im.mode, im.info.get('compression'))" \
  || fail "the saved file is not the 1024x768 picture"

keys alt+F4
wait_until 5 hidden || fail "Pictavo did not end"
note "passed"
