#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DALERTWELL_BUILD_TESTS=OFF \
  -DALERTWELL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release -j"$(nproc 2>/dev/null || echo 2)"
exec ./build/release/src/app/alertwell "$@"
