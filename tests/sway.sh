#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD as an X client of Xwayland under the sway Wayland compositor,
# headless and drawn in software. sway refuses to run as root: root runs it
# as nobody, and is let onto its Xwayland display by xhost.
# Exits 77 (skipped) where sway is not installed, except in CI.
# Usage: sway.sh CMD...
set -u
. "$(dirname "$0")/helpers.sh"
require sway swaymsg Xwayland xhost xprop
helpers_begin sway
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# Xwayland at once, and its display written where this script finds it.
cat >"$RUN/config" <<CONFIG
xwayland force
exec sh -c 'echo "\$DISPLAY" > $RUN/display.tmp && mv $RUN/display.tmp $RUN/display'
CONFIG
# The folder and the config are sway's own, whatever root's umask made them.
[ ${#as_user[@]} -eq 0 ] || chown -R nobody:nogroup "$RUN"
watch_x_servers
helper sway.log "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$RUN" XDG_RUNTIME_DIR="$RUN" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$RUN/config"
await test -s "$RUN/display" || not_set_up "sway with Xwayland did not start: $(tail -n 20 "$RUN/sway.log")"
display=$(cat "$RUN/display")
[[ $display == :* ]] || not_set_up "sway started no Xwayland: $(tail -n 20 "$RUN/sway.log")"
note_x_servers
echo "sway's Xwayland on $display"
# sway's own view of each window, an event a line (KOPELIN_SWAY_EVENTS),
# from the moment the subscription is live: sway then sends its first tick.
helper events swaymsg -s "$(ls "$RUN"/sway-ipc.*)" -r -m -t subscribe '["window", "tick"]'
await grep -q '"first": true' "$RUN/events" || not_set_up "sway did not take the subscription: $(cat "$RUN/events")"
export KOPELIN_SWAY_EVENTS=$RUN/events
[ ${#as_user[@]} -eq 0 ] || "${as_user[@]}" env DISPLAY="$display" xhost +si:localuser:root >/dev/null
DISPLAY=$display run_command "$@"
