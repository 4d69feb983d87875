#!/usr/bin/env bash
# Installs what building and testing Tavrin needs on Debian 12, through sudo
# when not run as root. Packages already present are left alone.
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev fonts-dejavu-core
          scdoc librsvg2-bin gzip file dpkg-dev desktop-file-utils appstream lintian shared-mime-info
          clang-14 libclang-rt-14-dev
          # the source style that scripts/check-format.sh checks
          clang-format-14
          # the include check of the folder order (tests/layering)
          python3
          # the two dBASE writers that tests/fixtures/convert/make_fixtures.sh runs
          shapelib python3-dbf
          # a real X server for the viewer's screenshots and the desktop
          # clipboard test, and the X clients that those tests drive
          xvfb xdotool imagemagick xclip
          # the viewer's printed pages read back as text (pdftotext, pdfinfo)
          poppler-utils
          # the peers that read and write the CSV, vCard and JSON formats in
          # tests/formats/peers.py
          python3-vobject khard python3-jsonschema jq
          # the viewer's guess at a new Cardfile's code page
          libuchardet-dev
          # the import benchmark's baseline (bench/imports_against_python.py)
          python3-dbfread)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
