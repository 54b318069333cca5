#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window shown, and
# peak memory, for alertwell (with 10,000 templates) against a bare Qt Widgets
# program that shows one empty window, and against the same window holding one
# line edit and one message-box icon (what any window that shows text pays for
# the fonts, and under X for the icon theme). Medians of several runs, side by
# side, with the ratios.
# Usage: scripts/bench-startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
runs=${2:-9}
app=$build/tests/program/alertwell  # the test build, which ends when shown
bare=$build/bench/startup/bare_window
[ -x "$app" ] && [ -x "$bare" ] || { echo "build first: $app, $bare" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/settings"
python3 - "$work/settings/Alertwell.ini" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    f.write("[Settings 32]\r\nAlwaysOnTop=0\r\n[Templates]\r\nTemplateCount=10000\r\n")
    for i in range(10000):
        f.write(f"Template{i:03d}=Template {i}|Caption {i}|Message number {i}%NL% second line|{i%5}|{i%6}|{i%3}|{i%2}\r\n")
PY

mkdir -p "$work/empty" "$work/runtime"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# With an X display the program runs on it, whatever the platform says.
if [ "$QT_QPA_PLATFORM" = offscreen ]; then unset DISPLAY; fi
export XDG_RUNTIME_DIR=$work/runtime
export ALERTWELL_EXIT_WHEN_SHOWN=1

measure() {  # prints "microseconds kilobytes"
  local start shown kb
  # The program ends at once when shown and leaves its instance lock behind;
  # a normal close removes it, so each start finds none, as after a close.
  rm -f "$work/settings/Alertwell.lock" "$work/empty/Alertwell.lock"
  start=$(date +%s%N)
  shown=$(/usr/bin/time -f '%M' -o "$work/rss" "$@" 2>/dev/null | awk '/^shown-at-ns/ {print $2}')
  kb=$(cat "$work/rss")
  echo $(( (shown - start) / 1000 )) "$kb"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/app" ; : >"$work/bare" ; : >"$work/text" ; : >"$work/app0"
for _ in $(seq "$runs"); do
  measure "$bare" >>"$work/bare"
  measure "$bare" --text >>"$work/text"
  measure "$app" --dir "$work/settings" >>"$work/app"
  measure "$app" --dir "$work/empty" >>"$work/app0"
done
bare_ms=$(cut -d' ' -f1 "$work/bare" | median); bare_kb=$(cut -d' ' -f2 "$work/bare" | median)
text_ms=$(cut -d' ' -f1 "$work/text" | median); text_kb=$(cut -d' ' -f2 "$work/text" | median)
app_ms=$(cut -d' ' -f1 "$work/app" | median);  app_kb=$(cut -d' ' -f2 "$work/app" | median)
app0_ms=$(cut -d' ' -f1 "$work/app0" | median); app0_kb=$(cut -d' ' -f2 "$work/app0" | median)
printf 'start-up to window shown (median of %d, platform %s, 10,000 templates)\n' "$runs" "$QT_QPA_PLATFORM"
row() { awk -v l="$1" -v us="$2" -v kb="$3" 'BEGIN { printf "  %-26s %8.1f ms %10d KiB peak\n", l, us/1000, kb }'; }
row "bare window" "$bare_ms" "$bare_kb"
row "bare, line edit and icon" "$text_ms" "$text_kb"
row alertwell "$app_ms" "$app_kb"
row "alertwell, no templates" "$app0_ms" "$app0_kb"
ratio() {  # label, program, floor (ms then KiB)
  awk -v l="$1" -v a="$2" -v b="$3" -v am="$4" -v bm="$5" \
    'BEGIN { printf "  %-26s %8.2f x  %10.2f x   (goal: at most 1.30 each)\n", l, a/(b>0?b:1), am/(bm>0?bm:1) }'
}
ratio "ratio to the bare window" "$app_ms" "$bare_ms" "$app_kb" "$bare_kb"
ratio "ratio to line edit and icon" "$app_ms" "$text_ms" "$app_kb" "$text_kb"
