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
#   - with the editor closed: the not-activated message, and the same code on
#     the clipboard;
#   - read back: a MsgBox call selected in the editor, over two lines, comes
#     into the designer with Ctrl+R; saved, it generates the matching code;
# and prints a table of the cases with the timing of a direct paste against
# the editor alone, and of the clipboard path. It stops at the first failure.
#   run-e2e.sh BUILD_DIR     (a build with the program and tests/e2e built)
# ALERTWELL_E2E_DESKTOP=1: the same with a clipboard manager (parcellite)
# running and dbus-launch installed, as on a Debian desktop.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e-lib.sh"
e2e_enter "$here/run-e2e.sh" "$@"
e2e_trace_errors
editor_name=mousepad

build=$(cd "${1:?usage: run-e2e.sh BUILD_DIR}" && pwd)
# The test build: the shipped program, and it tells where its controls are.
app=$build/tests/program/alertwell
probe=$build/tests/e2e/e2e_probe
for file in "$app" "$probe"; do
  [ -x "$file" ] || { echo "e2e: $file is missing: build first" >&2; exit 2; }
done
for tool in mousepad xdotool import xprop; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 2; }
done
desktop=${ALERTWELL_E2E_DESKTOP:-}
if [ -n "$desktop" ]; then
  for tool in dbus-launch parcellite; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed (the desktop variant needs it)" >&2; exit 2; }
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-e2e.XXXXXX")
shots=$build/e2e-screenshots${desktop:+-desktop}  # the two variants run side by side
mkdir -p "$shots"
editor_pid=""
app_pid=""
decoys_pid=""
manager_pid=""
cleanup() {
  stop "$editor_pid"
  stop "$app_pid"
  stop "$decoys_pid"
  stop "$manager_pid"
  rm -rf "$work"
}
trap cleanup EXIT

e2e_private_desktop "$work"

# The desktop variant (ALERTWELL_E2E_DESKTOP=1): as on a Debian desktop, a
# clipboard manager takes over every clipboard its owner gives up, and
# dbus-launch could start a bus through the X display.
if [ -n "$desktop" ]; then
  say "desktop variant: $(command -v dbus-launch), parcellite running"
  parcellite -n >"$work/parcellite.log" 2>&1 &
  manager_pid=$!
  for _ in $(seq 1 100); do
    xdotool search --name parcellite >/dev/null 2>&1 && break
    sleep 0.05
  done
fi

# ---------------------------------------------------------------------------
say "the editor alone: Shift+Home, Edit > Cut, Edit > Paste"
printf '        x\n' >"$work/baseline.txt"
start_editor "$work/baseline.txt"
editor_keys ctrl+Home End
baseline_ms=$("$probe" baseline) || fail "mousepad's Edit menu did not answer Alt+E, T and P"
close_editor
count_round "editor alone" pass "$baseline_ms"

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
count_round "direct paste" pass "$paste_ms"

stop "$decoys_pid"
decoys_pid=""

say "comment two selected lines"
editor_keys ctrl+Home shift+Down shift+Down
comment_ms=$(click butRemAdd --menu-after "' Sub Main()")
save_editor
sed "1,2s/^/' /" "$work/pasted.bas" >"$work/expected.bas"
same_lines "$bas" "$work/expected.bas" || fail "after Comment: $(od -c "$bas" | head -n8)"
count_round "comment 2 lines" pass "$comment_ms"

say "uncomment them"
editor_keys ctrl+Home shift+Down shift+Down
uncomment_ms=$(click butRemRem --menu-after "Sub Main()")
save_editor
same_lines "$bas" "$work/pasted.bas" || fail "after Uncomment: $(od -c "$bas" | head -n8)"
count_round "uncomment 2 lines" pass "$uncomment_ms"

