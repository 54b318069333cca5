#!/usr/bin/env bash
# Runs the Win32 adapters' test (tests/win32/editor_test.cpp) under Wine
# against Wine's notepad holding "Microsoft Visual Basic.bas", inside a
# private X server with openbox, a private session bus, a throw-away home
# and Wine prefix.
#   run-editor-test.sh WINDOWS_BUILD_DIR   (as scripts/windows-tests.sh builds it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${ALERTWELL_EDITOR_TEST_INSIDE:-}" ]; then
  build=$(cd "${1:?usage: run-editor-test.sh WINDOWS_BUILD_DIR}" && pwd)
  [ -f "$build/tests/win32/win32_editor_test.exe" ] ||
    { echo "$0: $build/tests/win32/win32_editor_test.exe is missing: build first" >&2; exit 2; }
  export ALERTWELL_EDITOR_TEST_INSIDE=$build
  exec dbus-run-session -- bash "$here/../e2e/xvfb-session.sh" -- bash "$0"
fi

build=$ALERTWELL_EDITOR_TEST_INSIDE
work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-win32-editor.XXXXXX")
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
wineserver -w
# Long lines stay one line, as in the IDE: Home goes to the line's start.
wine reg add 'HKCU\Software\Microsoft\Notepad' /v fWrap /t REG_DWORD /d 0 /f >/dev/null 2>&1

bas_name="Microsoft Visual Basic.bas"
: >"$work/$bas_name"
(cd "$work" && exec wine notepad.exe "$bas_name") >"$work/notepad.log" 2>&1 &
editor_pid=$!
for _ in $(seq 1 200); do
  xdotool search --onlyvisible --name '^Microsoft Visual Basic\.bas - Notepad$' >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool search --onlyvisible --name '^Microsoft Visual Basic\.bas - Notepad$' >/dev/null ||
  { echo "$0: notepad did not open $bas_name" >&2; cat "$work/notepad.log" >&2; exit 1; }

status=0
timeout 120 wine "$build/tests/win32/win32_editor_test.exe" || status=$?
if [ "$status" != 0 ]; then
  import -window root "$build/win32-editor-test.png" 2>/dev/null &&
    echo "$0: the screen is in $build/win32-editor-test.png" >&2
fi
exit "$status"
