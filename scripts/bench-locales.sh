#!/usr/bin/env bash
# Runs the in-process benchmarks (floors_bench, template_bench) in the C
# locale and in a UTF-8 user locale (en_US.UTF-8, generated when missing).
# Prints figures; fails nothing.
# Usage: scripts/bench-locales.sh [build-dir] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
rounds=${2:-31}
source scripts/bench-locale.sh
for l in C ${UTF8_LOCALE:+"$UTF8_LOCALE"}; do
  printf '\n==== locale %s ====\n' "$l"
  LANG=$l LC_ALL=$l "$build/bench/floors_bench" "$rounds"
  if [ -x "$build/bench/template_bench" ]; then
    LANG=$l LC_ALL=$l "$build/bench/template_bench" --benchmark_min_time=0.2
  fi
done
