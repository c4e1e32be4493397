#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD as an X client of Xwayland under GNOME Shell, headless, with a
# session bus and a stand-in system bus of its own, its settings, data and
# runtime files in the run's own folder. A shell extension of the suite's
# (tests/gnome/) writes the shell's own view of every window, from its
# creation on, to the file KOPELIN_SHELL_LOG names; the desktop entry
# (KOPELIN_DESKTOP_ENTRY) is installed for the shell to find.
# Exits 77 (skipped) where GNOME Shell is missing, except in CI.
# Usage: gnome.sh CMD...
set -u
. "$(dirname "$0")/helpers.sh"
require gnome-shell Xwayland dbus-daemon dbus-run-session
helpers_begin gnome
uuid=kopelin-watch@kopelin.test
version=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
format=45
[ "${version:-0}" -ge 45 ] || format=43
export HOME=$RUN XDG_RUNTIME_DIR=$RUN XDG_CONFIG_HOME=$RUN/config XDG_DATA_HOME=$RUN/data XDG_CACHE_HOME=$RUN/cache
export GSETTINGS_BACKEND=keyfile KOPELIN_SHELL_LOG=$RUN/shell.log
mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions/$uuid" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME/glib-2.0/settings"
cp "$HELPERS_DIR/gnome/$format/"* "$XDG_DATA_HOME/gnome-shell/extensions/$uuid/"
[ -z "${KOPELIN_DESKTOP_ENTRY:-}" ] || cp "$KOPELIN_DESKTOP_ENTRY" "$XDG_DATA_HOME/applications/"
cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/shell]
enabled-extensions=['$uuid']
disable-user-extensions=false
welcome-dialog-last-shown-version='999'
SETTINGS
: >"$KOPELIN_SHELL_LOG"

# The shell asks the system bus for logins, policies and more; it starts
# without them, but not without a bus.
helper system-bus.log dbus-daemon --session --address="unix:path=$RUN/system-bus" --nofork --nopidfile
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$RUN/system-bus
# The shell offers a desktop entry only where its program is on the PATH.
[ -z "${KOPELIN_BINARY:-}" ] || PATH=$(dirname "$KOPELIN_BINARY"):$PATH
watch_x_servers
helper shell-output.log dbus-run-session -- gnome-shell --headless --wayland --virtual-monitor 1280x1024
# Ready once the extension says so and the shell's Xwayland takes clients.
ready() { grep -q 'kopelin-watch: ready' "$KOPELIN_SHELL_LOG" && pgrep -f "Xwayland .*-auth $RUN/" >/dev/null; }
await ready || not_set_up "GNOME Shell $version with Xwayland did not start: $(tail -n 20 "$RUN/shell-output.log")"
xwayland=$(pgrep -a -f "Xwayland .*-auth $RUN/" | head -n 1)
display=$(echo "$xwayland" | sed -n 's/.*Xwayland \(:[0-9]*\) .*/\1/p')
auth=$(echo "$xwayland" | sed -n 's/.* -auth \([^ ]*\).*/\1/p')
echo "GNOME Shell $version's Xwayland on $display"
note_x_servers
DISPLAY=$display XAUTHORITY=$auth KOPELIN_DESKTOP=gnome run_command "$@"
