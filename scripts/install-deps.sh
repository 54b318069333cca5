#!/usr/bin/env bash
# Installs the Debian packages Alertwell needs: to build and run the program,
# and with --tests also what the tests, benchmarks, fuzzers and the Windows
# cross-build need. Idempotent: packages already present are left alone.
# With --windows, what building the Windows program needs (and the deb-src
# entry from which Qt for Windows is built).
#   install-deps.sh [--tests] [--windows]
set -euo pipefail

build_and_run=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins
  libx11-dev libxtst-dev libxfixes-dev
  libcanberra-dev
  fonts-dejavu-core
)

tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libinih-dev libglib2.0-dev  # the benchmarks' reference readers only
  xvfb xauth openbox icewm x11-xkb-utils x11-utils xdotool imagemagick mousepad
  weston sway xwayland
  time wmctrl desktop-file-utils dbus-daemon acl
  lintian appstream  # the package stage checks the package, its desktop entry and metainfo
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine64
  dbus-x11 parcellite
  clang libclang-rt-dev clang-format
  libreoffice-core libreoffice-calc
)

# Qt for Windows is built from Debian's qt6-base source with mingw-w64 and
# Debian's own Qt tools as the host's; NSIS makes the installer; Wine and
# Debian's Wine fonts run the Windows tests.
windows=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools ninja-build dpkg-dev xz-utils nsis
  wine wine64 fonts-wine xvfb xauth openbox imagemagick x11-utils xdotool
)

packages=("${build_and_run[@]}")
want_source=0
for option in "$@"; do
  case "$option" in
    --tests) packages+=("${tests[@]}" "${windows[@]}"); want_source=1 ;;
    --windows) packages+=("${windows[@]}"); want_source=1 ;;
    *) echo "usage: $0 [--tests] [--windows]" >&2; exit 2 ;;
  esac
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# apt-get source needs source lists: the machine's own package sources, as
# deb-src, when it has none.
source_list=/etc/apt/sources.list.d/alertwell-qt-source
need_update=0
if [ "$want_source" = 1 ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    sed 's/^Types: *deb$/Types: deb-src/' /etc/apt/sources.list.d/*.sources | $sudo tee "$source_list.sources" >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$source_list.list" >/dev/null
  fi
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  [ "$need_update" = 0 ] || $sudo apt-get -o DPkg::Lock::Timeout=300 update -q
  exit 0
fi

# Another install may hold the package database for a while: wait for it.
$sudo apt-get -o DPkg::Lock::Timeout=300 update -q
$sudo apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
