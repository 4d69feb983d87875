#!/usr/bin/env bash
# tavrin-play's own contract, from outside: its exit statuses, the profile
# folder that --profile names, and the fresh one it makes without it and
# removes afterwards.
#   play_cli.sh TAVRIN_PLAY SCRIPT_DIR
set -uo pipefail
play=$1
scripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" TMPDIR="$work/tmp"
failed=0

# expect_status WHAT STATUS TEXT COMMAND...: the run exits with STATUS and
# its output holds TEXT.
expect_status() {
  local what=$1 status=$2 text=$3
  shift 3
  "$@" >"$work/out" 2>&1
  local found=$?
  if [ "$found" -ne "$status" ] || ! grep -qF -- "$text" "$work/out"; then
    echo "FAIL: $what: exit $found (not $status) or no \"$text\" in:"
    cat "$work/out"
    failed=1
  else
    echo "ok: $what"
  fi
}

cp "$scripts/first_start.play" "$work/"
printf 'command 23010\nno-such-step 1\n' >"$work/bad.play"

expect_status "no script" 2 "usage: tavrin-play" "$play"
expect_status "two scripts" 2 "extra operand" "$play" "$work/first_start.play" "$work/first_start.play"
expect_status "an unknown option" 2 "unrecognized option '--profil'" "$play" --profil x "$work/first_start.play"
expect_status "--profile without its folder" 2 "option '--profile' requires an argument" "$play" "$work/first_start.play" --profile
expect_status "a script that does not parse" 2 "line 2" "$play" "$work/bad.play"
expect_status "a missing script" 2 "tavrin-play:" "$play" "$work/none.play"

# A script saved on Windows plays as it does with LF line ends, and lines of
# other white space (a form feed and a blank, a vertical tab, blanks before the
# CR inside a dialog block) are blank lines, skipped.
printf 'cards add "A" "B"\r\n\x0c \r\ncards save\r\nsave "Output Cardfile" windows.crd\r\ndialog 5001\r\n    \r\n\v\r\n    press 3\r\nexpect cards windows.crd "A" "B"\r\n' >"$work/windows.play"
tr -d '\r' <"$work/windows.play" | sed 's/windows\.crd/unix.crd/' >"$work/unix.play"
expect_status "a script with CR LF line ends" 0 "tavrin-play: passed" "$play" "$work/windows.play"
expect_status "the same script with LF line ends" 0 "tavrin-play: passed" "$play" "$work/unix.play"
printf '\x0c \n\v\n' >"$work/blank.play"
expect_status "a script of blank lines of other white space" 0 "tavrin-play: passed" "$play" "$work/blank.play"
printf 'command 23010\r\n\v\r\nno-such-step 1\r\n' >"$work/bad_crlf.play"
expect_status "a CR LF script that does not parse" 2 "line 3" "$play" "$work/bad_crlf.play"

# Without --profile: a fresh folder of its own, gone once the run ends.
expect_status "a fresh profile" 0 "tavrin-play: passed" "$play" "$work/first_start.play"
if [ -n "$(ls -A "$work/tmp")" ]; then
  echo "FAIL: the fresh profile folder was left behind: $(ls -A "$work/tmp")"
  failed=1
fi

# With --profile: the profile is DIR/tavrin/win.ini, and stays.
expect_status "a named profile" 0 "tavrin-play: passed" "$play" --profile "$work/cfg" "$work/first_start.play"
if ! grep -q '^DirCardFormat=001000110000000111' "$work/cfg/tavrin/win.ini" 2>/dev/null; then
  echo "FAIL: no profile written at $work/cfg/tavrin/win.ini"
  failed=1
fi
exit $failed
