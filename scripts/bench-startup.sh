#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window shown, and
# peak memory, for alertwell (with 10,000 templates) against a bare Qt Widgets
# program that shows one empty window. Medians of several runs, side by side,
# with the ratios. Usage: scripts/bench-startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
runs=${2:-9}
app=$build/src/app/alertwell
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
export XDG_RUNTIME_DIR=$work/runtime
export ALERTWELL_EXIT_WHEN_SHOWN=1

measure() {  # prints "milliseconds kilobytes"
  local start shown kb
  # The program ends at once when shown and leaves its instance lock behind;
  # a normal close removes it, so each start finds none, as after a close.
  rm -f "$work/settings/Alertwell.lock" "$work/empty/Alertwell.lock"
  start=$(date +%s%N)
  shown=$(/usr/bin/time -f '%M' -o "$work/rss" "$@" | awk '/^shown-at-ns/ {print $2}')
  kb=$(cat "$work/rss")
  echo $(( (shown - start) / 1000000 )) "$kb"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/app" ; : >"$work/bare" ; : >"$work/app0"
for _ in $(seq "$runs"); do
  measure "$bare" >>"$work/bare"
  measure "$app" --dir "$work/settings" >>"$work/app"
  measure "$app" --dir "$work/empty" >>"$work/app0"
done
bare_ms=$(cut -d' ' -f1 "$work/bare" | median); bare_kb=$(cut -d' ' -f2 "$work/bare" | median)
app_ms=$(cut -d' ' -f1 "$work/app" | median);  app_kb=$(cut -d' ' -f2 "$work/app" | median)
app0_ms=$(cut -d' ' -f1 "$work/app0" | median); app0_kb=$(cut -d' ' -f2 "$work/app0" | median)
printf 'start-up to window shown (median of %d, platform %s, 10,000 templates)\n' "$runs" "$QT_QPA_PLATFORM"
printf '  %-24s %8s ms %10s KiB peak\n' bare "$bare_ms" "$bare_kb" alertwell "$app_ms" "$app_kb" \
  "alertwell, no templates" "$app0_ms" "$app0_kb"
awk -v a="$app_ms" -v b="$bare_ms" -v am="$app_kb" -v bm="$bare_kb" \
  'BEGIN { printf "  %-24s %8.2f x  %10.2f x   (goal: at most 1.30 each)\n", "ratio", a/(b>0?b:1), am/(bm>0?bm:1) }'
