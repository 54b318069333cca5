#!/usr/bin/env bash
# Makes the Debian package from a build for /usr, installs it with apt,
# starts the installed program under a private X server and checks that it
# shows its window, shuts down cleanly when the window manager closes it
# and keeps its settings where an installed program must: in
# $XDG_CONFIG_HOME/alertwell (default ~/.config/alertwell), or in the folder
# --dir names, never beside the binary. The package, the packages apt pulled
# in for it and any file the program left in /usr/bin are removed again.
#   run-package-test.sh BUILD_DIR [--screenshot]
# BUILD_DIR is a build configured with CMAKE_INSTALL_PREFIX=/usr (the CI's
# build/test is), brought up to date before packaging; an empty or new folder
# is configured for packaging (Release, /usr, no tests or benchmarks).
# --screenshot saves the first run's screen to docs/screenshots/installed.png.
set -euo pipefail

usage() { echo "usage: $0 BUILD_DIR [--screenshot]" >&2; exit 2; }
fail() { echo "package test: FAILED: $*" >&2; exit 1; }
note() { echo "package test: $*"; }

root=$(cd "$(dirname "$0")/../.." && pwd)
build=""
screenshot=0
for arg in "$@"; do
  case "$arg" in
    --screenshot) screenshot=1 ;;
    -*) usage ;;
    *) [ -z "$build" ] || usage; build=$arg ;;
  esac
done
[ -n "$build" ] || usage
mkdir -p "$build"
build=$(cd "$build" && pwd)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "not root and sudo is not installed: cannot install the package"
  sudo="sudo"
fi
tools=(cmake cpack dpkg-deb dpkg-query apt-get Xvfb openbox xprop xdotool wmctrl strings identify
  lintian desktop-file-validate appstreamcli)
[ "$screenshot" = 1 ] && tools+=(import)
[ "$(id -u)" -eq 0 ] && tools+=(setpriv)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/install-deps.sh --tests)"
done

# Removing the package afterwards must not take away an install that was
# there before.
if dpkg-query -W -f='${Status}' alertwell 2>/dev/null | grep -q 'install ok installed'; then
  fail "the alertwell package is already installed; remove it first (apt-get remove alertwell)"
fi
[ ! -e /usr/bin/alertwell ] || fail "/usr/bin/alertwell exists without the package; remove it first"

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-package.XXXXXX")
chmod 755 "$work"
xvfb_pid=""
wm_pid=""
app_pid=""
installed=0
extra_packages=()
shopt -s nullglob
usr_bin_before=(/usr/bin/Alertwell.* /usr/bin/alertwell.*)
shopt -u nullglob

