#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program with its tests and runs the suite; ctest starts the
# suite's own X server. With --windows (or KOPELIN_WINDOWS=1) it also
# cross-builds kopelin.exe and checks it under wine beside the native program.
# KOPELIN_CMAKE_ARGS adds options to the build.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
windows=${KOPELIN_WINDOWS:-0}
for arg in "$@"; do
    case $arg in
    --windows) windows=1 ;;
    *) echo "usage: scripts/test.sh [--windows]" >&2; exit 2 ;;
    esac
done
need_packages $BUILD_PACKAGES $TEST_PACKAGES $CHECK_PACKAGES
win_exe=""
if [ "$windows" = 1 ]; then
    scripts/windows.sh
    win_exe=$PWD/build-win/kopelin/kopelin.exe
fi
cmake -S . -B build -DKOPELIN_TESTS=ON -DKOPELIN_BENCH=ON -DKOPELIN_WIN_EXE="$win_exe" ${KOPELIN_CMAKE_ARGS:-} >/dev/null
cmake --build build -j"$(nproc)"
status=0
if [ "$windows" = 1 ]; then
    # The Windows check first and verbose, so that its comparison shows in
    # the log; then the rest, whose summary closes the run.
    (cd build && ctest -L windows -V) || status=$?
fi
(cd build && ctest -LE windows --output-on-failure) || status=$?
exit $status
