#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one way the suite and its scripts start a helper process (an X server,
# a window manager, a desktop, a bus) and the command they run with it: each
# in a process group of its own, with a private folder for the run, all of
# it stopped and the folder removed however the script ends: success,
# failure, INT, TERM or HUP (Ctrl-C, timeout), KILL (ctest's --timeout), or
# the end of the process that started the script (a ctest killed mid-run).
#
#   . tests/helpers.sh          first thing in a script: it starts the script
#                               again, where it is the script, under setpriv
#   helpers_begin NAME          makes the folder $RUN (/tmp/kopelin-NAME-XXXXXX)
#   helper LOG CMD...           starts CMD in a group of its own, its output
#                               in $RUN/LOG; $HELPER is its process
#   run_command CMD...          runs the wrapped command the same way and
#                               waits for it; returns its status
#   await CMD...                waits until CMD succeeds, while $HELPER lives
#   also_remove PATH...         removes these too at the end
#   not_set_up WHAT...          says that the world could not be set up and
#                               ends the script with NOT_SET_UP
#   start_xvfb                  a private Xvfb (1280x1024x24); sets DISPLAY
#
# A wrapper's status is its command's, 77 where a tool is missing
# (require.sh: the test is skipped) or NOT_SET_UP where a tool that is there
# failed to start: then nothing was judged.

NOT_SET_UP=99
HELPERS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HELPERS_DIR/require.sh"

# Ends with the process that started it: a TERM when that one goes, which
# the trap below turns into a clean end. setpriv keeps the process; the
# marker says it has been done for this one.
if [ "${KOPELIN_PDEATHSIG:-}" != $$ ] && [ "${BASH_SOURCE[1]:-}" = "$0" ] && command -v setpriv >/dev/null; then
    KOPELIN_PDEATHSIG=$$ exec setpriv --pdeathsig TERM -- "$0" "$@"
fi

_helper_groups=()
_helper_paths=()
RUN=""

# Ends the process group that PID leads, and waits, 5 s at most, until none
# of it is left to write into the folder removed next.
stop_group() {
    kill -TERM -- -"$1" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 -- -"$1" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL -- -"$1" 2>/dev/null
}

# What the traps cannot do after a SIGKILL (ctest's --timeout kills so): a
# reaper in a session of its own, outside this script's process tree, reads
# each group and folder the script starts from a pipe that only the script
# holds open. The pipe closes when the script ends, however it ends; the
# reaper then stops and removes whatever is left.
_reaper() {
    local kind value groups=() paths=() i
    trap '' INT TERM HUP
    while read -r kind value; do
        case $kind in group) groups+=("$value") ;; path) paths+=("$value") ;; esac
    done
    for ((i = ${#groups[@]} - 1; i >= 0; i--)); do stop_group "${groups[i]}"; done
    [ ${#paths[@]} -eq 0 ] || rm -rf --one-file-system "${paths[@]}"
}
_register() { echo "$1 $2" >&"$_reaper_pipe"; }
# A process group this script stops on its way out, and the reaper after it.
_own_group() {
    _helper_groups+=("$1")
    _register group "$1"
}

# Stops every group, the newest first, then removes the folder. A second
# signal (timeout sends one to the script and one to its process group)
# must not cut this short.
_helpers_end() {
    local status=$? i
    trap - EXIT
    trap '' INT TERM HUP PIPE
    for ((i = ${#_helper_groups[@]} - 1; i >= 0; i--)); do stop_group "${_helper_groups[i]}"; done
    [ -z "$RUN" ] || rm -rf --one-file-system "$RUN" "${_helper_paths[@]}"
    exit "$status"
}

helpers_begin() {
    trap _helpers_end EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 141' PIPE
    export -f _reaper stop_group
    exec {_reaper_pipe}> >(setsid --fork bash -c _reaper >/dev/null 2>&1)
    RUN=$(mktemp -d "${TMPDIR:-/tmp}/kopelin-$1-XXXXXX") || not_set_up "no private folder under ${TMPDIR:-/tmp}"
    _register path "$RUN"
    chmod 700 "$RUN"
}

helper() {
    local log=$1
    shift
    setsid "$@" </dev/null >"$RUN/$log" 2>&1 {_reaper_pipe}>&- &
    HELPER=$!
    _own_group "$HELPER"
}

# The command too has a group of its own, so that it and every process it
# started go with the rest, and its temporary files go in the run's folder
# (TMPDIR); the wait for it gives way to a signal at once.
run_command() {
    local status=0
    mkdir -p "$RUN/tmp"
    TMPDIR=$RUN/tmp setsid "$@" {_reaper_pipe}>&- &
    _own_group $!
    wait $! || status=$?
    return $status
}

# Waits until CMD succeeds while the helper started last lives, a minute at
# most (a loaded machine starts a desktop slowly; a sound one is far
# quicker); fails where it did not.
await() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        kill -0 "$HELPER" 2>/dev/null && [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

# A folder elsewhere than $RUN that goes with it.
also_remove() {
    local path
    for path in "$@"; do
        _helper_paths+=("$path")
        _register path "$path"
    done
}

not_set_up() {
    echo "NOT SET UP: $*"
    exit $NOT_SET_UP
}

# The private X server: it writes its display's number into a pipe once it
# takes clients, which is what the wait is for.
start_xvfb() {
    mkfifo "$RUN/xvfb-display"
    # -noreset: between two clients the server must not reset, or it refuses
    # the next for a moment. The pipe is opened in the background, where
    # opening it waits for the reader below.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset </dev/null >"$RUN/xvfb.log" 2>&1 \
        3>"$RUN/xvfb-display" {_reaper_pipe}>&- &
    _own_group $!
    local number
    read -r -t 60 number <"$RUN/xvfb-display" || not_set_up "Xvfb did not start: $(tail -n 5 "$RUN/xvfb.log")"
    export DISPLAY=:$number
}
