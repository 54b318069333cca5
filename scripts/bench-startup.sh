#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window shown, and
# peak memory, for alertwell with no templates, 1,000, 10,000 and the cap of
# 32,767 on the realistic settings file (bench/SettingsFixtures.h; the
# uniform one of the same counts as a second row), against the floor: a Qt
# window with the same controls and no logic (bench/startup/same_controls_window),
# and for reference an empty window; in the C locale and in a UTF-8 one
# (en_US.UTF-8, generated when missing). The contenders take turns, run after
# run; medians with the 10th to 90th percentile, and the ratios (the median
# of each round's own ratio). Prints figures; fails nothing.
# Usage: scripts/bench-startup.sh [build-dir] [runs]
#   QT_QPA_PLATFORM=xcb with a DISPLAY measures under that X server;
#   scripts/bench-startup.sh --xvfb [build-dir] [runs] starts a private one;
#   BENCH_CALLGRIND=1 also counts the main thread's instructions at 10,000
#   against the same-controls window (valgrind's callgrind).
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
runs=${2:-21}
app=$build/tests/program/alertwell  # the test build, which ends when shown
bare=$build/bench/startup/bare_window
same=$build/bench/startup/same_controls_window
fixture=$build/bench/make_fixture
for p in "$app" "$bare" "$same" "$fixture"; do [ -x "$p" ] || { echo "build first: $p" >&2; exit 1; }; done
source scripts/bench-locale.sh
locales=(C ${UTF8_LOCALE:+"$UTF8_LOCALE"})

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_settings() {  # folder, count, kind: the templates' bytes go to folder/bytes
  mkdir -p "$1"
  "$fixture" "$1/Alertwell.ini" "$2" "$3" >"$1/bytes"
}
make_settings "$work/t1k" 1000 realistic
make_settings "$work/t10k" 10000 realistic
make_settings "$work/cap" 32767 realistic
make_settings "$work/t10k_u" 10000 uniform
make_settings "$work/cap_u" 32767 uniform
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

contenders=(same bare app0 app1k app10k appcap app10k_u appcap_u)
run_one() {  # contender locale
  local l=$2
  case $1 in
    same) measure "same.$l" env LANG="$l" LC_ALL="$l" "$same" ;;
    bare) measure "bare.$l" env LANG="$l" LC_ALL="$l" "$bare" ;;
    app0) measure "app0.$l" env LANG="$l" LC_ALL="$l" "$app" --dir "$work/empty" ;;
    app1k) measure "app1k.$l" env LANG="$l" LC_ALL="$l" "$app" --dir "$work/t1k" ;;
    app10k) measure "app10k.$l" env LANG="$l" LC_ALL="$l" "$app" --dir "$work/t10k" ;;
    appcap) measure "appcap.$l" env LANG="$l" LC_ALL="$l" "$app" --dir "$work/cap" ;;
    app10k_u) measure "app10k_u.$l" env LANG="$l" LC_ALL="$l" "$app" --dir "$work/t10k_u" ;;
    appcap_u) measure "appcap_u.$l" env LANG="$l" LC_ALL="$l" "$app" --dir "$work/cap_u" ;;
  esac
}
for l in "${locales[@]}"; do
  for c in "${contenders[@]}"; do run_one "$c" "$l"; : >"$work/$c.$l"; done  # warm-up, not counted
