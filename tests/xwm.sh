#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD on an X server of its own under a window manager: openbox, or
# Xfce's xfwm4 (with the session bus its settings daemon needs). Their
# settings and caches go to a folder of the run's own, not the tester's home.
# Exits 77 (skipped) where the window manager is missing, except in CI.
# Usage: xwm.sh openbox|xfwm4 CMD...
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/require.sh"
wm=${1:?usage: xwm.sh openbox|xfwm4 CMD...}
shift
case $wm in
openbox) require openbox xprop ;;
xfwm4) require xfwm4 dbus-run-session xprop ;;
*) echo "xwm.sh: no window manager $wm" >&2; exit 2 ;;
esac
run=$(mktemp -d /tmp/kopelin-xwm-XXXXXX)
state=$run/xserver
"$here/xserver.sh" start "$state" || { rm -rf "$run"; exit 1; }
XDG_CONFIG_HOME=$run/config XDG_CACHE_HOME=$run/cache "$here/xserver.sh" run "$state" bash -c '
    wm=$1 log=$2 here=$3
    shift 3
    . "$here/require.sh"
    # In a process group of its own, with the helpers it starts (a bus, xfconfd).
    case $wm in
    openbox) setsid openbox --sm-disable >"$log" 2>&1 & ;;
    xfwm4) setsid dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$log" 2>&1 & ;;
    esac
    pid=$!
    # A window manager names itself on the root window once it manages the screen.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; then
        echo "$wm did not start:"
        tail -n 20 "$log"
        stop_group $pid
        exit 1
    fi
    echo "$wm manages the screen"
    "$@"
    status=$?
    stop_group $pid
    exit $status' xwm "$wm" "$run/wm.log" "$here" "$@"
status=$?
"$here/xserver.sh" stop "$state"
rm -rf "$run"
exit $status
