#!/usr/bin/env bash
# Builds Tavrin and starts it on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_TESTS=OFF -DTAVRIN_BENCHMARKS=OFF
cmake --build build -j "$(nproc)" --target tavrin
exec build/bin/tavrin "$@"
