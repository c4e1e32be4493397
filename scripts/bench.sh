#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the program side by side with the GL's own cost and with a minimal
# GLUT program, under its own X server, and prints a table of ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES
cmake -S . -B build -DKOPELIN_TESTS=ON -DKOPELIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target kopelin bench minimal
with_xvfb build/bench/bench build/kopelin build/bench/minimal
