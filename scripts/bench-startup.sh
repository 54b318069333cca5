#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window shown, and
# peak memory, for alertwell with no templates, with 10,000 and at the cap of
# 32,767, against the floor: a Qt window with the same controls and no logic
# (bench/startup/same_controls_window), and for reference an empty window.
# The contenders take turns, run after run; medians with the 10th to 90th
# percentile, and the ratios. Prints figures; fails nothing.
# Usage: scripts/bench-startup.sh [build-dir] [runs]
#   QT_QPA_PLATFORM=xcb with a DISPLAY measures under that X server;
#   scripts/bench-startup.sh --xvfb [build-dir] [runs] starts a private one.
# It runs on a private session bus of its own, as a desktop session has one.
set -euo pipefail
cd "$(dirname "$0")/.."
# A desktop session has its bus; without one, every Qt start under X spawns
# dbus-launch to find or start one, milliseconds of noise the user never has.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$0" "$@"
fi
if [ "${1:-}" = --xvfb ]; then
  shift
  exec bash tests/e2e/xvfb-session.sh --no-wm -- env QT_QPA_PLATFORM=xcb \
    bash scripts/bench-startup.sh "$@"
fi
build=${1:-build/test}
runs=${2:-15}
app=$build/tests/program/alertwell  # the test build, which ends when shown
bare=$build/bench/startup/bare_window
same=$build/bench/startup/same_controls_window
for p in "$app" "$bare" "$same"; do [ -x "$p" ] || { echo "build first: $p" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_settings() {  # folder, count
  mkdir -p "$1"
  python3 - "$1/Alertwell.ini" "$2" <<'PY'
import sys
count = int(sys.argv[2])
with open(sys.argv[1], "w", newline="") as f:
    f.write(f"[Settings 32]\r\nAlwaysOnTop=0\r\n[Templates]\r\nTemplateCount={count}\r\n")
    for i in range(count):
        f.write(f"Template{i:03d}=Template {i}|Caption {i}|Message number {i}%NL% second line|{i%5}|{i%6}|{i%3}|{i%2}\r\n")
PY
}
make_settings "$work/t10k" 10000
make_settings "$work/cap" 32767
mkdir -p "$work/empty" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# With an X display the program runs on it, whatever the platform says.
if [ "$QT_QPA_PLATFORM" = offscreen ]; then unset DISPLAY; fi
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home GSETTINGS_BACKEND=memory
export ALERTWELL_EXIT_WHEN_SHOWN=1

measure() {  # name command...: appends "microseconds kilobytes" to $work/NAME
  local name=$1 start shown
  shift
  # The program ends at once when shown and leaves its instance lock behind;
  # a normal close removes it, so each start finds none, as after a close.
  rm -f "$work"/*/Alertwell.lock
  start=$(date +%s%N)
  shown=$(/usr/bin/time -f '%M' -o "$work/rss" "$@" 2>/dev/null | awk '/^shown-at-ns/ {print $2}')
  echo $(( (shown - start) / 1000 )) "$(cat "$work/rss")" >>"$work/$name"
}

contenders=(same bare app0 app10k appcap)
run_one() {
  case $1 in
    same) measure same "$same" ;;
    bare) measure bare "$bare" ;;
    app0) measure app0 "$app" --dir "$work/empty" ;;
    app10k) measure app10k "$app" --dir "$work/t10k" ;;
    appcap) measure appcap "$app" --dir "$work/cap" ;;
  esac
}
for c in "${contenders[@]}"; do run_one "$c"; : >"$work/$c"; done  # warm-up, not counted
for r in $(seq 0 $((runs - 1))); do
  for k in "${!contenders[@]}"; do
    run_one "${contenders[$(( (k + r) % ${#contenders[@]} ))]}"
  done
done

pct() {  # file column percentile
  cut -d' ' -f"$2" "$1" | sort -n | awk -v p="$3" '{a[NR]=$1} END {i=int(p*(NR-1)+1.5); if (i > NR) i = NR; print a[i]}'
}
printf 'start-up to window shown: median (10th-90th percentile) of %d runs, platform %s\n' \
  "$runs" "$QT_QPA_PLATFORM"
row() {  # label name
  local f=$work/$2
  awk -v l="$1" -v m="$(pct "$f" 1 .5)" -v lo="$(pct "$f" 1 .1)" -v hi="$(pct "$f" 1 .9)" \
      -v k="$(pct "$f" 2 .5)" -v klo="$(pct "$f" 2 .1)" -v khi="$(pct "$f" 2 .9)" \
    'BEGIN { printf "  %-30s %7.1f ms (%6.1f-%6.1f) %8d KiB (%d-%d)\n", l, m/1000, lo/1000, hi/1000, k, klo, khi }'
}
row "same controls, no logic" same
row "empty window (reference)" bare
row "alertwell, no templates" app0
row "alertwell, 10,000 templates" app10k
row "alertwell, 32,767 templates" appcap
ratio() {  # label name floor goal-time goal-memory
  # Time: the median of each round's own ratio (the contenders of a round
  # ran one after another, so a slower stretch of the machine slows both),
  # with its 10th to 90th percentile. Memory: the ratio of the medians.
  local t
  t=$(paste -d' ' "$work/$2" "$work/$3" | awk '{ printf "%.4f\n", $1 / ($3 > 0 ? $3 : 1) }' | sort -n |
    awk '{a[NR]=$1} END { p(.5); p(.1); p(.9) } function p(q,  i) { i=int(q*(NR-1)+1.5); if (i > NR) i = NR; printf "%s ", a[i] }')
  awk -v l="$1" -v t="$t" -v am="$(pct "$work/$2" 2 .5)" -v bm="$(pct "$work/$3" 2 .5)" -v gt="$4" -v gm="$5" \
    'BEGIN { split(t, r, " "); printf "  %-36s %5.2fx time (%4.2f-%4.2f, goal %s), %5.2fx memory (goal %s)\n", l, r[1], r[2], r[3], gt, am/(bm>0?bm:1), gm }'
}
ratio "10,000 templates / same controls" app10k same "1.0" "1.05"
ratio "no templates / same controls" app0 same "-" "-"
ratio "32,767 templates / no templates" appcap app0 "1.3" "-"
file=$(stat -c %s "$work/cap/Alertwell.ini")
awk -v a="$(pct "$work/appcap" 2 .5)" -v b="$(pct "$work/app0" 2 .5)" -v f="$file" \
  'BEGIN { printf "  peak memory per template at the cap, the whole program (list, window, store): %.0f bytes, %.2fx its %.0f bytes in the file\n  (for reference: the store against the file, the goal of 1.5x, is what floors_bench prints)\n", (a-b)*1024/32767, (a-b)*1024/f, f/32767 }'
