#!/usr/bin/env bash
# The tests' way into a fuzz target.
#   run_target.sh replay TARGET INPUT_DIR...
#     every file in the folders goes once through the target (a libFuzzer
#     binary or one linked with the replay driver); a fault fails the test.
#   run_target.sh run TARGET WORK_DIR RUNS DICTIONARY INPUT_DIR...
#     fuzzes for RUNS inputs from a fixed seed, starting from the folders,
#     with new inputs and any crash kept in WORK_DIR (never in the sources).
set -euo pipefail
mode=$1
target=$2
shift 2
# A leak, an overflow or undefined behaviour is a fault like a crash.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
case $mode in
replay)
  files=()
  for dir in "$@"; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$dir" -type f -print0 | sort -z)
  done
  if [ ${#files[@]} -eq 0 ]; then
    echo "no inputs in $*" >&2
    exit 1
  fi
  # libFuzzer runs each file given by name once and exits; so does the
  # replay driver.
  exec "$target" "${files[@]}"
  ;;
run)
  work=$1 runs=$2 dict=$3
  shift 3
  rm -rf "$work"
  mkdir -p "$work/corpus"
  seeds=()
  for dir in "$@"; do [ -d "$dir" ] && seeds+=("$dir"); done
  dict_option=()
  [ -f "$dict" ] && dict_option=("-dict=$dict")
  exec "$target" -runs="$runs" -seed=1 -max_len=4096 -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=256 \
    -print_final_stats=1 -artifact_prefix="$work/" "${dict_option[@]}" "$work/corpus" "${seeds[@]}"
  ;;
*)
  echo "usage: run_target.sh replay|run ..." >&2
  exit 2
  ;;
esac
