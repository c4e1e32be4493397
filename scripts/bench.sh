#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the program side by side with the GL's own cost and with a minimal
# GLUT program, under its own X server, and prints a table of ratios; then
# the start-up to the first frame shown under each desktop the suite knows
# (openbox, xfwm4, sway, GNOME Shell, KWin), where it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES
cmake -S . -B build -DKOPELIN_TESTS=ON -DKOPELIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target kopelin bench minimal
program=$PWD/build/kopelin minimal=$PWD/build/bench/minimal bench=$PWD/build/bench/bench
with_xvfb "$bench" "$program" "$minimal"
# A desktop that is missing is said so (its wrapper skips), and the rest go on.
for desktop in "xwm.sh openbox" "xwm.sh xfwm4" "sway.sh sway" "gnome.sh gnome" "kwin.sh kwin"; do
    read -r wrapper name <<<"$desktop"
    args=()
    [ "$wrapper" != xwm.sh ] || args=("$name")
    KOPELIN_BINARY=$program KOPELIN_DESKTOP_ENTRY=$PWD/data/org.example.kopelin.desktop \
        "tests/$wrapper" "${args[@]}" "$bench" --start-up "$program" "$minimal" "$name" | grep '^|' || true
done
