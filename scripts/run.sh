#!/usr/bin/env bash
# Builds Tavrin with every program it starts (the viewer tavrin-cards among
# them) and starts it on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_TESTS=OFF -DTAVRIN_BENCHMARKS=OFF
cmake --build build -j "$(nproc)"
exec build/bin/tavrin "$@"
