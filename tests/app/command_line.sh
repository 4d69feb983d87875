#!/usr/bin/env bash
# The programs' command lines, as a user at a terminal meets them: --help and
# --version on standard output with status 0, and a bad option or operand
# refused on standard error with status 2 and a pointer to --help.
#   command_line.sh BIN_DIR
set -uo pipefail
bin=$1
failed=0

# check PROGRAM ARGS STATUS STREAM TEXT: the run exits with STATUS and TEXT
# stands on STREAM (out or err), the other stream staying empty.
check() {
  local program=$1 args=$2 status=$3 stream=$4 text=$5
  local out err found
  out=$(mktemp) err=$(mktemp)
  # shellcheck disable=SC2086
  QT_QPA_PLATFORM=offscreen timeout 20 "$bin/$program" $args >"$out" 2>"$err" </dev/null
  found=$?
  local want=$out other=$err
  [ "$stream" = err ] && want=$err other=$out
  if [ "$found" -ne "$status" ] || ! grep -qF -- "$text" "$want" || [ -s "$other" ]; then
    echo "FAIL: $program $args: exit $found (want $status), want \"$text\" on std$stream"
    sed 's/^/  out: /' "$out"; sed 's/^/  err: /' "$err"
    failed=1
  else
    echo "ok: $program $args"
  fi
  rm -f "$out" "$err"
}

for program in tavrin tavrin-play tavrin-cards; do
  [ -x "$bin/$program" ] || { echo "skipped: $program is not built"; continue; }
  check "$program" --help 0 out "Usage: $program"
  check "$program" --help 0 out "--version"
  check "$program" --version 0 out "$program (Tavrin) "
  check "$program" --version 0 out "MIT License"
  check "$program" --no-such-option 2 err "Try '$program --help' for more information."
done
# The short forms, as the viewer has them too.
for program in tavrin tavrin-cards; do
  [ -x "$bin/$program" ] || continue
  check "$program" -h 0 out "Usage: $program"
  check "$program" -v 0 out "$program (Tavrin) "
done
# What the help says the programs read is what they read: a Windows NT
# Cardfile is refused, not read.
if [ -x "$bin/tavrin-cards" ]; then
  check tavrin-cards --help 0 out "(DKO) is recognised and refused"
fi
check tavrin --no-such-option 2 err "tavrin: unrecognized option '--no-such-option'"
check tavrin notes.crd 2 err "tavrin: extra operand 'notes.crd'"
exit $failed
