#!/usr/bin/env bash
# With no Cardfile viewer on PATH, "Run Cardfile" and the offer after a save
# start tavrin-cards from beside the program, the offer's on the file just
# written, which the viewer then shows and records among its recent files.
# Without tavrin-cards beside it, nothing starts and nothing is said.
#   own_viewer.sh TAVRIN_PLAY SCRIPT_DIR
set -uo pipefail
play=$1
scripts=$2
bin=$(cd "$(dirname "$play")" && pwd -P)
work=$(mktemp -d)
work=$(cd "$work" && pwd -P)

# The viewers that this test started: tavrin-cards processes that run with
# this test's profile folder.
viewers() {
  local dir pid
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$dir/exe" -ef "$bin/tavrin-cards" ] || continue
    tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "XDG_CONFIG_HOME=$work/config" && echo "$pid"
  done
}
# The arguments of a process after its program, one to a line.
arguments() { tr '\0' '\n' <"/proc/$1/cmdline" | tail -n +2; }
finish() {
  local pid
  for pid in $(viewers); do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT

export PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$work/runtime" "$work/home" "$work/config" "$work/alone"
chmod 700 "$work/runtime"
if command -v cardfile >/dev/null || command -v cardfile.exe >/dev/null; then
  echo "skipped: a cardfile viewer is installed"
  exit 0
fi
cp "$scripts/own_viewer.play" "$work/"
cp "$scripts/no_viewer.play" "$work/alone/"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

(cd "$work" && "$play" --profile "$work/config" "$work/own_viewer.play") || fail "the script did not play"

# Both viewers come up; the one of the offer opens the file written.
recent="$work/config/tavrin/tavrin-cards.conf"
for _ in $(seq 600); do
  grep -qF "$work/out.crd" "$recent" 2>/dev/null && [ "$(viewers | wc -l)" -eq 2 ] && break
  sleep 0.1
done
grep -qF "$work/out.crd" "$recent" 2>/dev/null || fail "the viewer did not open $work/out.crd"
started=""
for pid in $(viewers); do
  started+="[$(arguments "$pid")]"
done
case "$started" in
  "[][$work/out.crd]" | "[$work/out.crd][]") echo "ok: tavrin-cards started with no file and on $work/out.crd" ;;
  *) fail "viewers started as $started" ;;
esac

# A copy of the program with no viewer beside it starts none.
cp "$play" "$bin"/*.so* "$bin"/*.hlp "$work/alone/"
before=$(viewers | wc -l)
(cd "$work/alone" && "$work/alone/$(basename "$play")" "$work/alone/no_viewer.play") >"$work/out" 2>&1 || { cat "$work/out"; fail "no viewer to start"; }
sleep 0.5
[ "$(viewers | wc -l)" -eq "$before" ] || fail "a viewer started from a copy without one beside it"
exit $failed
