# Shell functions the end-to-end runs share; sourced, never run.
#   e2e_enter SCRIPT ARGS...   re-runs SCRIPT inside a private X server with
#                              openbox and a private session bus, once
#   e2e_private_desktop DIR    a throw-away home under DIR, no settings of
#                              the user's, GSettings in memory
# The caller sets app, probe, work and shots before using the rest;
# the mousepad helpers also use editor and editor_pid.

e2e_enter() {
  local script=$1
  shift
  if [ -z "${ALERTWELL_TEST_WM:-}" ]; then
    exec "$(dirname "$script")/xvfb-session.sh" "$script" "$@"
  fi
  [ "$ALERTWELL_TEST_WM" = openbox ] || { echo "e2e: needs openbox" >&2; exit 2; }
  # A bus of the run's own: with none, GLib would start one through the X
  # display (dbus-x11), and programs would find each other's instances and
  # sessions on it.
  if [ -z "${ALERTWELL_E2E_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "e2e: dbus-run-session is not installed" >&2; exit 2; }
    ALERTWELL_E2E_BUS=1 exec dbus-run-session -- bash "$script" "$@"
  fi
}

e2e_private_desktop() {  # e2e_private_desktop DIR
  export HOME=$1/home XDG_CONFIG_HOME=$1/home/.config XDG_DATA_HOME=$1/home/.local/share
  export XDG_CACHE_HOME=$1/home/.cache XDG_RUNTIME_DIR=$1/home/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset SESSION_MANAGER
  export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GTK_A11Y=none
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

# A step that fails outside a check names itself instead of ending the run
# without a word.
e2e_trace_errors() {
  set -E
  trap 'fail "line $LINENO: \"$BASH_COMMAND\" exited with $?"' ERR
}

stop() {  # stop PID: ends one process this run started
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

fail() {  # fail TEXT: the run stops here, with the rounds counted so far
  trap - ERR
  echo "e2e: FAIL: $*" >&2
  local dir=${shots:-${TMPDIR:-/tmp}}
  import -window root "$dir/failure.png" 2>/dev/null || true
  echo "e2e: screenshot of the failure: $dir/failure.png" >&2
  [ ${#case_order[@]} = 0 ] || print_table "${editor_name:-}" >&2
  exit 1
}

find_window() {  # find_window REGEX: the first visible window whose title matches
  # One search at a time, until 20 s have passed: a search walks the whole
  # window tree, and xdotool gives up at once when a window it is reading
  # goes away meanwhile (Wine makes and drops helper windows as it starts).
  local deadline=$((SECONDS + 20)) found
  while :; do
    found=$(timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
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
# The program under test: the Linux build's ($app), or, with $windows_app
# set, the Windows build's under Wine, Win32 all the way; its files are
# named to it as Windows paths (drive Z: is the root).
wine_path() { printf 'Z:%s' "${1//\//\\}"; }
program_command() {  # program_command ARGS...: sets cmd to the program's command line
  if [ -z "${windows_app:-}" ]; then
    cmd=("$app" "$@")
    return
  fi
  cmd=(env)
  local name arg
  for name in ALERTWELL_TEST_CONTROLS ALERTWELL_TEST_MESSAGE_LOG; do
    case ${!name:-} in /*) cmd+=("$name=$(wine_path "${!name}")") ;; esac
  done
  cmd+=(wine "$windows_app")
  for arg in "$@"; do
    case $arg in /*) cmd+=("$(wine_path "$arg")") ;; *) cmd+=("$arg") ;; esac
  done
}
run_program() {  # run_program ARGS...
  local cmd
  program_command "$@"
  "${cmd[@]}"
}
start_app() {  # start_app DIR: the program on its own settings folder
  controls=$work/controls.txt
  rm -f "$controls"
  local cmd
  ALERTWELL_TEST_CONTROLS=$controls program_command --dir "$1"
  ALERTWELL_TEST_CONTROLS=$controls "${cmd[@]}" >"$work/alertwell.log" 2>&1 &
  app_pid=$!
  local asked_at=$SECONDS
  main=$(find_window '^Alertwell$') || true
  if [ -z "$main" ]; then
    cat "$work/alertwell.log" >&2
    local state="still running" status=0
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid" || status=$?
      state="ended with status $status"
    fi
    [ -z "${ALERTWELL_TEST_MESSAGE_LOG:-}" ] || tail -n 5 "$ALERTWELL_TEST_MESSAGE_LOG" >&2 || true
    fail "the main window did not appear within $((SECONDS - asked_at)) s (the program: $state)"
  fi
  for _ in $(seq 1 200); do
    [ -e "$controls" ] && break
    sleep 0.05
  done
  [ -e "$controls" ] || fail "the program did not tell where its controls are"
  sleep 0.3  # let it finish its first paint before the first click
  read -r main_x main_y < <("$probe" origin "$main")
}
# The centre of a control, as the program itself tells where it put it.
control_centre() {  # control_centre NAME -> "X Y" on the screen
  local rect
  rect=$(awk -v name="$1" '$1 == name { print $2, $3, $4, $5; exit }' "$controls")
  [ -n "$rect" ] || fail "the program has no control $1"
  set -- $rect
  echo "$((main_x + $1 + $3 / 2)) $((main_y + $2 + $4 / 2))"
}
click() {  # click CONTROL PROBE-OPTIONS...: prints the probe's milliseconds
  local control=$1
  shift
  read -r x y < <(control_centre "$control")
  "$probe" click "$x" "$y" "$@" --timeout 10000 || fail "after a click on $control: nothing arrived"
}

# --- the table of cases: rounds, failures, times
declare -A case_rounds=() case_failures=() case_times=()
case_order=()
count_round() {  # count_round CASE pass|fail [MS]
  if [ -z "${case_rounds[$1]+set}" ]; then
    case_order+=("$1")
    case_rounds[$1]=0 case_failures[$1]=0 case_times[$1]=""
  fi
  case_rounds[$1]=$((case_rounds[$1] + 1))
  [ "$2" = pass ] || case_failures[$1]=$((case_failures[$1] + 1))
  [ -z "${3:-}" ] || case_times[$1]+="$3 "
}
total_failures() {
  local sum=0 name
  for name in "${case_order[@]}"; do sum=$((sum + case_failures[$name])); done
  echo "$sum"
}
print_table() {  # print_table EDITOR
  local name times median range
  printf '%-34s %-8s %6s %8s %10s %14s\n' case editor rounds failures "median ms" "range ms"
  for name in "${case_order[@]}"; do
    times=$(tr ' ' '\n' <<<"${case_times[$name]}" | grep . | sort -n) || true
    if [ -n "$times" ]; then
      median=$(awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}' <<<"$times")
      range="$(head -n1 <<<"$times")-$(tail -n1 <<<"$times")"
    else
      median=- range=-
    fi
    printf '%-34s %-8s %6d %8d %10s %14s\n' "$name" "$1" "${case_rounds[$name]}" \
      "${case_failures[$name]}" "$median" "$range"
  done
}
