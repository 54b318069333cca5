#!/usr/bin/env bash
# Screenshots of the Windows program under Wine, drawn by Qt's Windows
# platform in a private X server: the main window, each page of the
# configuration dialog, the header editor. Needs the Windows build with its
# tests (scripts/build-windows.sh --tests BUILD).
#   windows-screenshots.sh OUT-DIR [build-dir]   (default: build/windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -ge 1 ] || { echo "usage: $0 OUT-DIR [build-dir]" >&2; exit 2; }
# All of it inside the X server, the prefix's first start too: a Wine
# desktop started without a display gives the programs after it no windows.
if [ -z "${ALERTWELL_SHOTS_DISPLAY:-}" ]; then
  exec bash tests/e2e/xvfb-session.sh env ALERTWELL_SHOTS_DISPLAY=1 bash "$0" "$@"
fi
out=$(mkdir -p "$1" && cd "$1" && pwd)
build=${2:-build/windows}
program=$build/tests/program/alertwell.exe
[ -f "$program" ] || { echo "$0: $program is missing (scripts/build-windows.sh --tests)" >&2; exit 2; }
[ -f /usr/share/wine/fonts/tahoma.ttf ] || { echo "$0: fonts-wine is missing" >&2; exit 2; }
qt=$(bash scripts/windows/build-qt.sh)
compiler=x86_64-w64-mingw32-g++-posix

scratch=$(mktemp -d /tmp/alertwell-wine-shots.XXXXXX)
export WINEPREFIX=$scratch/prefix HOME=$scratch/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$scratch/settings"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
# Debian's Wine 8 looks for its own fonts beside its data folder, not in it
# (/usr/share/fonts, not /usr/share/wine/fonts), and without them every face
# falls back to the first family it has, a serif. In the prefix's font
# folder Wine finds them. (Wine has no "Courier New", the fixed face Qt asks
# for, and Qt's stand-in for a missing face is again that serif: the header
# editor's text shows in it here, not on Windows.)
ln -s /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"

WINEPATH=$(winepath -w "$qt/bin")
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  WINEPATH+=";$(winepath -w "$(dirname "$(realpath "$("$compiler" -print-file-name="$dll")")")")"
done
WINEQT_PLUGIN_PATH=$(winepath -w "$qt/plugins")
export WINEPATH WINEQT_PLUGIN_PATH
settings=$(winepath -w "$scratch/settings")

# One shot: the program with a dialog left open (or none), the screen taken
# once the window of that title is up and drawn, the windows' part kept.
shoot() {  # NAME TITLE [DIALOG]
  { ALERTWELL_TEST_SHOW_DIALOG=${3:-} wine "$program" --dir "$settings" || true; } >/dev/null 2>&1 &
  for _ in $(seq 1 240); do  # the first start in a new prefix takes a while
    # All of the tree read: grep -q would end xwininfo early, failing the pipe.
    xwininfo -root -tree | grep -F "\"$2\": (\"alertwell.exe\"" >/dev/null && break
    sleep 0.5
  done
  sleep 2
  import -window root "$scratch/$1.png"
  wineserver -k
  wait
  convert "$scratch/$1.png" -trim +repage "$out/$1.png"
  echo "$out/$1.png"
}
shoot main-full Alertwell
shoot config-misc Configuration config:0
shoot config-variables Configuration config:1
shoot config-constants Configuration config:2
shoot config-about Configuration config:3
# The shipped sample as the user's own header, so that the editor shows text.
cp data/header.txt "$scratch/settings/"
shoot header-editor "Code header editor" header
