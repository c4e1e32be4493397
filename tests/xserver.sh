#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD on an X server of its own: a private Xvfb with a 24-bit
# 1280x1024 screen, so that no test opens a window on the display of the
# person running it, and no two tests share one.
# Exits 77 (skipped) where Xvfb is missing, except in CI (require.sh).
# Usage: xserver.sh CMD...
set -u
. "$(dirname "$0")/helpers.sh"
[ $# -gt 0 ] || { echo "usage: xserver.sh CMD..." >&2; exit 2; }
require Xvfb
helpers_begin xserver
start_xvfb
run_command "$@"
