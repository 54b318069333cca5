#!/usr/bin/env bash
# What a Windows user downloads, tried as the user would, under Wine in a
# throw-away prefix and home: the portable zip unpacked and run; the
# installer run without administrator rights, the program it installed run
# from its Start-menu entry's target, a second install over the first (the
# user's edited header kept), and the uninstaller (the program gone, the
# user's settings and header kept). Also the program's own resources: its
# icon, its version and its manifest.
#   run-installer-test.sh WINDOWS_BUILD_DIR   (as scripts/build-windows.sh makes it)
set -euo pipefail
build=$(cd "${1:?usage: run-installer-test.sh WINDOWS_BUILD_DIR}" && pwd)
version=$(sed -n 's/^project(Alertwell VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
zip=$build/alertwell-$version-windows.zip
setup=$build/alertwell-$version-setup.exe
for file in "$zip" "$setup"; do
  [ -f "$file" ] || { echo "$0: $file is missing: bash scripts/build-windows.sh first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-installer.XXXXXX")
export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY  # nothing here needs a window
mkdir -p "$HOME"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0 passes=0
check() {  # check TEXT COMMAND...: one line per check
  if "${@:2}" >/dev/null 2>&1; then
    passes=$((passes + 1))
    echo "  ok    $1"
  else
    failures=$((failures + 1))
    echo "  FAIL  $1"
  fi
}
quiet_wine() { wine "$@" 2>/dev/null; }
wineboot -i >/dev/null 2>&1
wineserver -w

# --- the program's resources
exe_strings=$(unzip -p "$zip" "alertwell-$version-windows/alertwell.exe" | strings -el)
check "the program carries its version" grep -q "^$version\$" <<<"$exe_strings"
exe_ascii=$(unzip -p "$zip" "alertwell-$version-windows/alertwell.exe" | strings)
check "its manifest declares per-monitor DPI awareness" grep -q "PerMonitorV2" <<<"$exe_ascii"
check "its manifest asks for the common controls" grep -q "Microsoft.Windows.Common-Controls" <<<"$exe_ascii"
check "its manifest asks for no elevation" grep -q 'level="asInvoker"' <<<"$exe_ascii"
subsystem=$(unzip -p "$zip" "alertwell-$version-windows/alertwell.exe" >"$work/alertwell.exe" &&
  x86_64-w64-mingw32-objdump -p "$work/alertwell.exe" | sed -n 's/^Subsystem[[:space:]]*//p')
check "it is a window program: no console (subsystem $subsystem)" grep -q "Windows GUI" <<<"$subsystem"
check "it has an icon" bash -c "x86_64-w64-mingw32-objdump -h '$work/alertwell.exe' | grep -q '\\.rsrc'"

# --- the portable zip
mkdir -p "$work/portable"
(cd "$work/portable" && unzip -q "$zip")
portable=$work/portable/alertwell-$version-windows
check "the zip holds the manual, the sound, the header sample and the licence" \
  test -f "$portable/manual.html" -a -f "$portable/copy.wav" -a -f "$portable/header.txt" -a -f "$portable/LICENSE.txt"
check "the zip holds no test or debug leftovers" \
  bash -c "! unzip -l '$zip' | grep -qiE '_test|\\.a\$|\\.pdb\$|qoffscreen|qminimal|Qt6Test'"
check "the unpacked program runs" bash -c "wine '$portable/alertwell.exe' --version 2>/dev/null | grep -q 'alertwell $version'"
printf '[Templates]\r\nTemplateCount=1\r\nTemplate000=Quit|Leave|Really quit?|1|4|0|0\r\n' >"$portable/Alertwell.ini"
check "the unpacked program keeps its settings beside itself" \
  bash -c "wine '$portable/alertwell.exe' --generate Quit 2>/dev/null | grep -q 'msgbox'"

# --- the installer, for this user, without administrator rights
check "the installer runs silently" quiet_wine "$setup" /S
appdata=$(quiet_wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')
roaming=$(quiet_wine cmd /c echo %APPDATA% | tr -d '\r')
installed=$(winepath -u "$appdata\\Programs\\Alertwell" 2>/dev/null)
startmenu=$(winepath -u "$roaming\\Microsoft\\Windows\\Start Menu\\Programs" 2>/dev/null)
check "it installs into the user's programs folder" test -f "$installed/alertwell.exe"
check "with the Qt DLLs and the platform plugin" test -f "$installed/Qt6Widgets.dll" -a -f "$installed/platforms/qwindows.dll"
check "it adds a Start-menu entry" test -f "$startmenu/Alertwell.lnk"
check "it registers its uninstaller for this user" \
  bash -c "wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alertwell' /v UninstallString 2>/dev/null | grep -q Uninstall"
check "the installed program runs" bash -c "wine '$installed/alertwell.exe' --version 2>/dev/null | grep -q 'alertwell $version'"

# The user's own files: settings beside the program, an edited header.
printf '[Templates]\r\nTemplateCount=1\r\nTemplate000=Quit|Leave|Really quit?|1|4|0|0\r\n' >"$installed/Alertwell.ini"
printf 'my own header\r\n' >"$installed/header.txt"
check "the installed program reads its settings beside itself" \
  bash -c "wine '$installed/alertwell.exe' --generate Quit 2>/dev/null | grep -q 'msgbox'"
check "a second install runs over the first" quiet_wine "$setup" /S
check "and keeps the user's header" grep -q "my own header" "$installed/header.txt"
check "and the user's settings" grep -q "Template000=Quit" "$installed/Alertwell.ini"

# --- the uninstaller: the program goes, the user's files stay
check "the uninstaller runs silently" quiet_wine "$installed/Uninstall Alertwell.exe" /S "_?=$appdata\\Programs\\Alertwell"
check "it removes the program" test ! -e "$installed/alertwell.exe" -a ! -e "$installed/Qt6Core.dll"
check "and its plugins' folders" test ! -e "$installed/platforms" -a ! -e "$installed/styles"
check "and the Start-menu entry" test ! -e "$startmenu/Alertwell.lnk"
check "and its registration" \
  bash -c "! wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alertwell' >/dev/null 2>&1"
check "it keeps the user's settings" grep -q "Template000=Quit" "$installed/Alertwell.ini"
check "and the user's header" grep -q "my own header" "$installed/header.txt"

echo "Windows zip and installer under Wine: $passes passed, $failures failed"
[ "$failures" = 0 ]
