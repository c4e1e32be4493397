#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the input handlers for SECONDS seconds (default 60) under its own X
# server, then replays the corpus through a build with coverage mapping and
# prints which lines of src/ it reached. Inputs that break an invariant or
# trip a sanitizer are saved in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES clang libclang-rt-14-dev llvm
for dir in build-fuzz build-fuzz-cov; do
    coverage=OFF
    [ "$dir" = build-fuzz-cov ] && coverage=ON
    cmake -S . -B "$dir" -DKOPELIN_FUZZ=ON -DKOPELIN_FUZZ_COVERAGE=$coverage -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$dir" -j"$(nproc)" --target fuzz_events
done
mkdir -p build-fuzz/corpus
export ASAN_OPTIONS=detect_leaks=0
# The seeds start the fuzzer at the limits: a Polygon and a Point Line of
# 500 points, and a full store.
(cd build-fuzz && with_xvfb ./tests/fuzz_events -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    corpus ../tests/fuzz_seeds)
rm -f build-fuzz-cov/*.profraw
(cd build-fuzz-cov && LLVM_PROFILE_FILE=replay-%p.profraw with_xvfb ./tests/fuzz_events -runs=0 \
    ../build-fuzz/corpus ../tests/fuzz_seeds)
llvm-profdata merge -o build-fuzz-cov/replay.profdata build-fuzz-cov/replay-*.profraw
llvm-cov report build-fuzz-cov/tests/fuzz_events -instr-profile=build-fuzz-cov/replay.profdata src/
