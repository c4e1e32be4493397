#!/usr/bin/env bash
# Fuzzes the input handlers for SECONDS seconds (default 60) under its own X server.
# Inputs that break an invariant or trip a sanitizer are saved in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES clang libclang-rt-14-dev
cmake -S . -B build-fuzz -DKOPELIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_events
mkdir -p build-fuzz/corpus
cd build-fuzz
ASAN_OPTIONS=detect_leaks=0 with_xvfb ./tests/fuzz_events -max_total_time="$seconds" -max_len=4096 \
    -print_final_stats=1 corpus
