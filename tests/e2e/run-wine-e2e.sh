#!/usr/bin/env bash
# End-to-end against a Win32 editor under Wine: the real program pastes into
# Wine's notepad, which opens "Microsoft Visual Basic.bas" so that its title
# holds the IDE's title text; its Edit menu answers Alt+E then T, C and P like
# the IDE's. Each round is set up and read through the editor's edit control
# (tests/e2e/wine/edit_probe.cpp), never by typing, and checked byte for
# byte. Cases:
#   - controls, the editor alone: typed keys all arrive (time: from the last
#     key sent to the last key shown); Shift+Home, Edit > Cut, Edit > Paste
#     sent by e2e_probe, each after the one before has been carried out;
#   - direct pastes in a row behind tabs and blanks (TabsWidth 4), each equal
#     to `alertwell --generate` of the template at the measured indent;
#   - Comment and Uncomment on 1, 3 and 10 selected lines;
#   - a paste while a few hundred typed keys are still on their way;
#   - the editor minimized; Shift held over the click;
#   - nothing to cut (caret at the line start); Comment with nothing selected;
#   - read back: a MsgBox call selected in the editor comes back as a design.
#   - against an IDE stand-in of our own (tests/e2e/wine/ide_standin.cpp: an
#     MDI frame with code windows, Copy greyed without a selection, a slow
#     Copy, a Find dialog, a modal dialog with a field, a compile-error box, a
#     run-time-error box with End): pastes into it, exact or stopped with the
#     message that names its dialog, never a key into a dialog.
# Prints a table (case, rounds, failures, times from the click to the code
# standing in the editor, or to the beep where nothing is to change) and exits 1
# when any round failed; each failure names its round, shows expected and got
# text (cat -A notation) and leaves a screenshot.
#   run-wine-e2e.sh BUILD_DIR [PROGRAM]   (a build with tests/e2e built;
#   PROGRAM, the test build of the program by default, may be a Windows one,
#   PROGRAM.exe, which runs under Wine; it must keep the test build's switches
#   ALERTWELL_TEST_MESSAGE_LOG and ALERTWELL_TEST_CONTROLS)
# With ALERTWELL_E2E_WINDOWS_BUILD=DIR, or a PROGRAM.exe, (a Windows build with its tests,
# scripts/build-windows.sh --tests) the Windows program of that build runs
# under Wine beside notepad instead: finding, activating, keys and the
# clipboard are then Win32's, and its --generate must print the very bytes
# the Linux program prints.
# Environment: ALERTWELL_WINE_E2E_ROUNDS (direct pastes, default 20),
# ALERTWELL_WINE_E2E_REPEAT (rounds of each other case, default 3),
# ALERTWELL_E2E_SETTLE_MS (a round ends unchanged after this, default 10000).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e-lib.sh"
e2e_enter "$here/run-wine-e2e.sh" "$@"
e2e_trace_errors
editor_name=wine

build=$(cd "${1:?usage: run-wine-e2e.sh BUILD_DIR}" && pwd)
# The test build of the program: it writes the message log this run reads.
app=$build/tests/program/alertwell
probe=$build/tests/e2e/e2e_probe
windows_app=""
case ${2:-} in
  "") ;;
  *.exe) windows_app=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") ;;
  *) app=$2 ;;
esac
if [ -n "${ALERTWELL_E2E_WINDOWS_BUILD:-}" ]; then
  windows_app=$(cd "$ALERTWELL_E2E_WINDOWS_BUILD" && pwd)/tests/program/alertwell.exe
