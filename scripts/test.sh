#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the core and window tests, the same again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows cross-build and the core tests
# run under Wine, the end-to-end
# paste into a real editor under Xvfb (mousepad, and Wine's notepad unless
# ALERTWELL_WINE_E2E=0) and under sway's XWayland, the Debian package
# installed and started, and a bounded run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

echo "== system headers stay in src/platform/"
bash scripts/check-system-headers.sh

bash scripts/install-deps.sh

echo "== build and test"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs" --timeout 300)

echo "== sanitizers"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DALERTWELL_SANITIZE=ON \
  -DALERTWELL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build/asan && ctest --output-on-failure -j"$jobs" --timeout 600 -LE e2e)
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

if [ -x scripts/cross-check-windows.sh ]; then
  echo "== Windows cross-build"
  bash scripts/cross-check-windows.sh
fi

if [ -x scripts/windows-tests.sh ]; then
  echo "== core tests for Windows, under Wine"
  bash scripts/windows-tests.sh
fi

if [ -x tests/e2e/run-e2e.sh ]; then
  echo "== end-to-end under Xvfb"
  bash tests/e2e/run-e2e.sh "$root/build/test"
  echo "== end-to-end on a desktop with a clipboard manager and dbus-launch"
  ALERTWELL_E2E_DESKTOP=1 bash tests/e2e/run-e2e.sh "$root/build/test"
fi

# The same against a Win32 editor under Wine (ALERTWELL_WINE_E2E=0 skips it).
# Its failure is reported at the end, after the remaining tests have run.
wine_e2e=skipped
if [ "${ALERTWELL_WINE_E2E:-1}" != 0 ] && [ -x tests/e2e/run-wine-e2e.sh ]; then
  echo "== end-to-end against a Win32 editor under Wine"
  if bash tests/e2e/run-wine-e2e.sh "$root/build/test"; then wine_e2e=passed; else wine_e2e=failed; fi
fi

if [ -x tests/wayland/run-sway-e2e.sh ]; then
  echo "== end-to-end under sway (headless Wayland, XWayland)"
  bash tests/wayland/run-sway-e2e.sh "$root/build/test"
fi

if [ -x tests/package/run-package-test.sh ]; then
  echo "== Debian package: install, start, close, remove"
  bash tests/package/run-package-test.sh "$root/build/package"
fi

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing (bounded)"
  bash scripts/fuzz.sh "${ALERTWELL_FUZZ_SECONDS:-60}"
fi

if [ "$wine_e2e" = failed ]; then
  echo "== FAILED: the end-to-end run under Wine (see its table above)" >&2
  exit 1
fi
echo "== all tests passed"
