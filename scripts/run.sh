#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and opens its window; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
    echo "kopelin: no X display to open the window on (DISPLAY is not set)" >&2
    exit 1
fi
exec build/kopelin "$@"
