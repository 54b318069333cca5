#!/usr/bin/env bash
# Installs the Debian packages Alertwell needs to build, run and test.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  libinih-dev libglib2.0-dev  # the benchmarks' reference readers only
  libx11-dev libxtst-dev libxfixes-dev
  libcanberra-dev
  xvfb xauth openbox x11-xkb-utils x11-utils xdotool imagemagick mousepad
  weston sway xwayland
  fonts-dejavu-core time wmctrl desktop-file-utils dbus-daemon acl
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine64
  dbus-x11 parcellite
  clang libclang-rt-dev
  libreoffice-core libreoffice-calc
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
