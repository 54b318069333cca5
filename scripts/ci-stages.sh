# Runs CI stages side by side as far as their order allows; sourced by
# scripts/test.sh, never run.
#   stage NAME [--needs "A B"] [--after "C D"] -- COMMAND [ARGS...]
#       NAME starts once every stage in --needs has passed (when one did not,
#       NAME is not run and counts as failed) and every stage in --after has
#       ended, whatever its result (for stages that must not overlap).
#   skip_stage NAME REASON     a stage left out on purpose
#   stage_script PATH ARGS...  runs a test script; a missing script, or one
#                              that lost its run bit, fails the stage
#   run_stages LOG_DIR         runs them all, prints the failed stages' logs,
#                              a table and "N passed, N failed"; returns 1
#                              when any stage failed or was not run
# Each stage's output goes to LOG_DIR/NAME.log; the terminal gets one line
# when a stage starts and one when it ends.

declare -a ci_order=()
declare -A ci_needs=() ci_after=() ci_command=() ci_skip=()

stage() {
  local name=$1 needs="" after=""
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case "$1" in
      --needs) needs=$2; shift 2 ;;
      --after) after=$2; shift 2 ;;
      *) echo "stage $name: unknown option $1" >&2; exit 2 ;;
    esac
  done
  [ "${1:-}" = -- ] && shift
  [ $# -gt 0 ] || { echo "stage $name: no command" >&2; exit 2; }
  local dep
  for dep in $needs $after; do
    [ -n "${ci_command[$dep]+set}${ci_skip[$dep]+set}" ] ||
      { echo "stage $name: needs $dep, which is not declared before it" >&2; exit 2; }
  done
  ci_order+=("$name")
  ci_needs[$name]=$needs
  ci_after[$name]=$after
  ci_command[$name]=$(printf '%q ' "$@")
}

skip_stage() {
  ci_order+=("$1")
  ci_skip[$1]=$2
}

stage_script() {
  local script=$1
  shift
  [ -f "$script" ] || { echo "$script is missing" >&2; return 1; }
  [ -x "$script" ] || { echo "$script is not executable (chmod +x $script)" >&2; return 1; }
  bash "$script" "$@"
}

# The result file holds "RESULT SECONDS [NOTE]".
ci_result_file() { echo "$ci_log_dir/$1.result"; }

ci_wait_for() {  # ci_wait_for NAME: until its result is there
  while [ ! -s "$(ci_result_file "$1")" ]; do sleep 0.3; done
}

ci_run_one() {
  local name=$1 dep result
  for dep in ${ci_needs[$name]} ${ci_after[$name]}; do ci_wait_for "$dep"; done
  for dep in ${ci_needs[$name]}; do
    read -r result _ <"$(ci_result_file "$dep")"
    if [ "$result" != passed ] && [ "$result" != skipped ]; then
      echo "not-run - $dep did not pass" >"$(ci_result_file "$name")"
      echo "== $name: not run, $dep did not pass"
      return
    fi
  done
  echo "== $name: started"
  local start=$EPOCHREALTIME status=0
  (eval "${ci_command[$name]}") </dev/null >"$ci_log_dir/$name.log" 2>&1 || status=$?
  local seconds
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
  if [ "$status" -eq 0 ]; then
    echo "passed $seconds" >"$(ci_result_file "$name")"
    echo "== $name: passed in ${seconds} s"
  else
    echo "failed $seconds exit status $status" >"$(ci_result_file "$name")"
    echo "== $name: FAILED in ${seconds} s (log: $ci_log_dir/$name.log)"
  fi
}

# A failed stage's log without the lines of tests that passed, at most its
# last 400 lines.
ci_print_log() {
  local log=$1
  echo "==== $log"
  grep -v -E '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$log" | tail -n 400
  echo "==== end of $log"
}

run_stages() {
  ci_log_dir=$1
  mkdir -p "$ci_log_dir"
  local name
  for name in "${ci_order[@]}"; do rm -f "$ci_log_dir/$name.log" "$(ci_result_file "$name")"; done

  local pids=() start=$EPOCHREALTIME
  # Each stage in a process group of its own, so that an interrupt ends
  # everything it started.
  set -m
  for name in "${ci_order[@]}"; do
    if [ -n "${ci_skip[$name]+set}" ]; then
      echo "skipped - ${ci_skip[$name]}" >"$(ci_result_file "$name")"
      continue
    fi
    ci_run_one "$name" &
    pids+=($!)
  done
  set +m
  trap 'for p in "${pids[@]}"; do kill -TERM -- "-$p" 2>/dev/null; done; exit 130' INT TERM
  local pid
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  trap - INT TERM

  local result seconds note passed=0 failed=0
  for name in "${ci_order[@]}"; do
    read -r result _ <"$(ci_result_file "$name")"
    [ "$result" = failed ] && ci_print_log "$ci_log_dir/$name.log"
  done
  echo
  printf '%-14s %-8s %6s  %s\n' stage result seconds note
  for name in "${ci_order[@]}"; do
    read -r result seconds note <"$(ci_result_file "$name")"
    case "$result" in
      passed) passed=$((passed + 1)) ;;
      skipped) ;;
      *) failed=$((failed + 1)) ;;
    esac
    printf '%-14s %-8s %6s  %s\n' "$name" "$result" "$seconds" "$note"
  done
  printf '%-14s %-8s %6.0f\n' total "" "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')"
  echo
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
