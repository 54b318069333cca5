#!/usr/bin/env bash
# Runs a command as an X client of weston's XWayland: a private headless
# weston with its X window manager, which keeps no client list and puts every
# X window into a frame of its own. Stopped again on every exit.
#   weston-session.sh [--] command args...
set -euo pipefail

if [ "${1:-}" = "--" ]; then shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [--] command args..." >&2; exit 2; }
for tool in weston Xwayland xprop; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-weston.XXXXXX")
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=wayland-alertwell
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" weston --backend=headless-backend.so --xwayland \
  --socket="$socket" --idle-time=0 --width=1280 --height=800 >"$work/weston.log" 2>&1 &
weston_pid=$!
# weston names the X display it listens on once its XWayland module is up.
display=""
for _ in $(seq 1 200); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
  [ -n "$display" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; exit 1; }
  sleep 0.05
done
[ -n "$display" ] || { cat "$work/weston.log" >&2; echo "$0: weston's XWayland did not come up" >&2; exit 1; }
export DISPLAY=$display WAYLAND_DISPLAY=$socket
# XWayland starts at the first X client; its window manager marks the root.
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { cat "$work/weston.log" >&2; echo "$0: weston's X window manager did not come up" >&2; exit 1; }
export ALERTWELL_TEST_WM=weston

set +e
"$@"
status=$?
set -e
exit $status
