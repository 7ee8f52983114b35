#!/usr/bin/env bash
# Times one whole-screen grab of a 1920x1080 Xvfb through the library (bench/grab_once.cpp, built
# as grab_once) against `xwd -root -silent`, each as a whole process, in the same hyperfine run,
# and prints how many times faster ours is. Beside them runs bare_shm_grab, the least a program
# can do for the same grab: its time is what the X server and a process start cost on this
# machine, the floor under any grab_once.
#
#   bench_grab.sh [GRAB_ONCE [BARE_SHM_GRAB]]   (default: build/grab_once, build/bare_shm_grab)
set -u
here=$(cd "$(dirname "$0")" && pwd)
grab_once=${1:-$here/../build/grab_once}
bare=${2:-$here/../build/bare_shm_grab}
for tool in Xvfb xwd hyperfine xlogo xterm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench_grab.sh: $tool is not installed" >&2; exit 2; }
done
[ -x "$grab_once" ] || { echo "bench_grab.sh: no grab_once at $grab_once (build the grab_once target)" >&2; exit 2; }
[ -x "$bare" ] || { echo "bench_grab.sh: no bare_shm_grab at $bare (build the bare_shm_grab target)" >&2; exit 2; }

source "$(dirname "$0")/private_xvfb.sh"
start_private_xvfb bench_grab.sh 1920x1080

# Something on the screen besides the root window.
xterm -geometry 120x40+40+40 -e 'ls -lR /usr/share/doc | head -200; sleep 600' &
xlogo -geometry 400x400+1200+300 &
for _ in $(seq 1 50); do xwd -root -silent >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1

# Both write the whole screen's pixels; xwd adds a small header.
ours=$("$grab_once" | wc -c)
theirs=$(xwd -root -silent | wc -c)
echo "bytes written: grab_once $ours, xwd $theirs"
[ "$ours" -ge $((1920 * 1080 * 3)) ] || { echo "bench_grab.sh: grab_once wrote too little" >&2; exit 1; }

hyperfine --warmup 5 --runs 50 --export-json "$work/result.json" \
  --command-name "grab_once (GrabScreenRect)" "$grab_once > /dev/null" \
  --command-name "xwd -root" "xwd -root -silent > /dev/null" \
  --command-name "bare_shm_grab (floor)" "$bare > /dev/null"

/usr/bin/python3 - "$work/result.json" <<'PYEOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
ours, xwd, bare = results[0], results[1], results[2]
ms = lambda r: f"{r['mean'] * 1000:.2f} ms ± {r['stddev'] * 1000:.2f}"
print(f"grab_once: {ms(ours)}; xwd: {ms(xwd)}; bare_shm_grab: {ms(bare)}")
print(f"grab_once is {xwd['mean'] / ours['mean']:.2f}x as fast as xwd (target: 3x); "
      f"the bare grab, the most any program reaches here, is {xwd['mean'] / bare['mean']:.2f}x")
PYEOF
