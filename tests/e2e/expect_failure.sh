#!/usr/bin/env bash
# A script that goes wrong on purpose: tavrin-play must exit with 1 and name
# the step that did not go as scripted.
#   expect_failure.sh TAVRIN_PLAY SCRIPT TEXT
set -uo pipefail
play=$1
script=$2
text=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" HOME="$work"
"$play" "$work/$(basename "$script")" >"$work/out" 2>"$work/err"
status=$?
cat "$work/out" "$work/err"
if [ "$status" -ne 1 ]; then
  echo "tavrin-play exited with $status, not 1"
  exit 1
fi
if ! grep -qF -- "$text" "$work/err"; then
  echo "the failure does not name: $text"
  exit 1
fi
