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
for tool in Xvfb xdotool import convert xclip; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
program=""
clipboard=""
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$clipboard" ] && kill "$clipboard" 2>/dev/null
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
  local x1 y1 x2 y2
  for key in "$@"; do
    case $key in
      # drag:X1,Y1,X2,Y2: the mouse dragged between those points of the window.
      drag:*)
        IFS=, read -r x1 y1 x2 y2 <<<"${key#drag:}"
        xdotool mousemove --window "$window" "$x1" "$y1"; sleep 0.3
        xdotool mousedown 1; sleep 0.2
        xdotool mousemove --window "$window" "$(((x1 + x2) / 2))" "$(((y1 + y2) / 2))"; sleep 0.2
        xdotool mousemove --window "$window" "$x2" "$y2"; sleep 0.2
        xdotool mouseup 1 ;;
      # focus: the keys to the window again after a dialog, which without a
      # window manager nothing gives back.
      focus) xdotool windowfocus --sync "$window" 2>/dev/null || true ;;
      *) xdotool key "$key" ;;
    esac
    sleep 0.3
  done
  import -window "$window" "$here/docs/viewer-$name.png"
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=""
  echo "docs/viewer-$name.png"
}

shot people people.crd 1
shot garden garden.crd 1 ctrl+End
shot people-2x people.crd 2 Next Next Next

# A colour picture pasted onto a card of the Windows 3.0 Cardfile (Edit >
# Paste Picture) and kept in colour, as the viewer offers (the file becomes a
# Windows 3.1 Cardfile), then dragged beside the text with Edit > Move Picture
# on (the last item of the menu).
convert -size 72x56 xc:white -fill none -strokewidth 2 \
  -stroke '#d03030' -draw "ellipse 36,28 32,10 0,360" \
  -stroke '#2060d0' -draw "translate 36,28 rotate 60 ellipse 0,0 32,10 0,360" \
  -stroke '#20a040' -draw "translate 36,28 rotate 120 ellipse 0,0 32,10 0,360" \
  -stroke none -fill '#f0a020' -draw "circle 36,28 36,22" "$work/atom.png"
xclip -quiet -selection clipboard -t image/png -i "$work/atom.png" >/dev/null 2>&1 &
clipboard=$!
shot inserted people.crd 1 Next alt+e Down Down Down Down Down Down Return Return focus \
  alt+e Up Return drag:230,125,454,128
kill "$clipboard"
clipboard=""
