#!/usr/bin/env bash
# Print through a real CUPS: a private cupsd (its own temporary config, spool and socket; the
# machine's /etc/cups is only read by cups-pdf for its own settings) with a cups-pdf queue as the
# default destination. Pictavo captures the desktop and prints it three times through its Print
# dialog: best fit, stretch to page, scale 2 x 3. Each time the PDF that cups-pdf writes must be
# named after the capture's description, and pdftoppm must show the captured desktop where that
# mode puts it on the A4 sheet (computed here independently from the picture's and page's sizes).
#   test_print.sh PICTAVO OUT_DIR [PROGRAM_TESTS]
#
# cups-pdf writes into the printing user's home (~/PDF, from its fixed /etc/cups/cups-pdf.conf),
# keeps its spool in /var/spool/cups-pdf and logs to /var/log/cups: this test removes what it made
# there (files, and folders that were not there before). The backend runs only as root (mode
# 0700), so the test needs root. cups-pdf makes the file name from the document's title and may
# append bytes of its own to it ("Entire_screen__nable.pdf"): the file must start with the
# description; the job's exact name is read from the scheduler's page log.
source "$(dirname "$0")/lib.sh"
pictavo=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d /tmp/pictavo-print.XXXXXX)
chmod 755 "$work"  # cupsd's filters run as the lp user and read the spool
cupsd_pid=""
home=$(getent passwd "$(id -un)" | cut -d: -f6)
pdf_dir="$home/PDF"
made_pdf_dir="" made_spool="" made_log=""
cups_pdf_log=/var/log/cups/cups-pdf-pictavo-pdf_log
cleanup() {
  # cupsd first, and wait until it has written its last words into $work.
  [ -n "$cupsd_pid" ] && { kill "$cupsd_pid" 2>/dev/null; wait "$cupsd_pid" 2>/dev/null; }
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  find "$pdf_dir" -maxdepth 1 -name 'Entire_screen*.pdf' -newer "$work/started" -delete 2>/dev/null
  [ -n "$made_pdf_dir" ] && rmdir "$pdf_dir" 2>/dev/null
  [ -n "$made_spool" ] && rmdir /var/spool/cups-pdf/SPOOL 2>/dev/null
  [ -n "$made_log" ] && rm -f "$cups_pdf_log"
  rm -rf "$work"
}
trap cleanup EXIT

# 77: CTest counts the test as skipped, not failed.
[ "$(id -u)" -eq 0 ] || { note "skipped: needs root, the cups-pdf backend runs only as root (CI runs it)"; exit 77; }
for tool in /usr/sbin/cupsd lpadmin lpstat pdftoppm pdfinfo /usr/lib/cups/backend/cups-pdf; do
  command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install cups printer-driver-cups-pdf poppler-utils)"
done
[ -d "$pdf_dir" ] || made_pdf_dir=1
[ -d /var/spool/cups-pdf/SPOOL ] || made_spool=1
[ -e "$cups_pdf_log" ] || made_log=1
touch "$work/started"

# --- the private scheduler
mkdir -p "$work/root/ppd" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/run" "$work/home"
socket="$work/run/cups.sock"
cat >"$work/root/cups-files.conf" <<CONF
ServerRoot $work/root
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
Printcap $work/printcap
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice No
Sandboxing Relaxed
CONF
cat >"$work/root/cupsd.conf" <<CONF
Listen $socket
LogLevel info
# cups-pdf's Ghostscript makes A4 pages (Debian's /etc/papersize); a queue that said Letter would
# have its pages rescaled on the way.
DefaultPaperSize A4
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
/usr/sbin/cupsd -f -c "$work/root/cupsd.conf" -s "$work/root/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$socket
# The printing user's own settings and choices must not pick another printer.
export HOME="$work/home"
unset PRINTER LPDEST
# lpstat -r exits 0 whether or not the scheduler answers: its words tell.
scheduler_running() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
wait_until 15 scheduler_running || fail "the private cupsd did not start: $(cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null)"
queue=pictavo-pdf
lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd 2>"$work/lpadmin.err" \
  || fail "lpadmin could not create the cups-pdf queue: $(cat "$work/lpadmin.err")"
