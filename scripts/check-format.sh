#!/usr/bin/env bash
# Fails when C++ lines changed against a base are not formatted as
# .clang-format says, and prints the formatting they need. Only changed
# lines are looked at: the rest of the tree stays as it is written.
#   check-format.sh          against the first parent of HEAD: the last
#                            commit (on a merge, all that the merge brought
#                            in), plus whatever is not committed yet. This
#                            is what CI runs on its clean clone, which needs
#                            that parent (a shallow clone of depth 2 or more)
#   check-format.sh REF      against the merge base of REF and HEAD: all
#                            that the branch changed since it left REF
#                            (e.g. origin/main before merging a branch)
#   check-format.sh --fix [REF]  formats those lines in place instead
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [ "${1:-}" = --fix ]; then
  fix=1
  shift
fi
[ $# -le 1 ] || { echo "usage: $0 [--fix] [REF]" >&2; exit 2; }

for tool in clang-format clang-format-diff; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is not installed (bash scripts/install-deps.sh --tests)" >&2; exit 1; }
done

if [ $# -eq 1 ]; then
  base=$(git merge-base "$1" HEAD) || { echo "no merge base of $1 and HEAD" >&2; exit 1; }
  what="since the merge base with $1 (${base:0:12})"
else
  # Without the parent nothing could be compared: saying "formatted" then
  # would be a check that never ran.
  base=$(git rev-parse --verify -q 'HEAD^') ||
    { echo "HEAD has no parent to compare with (a shallow clone of depth 1?)" >&2; exit 1; }
  what="since HEAD^ (${base:0:12})"
fi

# The working tree against the base, with no context: clang-format-diff then
# formats exactly the added and changed lines.
changes=$(git diff -U0 --no-color -M "$base" -- \
            '*.cpp' '*.h' '*.hpp' '*.cc' ':!build/')
if [ -z "$changes" ]; then
  echo "Format: no C++ lines changed $what"
  exit 0
fi

if [ "$fix" = 1 ]; then
  clang-format-diff -p1 -i <<<"$changes"
  echo "Format: formatted the lines changed $what"
  exit 0
fi

needed=$(clang-format-diff -p1 <<<"$changes")
if [ -n "$needed" ]; then
  echo "$needed"
  echo "Lines changed $what are not formatted as .clang-format says; the diff above" >&2
  echo "shows what they need (scripts/check-format.sh --fix applies it)." >&2
  exit 1
fi
echo "Format: every C++ line changed $what is formatted"
