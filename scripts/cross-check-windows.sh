#!/usr/bin/env bash
# Compiles everything that is not Qt (the core, the command-line library and
# the Win32 adapter) with the 32-bit mingw-w64 cross compiler and links a
# small program against them, so that the Windows port keeps building. The
# 64-bit build of scripts/windows-tests.sh compiles them too and runs the tests.
#   cross-check-windows.sh [build-dir]   (default: build/mingw-i686)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/mingw-i686}

command -v i686-w64-mingw32-g++ >/dev/null ||
  { echo "$0: i686-w64-mingw32-g++ is missing (apt-get install g++-mingw-w64-i686)" >&2; exit 2; }

cmake -S . -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DALERTWELL_BUILD_UI=OFF -DALERTWELL_BUILD_TESTS=OFF -DALERTWELL_BUILD_BENCHMARKS=OFF \
  -DALERTWELL_PLATFORM_WITHOUT_UI=ON >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"
echo "Windows cross-build: the core, the command-line library and the Win32 adapter compile and link"
