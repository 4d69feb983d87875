#!/usr/bin/env bash
# Plays end-to-end scripts through tavrin-play in a work folder of their own:
#   run_play.sh TAVRIN_PLAY WORK_DIR SCRIPT.play [SCRIPT.play ...]
# The scripts play one after the other on one profile, as successive starts
# of the program. A file NAME.ini beside NAME.play becomes the profile just
# before that script's start. A test viewer named cardfile on PATH records
# how it was started, for the scripts' "expect viewer".
set -euo pipefail
play=$1
work=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd -P)

rm -rf "$work"
mkdir -p "$work/bin" "$work/config/tavrin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
work=$(cd "$work" && pwd -P)
install -m 755 "$here/fake_cardfile.sh" "$work/bin/cardfile"

export PATH="$work/bin:$PATH"
export TAVRIN_VIEWER_RECORD="$work/viewer.log"
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen

for script in "$@"; do
  name=$(basename "$script" .play)
  cp "$script" "$work/$name.play"
  if [ -f "${script%.play}.ini" ]; then
    cp "${script%.play}.ini" "$work/config/tavrin/win.ini"
  fi
  echo "=== $name"
  (cd "$work" && "$play" --profile "$work/config" "$work/$name.play")
done
