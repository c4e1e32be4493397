#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD as an X client of Xwayland under the sway Wayland compositor,
# headless and drawn in software. sway refuses to run as root: root runs it
# as nobody, and is let onto its Xwayland display by xhost.
# Exits 77 (skipped) where sway is not installed, except in CI.
# Usage: sway.sh CMD...
set -u
. "$(dirname "$0")/require.sh"
require sway swaymsg Xwayland xhost xprop
run=$(mktemp -d /tmp/kopelin-sway-XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody:nogroup "$run"
fi
chmod 700 "$run"
# Xwayland at once, and its display written where this script finds it.
cat >"$run/config" <<CONFIG
xwayland force
exec sh -c 'echo "\$DISPLAY" > $run/display'
CONFIG
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$run/config" >"$run/sway.log" 2>&1 &
sway=$!
for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    kill -0 $sway 2>/dev/null || break
    sleep 0.1
done
status=0
if [ ! -s "$run/display" ]; then
    echo "sway with Xwayland did not start:"
    tail -n 20 "$run/sway.log"
    status=1
else
    display=$(cat "$run/display")
    echo "sway's Xwayland on $display"
    # sway's own view of each window, an event a line (KOPELIN_SWAY_EVENTS).
    swaymsg -s "$(ls "$run"/sway-ipc.*)" -r -m -t subscribe '["window"]' >"$run/events" 2>&1 &
    witness=$!
    export KOPELIN_SWAY_EVENTS=$run/events
    sleep 0.2
    [ ${#as_user[@]} -eq 0 ] || "${as_user[@]}" env DISPLAY="$display" xhost +si:localuser:root >/dev/null
    DISPLAY=$display "$@" || status=$?
fi
[ -z "${witness:-}" ] || kill $witness 2>/dev/null
kill $sway 2>/dev/null
wait $sway 2>/dev/null
rm -rf "$run"
exit $status
