#!/usr/bin/env bash
# Runs the unit and program tests of a build again on a machine set up the way a desktop user's
# is, to show that they depend on none of it:
#   - a CUPS scheduler with a default printer, reached the way a user's is: CUPS_SERVER, PRINTER
#     and LPDEST name it, and ~/.cups/lpoptions in HOME makes it the default;
#   - DISPLAY set to a live X server;
#   - a German and a Turkish locale (decimal comma; the dotless i that breaks case-insensitive
#     matching done with the locale's toupper);
#   - once as an ordinary user (pictavo-ci, made if missing).
# The tests pass only if they never reach the scheduler or the X server: both record every client,
# and any request from a test fails the check.
#
#   hermetic-check.sh [BUILD_DIR]     (default: build; needs root: it starts cupsd and switches user)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
user=pictavo-ci

fail() { echo "hermetic-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (it starts a cupsd and runs the tests as $user)"
for tool in /usr/sbin/cupsd lpadmin lpstat Xvfb xdpyinfo localedef runuser useradd; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
for binary in unit_tests program_tests; do
  [ -x "$build/$binary" ] || fail "$build/$binary is not built"
done

work=$(mktemp -d /tmp/pictavo-hermetic.XXXXXX)
chmod 755 "$work"
cupsd_pid="" xvfb_pid=""
restore_modes=()
cleanup() {
  [ -n "$cupsd_pid" ] && { kill "$cupsd_pid" 2>/dev/null; wait "$cupsd_pid" 2>/dev/null; }
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  local entry
  for entry in "${restore_modes[@]}"; do chmod "${entry%%:*}" "${entry#*:}"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

# --- the locales, made into a private folder unless the machine has them
locales=(de_DE.UTF-8 tr_TR.UTF-8)
locpath=""
for name in "${locales[@]}"; do
  want=$(echo "$name" | tr 'A-Z' 'a-z' | sed 's/-//g')
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$want" && continue
  locpath="$work/locales"
  mkdir -p "$locpath"
  localedef -i "${name%%.*}" -f UTF-8 "$locpath/$name" 2>"$work/localedef.err" \
    || fail "localedef could not make $name: $(cat "$work/localedef.err")"
done
[ -n "$locpath" ] && chmod -R a+rX "$locpath"
# The shell itself proves the locale is there: German writes one and a half with a comma.
[ "$(LOCPATH=$locpath LC_ALL=de_DE.UTF-8 locale decimal_point 2>/dev/null)" = "," ] \
  || fail "the de_DE.UTF-8 locale does not load"

# --- the user's X server
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -audit 1 -ac 3>"$work/displayfd" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
read -r -t 30 number <"$work/displayfd"
[[ "$number" =~ ^[0-9]+$ ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$number"
wait_for 10 xdpyinfo -display "$display" || fail "Xvfb on $display does not answer"

# --- the user's print scheduler, with a default printer
mkdir -p "$work/cups/root" "$work/cups/spool/tmp" "$work/cups/cache" "$work/cups/state" \
  "$work/cups/log" "$work/cups/run"
socket="$work/cups/run/cups.sock"
cat >"$work/cups/root/cups-files.conf" <<CONF
ServerRoot $work/cups/root
RequestRoot $work/cups/spool
TempDir $work/cups/spool/tmp
CacheDir $work/cups/cache
StateDir $work/cups/state
Printcap $work/cups/printcap
ErrorLog $work/cups/log/error_log
AccessLog $work/cups/log/access_log
PageLog $work/cups/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice Yes
Sandboxing Relaxed
CONF
cat >"$work/cups/root/cupsd.conf" <<CONF
Listen $socket
LogLevel info
AccessLogLevel all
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
/usr/sbin/cupsd -f -c "$work/cups/root/cupsd.conf" -s "$work/cups/root/cups-files.conf" \
  >"$work/cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
wait_for 15 test -S "$socket" \
  || fail "the cupsd did not start: $(cat "$work/cups/log/cupsd.out" "$work/cups/log/error_log" 2>/dev/null)"
chmod 777 "$work/cups/run"  # the ordinary user's clients reach it too
chmod 666 "$socket"
queue=office
CUPS_SERVER=$socket lpadmin -p "$queue" -E -v file:///dev/null 2>"$work/lpadmin.err" \
  || fail "lpadmin could not create $queue: $(cat "$work/lpadmin.err")"
CUPS_SERVER=$socket lpadmin -d "$queue" || fail "lpadmin could not make $queue the default"

# --- the ordinary user, and a home for each runner with its lpoptions
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" \
  || fail "cannot create the user $user"
make_home() {  # make_home FOLDER OWNER
  mkdir -p "$1/.cups"
  echo "Default $queue" >"$1/.cups/lpoptions"
  chown -R "$2" "$1"
}
make_home "$work/home-root" root
make_home "$work/home-user" "$user"

# The user must reach the build and the sources (they read test data from there): open the search
# bit of any folder above them that shuts others out, for this run only.
for dir in "$build" "$root"; do
  while [ "$dir" != "/" ]; do
    if ! runuser -u "$user" -- test -x "$dir"; then
      restore_modes+=("$(stat -c %a "$dir"):$dir")
      chmod o+x "$dir"
    fi
    dir=$(dirname "$dir")
  done
done
runuser -u "$user" -- test -r "$root/res/pictavo.rc" || fail "$user cannot read $root/res"
runuser -u "$user" -- test -x "$build/unit_tests" || fail "$user cannot run $build/unit_tests"
# The program tests leave their screenshots in a folder of the user's own.
mkdir -p "$work/out-user"
chown "$user" "$work/out-user"

# hostile HOME LOCALE: sets $environment to the environment of the user whose machine this is.
hostile() {
  environment=(CUPS_SERVER="$socket" PRINTER="$queue" LPDEST="$queue" HOME="$1" DISPLAY="$display"
               LANG="$2" LC_ALL="$2")
  [ -n "$locpath" ] && environment+=(LOCPATH="$locpath")
  return 0
}
# That environment does lead a CUPS client to the printer, and an X client to the server.
hostile "$work/home-root" de_DE.UTF-8
env "${environment[@]}" lpstat -d 2>&1 | grep -q ": $queue\$" \
  || fail "the user's default printer is not $queue: $(env "${environment[@]}" lpstat -d 2>&1)"
env "${environment[@]}" xdpyinfo >/dev/null || fail "DISPLAY $display does not answer"

# Only the tests' visits count from here on.
sleep 0.5
requests_before=$(wc -l <"$work/cups/log/access_log")
clients_before=$(grep -c 'connected from' "$work/xvfb.log")

status=0
run() {  # run TITLE COMMAND...
  echo "=== hermetic: $1"
  shift
  "$@" || status=1
}
hostile "$work/home-root" de_DE.UTF-8
run "ctest -L 'unit|program' as root; $queue the default printer, DISPLAY=$display, de_DE.UTF-8" \
  env "${environment[@]}" bash -c "set -o pipefail; cd '$build' && ctest -L 'unit|program' -j2 --output-on-failure |
                                   grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed'"
hostile "$work/home-root" tr_TR.UTF-8
for binary in unit_tests program_tests; do
  run "$binary as root, tr_TR.UTF-8" env "${environment[@]}" "$build/$binary" --gtest_brief=1
done
hostile "$work/home-user" de_DE.UTF-8
for binary in unit_tests program_tests; do
  run "$binary as $user, de_DE.UTF-8" \
    runuser -u "$user" -- env "${environment[@]}" PICTAVO_TEST_OUT="$work/out-user" "$build/$binary" --gtest_brief=1
done

# Nothing may have asked the user's scheduler or X server anything.
sleep 0.5
requests=$(tail -n +"$((requests_before + 1))" "$work/cups/log/access_log")
if [ -n "$requests" ]; then
  echo "hermetic-check: the tests reached the user's cupsd:" >&2
  echo "$requests" | head -20 >&2
  status=1
fi
clients=$(grep 'connected from' "$work/xvfb.log" | tail -n +"$((clients_before + 1))")
if [ -n "$clients" ]; then
  echo "hermetic-check: the tests opened the user's display $display:" >&2
  echo "$clients" | head -20 >&2
  status=1
fi
[ $status -eq 0 ] && echo "=== hermetic: passed"
exit $status
