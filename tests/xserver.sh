#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The suite's own X server: a private Xvfb with a 24-bit 1280x1024 screen,
# so that no test opens a window on the display of the person running it.
#   xserver.sh start STATE      start it; STATE records its display and process
#   xserver.sh stop STATE       stop it
#   xserver.sh run STATE CMD... run CMD on it; where there is none, exit 77 (skipped)
set -u
action=$1 state=$2
shift 2

case $action in
start)
    rm -f "$state"
    if ! command -v Xvfb >/dev/null; then
        if [ -n "${CI:-}" ]; then
            echo "Xvfb is not installed, and in CI the X tests must run"
            exit 1
        fi
        echo "none Xvfb is not installed (Debian: apt-get install xvfb xauth)" >"$state"
        echo "Xvfb is not installed: the tests that need an X server will be skipped"
        exit 0
    fi
    dir=$(mktemp -d)
    mkfifo "$dir/display"
    # -noreset: between two tests no client may be connected, and a server
    # that resets then refuses the next connection for a moment. Its output
    # goes to a log, so that ctest does not wait for it to close.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" \
        </dev/null >"$dir/xvfb.log" 2>&1 &
    pid=$!
    if ! read -r -t 20 display <"$dir/display"; then
        echo "Xvfb did not start:"
        cat "$dir/xvfb.log"
        kill "$pid" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    echo ":$display $pid $dir" >"$state"
    echo "Xvfb on :$display (process $pid)"
    ;;
stop)
    read -r display pid dir <"$state" 2>/dev/null || exit 0
    rm -f "$state"
    [ "$display" = none ] && exit 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -rf "$dir"
    ;;
run)
    if ! read -r display rest <"$state" 2>/dev/null; then
        echo "The suite's X server was not started (state file $state missing)"
        exit 1
    fi
    if [ "$display" = none ]; then
        echo "SKIPPED: $rest"
        exit 77
    fi
    DISPLAY=$display exec "$@"
    ;;
*)
    echo "usage: xserver.sh start|stop|run STATE [CMD...]" >&2
    exit 2
    ;;
esac
