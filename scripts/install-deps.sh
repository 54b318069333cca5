#!/usr/bin/env bash
# Installs the Debian packages Alertwell needs: to build and run the program,
# and with --tests also what the tests, benchmarks, fuzzers and the Windows
# cross-build need. Idempotent: packages already present are left alone.
#   install-deps.sh [--tests]
set -euo pipefail

build_and_run=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6svg6
  libx11-dev libxtst-dev libxfixes-dev
  libcanberra-dev
  fonts-dejavu-core
)

tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libinih-dev libglib2.0-dev  # the benchmarks' reference readers only
  xvfb xauth openbox x11-xkb-utils x11-utils xdotool imagemagick mousepad
  weston sway xwayland
  time wmctrl desktop-file-utils dbus-daemon acl
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine64
  dbus-x11 parcellite
  clang libclang-rt-dev clang-format
  libreoffice-core libreoffice-calc
)

packages=("${build_and_run[@]}")
case "${1:-}" in
  --tests) packages+=("${tests[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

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
# Another install may hold the package database for a while: wait for it.
$sudo apt-get -o DPkg::Lock::Timeout=300 update -q
$sudo apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
