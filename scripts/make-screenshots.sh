#!/usr/bin/env bash
# Takes the manual's pictures from the program itself: the main window in
# both layouts with and without the code pane, the Test box, the four pages
# of the configuration dialog and the header editor, each framed by openbox
# under a private X server, from a settings folder made here (the user's own
# files are never read). installed.png comes from the package test
# (tests/package/run-package-test.sh BUILD_DIR --screenshot).
#   make-screenshots.sh BUILD_DIR [FOLDER]   (FOLDER defaults to docs/screenshots)
# BUILD_DIR is any build of the program with its tests (the test build of
# the program reports where its controls are).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD_DIR [FOLDER]" >&2; exit 2; }

if [ -z "${ALERTWELL_SCREENSHOTS_INSIDE:-}" ]; then
  for tool in Xvfb openbox xdotool import dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (bash scripts/install-deps.sh --tests)" >&2; exit 2; }
  done
  exec dbus-run-session -- env ALERTWELL_SCREENSHOTS_INSIDE=1 \
    bash "$root/tests/e2e/xvfb-session.sh" -- bash "$0" "$@"
fi

build=$(cd "$1" && pwd)
out=${2:-$root/docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
program=$build/tests/program/alertwell
[ -x "$program" ] || { echo "$0: build the program first: $program" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-screenshots.XXXXXX")
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A throw-away home: no theme, font or settings of the user's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
export GSETTINGS_BACKEND=memory LANG=C.UTF-8 QT_QPA_PLATFORM=xcb WINEPREFIX=$work/wine
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/settings"
chmod 700 "$XDG_RUNTIME_DIR"

say() { echo "screenshots: $*"; }
fail() { echo "screenshots: FAILED: $*" >&2; exit 1; }

# The id of the visible window named exactly NAME, waiting for it.
window_named() {
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window named '$1'"
}

# The window's picture with the window manager's frame, after the screen
# has settled.
shoot() {
  sleep 0.5
  import -frame -window "$1" "$out/$2"
  say "$2"
}

# Clicks a control of the main window, as the program placed it: in its
# middle, or AT pixels from its left edge.
click_control() {
  local x y w h
  read -r x y w h < <(awk -v n="$1" '$1 == n { print $2, $3, $4, $5 }' "$work/controls")
  [ -n "$x" ] || fail "no control $1"
  xdotool mousemove --window "$main" $((x + ${2:-$((w / 2))})) $((y + h / 2)) click 1
}

# Keys go to the window that has the focus, as a user's do (Qt ignores
# keys sent to a window directly).
keys_to() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key "$@"
}

# The design the pictures show: a template picked from the list.
cat >"$work/settings/Alertwell.ini" <<'EOF'
[Settings 32]
WindowX=1500
WindowY=1500
AlwaysOnTop=0
BigLayout=1
DirectPaste=1
[Templates]
TemplateCount=2
Template000=Save|My Editor|Save the changes to "Report.doc"?%NL% Your work is lost otherwise.|1|3|0|0
Template001=Quit|My Editor|Really quit?|1|4|0|0
EOF
printf "'-----------------------------------------\r\n' Created: %%DATE%% %%TIME%%\r\n'-----------------------------------------\r\n" \
  >"$work/settings/header.txt"

ALERTWELL_TEST_CONTROLS=$work/controls "$program" --dir "$work/settings" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named Alertwell)
for _ in $(seq 1 100); do [ -s "$work/controls" ] && break; sleep 0.1; done
[ -s "$work/controls" ] || fail "the program did not report its controls"
xdotool windowactivate --sync "$main" 2>/dev/null || true

# Pick "Save" (the last entry) from the list, opened by its arrow.
arrow=$(awk '$1 == "cmbTemplate" { print $4 - 8 }' "$work/controls")
click_control cmbTemplate "$arrow"
sleep 0.5
keys_to "$main" End Return
sleep 0.3

shoot "$main" main-full.png
keys_to "$main" F6
shoot "$main" main-code-full.png
keys_to "$main" F6

click_control butTest
box=$(window_named 'My Editor')
shoot "$box" test-box.png
keys_to "$box" Escape
sleep 0.3

click_control butConfig
config=$(window_named Configuration)
# The dialog opens on its Variables page; Ctrl+PgDn goes round the rest.
for page in variables constants about misc; do
  shoot "$config" "config-$page.png"
  keys_to "$config" ctrl+Next
done
keys_to "$config" alt+e
editor=$(window_named 'Code header editor')
shoot "$editor" header-editor.png
keys_to "$editor" Escape
sleep 0.3
keys_to "$config" Escape
sleep 0.3

# The compact layout; the control list was written for the full one, but
# the layout button stays in its place.
click_control butTemplate
shoot "$main" main-compact.png
keys_to "$main" F6
shoot "$main" main-code-compact.png
keys_to "$main" F6

# Leave the way a user does, with nothing to save.
keys_to "$main" ctrl+q
for _ in $(seq 1 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
say "written to $out"
