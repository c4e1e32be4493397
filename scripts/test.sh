#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program with its tests and runs the whole suite under its own X server.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES
need_packages --no-install-recommends $CHECK_PACKAGES
# The Windows build, which the suite runs under wine beside the native one.
scripts/windows.sh
cmake -S . -B build -DKOPELIN_TESTS=ON -DKOPELIN_BENCH=ON -DKOPELIN_WIN_EXE="$PWD/build-win/kopelin/kopelin.exe" \
    ${KOPELIN_CMAKE_ARGS:-} >/dev/null
cmake --build build -j"$(nproc)"
# The Windows check first and verbose, so that its comparison shows in the log;
# then the rest, whose summary closes the run.
suite() {
    local status=0
    ctest --test-dir build -R '^windows_test$' -V || status=$?
    ctest --test-dir build -E '^windows_test$' --output-on-failure || status=$?
    return $status
}
with_xvfb suite
