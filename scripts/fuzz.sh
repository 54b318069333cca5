#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (seconds, default 60), all at once, starting from the kept seed corpus.
# New inputs go to a scratch folder; a crash leaves its input in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DALERTWELL_FUZZ=ON -DALERTWELL_BUILD_UI=OFF -DALERTWELL_BUILD_TESTS=OFF \
  -DALERTWELL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzz_ini fuzz_ini_sessions fuzz_template_entry fuzz_keystrokes fuzz_codegen fuzz_call_reader

pids=()
for target in ini ini_sessions template_entry keystrokes codegen call_reader; do
  scratch=build/fuzz/corpus-$target
  mkdir -p "$scratch"
  cp -n fuzz/corpus/$target/* "$scratch"/ 2>/dev/null || true
  (cd build/fuzz && ./fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
      -artifact_prefix="crash-$target-" -print_final_stats=1 "corpus-$target" \
      >"fuzz-$target.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done
for target in ini ini_sessions template_entry keystrokes codegen call_reader; do
  log=build/fuzz/fuzz-$target.log
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  echo "fuzz_$target: $runs executions in ${seconds}s"
  if grep -qE 'ERROR: libFuzzer|SUMMARY: (Address|UndefinedBehavior)Sanitizer|deadly signal' "$log"; then
    tail -40 "$log"; status=1
  fi
done
exit $status
