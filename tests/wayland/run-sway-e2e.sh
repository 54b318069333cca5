#!/usr/bin/env bash
# End-to-end on a Wayland desktop: a private headless sway with XWayland.
# The program is started with QT_QPA_PLATFORM=wayland, as many sway users
# have it set, and must still run as an X client. mousepad, an X client
# under XWayland too, opens "Microsoft Visual Basic.bas" and stands in for
# the IDE (see tests/e2e/run-e2e.sh, whose helpers this run uses).
#   - focus_on_window_activation focus: the direct paste lands in the
#     editor, byte for byte what `alertwell --generate` prints;
#   - the default, urgent: sway refuses the activation; the program sends no
#     key, says it cannot activate Visual Basic and that the desktop refused,
#     and the code is on the clipboard.
# sway will not run as root: run as root, the script makes a throw-away
# system user and runs sway and the checks as that user.
#   run-sway-e2e.sh BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e
build=$(cd "${1:?usage: run-sway-e2e.sh BUILD_DIR}" && pwd)
# The test build of the program: it writes the message log this run reads.
app=$build/tests/program/alertwell
probe=$build/tests/e2e/e2e_probe
for file in "$app" "$probe"; do
  [ -x "$file" ] || { echo "e2e: $file is missing: build first" >&2; exit 2; }
done
for tool in sway swaymsg Xwayland mousepad xdotool xprop dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 2; }
done

if [ "$(id -u)" = 0 ]; then
  for tool in useradd userdel setpriv; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 2; }
  done
  user=alertwell-sway-$$
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
    --user-group "$user"
  work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-sway.XXXXXX")
  shots=$build/sway-e2e-screenshots
  mkdir -p "$shots"
  chown "$user:" "$work" "$shots"
  set +e
  setpriv --reuid="$user" --regid="$user" --init-groups \
    env ALERTWELL_SWAY_WORK="$work" "$0" "$build"
  status=$?
  set -e
  rm -rf "$work"
  userdel "$user" 2>/dev/null || true
  exit $status
fi

work=${ALERTWELL_SWAY_WORK:-}
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-sway.XXXXXX")
  owned_work=1