say "direct paste with nothing in front of the caret"
# Nothing is cut, so the editor's Cut does nothing and its menu stays open:
# it has to be closed again, and the code comes without indentation.
editor_keys ctrl+End
nothing_ms=$(click butCopy --menu-after msgbox)
"$probe" clip >"$work/code0.txt" || fail "nothing on the clipboard after the second paste"
[ "$(head -c1 "$work/code0.txt")" != $'\t' ] || fail "the code at the line start is indented"
save_editor
cat "$work/pasted.bas" "$work/code0.txt" >"$work/expected.bas"
same_lines "$bas" "$work/expected.bas" || fail "after the paste at the line start: $(od -c "$bas" | tail -n8)"
cp "$work/code0.txt" "$work/code.txt"
count_round "nothing to cut" pass "$nothing_ms"

say "the editor closed: the not-activated message, and the code on the clipboard"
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
import -window root "$shots/not-activated.png"
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 1 100); do
  "$probe" clip >"$work/clip.txt" 2>/dev/null && cmp -s "$work/clip.txt" "$work/code.txt" && break
  sleep 0.05
done
cmp -s "$work/clip.txt" "$work/code.txt" || fail "after the not-activated message the clipboard does not hold the code"
count_round "editor closed" pass
stop "$app_pid"
app_pid=""

say "the clipboard path (direct paste off)"
mkdir -p "$work/program2"
printf '[Settings 32]\r\nDirectPaste=0\r\n' >"$work/program2/Alertwell.ini"
start_app "$work/program2"
clipboard_ms=$(click butCopy --clipboard msgbox)
count_round "clipboard path" pass "$clipboard_ms"

say "read back a MsgBox line selected in the editor"
stop "$app_pid"
app_pid=""
rb="$work/Module1 - Microsoft Visual Basic [design].bas"
printf 'Sub Ask()\n    If MsgBox("Delete the file?" & vbCrLf & "It cannot be undone.", _\n        vbExclamation + vbYesNo + vbDefaultButton2, "Delete") = vbYes Then Kill sFile\nEnd Sub\n' >"$rb"
start_editor "$rb"
editor_keys ctrl+Home Down Home shift+Down shift+End
selected='If MsgBox("Delete the file?"'
mkdir -p "$work/program3"
start_app "$work/program3"
activate_window "$main"
xdotool key --delay 30 ctrl+r
# The program copies the selection through the editor's Edit menu, reads it
# and comes back to the front; its design is in place by then.
back=""
for _ in $(seq 1 200); do
  if "$probe" clip 2>/dev/null | grep -qF "$selected" && [ "$(xdotool getactivewindow)" = "$main" ]; then
    back=yes
    break
  fi
  sleep 0.05
done
[ -n "$back" ] || fail "read back did not copy the selection and come back to the main window"
import -window root "$shots/read-back.png"
read -r x y < <(control_centre butSave)
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 1 100); do grep -q '^Template000=' "$work/program3/Alertwell.ini" 2>/dev/null && break; sleep 0.05; done
"$app" --dir "$work/program3" --generate Untitled >"$work/read-back.txt" ||
  fail "the read-back design was not saved: $(cat "$work/program3/Alertwell.ini" 2>/dev/null)"
printf '\tBeep\n\tResp%% = msgbox("Delete the file?" & vbLf & "It cannot be undone.", vbExclamation + vbYesNo + vbDefaultButton2, "Delete")\n\tSelect Case Resp%%\n\t\tCase vbYes\n\t\t\t'"'"' your code for YES button\n\t\tCase vbNo\n\t\t\t'"'"' your code for NO button\n\tEnd Select\n' >"$work/expected-read-back.txt"
same_lines "$work/read-back.txt" "$work/expected-read-back.txt" ||
  fail "the design read back generates: $(cat "$work/read-back.txt")"
count_round "read back" pass
close_editor

print_table "$editor_name"
say "times: from the click to the code standing in the editor (the editor alone:"
say "Shift+Home and its two menu commands sent by the probe; clipboard path: to"
say "the code on the clipboard); a direct paste took $((paste_ms - baseline_ms)) ms more" \
  "than the editor alone (goal: at most 300)"
say "screenshots: $shots"
say "passed"
