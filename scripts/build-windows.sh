#!/usr/bin/env bash
# Builds the Windows program on a Debian 12 machine: installs what is
# missing, builds Qt for 64-bit Windows once into a cache outside the tree
# (scripts/windows/build-qt.sh), the host's build-time tools, then the
# program, and makes what a Windows user downloads:
#   build/windows/alertwell-VERSION-windows.zip  (unpack anywhere, run alertwell.exe)
#   build/windows/alertwell-VERSION-setup.exe    (per-user installer)
# With --tests it also builds the window tests for Windows, to be run under
# Wine by scripts/windows-program-tests.sh.
#   build-windows.sh [--tests] [build-dir]   (default: build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
if [ "${1:-}" = --tests ]; then
  tests=ON
  shift
fi
build=${1:-build/windows}
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/install-deps.sh --windows
qt=$(bash scripts/windows/build-qt.sh)
mkdir -p "$build"
# Where the Qt DLLs are, for the runs of the build tree's programs under Wine.
printf '%s\n' "$qt" >"$build/qt-prefix"

# The drawing and sound tools run at build time, so they are the host's.
host=$build-host-tools
cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DALERTWELL_BUILD_TESTS=OFF -DALERTWELL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$host" -j"$jobs" --target alertwell_svg2png alertwell_make_copy_wav
host_tools=$(cd "$host/tools" && pwd)

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-x86_64-qt.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DALERTWELL_HOST_TOOLS="$host_tools" \
  -DALERTWELL_BUILD_TESTS="$tests" -DALERTWELL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs"
cmake --build "$build" --target alertwell_windows_packages
echo "Windows program: $build/bin/alertwell.exe (Qt from $qt)"
ls -l "$build"/alertwell-*-windows.zip "$build"/alertwell-*-setup.exe