lpadmin -d "$queue" || fail "lpadmin could not make $queue the default"
[ "$(lpstat -d)" = "system default destination: $queue" ] || fail "default is not $queue: $(lpstat -d)"
note "private cupsd on $socket, default queue $queue"

# --- the picture: a desktop with structure in every quarter
xsetroot -solid '#2050a0'
xlogo -geometry 300x220+40+30 -bg '#ffe080' -fg '#a02040' &
wait_until 10 has_window xlogo || fail "no xlogo window"
xlogo -geometry 200x300-60-40 -bg '#40c060' -fg '#000000' &
wait_until 10 bash -c '[ "$(xdotool search --onlyvisible --name "^xlogo$" | wc -l)" -ge 2 ]' || fail "no second xlogo"
settled_shot "$work/desktop.png"

"$pictavo" 2>"$work/pictavo.err" &
pictavo_pid=$!
wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
wid=$(window_id Pictavo)
keys alt+o d     # Options > Desktop
keys alt+k       # Kapt!
wait_until 10 has_window Pictavo || fail "Pictavo did not come back after the capture"
wid=$(window_id Pictavo)
# cups-pdf names the file after the job, "Entire screen" with the blank made safe.
landed() { find "$pdf_dir" -maxdepth 1 -name 'Entire_screen*.pdf' -newer "$work/started" -size +0 | head -n 1; }

