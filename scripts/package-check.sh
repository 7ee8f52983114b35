#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would meet it:
#   - lintian finds no error; desktop-file-validate and appstreamcli validate the desktop entry
#     and the AppStream data the package ships;
#   - cmake --install into a prefix puts the same files in place (less the Debian-only ones);
#   - dpkg installs it; the installed `pictavo`, found on PATH, starts on a private Xvfb and F1
#     shows its help (tests/package/installed_help.sh);
#   - dpkg --purge removes every file dpkg -L listed.
#
#   scripts/package-check.sh [BUILD_DIR]     (default build-pkg)
# It installs and removes the package `pictavo` on this machine, so it needs root (or sudo), and
# refuses to replace a pictavo that was installed before it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dir=${1:-build-pkg}
out=$root/$dir/package-check
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

step() { echo "=== package: $*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' pictavo 2>/dev/null | grep -q "installed"; then
  fail "a package pictavo is already installed here; remove it first (dpkg --purge pictavo)"
fi

step "build with Debian's hardening flags"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTAVO_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >"$dir/package.configure.log" 2>&1 \
  || { cat "$dir/package.configure.log"; exit 1; }
ninja -C "$dir" pictavo install_files debian_files
rm -rf "$out" && mkdir -p "$out"
(cd "$dir" && rm -f pictavo_*.deb && cpack -G DEB >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$dir"/pictavo_*.deb)
echo "$deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

step "lintian"
lintian --fail-on error --display-level ">=pedantic" "$deb" | tee "$out/lintian.txt"
echo "lintian: $(grep -c '^E:' "$out/lintian.txt" || true) errors, $(grep -c '^W:' "$out/lintian.txt" || true) warnings"

step "desktop-file-validate and appstreamcli validate (the files the package ships)"
contents=$out/contents
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/pictavo.desktop"
echo "desktop-file-validate: exit status $?"
appstreamcli validate --no-net --pedantic "$contents"/usr/share/metainfo/*.metainfo.xml
man --warnings -l "$contents/usr/share/man/man1/pictavo.1.gz" >/dev/null 2>"$out/man-warnings.txt"
[ ! -s "$out/man-warnings.txt" ] || { cat "$out/man-warnings.txt"; fail "man reports problems in pictavo.1"; }
echo "man --warnings: none"

step "cmake --install into a prefix holds the package's files, less the Debian-only ones"
prefix=$out/prefix
cmake --install "$dir" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sed 's|^\./|/usr/|' | sort) >"$out/prefix-files.txt"
(cd "$contents" && find . -type f | sed 's|^\.||' | sort | grep -v -e '^/usr/share/doc/pictavo/changelog.Debian.gz$' -e '^/usr/share/lintian/overrides/pictavo$') \
  >"$out/package-files.txt"
diff -u "$out/package-files.txt" "$out/prefix-files.txt" || fail "cmake --install and the package differ"
grep -qx /usr/share/pictavo/PICTAVO.HLP "$out/prefix-files.txt" || fail "no help file in share/pictavo"

step "dpkg -i"
installed=0
cleanup() { [ "$installed" = 1 ] && "${sudo_cmd[@]}" dpkg --purge pictavo >/dev/null 2>&1; true; }
trap cleanup EXIT
"${sudo_cmd[@]}" dpkg -i "$deb"
installed=1
dpkg-query -W -f='${Package} ${Version} ${Status}\n' pictavo
dpkg -L pictavo >"$out/dpkg-L.txt"
echo "dpkg -L pictavo: $(wc -l <"$out/dpkg-L.txt") paths"

step "the installed pictavo on a private Xvfb finds its help"
bash tests/e2e/with_xvfb.sh bash tests/package/installed_help.sh "$out"

step "dpkg --purge leaves nothing behind"
"${sudo_cmd[@]}" dpkg --purge pictavo
installed=0
! dpkg-query -W -f='${Status}' pictavo 2>/dev/null | grep -q "installed" || fail "pictavo is still installed"
left=0
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A folder that stays must be shared: another package owns it, or it holds others' files.
  if [ -d "$path" ] && ! [ -L "$path" ] && { dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; }; then
    continue
  fi
  echo "left behind: $path" >&2
  left=1
done <"$out/dpkg-L.txt"
[ "$left" = 0 ] || fail "the purge left files behind"
for gone in /usr/bin/pictavo /usr/share/pictavo /usr/share/doc/pictavo; do
  [ ! -e "$gone" ] || fail "$gone is still there"
done
echo "PASS: package built, validated, installed, run and purged without a trace"
