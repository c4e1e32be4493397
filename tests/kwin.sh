#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD as an X client of Xwayland under KDE's KWin, headless (a virtual
# screen of 1280x1024), with a session bus and its settings, data and
# runtime files in a folder of the run's own. A KWin script of the suite's
# (tests/kwin/) writes KWin's own view of every window, from its creation
# on, to KWin's log, the file KOPELIN_SHELL_LOG names. KWin runs CMD as its
# session, and ends with it.
# kwin_wayland carries file capabilities, which a process that may not gain
# them (a container, a start that is not a login) is refused: a copy of it
# has none and runs anywhere.
# Exits 77 (skipped) where KWin is missing, except in CI.
# Usage: kwin.sh CMD...
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/require.sh"
require kwin_wayland Xwayland dbus-run-session
run=$(mktemp -d /tmp/kopelin-kwin-XXXXXX)
chmod 700 "$run"
export HOME=$run XDG_RUNTIME_DIR=$run XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_CACHE_HOME=$run/cache
export KOPELIN_SHELL_LOG=$run/kwin.log QT_LOGGING_RULES="kwin_scripting.debug=true"
mkdir -p "$XDG_DATA_HOME/kwin/scripts" "$XDG_CONFIG_HOME"
cp -r "$here/kwin" "$XDG_DATA_HOME/kwin/scripts/kopelinwatch"
# The script on; and XTest through Xwayland let in without asking a person
# first (KWin 6.1 and later ask, as for any program that would drive input).
printf '[Plugins]\nkopelinwatchEnabled=true\n\n[Xwayland]\nXwaylandEisNoPrompt=true\n' >"$XDG_CONFIG_HOME/kwinrc"
cp "$(command -v kwin_wayland)" "$run/kwin_wayland"

# The session: CMD, once the script has started, with its output and status kept.
{
    echo '#!/usr/bin/env bash'
    echo "exec >$(printf '%q' "$run/session.log") 2>&1"
    echo "for _ in \$(seq 100); do grep -q 'kopelin-watch: ready' $(printf '%q' "$KOPELIN_SHELL_LOG") && break; sleep 0.1; done"
    echo 'echo "KWin'"'"'s Xwayland on $DISPLAY"'
    printf 'KOPELIN_DESKTOP=kwin '
    printf '%q ' "$@"
    echo
    echo "echo \$? >$(printf '%q' "$run/status")"
} >"$run/session"
chmod +x "$run/session"
# Without the lock screen, global shortcuts and activities, where this KWin has them.
options=()
for option in --no-lockscreen --no-global-shortcuts --no-kactivities; do
    "$run/kwin_wayland" --help 2>/dev/null | grep -q -- "$option" && options+=("$option")
done
dbus-run-session -- "$run/kwin_wayland" --virtual --xwayland --width 1280 --height 1024 "${options[@]}" \
    --exit-with-session "$run/session" >"$KOPELIN_SHELL_LOG" 2>&1
cat "$run/session.log" 2>/dev/null
echo "KWin's script said:"
grep 'kopelin-' "$KOPELIN_SHELL_LOG"
status=$(cat "$run/status" 2>/dev/null)
if [ -z "$status" ]; then
    echo "KWin did not run the test:"
    tail -n 20 "$KOPELIN_SHELL_LOG"
    status=1
fi
rm -rf "$run"
exit "$status"
