#!/usr/bin/env bash
# Start-up benchmark of the Windows program under Wine: time from process
# start to the main window shown, with no templates and with 10,000, against
# the Windows build of the floor (bench/startup/same_controls_window, the
# main window's controls without logic) and an empty window, all on Wine's
# own window system under a private X server, the Wine server kept running
# as Windows keeps its own. The contenders take turns, round after round;
# medians with the 10th to 90th percentile, and each ratio as the median of
# the rounds' own ratios. Prints figures; fails nothing.
#   bench-startup-windows.sh [windows-build-dir] [rounds]   (as scripts/build-windows.sh --tests makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ALERTWELL_BENCH_INSIDE:-}" ]; then
  export ALERTWELL_BENCH_INSIDE=1
  exec bash tests/e2e/xvfb-session.sh --no-wm -- bash "$0" "$@"
fi
build=$(cd "${1:-build/windows}" && pwd)
rounds=${2:-21}
app=$build/tests/program/alertwell.exe  # the test build, which ends when shown
same=$build/bench/startup/same_controls_window.exe
bare=$build/bench/startup/bare_window.exe
for p in "$app" "$same" "$bare" "$build/qt-prefix"; do
  [ -f "$p" ] || { echo "build first (scripts/build-windows.sh --tests): $p is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/alertwell-bench-windows.XXXXXX")
export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
qt=$(cat "$build/qt-prefix")
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
wine_path() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(wine_path "$qt/bin");$(wine_path "$runtime");Z:\\usr\\x86_64-w64-mingw32\\lib"
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p  # stays up between the runs, as Windows does

# Templates as users keep them: names and texts of mixed length, some not
# ASCII, line breaks and quotes, a flags entry now and then.
python3 - "$work/t10k/Alertwell.ini" 10000 <<'PY'
import os, random, sys
path, count = sys.argv[1], int(sys.argv[2])
os.makedirs(os.path.dirname(path), exist_ok=True)
rnd = random.Random(7)
words = ["Save", "changes", "Report", "Datei", "löschen", "Überschrift", "quit", "ändern",
         "Fehler", "Customer", "invoice", "résumé", "Kunde", "order", "Zugriff", "verweigert"]
def text(n):
    return " ".join(rnd.choice(words) for _ in range(rnd.randint(1, n)))
with open(path, "w", encoding="utf-8", newline="") as f:
    f.write("[Settings 32]\r\nAlwaysOnTop=0\r\n[Templates]\r\n")
    f.write(f"TemplateCount={count}\r\n")
    for i in range(count):
        message = text(12).replace("Report", '"Report"') + ("%NL%" + text(6) if i % 3 == 0 else "")
        f.write(f"Template{i:03d}={text(3)} {i}|{text(4)}|{message}|{i % 5}|{i % 6}|{i % 3}|{i % 2}\r\n")
    f.write("[Template Flags]\r\n")
    for i in range(0, count, 50):
        f.write(f"{i}=16384\r\n")
PY
mkdir -p "$work/empty"
export ALERTWELL_EXIT_WHEN_SHOWN=1

measure() {  # name command...: appends microseconds to $work/times-NAME
  local name=$1 start shown
  shift
  rm -f "$work"/*/Alertwell.lock  # the run ends at once and leaves its lock
  start=$(date +%s%N)
  shown=$(wine "$@" 2>/dev/null | sed -n 's/^shown-at-ns //p' | tr -d '\r')
  [ -n "$shown" ] || { echo "$name did not show its window" >&2; exit 1; }
  echo $(((shown - start) / 1000)) >>"$work/times-$name"
}
for round in $(seq 0 "$rounds"); do
  measure bare "$bare"
  measure same "$same"
  measure none "$app" --dir "$(wine_path "$work/empty")"
  measure t10k "$app" --dir "$(wine_path "$work/t10k")"
  # The first round warms the caches and the Wine server: not counted.
  if [ "$round" = 0 ]; then rm -f "$work"/times-*; fi
done

python3 - "$work" "$rounds" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
runs = {n: [int(x) / 1000 for x in open(f"{work}/times-{n}")] for n in ("bare", "same", "none", "t10k")}
def spread(values):
    values = sorted(values)
    pick = lambda q: values[min(len(values) - 1, int(q * (len(values) - 1) + 0.5))]
    return statistics.median(values), pick(0.1), pick(0.9)
print(f"Windows program start-up under Wine, to the main window shown ({rounds} rounds; median, 10th-90th percentile)")
names = {"bare": "empty window", "same": "same-controls window (floor)",
         "none": "alertwell, no templates", "t10k": "alertwell, 10,000 templates"}
for n in ("bare", "same", "none", "t10k"):
    m, lo, hi = spread(runs[n])
    print(f"  {names[n]:32s} {m:7.1f} ms  ({lo:.1f}-{hi:.1f})")
for n, against in (("none", "same"), ("t10k", "same"), ("t10k", "none")):
    m, lo, hi = spread([a / b for a, b in zip(runs[n], runs[against])])
    print(f"  {names[n]} / {names[against]}: {m:.2f}x ({lo:.2f}-{hi:.2f})")
PY
