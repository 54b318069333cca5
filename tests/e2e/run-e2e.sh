#!/usr/bin/env bash
# End-to-end: the real program pastes into a real editor. Inside a private
# Xvfb with openbox, mousepad opens a file whose name puts "Microsoft Visual
# Basic" into its title and stands in for the IDE (its Edit menu answers
# Alt+E then T, C and P like the IDE's). The run clicks the program's real
# buttons and checks the editor's saved text and the clipboard:
#   - direct paste behind 8 blanks: the blanks are gone, the code stands there
#     indented by (8 + 2) / 4 = 2 tabs, although windows with the title text
#     that are owned or hidden stand higher;
#   - comment two selected lines, then uncomment them back;
#   - direct paste at the start of a line: nothing cut, no indentation;
#   - with the editor closed: message M1, and the same code on the clipboard;
# and prints the timing of a direct paste against the editor alone, and of
# the clipboard path.
#   run-e2e.sh BUILD_DIR     (a build with the program and tests/e2e built)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ALERTWELL_TEST_WM:-}" ]; then
  exec "$here/xvfb-session.sh" "$here/run-e2e.sh" "$@"
fi
[ "$ALERTWELL_TEST_WM" = openbox ] || { echo "e2e: needs openbox" >&2; exit 2; }

build=$(cd "${1:?usage: run-e2e.sh BUILD_DIR}" && pwd)
app=$build/src/app/alertwell
probe=$build/tests/e2e/e2e_probe
layout=$here/../../src/ui/MainWindow.cpp
for file in "$app" "$probe"; do
  [ -x "$file" ] || { echo "e2e: $file is missing: build first" >&2; exit 2; }
done
for tool in mousepad xdotool import xprop; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-e2e.XXXXXX")
shots=$build/e2e-screenshots
mkdir -p "$shots"
editor_pid=""
app_pid=""
decoys_pid=""
stop() {  # stop PID: ends one process this run started
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$editor_pid"
  stop "$app_pid"
  stop "$decoys_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# A desktop of its own: no session bus (mousepad would join an instance on
# another display), no settings of the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/home/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
export NO_AT_BRIDGE=1 GTK_A11Y=none

say() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAIL: $*" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  echo "e2e: screenshot of the failure: $shots/failure.png" >&2
  exit 1
}
find_window() {  # find_window REGEX: the first visible window whose title matches
  timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
}

# --- the editor
start_editor() {  # start_editor FILE
  mousepad "$1" >"$work/mousepad.log" 2>&1 &
  editor_pid=$!
  editor=$(find_window "$(basename "$1" | sed 's/[].[]/\\&/g')") || true
  [ -n "$editor" ] || fail "mousepad did not open $1"
  xdotool windowactivate --sync "$editor"
}
editor_keys() {  # editor_keys KEY...: typed into the editor by the test itself
  xdotool windowactivate --sync "$editor"
  xdotool key --delay 30 "$@"
}
save_editor() {
  editor_keys ctrl+s
  # mousepad marks an unsaved document with "*" in front of its title.
  for _ in $(seq 1 100); do
    case "$(xdotool getwindowname "$editor")" in \**) sleep 0.05 ;; *) return 0 ;; esac
  done
  fail "mousepad did not save"
}
# Line ends are compared as lines: the code comes with CR LF, GTK hands out
# copied text with CR LF, and the editor keeps whatever it was given.
same_lines() {  # same_lines FILE FILE
  cmp -s <(tr -d '\r' <"$1") <(tr -d '\r' <"$2")
}
close_editor() {
  stop "$editor_pid"
  editor_pid=""
}

# --- the program
start_app() {  # start_app DIR
  "$app" --dir "$1" >"$work/alertwell.log" 2>&1 &
  app_pid=$!
  main=$(find_window '^Alertwell$') || true
  [ -n "$main" ] || { cat "$work/alertwell.log" >&2; fail "the main window did not appear"; }
  sleep 0.3  # let it finish its first paint before the first click
  read -r main_x main_y < <("$probe" origin "$main")
}
# The centre of a control, from its twips rectangle in the main window's
# source, so that the run follows the layout (15 twips to the pixel).
control_centre() {  # control_centre NAME -> "X Y" on the screen
  local rect
  rect=$(grep -oE "\"$1\", [0-9]+, [0-9]+, [0-9]+(, [0-9]+)?" "$layout" | head -n1 | tr -d '",' )
  [ -n "$rect" ] || fail "no rectangle for $1 in $layout"
  set -- $rect
  local left=$2 top=$3 width=$4 height=${5:-$4}
  echo "$((main_x + (left + width / 2) / 15)) $((main_y + (top + height / 2) / 15))"
}
click() {  # click CONTROL PROBE-OPTIONS...: prints the probe's milliseconds
  local control=$1
  shift
  read -r x y < <(control_centre "$control")
  "$probe" click "$x" "$y" "$@" --timeout 10000 || fail "after a click on $control: nothing arrived"
}

