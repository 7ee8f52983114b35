#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Pictavo need, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libx11-dev libxext-dev libxfixes-dev libxdamage-dev libxcursor-dev libxrandr-dev libfreetype-dev libpng-dev
  libgtest-dev googletest libbenchmark-dev
  fonts-dejavu-core
  libcups2-dev zlib1g-dev cups printer-driver-cups-pdf poppler-utils
  valgrind locales clang acl
  xvfb xdotool x11-apps x11-utils x11-xserver-utils xterm openbox xclip imagemagick python3-pil hyperfine
  icoutils ffmpeg
  picom xfwm4 xfconf dbus-daemon hsetroot libgl1-mesa-dri libglx-mesa0
  xfce4-clipman parcellite copyq clipman
  sway xwayland grim wl-clipboard foot wtype dbus pipewire wayvnc gir1.2-gtk-vnc-2.0 python3-gi
  xdg-desktop-portal xdg-desktop-portal-dev xdg-desktop-portal-wlr xdg-desktop-portal-gtk
  libglib2.0-dev nlohmann-json3-dev libwayland-dev wayland-protocols
  dpkg-dev lintian desktop-file-utils appstream man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
