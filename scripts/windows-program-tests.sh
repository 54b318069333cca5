#!/usr/bin/env bash
# Builds the Windows program with its window tests (scripts/build-windows.sh
# --tests) and runs every window test program under Wine, on Qt's offscreen
# platform, in a throw-away prefix and home; prints one line per program and
# the totals, and fails when any test fails or any program does not finish.
#   windows-program-tests.sh [build-dir]   (default: build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
start=$(date +%s)

bash scripts/build-windows.sh --tests "$build"
command -v wine >/dev/null || { echo "$0: wine is missing (bash scripts/install-deps.sh --windows)" >&2; exit 2; }
qt=$(bash scripts/windows/build-qt.sh)
compiler=x86_64-w64-mingw32-g++-posix
runtime_dirs=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  runtime_dirs+=("$(dirname "$(realpath "$("$compiler" -print-file-name="$dll")")")")
done

scratch=$(mktemp -d /tmp/alertwell-wine-window-tests.XXXXXX)
export WINEPREFIX=$scratch/prefix HOME=$scratch/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$scratch/logs"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# No X server: the offscreen platform needs none, and Wine's own windows
# (Qt's message window, the clipboard's) need none either.
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
# The prefix is done when every process of its making has ended; then one
# server stays up for all the programs, which start at once, instead of a
# server each that may be going away as the next program comes.
wineserver -w
wineserver -p

# The Qt DLLs and the compiler's runtime DLLs from where they were built.
# Wine hands no QT_ variable to a Windows program (they would be the Linux
# Qt's): a WINE prefix on the name passes it on.
WINEPATH=$(winepath -w "$qt/bin")
for dir in "${runtime_dirs[@]}"; do WINEPATH+=";$(winepath -w "$dir")"; done
WINEQT_PLUGIN_PATH=$(winepath -w "$qt/plugins")
# The offscreen platform takes its fonts from one folder, not from the
# system (and from Qt's own, which has none). Wine's Tahoma alone
# (fonts-wine), the face Wine's Windows platform gives the dialogs: every
# face asked for is that one, and text is measured as it is shown there.
mkdir "$scratch/fonts"
ln -s /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$scratch/fonts/"
WINEQT_QPA_FONTDIR=$(winepath -w "$scratch/fonts")
export WINEPATH WINEQT_PLUGIN_PATH WINEQT_QPA_FONTDIR WINEQT_QPA_PLATFORM=offscreen

# Each program on its own, all at once; Qt Test writes its results to a
# file, as what it writes to the console does not come through Wine. A
# program that hangs is a fault.
printf '%s\n' "$build"/tests/ui/*_test.exe | sort >"$scratch/programs"
[ -s "$scratch/programs" ] || { echo "$0: no window test programs in $build/tests/ui" >&2; exit 1; }
logs_windows=$(winepath -w "$scratch/logs")
xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} sh -c '
  name=$(basename "$3" .exe)
  timeout 300 wine "$3" -o "$2\\$name.txt,txt" >"$1/logs/$name.out" 2>&1
  echo $? >"$1/logs/$name.rc"' _ "$scratch" "$logs_windows" {} <"$scratch/programs"

count() {  # a number from Qt Test's line "Totals: N passed, N failed, N skipped, ..."
  sed -n "s/^Totals:.* \([0-9][0-9]*\) $1[,.].*/\1/p" "$2" | head -n1
}
passed=0 failed=0 skipped=0
while read -r program; do
  name=$(basename "$program" .exe)
  log=$scratch/logs/$name
  rc=$(cat "$log.rc")
  touch "$log.txt"
  p=$(count passed "$log.txt"); f=$(count failed "$log.txt"); s=$(count skipped "$log.txt")
  p=${p:-0} f=${f:-0} s=${s:-0}
  # A program that ended before its totals, or with a status its failures
  # do not explain, counts as one failure more.
  if [ "$rc" != "$f" ] || ! grep -q '^Totals:' "$log.txt"; then f=$((f + 1)); fi
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  printf '  %-28s passed %3d  skipped %2d  failed %2d\n' "$name" "$p" "$s" "$f"
  if [ "$f" != 0 ]; then
    echo "---- $name (exit $rc)"
    grep -v '^PASS   :\|^QWARN  :\|^QDEBUG :\|^QCRITICAL:' "$log.txt" | tail -n 60
    tail -n 20 "$log.out"
  fi
done <"$scratch/programs"

echo "Windows window tests under Wine: $passed passed, $skipped skipped, $failed failed," \
  "in $(($(date +%s) - start)) s"
[ "$failed" = 0 ]