# ---------------------------------------------------------------------------
say "the editor alone: Shift+Home, Edit > Cut, Edit > Paste"
printf '        x\n' >"$work/baseline.txt"
start_editor "$work/baseline.txt"
editor_keys ctrl+Home End
baseline_ms=$("$probe" baseline) || fail "mousepad's Edit menu did not answer Alt+E, T and P"
close_editor

say "direct paste behind 8 blanks"
bas="$work/Project1 - Microsoft Visual Basic [design].bas"
printf 'Sub Main()\n        \nEnd Sub\n' >"$bas"
start_editor "$bas"
editor_keys ctrl+Home Down End
# Windows of another program above the editor, with the title text but owned
# or hidden: the paste must still land in the editor.
"$probe" decoys >"$work/decoys.out" &
decoys_pid=$!
for _ in $(seq 1 100); do grep -q ready "$work/decoys.out" 2>/dev/null && break; sleep 0.05; done
find_window '^Options - Microsoft Visual Basic$' >/dev/null || fail "the decoy windows did not appear"
start_app "$work/program"
# The program starts always on top; the window manager must know it.
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
  fail "the main window is not in the always-on-top band"
paste_ms=$(click butCopy --menu-after msgbox)
"$probe" clip >"$work/code.txt" || fail "nothing on the clipboard after the paste"
grep -qi 'msgbox' "$work/code.txt" || fail "the clipboard holds no generated code"
[ "$(head -c2 "$work/code.txt")" = $'\t\t' ] && [ "$(head -c3 "$work/code.txt" | tail -c1)" != $'\t' ] ||
  fail "the code is not indented by exactly 2 tabs: $(head -n1 "$work/code.txt" | od -c | head -n2)"
save_editor
import -window root "$shots/direct-paste.png"
{ printf 'Sub Main()\n'; cat "$work/code.txt"; printf '\nEnd Sub\n'; } >"$work/expected.bas"
same_lines "$bas" "$work/expected.bas" ||
  fail "the editor's text after the paste: $(od -c "$bas" | head -n8)"
cp "$bas" "$work/pasted.bas"

stop "$decoys_pid"
decoys_pid=""

say "comment two selected lines"
editor_keys ctrl+Home shift+Down shift+Down
click butRemAdd --menu-after "' Sub Main()" >/dev/null
save_editor
sed "1,2s/^/' /" "$work/pasted.bas" >"$work/expected.bas"
same_lines "$bas" "$work/expected.bas" || fail "after Comment: $(od -c "$bas" | head -n8)"

say "uncomment them"
editor_keys ctrl+Home shift+Down shift+Down
click butRemRem --menu-after "Sub Main()" >/dev/null
save_editor
same_lines "$bas" "$work/pasted.bas" || fail "after Uncomment: $(od -c "$bas" | head -n8)"

say "direct paste with nothing in front of the caret"
# Nothing is cut, so the editor's Cut does nothing and its menu stays open:
# it has to be closed again, and the code comes without indentation.
editor_keys ctrl+End
click butCopy --menu-after msgbox >/dev/null
"$probe" clip >"$work/code0.txt" || fail "nothing on the clipboard after the second paste"
[ "$(head -c1 "$work/code0.txt")" != $'\t' ] || fail "the code at the line start is indented"
save_editor
cat "$work/pasted.bas" "$work/code0.txt" >"$work/expected.bas"
same_lines "$bas" "$work/expected.bas" || fail "after the paste at the line start: $(od -c "$bas" | tail -n8)"
cp "$work/code0.txt" "$work/code.txt"

say "the editor closed: M1, and the code on the clipboard"
close_editor
read -r x y < <(control_centre butCopy)
xdotool mousemove "$x" "$y" click 1
box=""
for _ in $(seq 1 100); do
  box=$(xdotool search --onlyvisible --name '^Alertwell$' 2>/dev/null | grep -vx "$main" | head -n1) || true
  [ -n "$box" ] && break
  sleep 0.05
done
[ -n "$box" ] || fail "no message box after Paste with no editor"
xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" ||
  fail "the message box does not belong to the main window"
sleep 0.3
import -window root "$shots/m1.png"
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 1 100); do
  "$probe" clip >"$work/clip.txt" 2>/dev/null && cmp -s "$work/clip.txt" "$work/code.txt" && break
  sleep 0.05
done
cmp -s "$work/clip.txt" "$work/code.txt" || fail "after M1 the clipboard does not hold the code"
stop "$app_pid"
app_pid=""

say "the clipboard path (direct paste off)"
mkdir -p "$work/program2"
printf '[Settings 32]\r\nDirectPaste=0\r\n' >"$work/program2/Alertwell.ini"
start_app "$work/program2"
clipboard_ms=$(click butCopy --clipboard msgbox)

say "timing: the editor alone, Shift+Home and its two menu commands: ${baseline_ms} ms"
say "timing: direct paste, click to the code standing in the editor: ${paste_ms} ms" \
  "($((paste_ms - baseline_ms)) ms more than the editor alone; goal: at most 300)"
say "timing: clipboard path, click to the code on the clipboard: ${clipboard_ms} ms"
say "screenshots: $shots"
say "passed"
