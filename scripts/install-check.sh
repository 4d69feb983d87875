#!/usr/bin/env bash
# Installs a built tree as a user would and checks the result: everything
# lands under the prefix, the installed programs run on their installed
# libraries and help file with the build folder moved out of the way, the
# desktop files and metadata validate, and the Debian package that CPack makes
# passes lintian and runs the same way once unpacked.
#   scripts/install-check.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
moved="$build.moved-for-install-check"
restore() {
  [ -d "$moved" ] && mv "$moved" "$build"
  rm -rf "$work"
}
trap restore EXIT

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

# Nothing outside the prefix, and no run path that leads out of the tree.
outside=$(find "$stage" -mindepth 1 -not -path "$stage/usr" -not -path "$stage/usr/*")
if [ -n "$outside" ]; then
  echo "install-check: installed outside the prefix:"; echo "$outside"; exit 1
fi
for elf in "$stage"/usr/bin/* $(find "$stage/usr/lib" -name '*.so*'); do
  if readelf -d "$elf" | grep -E 'R(UN)?PATH' | grep -v '\$ORIGIN' >/dev/null; then
    echo "install-check: $elf has an absolute run path"; exit 1
  fi
done

desktop-file-validate "$stage"/usr/share/applications/*.desktop
# The MIME type builds into a database, where the Cardfile type stands.
cp -r "$stage/usr/share/mime" "$work/mime"
update-mime-database "$work/mime" >/dev/null 2>&1 || { echo "install-check: the MIME type does not build"; exit 1; }
grep -q 'application/x-cardfile' "$work/mime/magic" "$work/mime/globs2" \
  || { echo "install-check: the Cardfile MIME type lacks its signatures or its glob"; exit 1; }
appstreamcli validate --no-net --explain "$stage"/usr/share/metainfo/*.metainfo.xml >/dev/null

# run_installed ROOT: the scripted user plays against the tree under ROOT.
run_installed() {
  local root=$1 run
  run=$(mktemp -d "$work/run.XXXXXX")
  mkdir -p "$run/home" "$run/runtime"
  chmod 700 "$run/runtime"
  cp tests/install/installed.play "$run/"
  # Every library of the project must come from the installed tree.
  if ldd "$root/usr/bin/tavrin" | grep -E 'lib(quarn|xvt|tavrin_platform|tavrin_help_window)' | grep -v "$root/" >/dev/null; then
    echo "install-check: tavrin under $root does not use its own libraries"; exit 1
  fi
  HOME=$run/home XDG_RUNTIME_DIR=$run/runtime QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/tavrin-play" "$run/installed.play" >"$run/out" 2>&1 || {
    cat "$run/out"; echo "install-check: the installed program failed under $root"; exit 1; }
  "$root/usr/bin/tavrin" --version | grep -q '(Tavrin)'
  if [ -e "$root/usr/bin/tavrin-cli" ]; then
    # The command line runs without a display, and its completion loads.
    "$root/usr/bin/tavrin-cli" --version | grep -q '(Tavrin)'
    # info and cat start without Qt; the engine's library comes when asked for.
    if ldd "$root/usr/bin/tavrin-cli" | grep -q 'libQt'; then
      echo "install-check: tavrin-cli loads Qt at its start"; exit 1
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tavrin-cli" -q \
      merge tests/fixtures/cards/example.crd tests/fixtures/cards/equal_titles.crd --match none -o "$run/merged"
    "$root/usr/bin/tavrin-cli" info "$run/merged.crd" | grep -q ', 4 cards,'
    bash -c 'source "$1" && complete -p tavrin-cli' _ "$root/usr/share/bash-completion/completions/tavrin-cli" >/dev/null
    [ -e "$root/usr/share/man/man1/tavrin-cli.1.gz" ]
  fi
  if [ -e "$root/usr/bin/tavrin-cards" ]; then
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/tavrin-cards" --version | grep -q '(Tavrin)'
    # Its help topics lie where its help window looks, beside Tavrin's.
    [ -e "$root/usr/share/tavrin/tavrin-cards.hlp" ] || { echo "install-check: tavrin-cards has no help file under $root"; exit 1; }
    # The help window's library comes when help is asked for, from the
    # private library folder, and its own libraries resolve there.
    if ldd "$root/usr/bin/tavrin-cards" | grep -qE 'lib(xvt|tavrin_help_window)'; then
      echo "install-check: tavrin-cards loads the help window at its start"; exit 1
    fi
    help_library=""
    for candidate in "$root"/usr/lib/*/tavrin/libtavrin_help_window.so "$root"/usr/lib/tavrin/libtavrin_help_window.so; do
      if [ -e "$candidate" ]; then help_library=$candidate; break; fi
    done
    [ -n "$help_library" ] || { echo "install-check: no help window library for tavrin-cards under $root"; exit 1; }
    if ldd "$help_library" | grep -q 'not found'; then
      echo "install-check: the help window library's own libraries are missing under $root"; exit 1
    fi
  fi
}

mv "$build" "$moved"
run_installed "$stage"
mv "$moved" "$build"

(cd "$build" && cpack -G DEB >/dev/null 2>&1)
deb=$(ls "$build"/tavrin_*.deb)
if ! lintian --fail-on warning "$deb" >"$work/lintian" 2>&1; then
  cat "$work/lintian"; echo "install-check: lintian found faults in $deb"; exit 1
fi
# A Wayland session runs both programs natively only with Qt's Wayland platform.
dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland || {
  echo "install-check: the package does not recommend qt6-wayland"; exit 1
}
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
mv "$build" "$moved"
run_installed "$unpacked"
mv "$moved" "$build"
echo "install-check: the installed tree and the package work: passed"
