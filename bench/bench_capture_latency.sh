#!/usr/bin/env bash
# Times a Desktop capture as the user sees it: from pressing Kapt! (Alt+K) until Pictavo's main
# window is mapped again with the picture, on a private 1920x1080 Xvfb with openbox, an xterm and
# an xlogo, Pictavo's window partly over the xterm (so that the xterm has to repaint what it
# uncovers). The key goes through xdotool, whose own start is counted too; the window's return is
# seen as the MapNotify that xev reports. Prints each run and the median.
#
#   bench_capture_latency.sh [PICTAVO [RUNS]]   (default: build/pictavo under the source root, 15)
set -u
here=$(cd "$(dirname "$0")" && pwd)
pictavo=$(realpath "${1:-$here/../build/pictavo}")
runs=${2:-15}
for tool in Xvfb openbox xterm xlogo xdotool xev stdbuf /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench_capture_latency.sh: $tool is not installed" >&2; exit 2; }
done
[ -x "$pictavo" ] || { echo "bench_capture_latency.sh: no pictavo at $pictavo (build the pictavo target)" >&2; exit 2; }

source "$(dirname "$0")/private_xvfb.sh"
start_private_xvfb bench_capture_latency.sh 1920x1080
# Pictavo keeps its settings under HOME; a private one starts from the defaults.
export HOME="$work/home"
mkdir -p "$HOME"

openbox >/dev/null 2>&1 &
xterm -geometry 120x40+40+40 -e 'ls -lR /usr/share/doc | head -200; sleep 600' &
xlogo -geometry 400x400+1200+300 &
sleep 2
(cd "$work" && exec "$pictavo" 2>>"$work/pictavo.log") &
for _ in $(seq 1 100); do wid=$(xdotool search --onlyvisible --name '^Pictavo$' 2>/dev/null | tail -n 1); [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { echo "bench_capture_latency.sh: Pictavo's window did not appear" >&2; exit 1; }
xdotool windowmove "$wid" 600 420
sleep 1
xdotool windowactivate --sync "$wid"
sleep 0.5
xdotool key --delay 150 alt+o d   # Desktop
sleep 1

/usr/bin/python3 - "$wid" "$runs" <<'PYEOF'
import os, select, statistics, subprocess, sys, time
wid, runs = sys.argv[1], int(sys.argv[2])
xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", wid, "-event", "structure"], stdout=subprocess.PIPE)
# Lines are cut from the raw pipe here: a buffered readline can take in two events at once and
# leave the second in its buffer, where select() never sees it (the run then waited in vain for a
# MapNotify that had long come).
pending = b""
def next_event(kind, limit):
    global pending
    end = time.monotonic() + limit
    while True:
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            text = line.decode(errors="replace")
            if os.environ.get("LATENCY_DEBUG"): print("  xev:", text.strip()[:90])
            if text.startswith(kind):
                return time.monotonic()
        left = end - time.monotonic()
        if left <= 0:
            return None
        ready, _, _ = select.select([xev.stdout], [], [], left)
        if ready:
            chunk = os.read(xev.stdout.fileno(), 1 << 16)
            if not chunk:
                return None
            pending += chunk
time.sleep(0.5)
times, lost = [], 0
while len(times) < runs:
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False)
    time.sleep(0.5)  # a quiet desktop
    start = time.monotonic()
    subprocess.run(["xdotool", "key", "alt+k"], check=True)
    if next_event("UnmapNotify", 3) is None:  # the key went astray (focus still moving): again
        lost += 1
        if lost > runs:
            sys.exit("bench_capture_latency.sh: Kapt! does not hide the main window")
        continue
    if (shown := next_event("MapNotify", 10)) is None:
        sys.exit("bench_capture_latency.sh: the main window did not come back")
    times.append((shown - start) * 1000)
    print(f"run {len(times)}: {times[-1]:.0f} ms")
    time.sleep(0.5)
xev.kill()
print(f"capture latency (Kapt! to the main window shown again): median {statistics.median(times):.0f} ms, "
      f"least {min(times):.0f} ms, most {max(times):.0f} ms over {runs} runs (target: at most 100 ms)")
PYEOF