# print TAG KEYS...: File > Print, the given keys in the dialog, Print; waits for the PDF.
print() {
  local tag=$1; shift
  keys alt+f p
  wait_until 10 bash -c "xdotool search --onlyvisible --name '^Pictavo\$' | wc -l | grep -qx 2" \
    || fail "$tag: the Print dialog did not open"
  # The dialog takes the focus itself, as a modal dialog does.
  [ $# -gt 0 ] && xdotool key --delay 80 "$@"
  xdotool key --delay 80 Return
  wait_until 90 bash -c "$(declare -f landed); pdf_dir='$pdf_dir' work='$work' landed | grep -q ." || {
    lpstat -W completed -o >&2; tail -20 "$work/log/error_log" >&2; cat "$work/pictavo.err" >&2
    fail "$tag: no PDF in $pdf_dir named after the capture"
  }
  local landed_file
  landed_file=$(landed)
  # cups-pdf writes the file in one go after Ghostscript has finished; let it close it.
  wait_until 10 pdfinfo "$landed_file" || fail "$tag: the PDF does not open"
  note "$tag: $landed_file"
  mv "$landed_file" "$work/$tag.pdf"
  cp "$work/$tag.pdf" "$out/print-$tag.pdf"
  pdftoppm -r 50 -singlefile "$work/$tag.pdf" "$work/$tag" || fail "$tag: pdftoppm failed"
  /usr/bin/convert "$work/$tag.ppm" "$out/print-$tag.png"
}

# on_page TAG MODE XF YF: the rendered page shows the desktop where MODE puts it.
on_page() {
  "$PY" - "$work/$1.ppm" "$work/desktop.png" "$2" "$3" "$4" <<'PYEOF'
import sys
from PIL import Image, ImageChops, ImageStat
page_file, desktop_file, mode, xf, yf = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
page = Image.open(page_file).convert("RGB")
desktop = Image.open(desktop_file).convert("RGB")
dpi, printer_dpi = 50, 300
# The sheet: A4 from cups-pdf's description (no margins), in printer dots.
W, H = 21000 * printer_dpi // 2540, 29700 * printer_dpi // 2540
w, h = desktop.size
src = (0, 0, w, h)
if mode == "bestfit":
    if w * H <= h * W: rh, rw = H, w * H // h
    else: rw, rh = W, h * W // w
    rect = ((W - rw) // 2, (H - rh) // 2, rw, rh)
elif mode == "stretch":
    rect = (0, 0, W, H)
else:  # scale: factor x the picture's screen size (96 pixels an inch); cut at the page
    fw, fh = w * xf * printer_dpi / 96, h * yf * printer_dpi / 96
    assert fw > W and fh > H, "this test expects a picture larger than the page"
    src = (0, 0, W * 96 / (xf * printer_dpi), H * 96 / (yf * printer_dpi))
    rect = (0, 0, W, H)
k = dpi / printer_dpi
box = tuple(round(v * k) for v in (rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]))
if abs(page.size[0] - round(W * k)) > 1 or abs(page.size[1] - round(H * k)) > 1:
    sys.exit(f"page is {page.size}, not A4 at {dpi} dpi")
# Inside: the desktop (or its visible part) scaled to the box, compared a pixel margin in.
inner = (box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2)
want = desktop.crop(tuple(round(v) for v in src)).resize((box[2] - box[0], box[3] - box[1]), Image.BILINEAR)
want = want.crop((2, 2, want.size[0] - 2, want.size[1] - 2))
got = page.crop(inner)
diff = ImageStat.Stat(ImageChops.difference(got, want)).mean
if max(diff) > 12:
    got.save(page_file + ".got.png"); want.save(page_file + ".want.png")
    sys.exit(f"{mode}: the page differs from the desktop by {diff} on average inside {box}")
# Outside: white paper.
for x, y in [(box[0] - 3, (box[1] + box[3]) // 2), (box[2] + 2, (box[1] + box[3]) // 2),
             ((box[0] + box[2]) // 2, box[1] - 3), ((box[0] + box[2]) // 2, box[3] + 2)]:
    if 0 <= x < page.size[0] and 0 <= y < page.size[1] and page.getpixel((x, y)) != (255, 255, 255):
        sys.exit(f"{mode}: {page.getpixel((x, y))} at {x},{y}, outside the picture, is not white")
print(f"{mode}: picture at {box}, mean difference {tuple(round(d, 1) for d in diff)}")
PYEOF
}

print bestfit
on_page bestfit bestfit 0 0 || fail "best fit is not where it belongs"
print stretch alt+p
on_page stretch stretch 0 0 || fail "stretch is not where it belongs"
print scale alt+l alt+x 2 alt+y 3
on_page scale scale 2 3 || fail "scale 2 x 3 is not where it belongs"
# The scheduler's record of the three jobs: each named exactly after the description.
wait_until 10 bash -c "[ \$(grep -c 'Entire screen' '$work/log/page_log') -ge 3 ]" \
  || fail "the page log does not show three jobs named 'Entire screen': $(cat "$work/log/page_log")"

# No printer at all: the program says so in words and carries on.
lpadmin -x "$queue" || fail "could not remove the queue"
others() { xdotool search --onlyvisible --name '^Pictavo$' | grep -vx "$wid"; }
keys alt+f p
wait_until 10 bash -c "$(declare -f others); wid=$wid others | grep -q ." || fail "no Print dialog"
dialog=$(others | tail -n 1)
xdotool key Return
wait_until 15 bash -c "$(declare -f others); wid=$wid others | grep -qvx $dialog" \
  || fail "no message after printing without a printer"
box=$(others | grep -vx "$dialog" | tail -n 1)
# box_drawn: most of the box's middle row shows its white face.
box_drawn() {
  shot "$work/box.png"
  "$PY" - "$work/box.png" $(geometry "$box") <<'PYEOF'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
x, y, w, h = map(int, sys.argv[2:6])
row = [shot.getpixel((i, y + h // 2)) for i in range(x + 4, x + w - 4)]
sys.exit(0 if sum(p == (255, 255, 255) for p in row) > len(row) // 2 else 1)
PYEOF
}
# The box's words, as the user sees them.
wait_until 10 box_drawn || fail "the message box is not drawn"
shot "$out/print-no-printer.png"
xdotool key Return
wait_until 10 bash -c "$(declare -f others); wid=$wid; ! others | grep -q ." || fail "the message stays"
grep -q "no default printer" "$work/pictavo.err" || fail "stderr does not name the reason: $(cat "$work/pictavo.err")"

keys alt+F4
wait "$pictavo_pid" || fail "Pictavo ended with $?"
note "passed"
