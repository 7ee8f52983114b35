#!/usr/bin/env bash
# A 7680x4320 desktop, as a user meets it: on a private Xvfb of that size with openbox, an xterm
# and an xlogo, Pictavo captures the Desktop, shows the picture at 400 % and scrolls it with the
# mouse wheel, saves it as 24-bit and as RLE8, and copies it. For each step it prints the time
# until Pictavo was done (its last CPU use) and the CPU time it took, and at the end the peak
# memory (VmHWM), which must stay within four times the picture's size (its pixels as held in
# memory, 4 bytes each).
#
#   bench_big_screen.sh [PICTAVO]   (default: build/pictavo under the source root)
set -u
here=$(cd "$(dirname "$0")" && pwd)
pictavo=$(realpath "${1:-$here/../build/pictavo}")
for tool in Xvfb openbox xterm xlogo xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench_big_screen.sh: $tool is not installed" >&2; exit 2; }
done
[ -x "$pictavo" ] || { echo "bench_big_screen.sh: no pictavo at $pictavo (build the pictavo target)" >&2; exit 2; }
width=7680 height=4320

source "$(dirname "$0")/private_xvfb.sh"
start_private_xvfb bench_big_screen.sh ${width}x${height}
export HOME="$work/home"  # Pictavo's settings: the defaults
mkdir -p "$HOME"

openbox >/dev/null 2>&1 &
xterm -geometry 160x50+200+200 -e 'ls -lR /usr/share/doc | head -400; sleep 600' &
xlogo -geometry 1200x1200+5000+1500 &
sleep 2
(cd "$work" && exec "$pictavo" 2>>"$work/pictavo.log") &
pictavo_pid=$!
for _ in $(seq 1 100); do wid=$(xdotool search --onlyvisible --name '^Pictavo$' 2>/dev/null | tail -n 1); [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { echo "bench_big_screen.sh: Pictavo's window did not appear" >&2; exit 1; }
xdotool windowmove "$wid" 600 420 windowsize "$wid" 1600 1000
sleep 1
xdotool windowactivate --sync "$wid"
sleep 0.5
xdotool key --delay 150 alt+o d   # Desktop
sleep 1

/usr/bin/python3 - "$wid" "$pictavo_pid" "$work" "$width" "$height" <<'PYEOF'
import os, subprocess, sys, time
wid, pid, work, width, height = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5])

def cpu_ms():
    with open(f"/proc/{pid}/schedstat") as f:  # time on a CPU in nanoseconds
        return int(f.read().split()[0]) / 1e6

def status(key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024
    return 0

def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stderr=subprocess.DEVNULL)

def window(name):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], capture_output=True, text=True)
    ids = out.stdout.split()
    return ids[-1] if ids else None

def step(name, act, done=lambda: True, prepare=lambda: None, limit=120):
    """Runs `prepare` untimed, then `act`, and waits until `done` holds and Pictavo has used no CPU
    for a while; the time is up to Pictavo's last CPU use."""
    quiet = 0.4
    prepare()
    time.sleep(quiet)
    start, cpu0 = time.monotonic(), cpu_ms()
    act()
    last_busy, cpu_seen = start, cpu0
    while time.monotonic() - start < limit:
        time.sleep(0.02)
        now, cpu = time.monotonic(), cpu_ms()
        if cpu - cpu_seen > 1:  # more than a millisecond: busy (an idle event loop costs less)
            cpu_seen, last_busy = cpu, now
        if done() and now - last_busy >= quiet:
            print(f"{name:<28} {(last_busy - start) * 1000:8.0f} ms  CPU {cpu - cpu0:7.0f} ms  "
                  f"memory now {status('VmRSS') / 2**20:6.0f} MiB", flush=True)
            return
    sys.exit(f"bench_big_screen.sh: {name} did not finish within {limit} s")

def open_save_dialog(path, format_keys):
    def prepare():
        xdotool("windowactivate", "--sync", wid)
        xdotool("key", "ctrl+s")
        for _ in range(200):
            dialog = window("Save DIB to")
            if dialog: break
            time.sleep(0.05)
        else:
            sys.exit("bench_big_screen.sh: the Save dialog did not open")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("type", "--delay", "10", path)
        xdotool("key", "--delay", "80", "alt+i", *format_keys)
    return prepare

def activated(*keys):
    return lambda: (xdotool("windowactivate", "--sync", wid), keys and xdotool("key", "--delay", "80", *keys))

print(f"{width}x{height} desktop; the picture holds {width * height * 4 / 2**20:.0f} MiB of pixels")
step("capture (Desktop, Kapt!)", lambda: xdotool("key", "alt+k"), lambda: window("Pictavo") is not None)
step("zoom to 400 %", lambda: xdotool("key", "4"), prepare=activated("alt+v", "z"))
step("scroll (20 wheel notches)", lambda: xdotool("click", "--repeat", "20", "--delay", "10", "5"),
     prepare=lambda: xdotool("mousemove", "--window", wid, "800", "500"))
step("zoom back to 100 %", lambda: xdotool("key", "1"), prepare=activated("alt+v", "z"))
out24, out8 = f"{work}/big24.bmp", f"{work}/big8.bmp"
step("save 24-bit", lambda: xdotool("key", "Return"), lambda: os.path.exists(out24) and window("Save DIB to") is None,
     prepare=open_save_dialog(out24, ["alt+g", "alt+2"]))
step("save RLE8", lambda: xdotool("key", "Return"), lambda: os.path.exists(out8) and window("Save DIB to") is None,
     prepare=open_save_dialog(out8, ["alt+e"]))
step("copy", lambda: xdotool("key", "ctrl+c"), prepare=activated())

picture = width * height * 4
peak = status("VmHWM")
for path in (out24, out8):
    print(f"{os.path.basename(path)}: {os.path.getsize(path)} bytes")
print(f"peak memory (VmHWM) {peak / 2**20:.0f} MiB = {peak / picture:.2f} x the picture (at most 4)")
sys.exit(0 if peak <= 4 * picture else 1)
PYEOF