cleanup() {
  local status=$?
  set +e
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  # Files the program wrote beside its binary are no package's: dpkg would
  # leave them behind.
  local f
  shopt -s nullglob
  for f in /usr/bin/Alertwell.* /usr/bin/alertwell.*; do
    [[ " ${usr_bin_before[*]} " == *" $f "* ]] || $sudo rm -f "$f"
  done
  shopt -u nullglob
  if [ "$installed" = 1 ]; then
    # What apt brought in goes again, with the configuration it brought; a
    # package whose configuration was left from before gets it back as it was.
    local purge=() remove=(alertwell) p
    for p in "${extra_packages[@]}"; do
      if grep -qx "$p" "$work/config-before"; then remove+=("$p"); else purge+=("$p"); fi
    done
    note "removing ${remove[*]} ${purge[*]}"
    { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 remove -y -q "${remove[@]}" &&
      if [ ${#purge[@]} -gt 0 ]; then
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -q "${purge[@]}"
      fi; } >"$work/remove.log" 2>&1 ||
      { cat "$work/remove.log" >&2; echo "package test: could not remove the package" >&2; status=1; }
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- the package -----------------------------------------------------------

# The value of KEY in BUILD_DIR's CMake cache.
cached() { sed -n "s|^$1:[A-Z]*=||p" "$build/CMakeCache.txt"; }

if [ -f "$build/CMakeCache.txt" ]; then
  # The program finds its files where it was compiled to look: a build for
  # another prefix would make a package that only works through the
  # relocation fallback.
  [ "$(cached CMAKE_INSTALL_PREFIX)" = /usr ] ||
    fail "$build is configured for $(cached CMAKE_INSTALL_PREFIX), not /usr (cmake -DCMAKE_INSTALL_PREFIX=/usr -UALERTWELL_DATA_DIR)"
  [ "$(cached ALERTWELL_DATA_DIR)" = /usr/share/alertwell ] ||
    fail "$build looks for its files in $(cached ALERTWELL_DATA_DIR), not /usr/share/alertwell (cmake -UALERTWELL_DATA_DIR)"
  note "packaging the build in $build"
else
  note "configuring $build for the package"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DALERTWELL_BUILD_TESTS=OFF -DALERTWELL_BUILD_BENCHMARKS=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "cmake could not configure $build"; }
fi
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; fail "the build failed"; }
rm -f "$build"/alertwell_*.deb
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/alertwell_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "cpack made no alertwell_*.deb in $build"; fi
deb=${debs[0]}
note "built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
# The platform plugins are not linked: they must be listed by hand. Every
# picture is drawn at build time, so Qt's SVG support is not needed at all.
for want in libqt6widgets6 libqt6gui6 qt6-qpa-plugins libx11-6 libxtst6 libcanberra0; do
  [[ ", $depends," == *", $want"[\ ,]* ]] || fail "the package does not depend on $want (Depends: $depends)"
done
[[ ", $depends," != *svg* ]] || fail "the package depends on Qt's SVG support (Depends: $depends)"
[[ "$(dpkg-deb -f "$deb" Recommends)" == *xdg-utils* ]] || fail "the package does not recommend xdg-utils"

# What the package holds, and nothing from the build machine's own paths.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
metainfo=/usr/share/metainfo/example.alertwell.Alertwell.metainfo.xml
for want in /usr/bin/alertwell /usr/share/alertwell/header.txt /usr/share/alertwell/copy.wav \
  /usr/share/applications/alertwell.desktop /usr/share/icons/hicolor/scalable/apps/alertwell.svg \
  /usr/share/icons/hicolor/48x48/apps/alertwell.png /usr/share/icons/hicolor/128x128/apps/alertwell.png \
  /usr/share/doc/alertwell/copyright /usr/share/doc/alertwell/changelog.gz \
  /usr/share/man/man1/alertwell.1.gz "$metainfo"; do
  grep -qx "$want" "$work/contents" || fail "the package lacks $want"
done
if [ -f "$root/docs/manual.html" ]; then
  grep -qx /usr/share/alertwell/manual.html "$work/contents" || fail "the package lacks the manual"
  # Every picture the manual shows is in the package beside it.
  for picture in $(grep -o 'src="screenshots/[^"]*"' "$root/docs/manual.html" | sed 's/^src="//; s/"$//' | sort -u); do
    grep -qx "/usr/share/alertwell/$picture" "$work/contents" || fail "the package lacks the manual's $picture"
  done
fi

# Debian's own checks of the package: errors fail; the hardening the build
# is to have is looked for among the informational tags.
lintian --info --display-info --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian found errors in the package"; }
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro no-manual-page \
  no-copyright-file no-changelog; do
  ! grep -q " $tag" "$work/lintian.log" || { cat "$work/lintian.log" >&2; fail "lintian: $tag"; }
done
[ ! -s "$work/lintian.log" ] || { note "lintian says:"; sed 's/^/  /' "$work/lintian.log"; }

# The release history and the package agree on the version and the maintainer.
dpkg-deb -x "$deb" "$work/unpacked"
top=$(gzip -dc "$work/unpacked/usr/share/doc/alertwell/changelog.gz" | head -n1)
[ "$top" = "alertwell ($(dpkg-deb -f "$deb" Version)) unstable; urgency=medium" ] ||
  fail "the changelog's latest entry '$top' is not for version $(dpkg-deb -f "$deb" Version)"
signed=$(gzip -dc "$work/unpacked/usr/share/doc/alertwell/changelog.gz" | sed -n 's/^ -- \(.*>\)  .*/\1/p' | head -n1)
[ "$signed" = "$(dpkg-deb -f "$deb" Maintainer)" ] ||
  fail "the changelog is signed by '$signed', the package's maintainer is '$(dpkg-deb -f "$deb" Maintainer)'"
gzip -dc "$work/unpacked/usr/share/man/man1/alertwell.1.gz" | grep -q "^\.TH .*\"Alertwell $(dpkg-deb -f "$deb" Version)\"" ||
  fail "the manual page is not for version $(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$work/unpacked$metainfo" ||
  fail "the metainfo has no release $(dpkg-deb -f "$deb" Version)"
outside=$(grep -v -e '^/$' -e '^/usr/$' -e '^/usr/bin/' -e '^/usr/share/' "$work/contents" || true)
[ -z "$outside" ] || fail "the package installs outside /usr/bin and /usr/share: $(head -n 3 <<<"$outside")"

# ---- install ---------------------------------------------------------------

dpkg-query -W -f='${Status} ${Package}\n' | awk '$3 == "config-files" { print $4 }' >"$work/config-before"
note "installing with apt-get"
installed=1  # from here on, the clean-up removes whatever got in
install_status=0
$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -q "$deb" >"$work/install.log" 2>&1 ||
  install_status=$?
# apt's own list of what this install added, so that nothing another
# program installs meanwhile is taken away afterwards.
mapfile -t extra_packages < <(awk '
  /^The following NEW packages will be installed:/ { on = 1; next }
  on && /^  / { for (i = 1; i <= NF; i++) if ($i != "alertwell") print $i; next }
  on { exit }' "$work/install.log")
[ "$install_status" -eq 0 ] || { cat "$work/install.log" >&2; fail "apt-get could not install the package"; }
[ ${#extra_packages[@]} -eq 0 ] || note "apt also installed: ${extra_packages[*]}"

[ -x /usr/bin/alertwell ] || fail "/usr/bin/alertwell is missing after the install"
for size in 48 128; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/alertwell.png
  got=$(identify -format '%m %wx%h' "$png" 2>/dev/null || true)
  [ "$got" = "PNG ${size}x${size}" ] || fail "$png is '$got', not a ${size}x${size} PNG"
done
desktop-file-validate /usr/share/applications/alertwell.desktop >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log" >&2; fail "the installed desktop entry is not valid"; }
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the installed AppStream metainfo is not valid"; }
# The software centres' view: the metainfo leads to the desktop entry and
# its icon.
appstreamcli validate-tree --no-net "$work/unpacked" >"$work/appstream-tree.log" 2>&1 ||
  { cat "$work/appstream-tree.log" >&2; fail "the package's AppStream data is not valid as a whole"; }
man -l --warnings /usr/share/man/man1/alertwell.1.gz 2>"$work/man.log" >/dev/null && [ ! -s "$work/man.log" ] ||
  { cat "$work/man.log" >&2; fail "the manual page has errors"; }
for option in --dir --generate --help --version; do
  man -l /usr/share/man/man1/alertwell.1.gz 2>/dev/null | grep -q -- "$option" ||
    fail "the manual page does not list $option"
done

# The command line, as installed: found on PATH, no display needed.
out=$(env -i PATH=/usr/bin:/bin HOME="$work" alertwell --version) || fail "alertwell --version failed"
version=$(sed -n 's/^project(Alertwell VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$out" = "alertwell $version" ] || fail "alertwell --version printed '$out', not 'alertwell $version'"
out=$(env -i PATH=/usr/bin:/bin HOME="$work" alertwell --help) || fail "alertwell --help failed"
for option in --dir --generate --help --version; do
  grep -q -- "$option" <<<"$out" || fail "alertwell --help does not list $option"
done
grep -qx "The user manual: /usr/share/alertwell/manual.html" <<<"$out" ||
  fail "the installed program does not look for its files in /usr/share/alertwell"
set +e
env -i PATH=/usr/bin:/bin HOME="$work" alertwell --no-such-option >/dev/null 2>"$work/unknown.err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "an unknown option exited with $status, not 2"
grep -q -- --no-such-option "$work/unknown.err" || fail "an unknown option gave no clear message"

# ---- the installed program under X -----------------------------------------

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
mkdir -p "$work/wm"
HOME="$work/wm" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; fail "openbox did not start"; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not come up"

# The value of KEY in [SECTION] of an ini file (CR LF or LF lines).
ini_value() {
  tr -d '\r' <"$1" | awk -v section="[$2]" -v key="$3" '
    /^\[/ { inside = ($0 == section); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }'
}

check_settings_file() {
  local ini=$1 what=$2
  [ -f "$ini" ] || fail "$what: no settings file at $ini"
  [ -n "$(ini_value "$ini" "Settings 32" WindowX)" ] || fail "$what: $ini has no [Settings 32] WindowX"
  [ "$(ini_value "$ini" Templates TemplateCount)" = 0 ] || fail "$what: $ini has no [Templates] TemplateCount=0"
}

# run_program WHAT USER SHOT ENV... -- ARGS...: starts the installed program
# as USER ("-" for the current one) with a clean environment plus ENV, waits
# for its main window, saves a screenshot when SHOT is 1, closes the window
# through the window manager and waits for a clean exit.
run_program() {
  local what=$1 user=$2 shot=$3
  shift 3
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  local as=()
  if [ "$user" != - ]; then as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups); fi
  note "$what"
  "${as[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" LANG=C.UTF-8 "${envs[@]}" \
    alertwell "$@" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!

  local window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name '^Alertwell$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.err" >&2; fail "$what: the program ended before showing its window"; }
    sleep 0.2
  done
  [ -n "$window" ] || { cat "$work/app.err" >&2; fail "$what: no window named Alertwell within 30 s"; }
  # A message box at start-up carries the program's title too: the main
  # window must be the only one.
  sleep 1
  local count
  count=$(xdotool search --onlyvisible --name '^Alertwell$' 2>/dev/null | wc -l)
  [ "$count" -eq 1 ] || fail "$what: $count windows named Alertwell (a message box at start-up?)"
  if [ "$shot" = 1 ]; then
    mkdir -p "$root/docs/screenshots"
    # The whole screen, trimmed to the framed window on the empty desktop.
    import -window root -trim +repage "$root/docs/screenshots/installed.png"
    note "saved docs/screenshots/installed.png"
  fi

  wmctrl -F -c Alertwell || fail "$what: wmctrl could not close the window"
  for _ in $(seq 1 75); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "$what: the program did not end within 15 s of closing its window"
  fi
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || { cat "$work/app.err" >&2; fail "$what: the program exited with status $status"; }
}

# A fresh home folder owned by USER.
fresh_home() {
  local dir
  dir=$(mktemp -d "$work/home.XXXXXX")
  chmod 755 "$dir"
  [ "$1" = - ] || chown "$1:$(id -g "$1")" "$dir"
  echo "$dir"
}

# A desktop user cannot write to /usr/bin; as root the test plays one.
if [ "$(id -u)" -eq 0 ]; then user=nobody; else user=-; fi

home=$(fresh_home "$user")
run_program "run as a desktop user with a fresh home" "$user" "$screenshot" HOME="$home"
check_settings_file "$home/.config/alertwell/Alertwell.ini" "desktop user"

home=$(fresh_home "$user")
run_program "run with XDG_CONFIG_HOME set" "$user" 0 HOME="$home" XDG_CONFIG_HOME="$home/xdg"
check_settings_file "$home/xdg/alertwell/Alertwell.ini" "XDG_CONFIG_HOME"
[ ! -e "$home/.config/alertwell" ] || fail "XDG_CONFIG_HOME: settings also went to ~/.config/alertwell"

# A folder that does not exist yet: the program makes it.
home=$(fresh_home "$user")
dir="$home/chosen/settings"
run_program "run with --dir" "$user" 0 HOME="$home" -- --dir "$dir"
check_settings_file "$dir/Alertwell.ini" "--dir"
[ ! -e "$home/.config/alertwell" ] || fail "--dir: settings also went to ~/.config/alertwell"

# Root can write to /usr/bin, but an installed program still keeps its
# settings in the configuration folder.
if [ "$(id -u)" -eq 0 ]; then
  home=$(fresh_home -)
  run_program "run as root with a fresh home" - 0 HOME="$home"
  shopt -s nullglob
  for f in /usr/bin/Alertwell.* /usr/bin/alertwell.*; do
    [[ " ${usr_bin_before[*]} " == *" $f "* ]] || fail "root: the program wrote $f beside its binary"
  done
  shopt -u nullglob
  check_settings_file "$home/.config/alertwell/Alertwell.ini" "root"
fi

# Installed for one user: the bin folder is shared with other programs, so
# the settings go to the configuration folder there too, never beside the
# binary.
home=$(fresh_home "$user")
cmake --install "$build" --prefix "$home/.local" >"$work/user-install.log" 2>&1 ||
  { cat "$work/user-install.log" >&2; fail "cmake --install --prefix ~/.local failed"; }
[ "$user" = - ] || chown -R "$user:$(id -g "$user")" "$home/.local"
run_program "run as installed with --prefix ~/.local" "$user" 0 HOME="$home" PATH="$home/.local/bin:/usr/bin:/bin"
check_settings_file "$home/.config/alertwell/Alertwell.ini" "--prefix ~/.local"
beside=$(cd "$home/.local/bin" && ls -A | grep -vx alertwell || true)
[ -z "$beside" ] || fail "--prefix ~/.local: the program wrote $(echo $beside) beside its binary"

note "passed"
