#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws a picture with the program under its own X server and saves it as docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES $TEST_PACKAGES
cmake -S . -B build -DKOPELIN_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target kopelin screenshot
mkdir -p docs
KOPELIN_BINARY=build/kopelin with_xvfb build/tests/screenshot docs/screenshot.png
echo "saved docs/screenshot.png"
