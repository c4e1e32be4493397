#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD on an X server of its own under the openbox window manager.
# Exits 77 (skipped) where there is no openbox to run, except in CI.
# Usage: openbox.sh CMD...
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/require.sh"
require openbox:openbox xprop:x11-utils
state=$(mktemp -u /tmp/kopelin-openbox-XXXXXX)
"$here/xserver.sh" start "$state" || exit 1
"$here/xserver.sh" run "$state" bash -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    # openbox names itself on the root window once it manages the screen.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "openbox did not start"; kill $wm; exit 1; }
    "$@"
    status=$?
    kill $wm
    wait $wm 2>/dev/null
    exit $status' openbox "$@"
status=$?
"$here/xserver.sh" stop "$state"
exit $status