fi
shots=$build/sway-e2e-screenshots
mkdir -p "$shots"
editor_pid=""
app_pid=""
sway_pid=""
cleanup() {
  stop "$app_pid"
  stop "$editor_pid"
  stop "$sway_pid"
  [ -n "${owned_work:-}" ] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

# shellcheck source=../e2e/e2e-lib.sh
source "$e2e/e2e-lib.sh"
e2e_private_desktop "$work"
unset DBUS_SESSION_BUS_ADDRESS
export GSETTINGS_BACKEND=memory GDK_BACKEND=x11

# sway answers activation requests by its own rule; the test focuses
# windows through sway's own command, which no rule refuses.
activate_window() {  # activate_window WINDOW
  swaymsg -q "[id=$1] focus" || fail "sway could not focus window $1"
  for _ in $(seq 1 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "window $1 did not become the active one"
}

start_sway() {  # start_sway ACTIVATION-RULE
  rm -f "$work/display"
  cat >"$work/sway.conf" <<EOF
xwayland enable
focus_on_window_activation $1
output HEADLESS-1 resolution 1280x800
exec sh -c 'echo "\$DISPLAY" >"$work/display"'
EOF
  [ "$1" = default ] && sed -i '/focus_on_window_activation/d' "$work/sway.conf"
  env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    kill -0 "$sway_pid" 2>/dev/null || { cat "$work/sway.log" >&2; fail "sway ended"; }
    sleep 0.05
  done
  [ -s "$work/display" ] || { cat "$work/sway.log" >&2; fail "sway did not come up"; }
  DISPLAY=$(cat "$work/display")
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
  WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-* | grep -v '\.lock$' | head -n1)")
  export DISPLAY SWAYSOCK WAYLAND_DISPLAY
  xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || fail "XWayland did not answer on $DISPLAY"
}
stop_sway() {
  stop "$app_pid"
  app_pid=""
  close_editor
  stop "$sway_pid"
  sway_pid=""
}

# One template that is the program's blank design, so that --generate prints
# what the window generates; its code is indented by two tabs, as a paste
# behind 8 blanks measures with a TAB width of 4.
settings_folder() {  # settings_folder DIR
  mkdir -p "$1"
  printf '[Settings 32]\r\nBaseTabs=2\r\nTabsWidth=4\r\n[Templates]\r\nTemplateCount=1\r\nTemplate000=Untitled|||4|0|0|0\r\n' \
    >"$1/Alertwell.ini"
  "$app" --dir "$1" --generate Untitled >"$work/generated.txt" || fail "--generate failed"
}
start_program() {  # start_program DIR: the program as a sway user may start it
  export QT_QPA_PLATFORM=wayland ALERTWELL_TEST_MESSAGE_LOG=$work/messages.log
  rm -f "$ALERTWELL_TEST_MESSAGE_LOG"
  start_app "$1"
  unset QT_QPA_PLATFORM ALERTWELL_TEST_MESSAGE_LOG
  # The main window was found on the X display: it runs through XWayland.
  # sway has no always-on-top band: the refused request beeped at start-up.
  grep -qx beep "$work/messages.log" 2>/dev/null || fail "no beep for the refused always-on-top band"
  # The user's click on the program gives it the focus first.
  activate_window "$main"
}

bas="$work/Microsoft Visual Basic.bas"

# ---------------------------------------------------------------------------
say "sway with focus_on_window_activation focus: direct paste behind 8 blanks"
start_sway focus
settings_folder "$work/program"
printf 'Sub Main()\n        \nEnd Sub\n' >"$bas"
start_editor "$bas"
editor_keys ctrl+Home Down End
start_program "$work/program"
click butCopy --menu-after msgbox >/dev/null
save_editor
{ printf 'Sub Main()\n'; cat "$work/generated.txt"; printf '\nEnd Sub\n'; } >"$work/expected.bas"
cmp -s "$bas" "$work/expected.bas" ||
  fail "the editor's text is not the generated code byte for byte: $(od -c "$bas" | head -n8)"
grep -q "Can't activate" "$work/messages.log" && fail "a message came: $(cat "$work/messages.log")"
stop_sway

say "sway's default rule (urgent): the activation is refused"
start_sway default
settings_folder "$work/program2"
printf 'Sub Main()\n        \nEnd Sub\n' >"$bas"
start_editor "$bas"
editor_keys ctrl+Home Down End
start_program "$work/program2"
"$probe" clip >/dev/null 2>&1 && fail "the clipboard holds something before the paste"
read -r x y < <(control_centre butCopy)
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 1 200); do
  grep -q "Can't activate Visual Basic" "$work/messages.log" && break
  sleep 0.05
done
message=$(grep "Can't activate Visual Basic" "$work/messages.log") ||
  fail "no message after the refused activation: $(cat "$work/messages.log")"
# The log holds each box on one line, its line ends as blanks.
[[ "$message" == *"Generated code waits you in clipboard :-)"* ]] || fail "not the copy message: $message"
[[ "$message" == *"the desktop refused to bring its window to the front."* ]] ||
  fail "the message does not say the desktop refused: $message"
for _ in $(seq 1 100); do
  "$probe" clip >"$work/clip.txt" 2>/dev/null && cmp -s "$work/clip.txt" "$work/generated.txt" && break
  sleep 0.05
done
cmp -s "$work/clip.txt" "$work/generated.txt" ||
  fail "the clipboard does not hold the generated code: $(od -c "$work/clip.txt" | head -n4)"
save_editor
cmp -s "$bas" <(printf 'Sub Main()\n        \nEnd Sub\n') || fail "keys reached the editor: $(od -c "$bas")"
stop_sway

say "passed"
