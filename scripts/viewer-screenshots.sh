#!/usr/bin/env bash
# Takes the README's screenshots of tavrin-cards under a real X server
# (Xvfb): the sample Cardfiles of docs/viewer, with their pictures, at scale
# 1 and 2. Writes docs/viewer-*.png.
#   scripts/viewer-screenshots.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
build=${1:-$here/build}
viewer=$build/bin/tavrin-cards
[ -x "$viewer" ] || { echo "no $viewer: build first" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
program=""
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
mkdir -m 700 "$work/runtime"

# A display of its own, whose number the server picks.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb

# shot NAME FILE SCALE KEYS...: the window on FILE at that scale, after the
# keys, into docs/viewer-NAME.png.
shot() {
  local name=$1 file=$2 scale=$3
  shift 3
  cp "$here/docs/viewer/$file" "$work/$file"
  QT_SCALE_FACTOR=$scale "$viewer" "$work/$file" >/dev/null 2>&1 &
  program=$!
  local window
  window=$(xdotool search --sync --onlyvisible --name "$file")
  sleep 1
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  for key in "$@"; do xdotool key "$key"; sleep 0.3; done
  import -window "$window" "$here/docs/viewer-$name.png"
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=""
  echo "docs/viewer-$name.png"
}

shot people people.crd 1
shot garden garden.crd 1 ctrl+End
shot people-2x people.crd 2 Next Next Next
