# The helpers of the end-to-end runs (run-e2e.sh, and the one under sway),
# sourced by them. They expect: work (a private folder), shots (where
# screenshots go), app, probe (the built program and tests/e2e/e2e_probe),
# layout (the main window's source, for the controls' rectangles).

stop() {  # stop PID: ends one process this run started
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# A desktop of its own: no session bus (mousepad would join an instance on
# another display), no settings of the user's.
use_private_home() {  # use_private_home DIR
  export HOME=$1 XDG_CONFIG_HOME=$1/.config XDG_DATA_HOME=$1/.local/share
  export XDG_CACHE_HOME=$1/.cache XDG_RUNTIME_DIR=$1/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
  export NO_AT_BRIDGE=1 GTK_A11Y=none
}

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
# How the test itself brings a window to the front; a desktop that refuses
# activation requests replaces it with one of its own.
activate_window() {  # activate_window WINDOW
  xdotool windowactivate --sync "$1"
}

# --- the editor
start_editor() {  # start_editor FILE
  mousepad "$1" >"$work/mousepad.log" 2>&1 &
  editor_pid=$!
  editor=$(find_window "$(basename "$1" | sed 's/[].[]/\\&/g')") || true
  [ -n "$editor" ] || fail "mousepad did not open $1"
  activate_window "$editor"
}
editor_keys() {  # editor_keys KEY...: typed into the editor by the test itself
  activate_window "$editor"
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
