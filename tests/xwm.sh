#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD on an X server of its own under a window manager: openbox, or
# Xfce's xfwm4 (with the session bus its settings daemon needs). Their
# settings and caches go to the run's own folder, not the tester's home.
# Exits 77 (skipped) where the window manager is missing, except in CI.
# Usage: xwm.sh openbox|xfwm4 CMD...
set -u
. "$(dirname "$0")/helpers.sh"
wm=${1:-}
shift
case $wm in
openbox) require Xvfb openbox xprop ;;
xfwm4) require Xvfb xfwm4 dbus-run-session xprop ;;
*) echo "usage: xwm.sh openbox|xfwm4 CMD..." >&2; exit 2 ;;
esac
helpers_begin xwm
start_xvfb
export XDG_CONFIG_HOME=$RUN/config XDG_CACHE_HOME=$RUN/cache
case $wm in
openbox) helper wm.log openbox --sm-disable ;;
xfwm4) helper wm.log dbus-run-session -- xfwm4 --compositor=off --sm-client-disable ;;
esac
# A window manager names itself on the root window once it manages the screen.
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
await managing || not_set_up "$wm did not start: $(tail -n 20 "$RUN/wm.log")"
echo "$wm manages the screen"
status=0
run_command "$@" || status=$?
# What the window manager said is part of what a failure shows.
[ $status -eq 0 ] || [ ! -s "$RUN/wm.log" ] || { echo "$wm's log ends:"; tail -n 20 "$RUN/wm.log"; }
exit $status
