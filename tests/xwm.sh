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
openbox) require Xvfb openbox xprop xmessage xwininfo ;;
xfwm4) require Xvfb xfwm4 dbus-run-session xprop xmessage xwininfo ;;
*) echo "usage: xwm.sh openbox|xfwm4 CMD..." >&2; exit 2 ;;
esac
helpers_begin xwm
start_xvfb
export XDG_CONFIG_HOME=$RUN/config XDG_CACHE_HOME=$RUN/cache
case $wm in
openbox) helper wm.log openbox --sm-disable ;;
xfwm4) helper wm.log dbus-run-session -- xfwm4 --compositor=off --sm-client-disable ;;
esac
# A window manager names itself on the root window before it has read its
# settings, and openbox may lose a window mapped in that time: the screen is
# managed once a probe window of the run's own has been framed. A try that
# was lost is made again, each given a second longer. The probe takes no
# focus, which would leave openbox naming it the active window once gone.
named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
probe_framed() {
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"kopelin-probe"/ { print $1 }' | tail -n 1)
    [ -n "$id" ] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q "window state"
}
managing() {
    local window_manager=$HELPER deadline=$((SECONDS + 60)) framed=1 until
    try=0
    await named || return 1
    while [ $framed -ne 0 ] && [ $SECONDS -lt $deadline ] && kill -0 "$window_manager" 2>/dev/null; do
        try=$((try + 1)) until=$((SECONDS + try))
        helper probe.log xmessage -title kopelin-probe -xrm "*input: false" -timeout 60 probe
        while [ $SECONDS -le $until ]; do
            probe_framed && { framed=0; break; }
            kill -0 "$HELPER" 2>/dev/null ||
                not_set_up "the probe window did not open: $(tail -n 5 "$RUN/probe.log")"
            sleep 0.05
        done
        kill "$HELPER" 2>/dev/null
        wait "$HELPER" 2>/dev/null
        HELPER=$window_manager
    done
    return $framed
}
managing || not_set_up "$wm did not start, or framed no window in a minute: $(tail -n 20 "$RUN/wm.log")"
if [ "$try" -gt 1 ]; then
    echo "$wm manages the screen: it framed a probe window at try $try"
else
    echo "$wm manages the screen"
fi
status=0
run_command "$@" || status=$?
# What the window manager said is part of what a failure shows.
[ $status -eq 0 ] || [ ! -s "$RUN/wm.log" ] || { echo "$wm's log ends:"; tail -n 20 "$RUN/wm.log"; }
exit $status
