#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the program side by side with the GL's own cost and with two
# minimal GLUT programs, one that clears and one that draws the program's
# first picture with the same GL calls, and a resize of a full drawing
# against one frame of it replayed, under its own X server, and prints a
# table of ratios; then the start-up to the first frame shown under each
# desktop the suite knows (openbox, xfwm4, sway, GNOME Shell, KWin).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES
cmake -S . -B build -DKOPELIN_TESTS=ON -DKOPELIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target kopelin bench minimal same_picture
program=$PWD/build/kopelin bench=$PWD/build/bench/bench
yardsticks=("$PWD/build/bench/minimal" "$PWD/build/bench/same_picture")
with_xvfb "$bench" "$program" "${yardsticks[@]}"
# Under each desktop; one that is missing, or did not start, is said so,
# and the rest go on.
for desktop in "xwm.sh openbox" "xwm.sh xfwm4" "sway.sh sway" "gnome.sh gnome" "kwin.sh kwin"; do
    read -r wrapper name <<<"$desktop"
    args=()
    [ "$wrapper" != xwm.sh ] || args=("$name")
    status=0
    said=$(KOPELIN_BINARY=$program KOPELIN_DESKTOP_ENTRY=$PWD/data/org.example.kopelin.desktop \
        "tests/$wrapper" "${args[@]}" "$bench" --start-up "$program" "${yardsticks[@]}" "$name" 2>&1) || status=$?
    grep '^|' <<<"$said" || true
    case $status in
    0) ;;
    77) echo "| start-up under $name: not measured: $(grep -m 1 'Not installed' <<<"$said")" ;;
    *) echo "| start-up under $name: not measured (status $status): $(grep -m 1 -e 'NOT SET UP' -e 'bench:' <<<"$said")" ;;
    esac
done
