#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the core and window tests, the same again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows cross-build, the end-to-end
# paste into a real editor under Xvfb (mousepad, and Wine's notepad unless
# ALERTWELL_WINE_E2E=0) and under sway's XWayland, the Debian package
# installed and started, the core tests for Windows under Wine, the Windows
# program (built with its own Qt, its window tests, its zip and installer,
# its paste under Wine), and a bounded run of every fuzzer; first, a check that system headers stay in
# src/platform/ and that no layer includes one above it, and one that the
# lines the last commit changed are formatted.
# Stages run side by side where they share nothing (each end-to-end run has
# a display of its own); each one's output goes to build/ci/STAGE.log, shown
# when it fails, and a table of stages, results and times ends the run.
# To add a stage, add a line below (see scripts/ci-stages.sh):
#   stage NAME --needs "build" -- stage_script path/to/script.sh ARGS
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
source scripts/ci-stages.sh

# The test build is configured for /usr: the package is made from it.
build_tests() {
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -UALERTWELL_DATA_DIR &&
    cmake --build build/test -j"$jobs"
}

# The stages off the longest path (the test build, then the end-to-end runs
# and the package) yield the processor and the disk to it, and to the runs
# against real windows, which must not starve.
background() {
  renice -n 19 -p "$BASHPID" >/dev/null
  ionice -c 2 -n 7 -p "$BASHPID" 2>/dev/null || true
  "$@"
}

build_sanitizers() {
  cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DALERTWELL_SANITIZE=ON \
    -DALERTWELL_BUILD_BENCHMARKS=OFF &&
    cmake --build build/asan -j"$jobs"
}

sanitizer_tests() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cd build/asan && ctest --output-on-failure -j"$jobs" --timeout 600 -LE e2e
}

# The paste run with the Windows program under Wine, Win32 all the way.
windows_program_e2e() {
  ALERTWELL_E2E_WINDOWS_BUILD="$root/build/windows" stage_script tests/e2e/run-wine-e2e.sh "$root/build/test"
}

# With a clipboard manager and dbus-launch, as on a desktop.
desktop_e2e() {
  ALERTWELL_E2E_DESKTOP=1 stage_script tests/e2e/run-e2e.sh "$root/build/test"
}

# System headers stay in src/platform/, and each layer includes only the
# layers below it.
header_checks() {
  stage_script scripts/check-system-headers.sh && stage_script scripts/check-layers.sh
}

# stage NAME [--needs "..."] [--after "..."] -- COMMAND
stage headers -- header_checks
stage deps -- bash scripts/install-deps.sh --tests
# The lines the last commit changed, formatted as .clang-format says.
stage format --needs deps -- stage_script scripts/check-format.sh
stage build --needs deps -- build_tests
stage tests --needs build -- ctest --test-dir build/test --output-on-failure -j"$jobs" --timeout 300
stage asan-build --needs deps -- background build_sanitizers
stage asan-tests --needs asan-build -- background sanitizer_tests
stage windows --needs deps -- background stage_script scripts/cross-check-windows.sh
# The runs against real windows have displays of their own, but run one
# after another (about 25 s more), so that each has the machine's attention
# as a user's desktop would. Drop the --after to run them side by side.
stage fuzz --needs deps -- background stage_script scripts/fuzz.sh "${ALERTWELL_FUZZ_SECONDS:-60}"
stage e2e --needs build -- stage_script tests/e2e/run-e2e.sh "$root/build/test"
stage e2e-desktop --needs build --after e2e -- desktop_e2e
stage sway-e2e --needs build --after e2e-desktop -- stage_script tests/wayland/run-sway-e2e.sh "$root/build/test"
if [ "${ALERTWELL_WINE_E2E:-1}" != 0 ]; then
  # On a quieter machine: after the sanitizer build and the fuzzers.
  stage wine-e2e --needs build --after "sway-e2e asan-build asan-tests fuzz" -- \
    stage_script tests/e2e/run-wine-e2e.sh "$root/build/test"
else
  skip_stage wine-e2e "ALERTWELL_WINE_E2E=0"
fi
# The core tests for Windows and the Win32 adapters against notepad, under
# Wine: after the other Wine run, so that the two do not slow each other.
stage windows-tests --needs windows --after wine-e2e -- background stage_script scripts/windows-tests.sh
# The Windows program: Qt for Windows built once into ~/.cache/alertwell
# (reused when there), the program, its zip and installer and its window
# tests, run under Wine; then the zip and the installer tried as a user
# would, and the paste run with the Windows program, after the other Wine
# runs so that none slows another.
stage windows-program --needs deps -- background stage_script scripts/windows-program-tests.sh
stage windows-installer --needs windows-program --after windows-tests -- \
  background stage_script tests/windows/run-installer-test.sh "$root/build/windows"
stage wine-windows-e2e --needs "build windows-program" --after "wine-e2e windows-tests windows-installer" -- \
  windows_program_e2e
# Installs the package: after every stage that runs the program of the
# test build, which would otherwise find the installed files.
stage package --needs build --after "tests e2e e2e-desktop wine-e2e sway-e2e" -- \
  stage_script tests/package/run-package-test.sh "$root/build/test"

run_stages build/ci
