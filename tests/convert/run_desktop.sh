#!/usr/bin/env bash
# Runs a test program on an X server of its own: starts Xvfb on a display
# that no other server uses, runs the program there on Qt's X11 platform,
# and stops the server again.
#   run_desktop.sh PROGRAM [ARGS...]
set -euo pipefail
for tool in Xvfb xclip; do
  if ! command -v "$tool" > /dev/null; then
    echo "run_desktop.sh: $tool is missing; scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done

work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
server=$!
for _ in $(seq 200); do
  if grep -q '^[0-9]' "$work/display" 2> /dev/null && [ "$(tail -c 1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]; then
    break
  fi
  if ! kill -0 "$server" 2> /dev/null; then
    echo "run_desktop.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
display=$(head -n 1 "$work/display")
if [ -z "$display" ]; then
  echo "run_desktop.sh: Xvfb gave no display" >&2
  exit 1
fi

mkdir -m 700 "$work/runtime"
env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$@"