fi
if [ -n "$windows_app" ]; then
  # The Windows build the program belongs to: BUILD/tests/program/alertwell.exe.
  windows_build=$(cd "$(dirname "$windows_app")/../.." && pwd)
  [ -f "$windows_app" ] || { echo "e2e: $windows_app is missing: build it first" >&2; exit 2; }
  editor_name="wine, the Windows program"
  # The Qt DLLs and the C++ runtime the program loads.
  qt_prefix=$(cat "$windows_build/qt-prefix")
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  export WINEPATH="Z:${qt_prefix//\//\\}\\bin;Z:${runtime//\//\\};Z:\\usr\\x86_64-w64-mingw32\\lib"
fi
paste_rounds=${ALERTWELL_WINE_E2E_ROUNDS:-20}
repeat=${ALERTWELL_WINE_E2E_REPEAT:-3}
# A round ends unchanged only after the program's own longest wait has run
# out (an Edit menu that opens late, 5 s, the copy landing, 1 s, the fetch,
# 1.5 s): a busy machine may need all of it.
settle=${ALERTWELL_E2E_SETTLE_MS:-10000}
for file in "$app" "$probe"; do
  case $file in *.exe) [ -f "$file" ] ;; *) [ -x "$file" ] ;; esac ||
    { echo "e2e: $file is missing: build first" >&2; exit 2; }
