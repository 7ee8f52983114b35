# Helpers of the tests in a headless sway session (tests/e2e/with_sway.sh): the screen as grim
# reads it from the compositor, sway's own view of the windows, the pointer through sway's seat.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# shot FILE: the whole output as the compositor shows it.
shot() { grim "$1"; }

# settled_shot FILE: the output once two shots a moment apart agree (clients still drawing).
settled_shot() {
  local again end=$((SECONDS + 10))
  again=$(mktemp --suffix=.png)
  shot "$1"
  while sleep 0.3; shot "$again"; ! same_image "$1" "$again" 2>/dev/null; do
    [ $SECONDS -ge $end ] && { rm -f "$again"; fail "the screen keeps changing"; }
    mv "$again" "$1"
  done
  rm -f "$again"
}

# sway_rect CRITERIA [window]: "X Y W H" of the first window sway's tree matches (a field=value
# pair: app_id=foot, name=Pictavo): the whole window with sway's title bar and borders (its rect
# and its title bar, deco_rect, measured from the enclosing node); with "window", its content.
sway_rect() {
  swaymsg -t get_tree | "$PY" -c '
import json, sys
key, value = sys.argv[1].split("=", 1)
inner = len(sys.argv) > 2
def walk(n, parent):
    if n.get(key) == value and n.get("pid"):
        r, w, d = n["rect"], n["window_rect"], n["deco_rect"]
        if inner:
            box = (r["x"] + w["x"], r["y"] + w["y"], r["x"] + w["x"] + w["width"], r["y"] + w["y"] + w["height"])
        else:
            box = (r["x"], r["y"], r["x"] + r["width"], r["y"] + r["height"])
            if d["width"] and d["height"]:
                dx, dy = parent["x"] + d["x"], parent["y"] + d["y"]
                box = (min(box[0], dx), min(box[1], dy), max(box[2], dx + d["width"]), max(box[3], dy + d["height"]))
        print(box[0], box[1], box[2] - box[0], box[3] - box[1])
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c, n["rect"])
walk(json.load(sys.stdin), {"x": 0, "y": 0})
sys.exit(1)' "$@"
}
has_sway_window() { sway_rect "$1" >/dev/null; }

# place CRITERIA X Y: moves the (floating) window there.
place() { swaymsg "[$1] move position $2 $3" >/dev/null; }

# The pointer: headless sway has no input devices, its seat is moved and pressed directly.
pointer_to() { swaymsg seat - cursor set "$1" "$2" >/dev/null; }
click() {
  pointer_to "$1" "$2"
  swaymsg seat - cursor press "${3:-button1}" >/dev/null
  swaymsg seat - cursor release "${3:-button1}" >/dev/null
}

# wayland_paste TYPE FILE: what a native Wayland program pastes in that format.
wayland_paste() { timeout 5 wl-paste --no-newline --type "$1" >"$2"; }

# start_pictavo PICTAVO X Y: starts Pictavo (its pid in $pictavo_pid), waits for its window (its
# X id in $wid) and has sway place it at X,Y.
start_pictavo() {
  "$1" &
  pictavo_pid=$!
  wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
  wid=$(window_id Pictavo)
  pictavo_place="$2 $3"
  placed() { place 'title="^Pictavo$"' ${pictavo_place}; [ "$(sway_rect name=Pictavo | cut -d' ' -f1-2)" = "$pictavo_place" ]; }
  wait_until 5 placed || fail "sway did not put Pictavo at $2,$3"
}

# placement: Pictavo's window as sway shows it ("X Y W H" of its frame, floating or tiled) and as
# X has it (xwininfo's position and size of the window itself).
placement() {
  local kind x_geometry
  kind=$(swaymsg -t get_tree | "$PY" -c '
import json, sys
def walk(n):
    if n.get("name") == "Pictavo" and n.get("pid"):
        print("floating" if n["type"] == "floating_con" else "tiled"); sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin)); sys.exit(1)') || return 1
  x_geometry=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                           /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
  echo "$(sway_rect name=Pictavo) $kind, X: $x_geometry"
}

# placed_as PLACEMENT: Pictavo's window is back as it was (for wait_until after a capture).
placed_as() { [ "$(placement)" = "$1" ]; }

# start_terminals FOOT_Y: an xterm ("xt", at 40,40) and foot ("ft", at 200,FOOT_Y), each printing a
# line. Both hide their text cursor and ignore Ctrl+C: a Copy typed while Pictavo is still hidden
# goes to the focused terminal. foot's log goes to $out.
start_terminals() {
  local hide_cursor='trap "" INT; printf "\033[?25l"'
  xterm -geometry 40x8+0+0 -title xt -e sh -c "$hide_cursor; echo an X terminal; exec sleep 600" &
  foot --title ft --app-id ft -W 40x8 sh -c "$hide_cursor; echo a Wayland terminal; exec sleep 600" \
    >"$out/foot.log" 2>&1 &
  wait_until 10 has_sway_window name=xt || fail "no xterm"
  wait_until 10 has_sway_window app_id=ft || fail "no foot"
  place 'title="^xt$"' 40 40
  place 'app_id="^ft$"' 200 "$1"
}
