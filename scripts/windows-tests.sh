#!/usr/bin/env bash
# Builds the core tests for 64-bit Windows with the mingw-w64 cross compiler
# (GoogleTest from Debian's sources) and runs them under Wine, in a throw-away
# prefix and home; prints one line per test program and the totals. Then the
# Win32 adapters against Wine's notepad (tests/win32/run-editor-test.sh).
#   windows-tests.sh [build-dir]   (default: build/mingw-x86_64)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/mingw-x86_64}
start=$(date +%s)

for tool in x86_64-w64-mingw32-g++-posix wine; do
  command -v "$tool" >/dev/null ||
    { echo "$0: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 2; }
done
[ -f /usr/src/googletest/CMakeLists.txt ] ||
  { echo "$0: /usr/src/googletest is missing (apt-get install googletest)" >&2; exit 2; }

cmake -S . -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DALERTWELL_BUILD_UI=OFF -DALERTWELL_BUILD_TESTS=ON -DALERTWELL_BUILD_BENCHMARKS=OFF \
  -DALERTWELL_PLATFORM_WITHOUT_UI=ON >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"

scratch=$(mktemp -d /tmp/alertwell-wine-tests.XXXXXX)
export WINEPREFIX=$scratch/prefix HOME=$scratch/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
cleanup() {
  wineserver -k 2>/dev/null || true
  chattr -i "$scratch/unwritable" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
# The prefix is done when every process of its making has ended; then one
# server stays up for all the programs, which start at once, instead of a
# server each that may be going away as the next program comes.
wineserver -w
wineserver -p

# A folder the tests cannot create files in, for the writable-folder check.
# Wine takes neither a folder's read-only attribute nor its access list as
# a bar, and root passes the Unix modes: the immutable flag binds root too.
# Without it (no root, or a file system without the flag) the modes do.
mkdir "$scratch/unwritable"
chmod 555 "$scratch/unwritable"
if [ "$(id -u)" = 0 ] && ! chattr +i "$scratch/unwritable" 2>/dev/null; then
  echo "$0: cannot make a folder immutable here: the read-only folder case skips" >&2
else
  ALERTWELL_TEST_UNWRITABLE_DIR=$(winepath -w "$scratch/unwritable")
  export ALERTWELL_TEST_UNWRITABLE_DIR
fi

# Each program runs on its own, all at once; a program that hangs is a fault.
printf '%s\n' "$build"/tests/*_test.exe "$build"/tests/win32/profile_reader_test.exe |
  sort >"$scratch/programs"
[ -s "$scratch/programs" ] || { echo "$0: no test programs in $build/tests" >&2; exit 1; }
xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} sh -c \
  'log="$1/$(basename "$2" .exe).log"; timeout 300 wine "$2" >"$log" 2>&1; echo $? >>"$log.rc"' \
  _ "$scratch" {} <"$scratch/programs"

count() {  # the number in GoogleTest's summary line "[  WORD  ] N test(s)"
  sed -n "s/^\[  *$1  *\] \([0-9][0-9]*\) tests\?[,.].*/\1/p" "$2" | head -n1
}
failed=0 ran=0 skipped=0 broken=0
while read -r program; do
  name=$(basename "$program" .exe)
  log=$scratch/$name.log
  rc=$(cat "$log.rc")
  p=$(count PASSED "$log"); s=$(count SKIPPED "$log"); f=$(count FAILED "$log")
  p=${p:-0} s=${s:-0} f=${f:-0}
  ran=$((ran + p + s + f)) skipped=$((skipped + s)) failed=$((failed + f))
  printf '  %-28s passed %3d  skipped %2d  failed %2d\n' "$name" "$p" "$s" "$f"
  if [ "$rc" != 0 ] || [ "$f" != 0 ]; then
    broken=$((broken + 1))
    echo "---- $name (exit $rc)"
    [ -s "$log" ] || echo "    no output at all: it never got to print (Wine's own messages are off here)"
    grep -v '^\[       OK \]\|^\[ RUN      \]' "$log" | tail -n 60
  fi
done <"$scratch/programs"

echo "Windows tests under Wine: $ran run, $skipped skipped, $failed failed, in $(($(date +%s) - start)) s"
# The settings file read by Windows' profile functions and by the program:
# how many generated files of each kind read differently.
sed -n '/^Files read differently/,/^  after writes/p' "$scratch/profile_reader_test.log"

editor_start=$(date +%s)
editor=passed
bash tests/win32/run-editor-test.sh "$build" >"$scratch/editor.log" 2>&1 || editor=failed
editor_count=$(count PASSED "$scratch/editor.log")
echo "Win32 adapters against notepad under Wine: $editor (${editor_count:-0} tests passed)," \
  "in $(($(date +%s) - editor_start)) s"
[ "$editor" = passed ] || grep -v '^\[       OK \]\|^\[ RUN      \]' "$scratch/editor.log" | tail -n 60
[ "$broken" = 0 ] && [ "$editor" = passed ]