done
for tool in wine wineboot wineserver x86_64-w64-mingw32-g++ xdotool import; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-wine-e2e.XXXXXX")
shots=$build/e2e-screenshots/wine
rm -rf "$shots"
mkdir -p "$shots"
editor_pid=""
app_pid=""
cleanup() {
  stop "$app_pid"
  stop "$editor_pid"
  WINEPREFIX=$work/wineprefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

e2e_private_desktop "$work"
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
messages=$work/messages.log
: >"$messages"
export ALERTWELL_TEST_MESSAGE_LOG=$messages

say "the Wine prefix and the edit-control probe"
x86_64-w64-mingw32-g++ -O2 -static -o "$work/edit_probe.exe" "$here/wine/edit_probe.cpp"
boot_start=$(date +%s%3N)
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot failed"; }
wineserver -w
boot_ms=$(($(date +%s%3N) - boot_start))
# Long lines stay one line, as in the IDE: Home goes to the line's start.
wine reg add 'HKCU\Software\Microsoft\Notepad' /v fWrap /t REG_DWORD /d 0 /f >/dev/null 2>&1
# Every look into Wine is bounded: a clipboard read, for one, can hang there.
edit() { timeout 40 wine "$work/edit_probe.exe" "$@"; }
# edit_watch ARGS... >OUT: the probe's wait in the background, its failure
# a result to look at ($! is the one to wait for)
edit_watch() { (trap - ERR; edit wait "$@") & }

# --- the editor
bas_name="Microsoft Visual Basic.bas"
: >"$work/$bas_name"
(cd "$work" && exec wine notepad.exe "$bas_name") >"$work/notepad.log" 2>&1 &
editor_pid=$!
editor=$(find_window '^Microsoft Visual Basic\.bas - Notepad$') || true
[ -n "$editor" ] || fail "notepad did not open $bas_name"
for _ in $(seq 1 100); do edit text >/dev/null 2>&1 && break; sleep 0.05; done
edit text >/dev/null || fail "the edit control of notepad cannot be read"

# --- the program, with one template and the code it gives at each indent
template='Quit|Leave|Really quit?|1|4|0|0'
settings() {  # settings BASETABS
  printf '[Settings 32]\r\nBaseTabs=%s\r\nTabsWidth=4\r\nDirectPaste=1\r\nSoundOnCopy=0\r\n' "$1"
  printf 'MinOnCopy=0\r\nRespIfBlock=1\r\nUseVar=1\r\n[Templates]\r\nTemplateCount=1\r\n'
  printf 'Template000=%s\r\n' "$template"
}
for tabs in 0 1 2 3; do
  mkdir -p "$work/gen$tabs"
  settings "$tabs" >"$work/gen$tabs/Alertwell.ini"
  run_program --dir "$work/gen$tabs" --generate Quit >"$work/code$tabs" ||
    fail "alertwell --generate Quit failed at BaseTabs $tabs"
  if [ -n "$windows_app" ]; then
    "$app" --dir "$work/gen$tabs" --generate Quit >"$work/linux-code$tabs"
    cmp -s "$work/code$tabs" "$work/linux-code$tabs" ||
      fail "the Windows program's --generate differs from the Linux one's at BaseTabs $tabs:" \
        "$(head -n2 "$work/code$tabs" | cat -A)"
  fi
done
mkdir -p "$work/program"
settings 1 >"$work/program/Alertwell.ini"
start_app "$work/program"
# Pick the template from the list with the keyboard, as a user may. The key
# goes where the focus is: the window has it before the click.
timeout 10 xdotool windowactivate --sync "$main" || fail "the main window did not take the focus"
read -r x y < <(control_centre cmbTemplate)
xdotool mousemove "$x" "$y" click 1
xdotool key Down
sleep 0.2

# --- one round
round_no=0
log_lines() { wc -l <"$messages"; }
new_messages() {  # new_messages FROM-LINE: what the program said since then
  tail -n +"$(($1 + 1))" "$messages"
}
shot() {  # shot NAME: a screenshot of the failing round
  import -window root "$shots/$1.png" 2>/dev/null || true
  echo "    screenshot: $shots/$1.png"
}
close_menu() {  # a menu left open by a failed round would eat the next keys
  if [ "$(edit menu)" = open ]; then
    xdotool windowactivate --sync "$editor" key Escape Escape Escape
  fi
}
report() {  # report CASE TEXT EXPECTED GOT LOG-FROM
  echo "e2e: FAIL: $1, round $round_no: $2" >&2
  if [ -n "$3" ]; then
    echo "    expected (cat -A):" >&2
    cat -A "$3" | sed 's/^/      /' >&2
    echo "    got (cat -A):" >&2
    cat -A "$4" | sed 's/^/      /' >&2
  fi
  echo "    the program said: $(new_messages "$5" | tr '\t\n' ' ;')" >&2
  local clip
  clip=$(timeout 10 wine "$work/edit_probe.exe" clip | head -c 120 | cat -A | tr '\n' ' ') ||
    clip="$clip(Wine's clipboard read did not return within 10 s)"
  echo "    the clipboard (as Wine sees it) begins: $clip" >&2
  echo "    the editor's menu is $(edit menu), the editor is $(edit state)" >&2
  shot "$(printf '%s' "$1" | tr -cs 'A-Za-z0-9' '-')-round$round_no" >&2
}
# setup TEXT-FILE FROM TO: the editor's text and selection for the round
setup() {
  edit set "$1" || fail "the editor did not take the text of $1"
  edit select "$2" "$3"
  [ "$(edit selection)" = "$2 $3" ] || fail "the editor did not take the selection $2 $3"
}
# deliver CONTROL EXPECTED [KEYS...]: clicks CONTROL and waits until the
# editor holds EXPECTED; KEYS are typed with xdotool right before the click.
# Sets took_ms (empty on failure) and leaves the last text seen in $work/got.
deliver() {
  local control=$1 expected=$2 start status waited
  shift 2
  rm -f "$work/got"
  edit_watch "$expected" 20000 "$settle" "$work/got" >"$work/wait.out"
  local waiter=$!
  for _ in $(seq 1 200); do grep -q ready "$work/wait.out" 2>/dev/null && break; sleep 0.02; done
  grep -q ready "$work/wait.out" || fail "the edit-control probe did not start"
  read -r x y < <(control_centre "$control")
  if [ $# -gt 0 ]; then
    xdotool windowactivate --sync "$editor"
    xdotool type --delay 1 "$@"
  fi
  # As a user would, the program is brought up before its button is clicked:
  # the editor, just activated for the round, may cover it.
  xdotool windowraise "$main"
  xdotool mousemove "$x" "$y"
  start=$(date +%s%3N)
  xdotool click 1
  status=0
  wait "$waiter" || status=$?
  took_ms=""
  if [ "$status" = 0 ]; then
    waited=$(tail -n1 "$work/wait.out" | tr -d '\r')
    took_ms=$((waited - start))
    cp "$expected" "$work/got"
  fi
}
# until_message FROM-LINE: waits (bounded) for the program's next message or
# beep; sets took_ms from START to it, empty when none came
until_message() {
  local from=$1 start=$2
  took_ms=""
  for _ in $(seq 1 1000); do
    if [ "$(log_lines)" -gt "$from" ]; then
      took_ms=$(($(date +%s%3N) - start))
      return 0
    fi
    sleep 0.01
  done
}

# --- the editor alone takes typed keys without losing any
say "the editor alone: typed text arrives whole"
typed_lines=(
  "Dim total As Long, count As Integer, name As String"
  "total = 0: count = 0: name = \"alertwell end to end\""
  "For count = 1 To 10: total = total + count: Next count"
  "If total > 50 Then name = \"large\" Else name = \"small\""
  "Debug.Print name, total, count, Len(name) * 2"
)
typed=$(printf '%s\n' "${typed_lines[@]}")$'\n        '
crlf() { sed 's/$/\r/'; }  # LF lines to CR LF lines
printf 'Sub Main()\r\n\r\nEnd Sub\r\n' >"$work/typed-before"
{ printf 'Sub Main()\r\n'; printf '%s\n' "${typed_lines[@]}" | crlf; printf '        \r\nEnd Sub\r\n'; } \
  >"$work/typed-alone"
round_no=1
setup "$work/typed-before" 12 12
xdotool windowactivate --sync "$editor"
edit_watch "$work/typed-alone" 20000 "$settle" "$work/got" >"$work/wait.out"
waiter=$!
for _ in $(seq 1 200); do grep -q ready "$work/wait.out" 2>/dev/null && break; sleep 0.02; done
xdotool type --delay 1 "$typed"
typed_end=$(date +%s%3N)
# Its time: from the last key sent to the last key shown, the lag a click
# right behind the typing runs into.
if wait "$waiter"; then
  count_round "editor alone: typed keys" pass "$(($(tail -n1 "$work/wait.out" | tr -d '\r') - typed_end))"
else
  count_round "editor alone: typed keys" fail
  report "editor alone: typed keys" "notepad lost typed keys" "$work/typed-alone" "$work/got" "$(log_lines)"
fi

# --- the editor alone answers the keys a paste sends, when each waits for
# the one before: Shift+Home, Edit > Cut, Edit > Paste leave the text as it was
say "the editor alone: Shift+Home, Edit > Cut, Edit > Paste"
printf 'Sub Main()\r\n        \r\nEnd Sub\r\n' >"$work/before"
for round_no in $(seq 1 "$paste_rounds"); do
  setup "$work/before" 20 20
  xdotool windowactivate --sync "$editor"
  if baseline_ms=$("$probe" baseline) && [ "$(edit clip)" = "        " ] &&
    edit wait "$work/before" 5000 "$settle" "$work/got" >/dev/null; then
    count_round "editor alone: cut and paste" pass "$baseline_ms"
  else
    edit text >"$work/got"
    count_round "editor alone: cut and paste" fail
    report "editor alone: cut and paste" "the blanks cut and pasted back" "$work/before" "$work/got" "$(log_lines)"
    close_menu
  fi
done

# --- direct pastes in a row
say "direct paste: $paste_rounds rounds behind tabs and blanks"
indents=($'\t' '        ' $'\t\t' '      ' $'\t\t\t' '     ' $'\t\t\t\t' ' ' '  ' '          ')
for round_no in $(seq 1 "$paste_rounds"); do
  indent=${indents[$(((round_no - 1) % ${#indents[@]}))]}
  tabs=$(((${#indent} + 2) / 4))
  case $indent in $'\t'*) kind="${#indent} tab(s)" ;; *) kind="${#indent} blank(s)" ;; esac
  printf 'Sub Main()\r\n%s\r\nEnd Sub\r\n' "$indent" >"$work/before"
  { printf 'Sub Main()\r\n'; cat "$work/code$tabs"; printf '\r\nEnd Sub\r\n'; } >"$work/expected"
  setup "$work/before" $((12 + ${#indent})) $((12 + ${#indent}))
  from=$(log_lines)
  deliver butCopy "$work/expected"
  if [ -n "$took_ms" ] && [ "$(log_lines)" = "$from" ]; then
    count_round "direct paste" pass "$took_ms"
  else
    count_round "direct paste" fail
    report "direct paste" "behind $kind, expected the code at $tabs tab(s)" "$work/expected" "$work/got" "$from"
    close_menu
  fi
  if [ "$round_no" = 1 ]; then
    "$probe" clip >"$work/clip" || true
    cmp -s <(tr -d '\r' <"$work/clip") <(tr -d '\r' <"$work/code$tabs") ||
      fail "the clipboard does not hold the code of the template (was it picked?): $(head -n3 "$work/clip")"
  fi
done

# --- comment and uncomment round trips
say "comment and uncomment 1, 3 and 10 lines"
body=("Dim answer As Integer" "  answer = 1" "' a note" "x = \"it's\"" "If answer Then Beep"
  "	y = 2" "End If" "Print answer" "'' twice" "z = 3")
printf '%s\r\n' "${body[@]}" "Exit Sub" >"$work/lines"
for lines in 1 3 10; do
  chars=$(head -n "$lines" "$work/lines" | wc -c)
  { head -n "$lines" "$work/lines" | sed "s/^/' /"; tail -n +"$((lines + 1))" "$work/lines"; } >"$work/commented"
  commented_chars=$(head -n "$lines" "$work/commented" | wc -c)
  # Wine's edit control counts characters: the text is ASCII, so bytes.
  for round_no in $(seq 1 "$repeat"); do
    name="comment $lines line$([ "$lines" = 1 ] || echo s)"
    setup "$work/lines" 0 "$chars"
    from=$(log_lines)
    deliver butRemAdd "$work/commented"
    if [ -n "$took_ms" ]; then count_round "$name" pass "$took_ms"
    else
      count_round "$name" fail
      report "$name" "every selected line marked" "$work/commented" "$work/got" "$from"
      close_menu
    fi
    name="uncomment $lines line$([ "$lines" = 1 ] || echo s)"
    setup "$work/commented" 0 "$commented_chars"
    from=$(log_lines)
    deliver butRemRem "$work/lines"
    if [ -n "$took_ms" ]; then count_round "$name" pass "$took_ms"
    else
      count_round "$name" fail
      report "$name" "the marks taken off again" "$work/lines" "$work/got" "$from"
      close_menu
    fi
  done
done

# --- a paste while typed keys are still on their way to the editor
# Not for the Windows program under Wine: its keys (SendInput) go straight
# into Wine's queue, past the typed ones still on their way through the X
# server. On Windows both go through the one system input queue, in order.
if [ -n "$windows_app" ]; then
  say "direct paste right behind typed keys: not for the Windows program under Wine (its keys overtake X's)"
else
  say "direct paste right behind a few hundred typed keys"
  { printf 'Sub Main()\r\n'; printf '%s\n' "${typed_lines[@]}" | crlf; cat "$work/code2"; printf '\r\nEnd Sub\r\n'; } \
    >"$work/expected"
  for round_no in $(seq 1 "$repeat"); do
    setup "$work/typed-before" 12 12
    from=$(log_lines)
    deliver butCopy "$work/expected" "$typed"
    if [ -n "$took_ms" ]; then count_round "paste behind typed keys" pass "$took_ms"
    else
      count_round "paste behind typed keys" fail
      report "paste behind typed keys" "typed text kept, code at 2 tabs" "$work/expected" "$work/got" "$from"
      close_menu
    fi
  done
fi

# --- the editor minimized
say "direct paste into the minimized editor"
printf 'Sub Main()\r\n        \r\nEnd Sub\r\n' >"$work/before"
{ printf 'Sub Main()\r\n'; cat "$work/code2"; printf '\r\nEnd Sub\r\n'; } >"$work/expected"
minimized_outcomes=""
for round_no in $(seq 1 "$repeat"); do
  setup "$work/before" 20 20
  xdotool windowminimize --sync "$editor"
  [ "$(edit state)" = minimized ] || fail "notepad did not minimize"
  from=$(log_lines)
  deliver butCopy "$work/expected"
  said=$(new_messages "$from")
  if [ -n "$took_ms" ] && [ -z "$said" ]; then
    count_round "minimized editor" pass "$took_ms"
    minimized_outcomes+="restored and pasted; "
  elif cmp -s "$work/got" "$work/before" && grep -q "Can't activate Visual Basic" <<<"$said"; then
    count_round "minimized editor" pass
    minimized_outcomes+="untouched, not-activated message; "
  else
    count_round "minimized editor" fail
    report "minimized editor" "either restored with the code at 2 tabs, or untouched with the not-activated message" \
      "$work/expected" "$work/got" "$from"
    close_menu
  fi
  xdotool windowactivate --sync "$editor" 2>/dev/null || true
  for _ in $(seq 1 100); do [ "$(edit state)" = normal ] && break; sleep 0.05; done
done

# --- Shift held over the click
say "direct paste with Shift held"
for round_no in $(seq 1 "$repeat"); do
  setup "$work/before" 20 20
  from=$(log_lines)
  xdotool keydown Shift_L
  printf '\001' >"$work/never"  # nothing to wait for: the round ends when the editor settles
  deliver butCopy "$work/never"
  xdotool keyup Shift_L
  said=$(new_messages "$from")
  boxes=$(grep -c '^box' <<<"$said" || true)
  if cmp -s "$work/got" "$work/before" && [ "$boxes" = 1 ]; then count_round "Shift held" pass
  else
    count_round "Shift held" fail
    report "Shift held" "one message ($boxes came), the editor untouched" "$work/before" "$work/got" "$from"
    close_menu
  fi
done

# --- nothing to cut: the caret at the start of a line
say "direct paste with nothing in front of the caret"
printf 'Sub Main()\r\nBeep\r\nEnd Sub\r\n' >"$work/before"
{ printf 'Sub Main()\r\n'; cat "$work/code0"; printf 'Beep\r\nEnd Sub\r\n'; } >"$work/expected"
for round_no in $(seq 1 "$repeat"); do
  setup "$work/before" 12 12
  from=$(log_lines)
  deliver butCopy "$work/expected"
  menu=$(edit menu)
  if [ -n "$took_ms" ] && [ "$menu" = closed ]; then count_round "nothing to cut" pass "$took_ms"
  else
    count_round "nothing to cut" fail
    report "nothing to cut" "the code at 0 tabs in front of Beep, the menu closed (it is $menu)" \
      "$work/expected" "$work/got" "$from"
    close_menu
  fi
done

# --- Comment with nothing selected
say "Comment with nothing selected"
for round_no in $(seq 1 "$repeat"); do
  setup "$work/before" 14 14
  from=$(log_lines)
  read -r x y < <(control_centre butRemAdd)
  # As a user would, the program is brought up before its button is clicked:
  # the editor, just activated for the round, may cover it.
  xdotool windowraise "$main"
  xdotool mousemove "$x" "$y"
  start=$(date +%s%3N)
  xdotool click 1
  until_message "$from" "$start"
  said=$(new_messages "$from")
  # The beep ends the command; the editor must then be as it was.
  edit text >"$work/got"
  menu=$(edit menu)
  if [ -n "$took_ms" ] && [ "$said" = beep ] && cmp -s "$work/got" "$work/before" && [ "$menu" = closed ]; then
    count_round "comment, nothing selected" pass "$took_ms"
  else
    count_round "comment, nothing selected" fail
    report "comment, nothing selected" "a beep, the editor untouched, the menu closed (it is $menu)" \
      "$work/before" "$work/got" "$from"
    close_menu
  fi
done

# --- the IDE stand-in: an MDI frame whose code windows get the paste, and the
# windows of its own that no key may reach
say "the IDE stand-in: an MDI frame, its dialogs, a slow Copy"
stop "$editor_pid"
editor_pid=""
x86_64-w64-mingw32-g++ -O2 -static -std=c++20 -municode -mwindows -o "$work/ide_standin.exe" \
  "$here/wine/ide_standin.cpp"
(cd "$work" && exec wine ide_standin.exe) >"$work/standin.log" 2>&1 &
editor_pid=$!
editor=$(find_window '^Project1 - Microsoft Visual Basic \[design\]$') || true
[ -n "$editor" ] || fail "the IDE stand-in did not open"
for _ in $(seq 1 100); do edit text >/dev/null 2>&1 && break; sleep 0.05; done
edit text >/dev/null || fail "the code window of the IDE stand-in cannot be read"
tell() { edit tell "$@" || fail "the IDE stand-in did not answer: tell $*"; }
# open_dialog N TITLE: the stand-in opens a dialog of its own, which takes the focus
open_dialog() {
  tell "$1" >/dev/null
  for _ in $(seq 1 100); do edit owned | grep -qxF "$2" && break; sleep 0.05; done
  edit owned | grep -qxF "$2" || fail "the IDE stand-in did not open $2"
  sleep 0.3  # its activation reaches the window manager
}
close_dialogs() {
  tell 6 >/dev/null
  for _ in $(seq 1 100); do [ -z "$(edit owned)" ] && break; sleep 0.05; done
}
# click_for_message CONTROL FROM-LINE: clicks CONTROL; took_ms is the time to
# the program's next message after FROM-LINE (empty when none came)
click_for_message() {
  local start x y
  read -r x y < <(control_centre "$1")
  xdotool windowraise "$main"
  xdotool mousemove "$x" "$y"
  start=$(date +%s%3N)
  xdotool click 1
  until_message "$2" "$start"
}

printf 'Sub Main()\r\n        \r\nEnd Sub\r\n' >"$work/indented"
{ printf 'Sub Main()\r\n'; cat "$work/code2"; printf '\r\nEnd Sub\r\n'; } >"$work/indented-pasted"
printf 'Sub Main()\r\nBeep\r\nEnd Sub\r\n' >"$work/line-start"
{ printf 'Sub Main()\r\n'; cat "$work/code0"; printf 'Beep\r\nEnd Sub\r\n'; } >"$work/line-start-pasted"
# ide_paste CASE BEFORE CARET EXPECTED: one direct paste that must be exact
ide_paste() {
  setup "$2" "$3" "$3"
  from=$(log_lines)
  deliver butCopy "$4"
  if [ -n "$took_ms" ] && [ "$(log_lines)" = "$from" ] && [ "$(edit menu)" = closed ]; then
    count_round "$1" pass "$took_ms"
  else
    count_round "$1" fail
    report "$1" "the code at the measured indent, no message, the menu closed" "$4" "$work/got" "$from"
    close_menu
  fi
}
for round_no in $(seq 1 "$repeat"); do
  ide_paste "IDE: direct paste" "$work/indented" 20 "$work/indented-pasted"
done
for round_no in $(seq 1 "$repeat"); do
  ide_paste "IDE: Copy greyed" "$work/line-start" 12 "$work/line-start-pasted"
done
tell 1 2000 >/dev/null
for round_no in $(seq 1 "$repeat"); do
  ide_paste "IDE: Copy takes 2 s" "$work/indented" 20 "$work/indented-pasted"
done
tell 1 0 >/dev/null
for round_no in $(seq 1 "$repeat"); do
  open_dialog 2 Find
  xdotool windowactivate --sync "$editor"  # back into the code, Find left open
  sleep 0.3
  ide_paste "IDE: Find open behind the code" "$work/indented" 20 "$work/indented-pasted"
  close_dialogs
done

# dialog_case CASE N TITLE CONTROL: the stand-in shows its dialog TITLE; a
# click on CONTROL must send it no key and name it
dialog_case() {
  local said typed ended before
  setup "$work/indented" 20 20
  before=$(tell 5)
  open_dialog "$2" "$3"
  from=$(log_lines)
  click_for_message "$4" "$from"
  said=$(new_messages "$from")
  sleep 0.3  # a key on its way would arrive meanwhile
  edit text >"$work/got"
  typed=$(tell 7)
  ended=$(tell 5)
  if [ -n "$took_ms" ] && grep -qF "Visual Basic shows a dialog (\"$3\")" <<<"$said" &&
    cmp -s "$work/got" "$work/indented" && [ "$typed" = 0 ] && [ "$ended" = "$before" ] &&
    edit owned | grep -qxF "$3"; then
    count_round "$1" pass "$took_ms"
  else
    count_round "$1" fail
    report "$1" "the message names \"$3\", which is still open; no key in it ($typed typed, End pressed $((ended - before)) times); the code untouched" \
      "$work/indented" "$work/got" "$from"
  fi
  close_dialogs
}
for round_no in $(seq 1 "$repeat"); do
  dialog_case "IDE: Find dialog in front" 2 Find butCopy
  dialog_case "IDE: modal dialog with a field" 3 "Add Procedure" butCopy
  dialog_case "IDE: run-time-error box" 4 "Microsoft Visual Basic" butCopy
  dialog_case "IDE: compile-error box" 9 "Microsoft Visual Basic" butCopy
  dialog_case "IDE: REM+ with Find in front" 2 Find butRemAdd
done

# --- read back: the call selected in the editor, copied through its Edit
# menu, becomes the design; saved, it generates the same call again
say "read back a MsgBox call selected in the editor"
stop "$app_pid"
app_pid=""
printf 'Sub Ask()\r\n    If MsgBox("Delete the file?" & vbCrLf & "It cannot be undone.", _\r\n        vbExclamation + vbYesNo + vbDefaultButton2, "Delete") = vbYes Then Kill sFile\r\nEnd Sub\r\n' \
  >"$work/read-back.bas"
printf '\tBeep\n\tResp%% = msgbox("Delete the file?" & vbLf & "It cannot be undone.", vbExclamation + vbYesNo + vbDefaultButton2, "Delete")\n\tSelect Case Resp%%\n\t\tCase vbYes\n\t\t\t'"'"' your code for YES button\n\t\tCase vbNo\n\t\t\t'"'"' your code for NO button\n\tEnd Select\n' \
  >"$work/expected-read-back.txt"
mkdir -p "$work/program-read-back"
start_app "$work/program-read-back"
round_no=1
# The call's two lines, from the start of the first to the end of the second.
setup "$work/read-back.bas" 11 "$(($(wc -c <"$work/read-back.bas") - 11))"
activate_window "$main"
from=$(log_lines)
start=$(date +%s%3N)
xdotool key ctrl+r
# The program copies the selection through the editor's Edit menu, reads it
# and comes back to the front; its design is in place by then.
back=""
for _ in $(seq 1 200); do
  if "$probe" clip 2>/dev/null | grep -qF 'If MsgBox("Delete the file?"' &&
    [ "$(xdotool getactivewindow)" = "$main" ]; then
    back=$(($(date +%s%3N) - start))
    break
  fi
  sleep 0.05
done
read -r x y < <(control_centre butSave)
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 1 100); do
  grep -q '^Template000=' "$work/program-read-back/Alertwell.ini" 2>/dev/null && break
  sleep 0.05
done
run_program --dir "$work/program-read-back" --generate Untitled >"$work/got" 2>&1 || true
if [ -n "$back" ] && same_lines "$work/got" "$work/expected-read-back.txt"; then
  count_round "read back" pass "$back"
else
  count_round "read back" fail
  report "read back" "the selected call as the design (came back: ${back:-no})" \
    "$work/expected-read-back.txt" "$work/got" "$from"
fi

say "wineboot of a fresh prefix: ${boot_ms} ms"
say "minimized editor: ${minimized_outcomes:-no round passed}"
print_table "$editor_name"
say "screenshots: $shots"
failures=$(total_failures)
[ "$failures" = 0 ] || { say "$failures rounds failed"; exit 1; }
say "passed"