done
for r in $(seq 0 $((runs - 1))); do
  for l in "${locales[@]}"; do
    for k in "${!contenders[@]}"; do
      run_one "${contenders[$(( (k + r) % ${#contenders[@]} ))]}" "$l"
    done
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
    'BEGIN { printf "  %-40s %7.1f ms (%6.1f-%6.1f) %8d KiB (%d-%d)\n", l, m/1000, lo/1000, hi/1000, k, klo, khi }'
}
ratio() {  # label name floor goal-time goal-memory
  # Time: the median of each round's own ratio (the contenders of a round
  # ran one after another, so a slower stretch of the machine slows both),
  # with its 10th to 90th percentile. Memory: the same for the peaks.
  local t m
  each() {  # column
    paste -d' ' "$work/$2" "$work/$3" | awk -v c="$1" '{ printf "%.4f\n", $c / ($(c+2) > 0 ? $(c+2) : 1) }' | sort -n |
      awk '{a[NR]=$1} END { p(.5); p(.1); p(.9) } function p(q,  i) { i=int(q*(NR-1)+1.5); if (i > NR) i = NR; printf "%s ", a[i] }'
  }
  t=$(each 1 "$2" "$3")
  m=$(each 2 "$2" "$3")
  awk -v l="$1" -v t="$t" -v m="$m" -v gt="$4" -v gm="$5" \
    'BEGIN { split(t, r, " "); split(m, k, " "); printf "  %-44s %5.2fx time (%4.2f-%4.2f, goal %s), %5.2fx memory (%4.2f-%4.2f, goal %s)\n", l, r[1], r[2], r[3], gt, k[1], k[2], k[3], gm }'
}
share() {  # label name folder: the templates' part of the peak against their bytes in the file
  local bytes
  bytes=$(cat "$work/$3/bytes")
  awk -v l="$1" -v a="$(pct "$work/$2.$4" 2 .5)" -v b="$(pct "$work/app0.$4" 2 .5)" -v f="$bytes" \
    'BEGIN { printf "  %-44s %.2fx their %d bytes in the file (goal 1.5x)\n", l, (a-b)*1024/f, f }'
}
for l in "${locales[@]}"; do
  printf '\nlocale %s\n' "$l"
  row "same controls, no logic" "same.$l"
  row "empty window (reference)" "bare.$l"
  row "alertwell, no templates" "app0.$l"
  row "alertwell, 1,000 templates" "app1k.$l"
  row "alertwell, 10,000 templates" "app10k.$l"
  row "alertwell, 32,767 templates" "appcap.$l"
  row "alertwell, 10,000 uniform templates" "app10k_u.$l"
  row "alertwell, 32,767 uniform templates" "appcap_u.$l"
  ratio "10,000 templates / same controls" "app10k.$l" "same.$l" "1.10" "1.10"
  ratio "no templates / same controls" "app0.$l" "same.$l" "-" "-"
  ratio "32,767 templates / no templates" "appcap.$l" "app0.$l" "1.3" "-"
  ratio "10,000 uniform / same controls" "app10k_u.$l" "same.$l" "1.10" "1.10"
  ratio "32,767 uniform / no templates" "appcap_u.$l" "app0.$l" "1.3" "-"
  share "templates' share of the peak at 10,000" app10k t10k "$l"
  share "templates' share of the peak at 32,767" appcap cap "$l"
done
if [ ${#locales[@]} -gt 1 ]; then
  printf '\n%s against C\n' "${locales[1]}"
  ratio "10,000 templates" "app10k.${locales[1]}" "app10k.C" "-" "-"
  ratio "32,767 templates" "appcap.${locales[1]}" "appcap.C" "-" "-"
fi

# Instructions on the main thread (thread 1 of callgrind's count), which the
# machine's other work does not disturb as it does the times.
if [ "${BENCH_CALLGRIND:-0}" = 1 ] && command -v valgrind >/dev/null; then
  l=${locales[-1]}
  main_thread_instructions() {  # command...
    rm -f "$work"/*/Alertwell.lock "$work"/callgrind.*
    env LANG="$l" LC_ALL="$l" valgrind --tool=callgrind --separate-threads=yes \
      --callgrind-out-file="$work/callgrind.%p" "$@" >/dev/null 2>&1 || true
    awk '/^(summary|totals):/ { print $2; exit }' "$(ls "$work"/callgrind.*-01 | head -1)"
  }
  a=$(main_thread_instructions "$app" --dir "$work/t10k")
  b=$(main_thread_instructions "$same")
  awk -v a="$a" -v b="$b" -v l="$l" 'BEGIN { printf "\nmain-thread instructions, locale %s: 10,000 templates %d, same controls %d: %.3fx (goal 1.05x)\n", l, a, b, a/b }'
fi
