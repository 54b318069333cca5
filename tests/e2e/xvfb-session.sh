#!/usr/bin/env bash
# Runs a command inside a private X server: Xvfb on a display it picks
# itself, kept from resetting when its last client leaves; openbox as the
# window manager (another one with --wm NAME: icewm; none with --no-wm); the
# US keyboard layout. Everything started here is stopped again on every exit.
#   xvfb-session.sh [--no-wm | --wm openbox|icewm] [--] command args...
set -euo pipefail

wm=openbox
if [ "${1:-}" = "--no-wm" ]; then wm=none; shift; fi
if [ "${1:-}" = "--wm" ]; then wm=${2:-}; shift 2; fi
if [ "${1:-}" = "--" ]; then shift; fi
case "$wm" in
  openbox | icewm | none) ;;
  *) echo "$0: no window manager '$wm' (openbox, icewm)" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || { echo "usage: $0 [--no-wm | --wm openbox|icewm] [--] command args..." >&2; exit 2; }

for tool in Xvfb xprop setxkbmap; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done
if [ "$wm" != none ]; then
  command -v "$wm" >/dev/null || { echo "$0: $wm is not installed" >&2; exit 2; }
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-xvfb.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd: the server takes a free display number and tells us which, so
# parallel runs never collide.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

setxkbmap -layout us

if [ "$wm" = openbox ]; then
  # openbox runs its --startup command once it has set itself up; windows
  # mapped before that may never be managed.
  HOME="$work" openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
  wm_pid=$!
elif [ "$wm" = icewm ]; then
  # icewm has no such command: it is up once it has claimed the screen,
  # the desktop's property naming it set.
  HOME="$work" icewm >"$work/wm.log" 2>&1 &
  wm_pid=$!
  touch "$work/wm-ready"
fi
if [ "$wm" != none ]; then
  ready() {
    [ -e "$work/wm-ready" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
  }
  for _ in $(seq 1 200); do
    ready && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$work/wm.log" >&2; exit 1; }
    sleep 0.05
  done
  ready || { echo "$0: $wm did not come up" >&2; exit 1; }
fi
export ALERTWELL_TEST_WM=$wm

set +e
"$@"
status=$?
set -e
exit $status
