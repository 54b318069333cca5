#!/usr/bin/env bash
# Builds Qt's base module for 64-bit Windows with Debian's mingw-w64, from
# Debian's own qt6-base source package, once, into a cache outside the tree;
# prints the folder of the installed Qt. The cache is keyed by the Qt version,
# the options and the toolchain file: a folder with the same key
# is reused, any other is built anew. Debian's own moc, rcc and uic of the
# same version serve as the host Qt, as Qt's cross builds expect.
#   build-qt.sh            (cache: $ALERTWELL_QT_CACHE, default ~/.cache/alertwell)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${ALERTWELL_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/alertwell}
jobs=$(nproc 2>/dev/null || echo 2)

# What the program needs of Qt: Core, Gui, Widgets, Test and the Windows
# platform and style plugins. Tablet events need wintab.h, which Debian's
# source leaves out; 6.4's Windows plugin does not build without OpenGL.
options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF
  -DINPUT_opengl=desktop -DFEATURE_opengl_desktop=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_zstd=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_vulkan=OFF
)

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
[ -n "$version" ] || { echo "$0: qt6-base-dev is missing (bash scripts/install-deps.sh --windows)" >&2; exit 2; }
key=$( (printf '%s\n' "${options[@]}"; cat "$root/cmake/mingw-x86_64-qt.cmake") | sha256sum | cut -c1-12)
prefix=$cache/qt-$version-mingw-x86_64-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/work-$version-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

echo "Building Qt $version for Windows into $prefix (once; about 35 processor minutes)" >&2
# The source package of the Qt this machine has, with Debian's patches.
(
  cd "$work"
  apt-get source --download-only "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >/dev/null 2>&1 ||
    { echo "$0: apt-get source qt6-base failed: is there a deb-src entry for bookworm main?" >&2; exit 2; }
  dpkg-source -x qt6-base_*.dsc src >/dev/null
) >&2

cmake -G Ninja -S "$work/src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64-qt.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" \
  >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
touch "$prefix/.complete"
echo "$prefix"
