#!/usr/bin/env bash
# The installed program on a private X server (run through tests/e2e/with_xvfb.sh): `pictavo` as
# found on PATH starts, F1 opens the help window with the installed help file, and SIGTERM ends
# it with exit status 0.
#   installed_help.sh OUT_DIR
source "$(dirname "$0")/../e2e/lib.sh"
out=$1
mkdir -p "$out"
home=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT

program=$(command -v pictavo) || fail "pictavo is not on PATH"
[ "$program" = /usr/bin/pictavo ] || fail "pictavo on PATH is $program, not the installed /usr/bin/pictavo"
[ ! -e /usr/bin/PICTAVO.HLP ] || fail "a help file beside the program would hide where the package puts it"
note "installed program: $program"

openbox >/dev/null 2>&1 &
wait_until 10 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"

# The user's settings stay out: a home and runtime folder of this test's own.
HOME=$home XDG_RUNTIME_DIR=$home pictavo &
pictavo_pid=$!
wait_until 10 has_window Pictavo || fail "no window titled Pictavo"
wid=$(window_id Pictavo)
keys F1
wait_until 10 has_window "Help - PICTAVO.HLP" || { shot "$out/installed-no-help.png"; fail "F1 opened no window titled \"Help - PICTAVO.HLP\""; }
help=$(window_id "Help - PICTAVO.HLP")
xwininfo -id "$help" | grep -q "Map State: IsViewable" || fail "the help window is not viewable"
note "help window $help: $(xwininfo -id "$help" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"
settled_shot "$out/installed-help.png"

# The help window shows text: more than a handful of dark pixels inside it.
read -r hx hy hw hh < <(geometry "$help")
dark=$("$PY" - "$out/installed-help.png" "$hx" "$hy" "$hw" "$hh" <<'PYEOF'
import sys
from PIL import Image
shot, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
box = Image.open(shot).convert("L").crop((x, y + 40, x + w, y + h))
print(sum(1 for p in box.getdata() if p < 64))
PYEOF
)
[ "$dark" -gt 500 ] || fail "the help window shows almost nothing ($dark dark pixels)"
note "help text shown ($dark dark pixels), screenshot $out/installed-help.png"

kill -TERM "$pictavo_pid"
wait "$pictavo_pid"
status=$?
[ "$status" -eq 0 ] || fail "pictavo ended with status $status after SIGTERM"
echo "PASS: the installed pictavo finds its help"
