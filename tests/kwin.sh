#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CMD as an X client of Xwayland under KDE's KWin, headless (a virtual
# screen of 1280x1024), with a session bus and its settings, data and
# runtime files in the run's own folder. A KWin script of the suite's
# (tests/kwin/) writes KWin's own view of every window, from its creation
# on, to KWin's log, the file KOPELIN_SHELL_LOG names. KWin runs CMD as its
# session, and ends with it.
# kwin_wayland carries file capabilities, which a process that may not gain
# them (a container, a start that is not a login) is refused: a copy of it
# has none and runs anywhere the copy may be run.
# Exits 77 (skipped) where KWin is missing, except in CI.
# Usage: kwin.sh CMD...
set -u
. "$(dirname "$0")/helpers.sh"
require kwin_wayland Xwayland dbus-run-session
helpers_begin kwin
export HOME=$RUN XDG_RUNTIME_DIR=$RUN XDG_CONFIG_HOME=$RUN/config XDG_DATA_HOME=$RUN/data XDG_CACHE_HOME=$RUN/cache
# The test's temporary files too, as run_command would have them.
mkdir -p "$RUN/tmp"
export TMPDIR=$RUN/tmp KOPELIN_SHELL_LOG=$RUN/kwin.log QT_LOGGING_RULES="kwin_scripting.debug=true"
mkdir -p "$XDG_DATA_HOME/kwin/scripts" "$XDG_CONFIG_HOME"
cp -r "$HELPERS_DIR/kwin" "$XDG_DATA_HOME/kwin/scripts/kopelinwatch"
# The script on; and XTest through Xwayland let in without asking a person
# first (KWin 6.1 and later ask, as for any program that would drive input).
printf '[Plugins]\nkopelinwatchEnabled=true\n\n[Xwayland]\nXwaylandEisNoPrompt=true\n' >"$XDG_CONFIG_HOME/kwinrc"
# The copy goes where programs may run: the run's folder, or, where that
# is mounted noexec, a folder of its own beside the test.
bin=$RUN
if findmnt -n -o OPTIONS --target "$RUN" 2>/dev/null | grep -qw noexec; then
    bin=$(mktemp -d "$PWD/kopelin-kwin-XXXXXX") || not_set_up "$RUN is mounted noexec, and $PWD takes no folder"
    also_remove "$bin"
fi
cp "$(command -v kwin_wayland)" "$bin/kwin_wayland"

# The session: CMD once the script has started, with its output and status
# kept; where the script never starts, nothing is judged.
{
    echo '#!/usr/bin/env bash'
    echo "exec >$(printf '%q' "$RUN/session.log") 2>&1"
    echo "for _ in \$(seq 1200); do grep -q 'kopelin-watch: ready' $(printf '%q' "$KOPELIN_SHELL_LOG") && break; sleep 0.05; done"
    echo "grep -q 'kopelin-watch: ready' $(printf '%q' "$KOPELIN_SHELL_LOG") || { echo $NOT_SET_UP >$(printf '%q' "$RUN/status"); exit; }"
    echo 'echo "KWin'"'"'s Xwayland on $DISPLAY"'
    printf 'KOPELIN_DESKTOP=kwin '
    printf '%q ' "$@"
    echo
    echo "echo \$? >$(printf '%q' "$RUN/status")"
} >"$RUN/session"
chmod +x "$RUN/session"
# Without the lock screen, global shortcuts and activities, where this KWin has them.
options=()
for option in --no-lockscreen --no-global-shortcuts --no-kactivities; do
    "$bin/kwin_wayland" --help 2>/dev/null | grep -q -- "$option" && options+=("$option")
done
watch_x_servers
helper kwin.log dbus-run-session -- "$bin/kwin_wayland" --virtual --xwayland --width 1280 --height 1024 \
    "${options[@]}" --exit-with-session "$RUN/session"
wait "$HELPER"
cat "$RUN/session.log" 2>/dev/null
echo "KWin's script said:"
grep 'kopelin-' "$KOPELIN_SHELL_LOG"
status=$(cat "$RUN/status" 2>/dev/null)
[ "$status" != "$NOT_SET_UP" ] || not_set_up "KWin's script did not start: $(tail -n 20 "$KOPELIN_SHELL_LOG")"
[ -n "$status" ] || not_set_up "KWin did not run the test: $(tail -n 20 "$KOPELIN_SHELL_LOG")"
exit "$status"
