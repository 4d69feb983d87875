#!/usr/bin/env bash
# Checks the source style, then builds Tavrin and runs every test twice: once
# as built for users, once under AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own.
# Then the fuzz targets, built with clang and libFuzzer in build-fuzz/, replay
# their corpora and kept reproducers and fuzz for a short, fixed number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The sources are as .clang-format says, before anything is built.
scripts/check-format.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# Any sanitizer report ends the test that made it, and so fails the run.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# Installed as a user installs it, and as the Debian package.
scripts/install-check.sh build

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_FUZZ=ON \
  -DTAVRIN_TESTS=OFF -DTAVRIN_BENCHMARKS=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_targets
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
