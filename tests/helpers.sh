#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one way the suite and its scripts start a helper process (an X server,
# a window manager, a desktop, a bus) and the command they run with it, and
# stop all of it, and all else the run started, however the run ends: its
# command's end, a failure, Ctrl-C, TERM, `timeout`, SIGKILL (ctest's
# --timeout kills the whole tree so), or, for a test wrapper, the end of the
# ctest or the script that started it. Started by a person, a run goes on
# under nohup and when its terminal closes: HUP is ignored.
#
#   . tests/helpers.sh          first thing in a script: the script runs
#                               again inside a PID namespace of its own
#   helpers_begin NAME          makes the folder $RUN (/tmp/kopelin-NAME-XXXXXX)
#                               and sets the traps that end the run
#   helper LOG CMD...           starts CMD in a session of its own, its
#                               output in $RUN/LOG; $HELPER is its process
#   run_command CMD...          runs the wrapped command the same way, its
#                               temporary files in $RUN/tmp; returns its status
#   await CMD...                waits until CMD succeeds, while $HELPER lives
#   also_remove PATH...         removes these too at the end
#   not_set_up WHAT...          says that the world could not be set up and
#                               ends the script with NOT_SET_UP
#   start_xvfb                  a private Xvfb (1280x1024x24); sets DISPLAY
#   watch_x_servers             the locks and sockets of the X servers the
#                               run starts from now on go with it too
#
# A wrapper's status is its command's, 77 where a tool is missing
# (require.sh: the test is skipped) or NOT_SET_UP where a tool that is there
# failed to start: then nothing was judged.
#
# How a run ends. The kernel ends every process of a PID namespace when the
# first one ends: helpers, plain children, nested wrappers, whatever they
# started. So the script runs again as that first process (unshare; a login
# user's inside a user namespace, where it stays itself), with a /proc of
# its own; at its end it sends TERM to every other process of the namespace
# (kill -1 reaches no process outside it), KILL after 5 s, then removes its
# folders. The process that was started stays in front, with its number
# and its status: it passes TERM and INT on (unshare ignores both). Killed
# outright, it takes unshare with it, and unshare the whole run at once, as
# outright. A remover outside the process tree removes the folders where the
# run was killed so. Where no namespace can be made (a container that
# forbids it), the run goes on without one: its traps stop the helpers'
# process groups, each while its leader is still its child.

NOT_SET_UP=99

# Removes what a run leaves: each path, and each "if:ID:PATH" (an X
# server's lock or socket) where PATH is still the file it was (ID: its
# inode and change time), not another's by the same name since. Another
# run's server may take the number the moment it is free, and make its
# socket anew just after that look: so a socket goes only where it refuses
# a connection, and at once (one perl process tries it and removes it if
# refused). A server too busy to take one within 5 s, or a try that cannot
# be made, leaves the socket: a stale socket costs nothing, a live one lost
# costs its server. A lock goes where it is still the file noted.
_remove_left() {
    local entry rest path paths=()
    for entry in "$@"; do
        case $entry in
        if:*:*)
            rest=${entry#if:} path=${entry#if:*:}
            [ "$(stat -c %i.%.9Z -- "$path" 2>/dev/null)" = "${rest%%:*}" ] || continue
            case $path in
            */.X11-unix/*)
                timeout --foreground -s KILL 5 perl -MSocket -e 'socket(my $s, AF_UNIX, SOCK_STREAM, 0) or exit 1;
                    connect($s, pack_sockaddr_un($ARGV[0])) or unlink $ARGV[0]' -- "$path" 2>/dev/null
                ;;
            *) rm -f -- "$path" ;;
            esac
            ;;
        *) paths+=("$entry") ;;
        esac
    done
    [ ${#paths[@]} -eq 0 ] || rm -rf --one-file-system "${paths[@]}"
}

# The processes PID started, and what they started, each a line.
_descendants() {
    local file child kids
    for file in /proc/"$1"/task/*/children; do
        # The list ends with no line break: read says so, having read it.
        kids=()
        read -ra kids 2>/dev/null <"$file" || true
        for child in "${kids[@]}"; do
            echo "$child"
            _descendants "$child"
        done
    done
}

# The front; it returns only where the run goes on without a namespace.
_helpers_front() {
    local script ns=(unshare --pid --fork --mount-proc --kill-child=KILL) remover run status inner children interrupted
    # bash holds the script open on 255 whatever folder it is in by now.
    script=$(readlink -f "/proc/$$/fd/255" 2>/dev/null) && [ -f "$script" ] || script=$(realpath "$0")
    # Started by ctest or by the project's own scripts: it ends with them.
    if [ "${KOPELIN_LINKED:-}" != $$ ] && command -v setpriv >/dev/null &&
        { [ -n "${KOPELIN_IN_RUN:-}" ] || [ "$(cat "/proc/$PPID/comm" 2>/dev/null)" = ctest ]; }; then
        KOPELIN_LINKED=$$ exec setpriv --pdeathsig TERM -- bash "$script" "$@"
    fi
    if [ "$(id -u)" -ne 0 ]; then
        # A script whose tools need the user as the system knows it sets
        # this first (newuidmap refuses a user namespace): it then runs
        # without a namespace.
        [ -z "${HELPERS_AS_ITSELF:-}" ] || return 0
        # A login user's run is root of a user namespace just long enough
        # to give it a /tmp/.X11-unix of its own: root's is nobody's there,
        # which the Xwayland of sway and KWin refuses. The run itself is
        # the user again, in a namespace within.
        ns=(unshare --user --map-root-user "${ns[@]:1}" bash -c '
            [ ! -d /tmp/.X11-unix ] || [ "$(stat -c %u /tmp/.X11-unix)" = 0 ] ||
                mount -t tmpfs -o mode=1777 kopelin-x11 /tmp/.X11-unix || exit
            exec unshare --map-user="$0" --map-group="$1" -- "${@:2}"' "$(id -u)" "$(id -g)")
    fi
    "${ns[@]}" true 2>/dev/null && command -v setpriv >/dev/null || return 0
    # The remover, outside the run's process tree (ctest's --timeout kills
    # the whole tree outright), is told what the run is to remove; it
    # removes it once the last process that holds its pipe has ended: the
    # run's, all at once, however it ends. A nested run tells every
    # remover above it too, since a remover within a namespace ends with it.
    exec {remover}> >(exec setsid --fork bash -c "$(declare -f _remove_left)"'
        trap "" INT TERM HUP
        left=(); while read -r entry; do left+=("$entry"); done
        _remove_left "${left[@]}"' >/dev/null 2>&1)
    # The run, started in the background, ignores INT: it is told TERM,
    # and the front ends as INT would have ended it. A signal that comes
    # before the run's first process has set its traps (which that process
    # of a namespace needs before a signal reaches it), or before the run
    # is there at all, is told again until the run ends.
    _pass_on() {
        [ "$1" != INT ] || interrupted=1
        told=1
    }
    interrupted=0 told=0 run=""
    trap '_pass_on INT' INT
    trap '_pass_on TERM' TERM
    KOPELIN_REMOVERS="${KOPELIN_REMOVERS:-} $remover" setpriv --pdeathsig KILL -- "${ns[@]}" bash "$script" "$@" <&0 &
    run=$!
    exec {remover}>&-
    # The run's first process puts off its trap until the command in its
    # foreground ends (an mmdebstrap may take minutes): that command, and
    # all else the run started, are told TERM once, as Ctrl-C at a terminal
    # tells the foreground.
    children=""
    # A command substitution's subshell waits on what it started.
    while :; do
        if [ $told -eq 1 ] && kill -0 "$run" 2>/dev/null; then
            inner=""
            read -r inner _ <"/proc/$run/task/$run/children" 2>/dev/null || true
            [ -z "$inner" ] || kill -TERM "$inner" 2>/dev/null || true
            if [ -n "$inner" ] && [ -z "$children" ]; then
                children=$(_descendants "$inner")
                # shellcheck disable=SC2086
                [ -z "$children" ] || kill -TERM $children 2>/dev/null || true
            fi
            sleep 0.1
            continue
        fi
        status=0
        wait "$run" || status=$?
        [ $status -gt 128 ] && kill -0 "$run" 2>/dev/null && continue
        [ $interrupted -eq 0 ] || exit 130
        exit $status
    done
}
if [ "${BASH_SOURCE[1]:-}" = "$0" ] && [ $$ -ne 1 ]; then
    trap '' HUP
    _helpers_front "$@"
fi
# What the run starts ends with it; until helpers_begin, a signal ends the
# run at once (the first process of a namespace ignores what it does not trap).
export KOPELIN_IN_RUN=1
trap 'exit 130' INT
trap 'exit 143' TERM

HELPERS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HELPERS_DIR/require.sh"

_helper_groups=()
_helper_paths=()
RUN=""

# Without a namespace: ends the process group that PID leads while PID is
# still this script's child (a number the script no longer holds may be
# another's by now), and waits, 5 s at most, until none of it is left.
_stop_group() {
    [ "$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ')" = $$ ] || return 0
    kill -TERM -- -"$1" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 -- -"$1" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL -- -"$1" 2>/dev/null
}

# Stops the run, then removes its folders. A second signal (timeout sends
# one to the script and one to its process group) must not cut this short.
_helpers_end() {
    local status=$? i
    set +e
    trap - EXIT
    trap '' INT TERM PIPE
    if [ $$ -eq 1 ]; then
        kill -TERM -1 2>/dev/null
        for ((i = 0; i < 100; i++)); do
            kill -0 -1 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL -1 2>/dev/null
    else
        for ((i = ${#_helper_groups[@]} - 1; i >= 0; i--)); do _stop_group "${_helper_groups[i]}"; done
        [ -z "${_x_watcher:-}" ] || { kill "$_x_watcher" && wait "$_x_watcher"; } 2>/dev/null
    fi
    [ ! -f "${RUN:-}/x-servers" ] || mapfile -t -O ${#_helper_paths[@]} _helper_paths < <(grep '^if:[0-9.]*:/tmp/' "$RUN/x-servers")
    if [ $$ -eq 1 ]; then
        # What a mount of the run still holds (piuparts' /dev/shm, say) is the
        # remover's, once the namespace's mounts are gone with it.
        _remove_left "${_helper_paths[@]}" 2>/dev/null
    else
        _remove_left "${_helper_paths[@]}"
    fi
    exit "$status"
}

helpers_begin() {
    trap _helpers_end EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 141' PIPE
    RUN=$(mktemp -d "${TMPDIR:-/tmp}/kopelin-$1-XXXXXX") || not_set_up "no private folder under ${TMPDIR:-/tmp}"
    also_remove "$RUN"
    chmod 700 "$RUN"
}

# Each helper and the command in a session of their own, off the terminal.
helper() {
    local log=$1
    shift
    setsid "$@" </dev/null >"$RUN/$log" 2>&1 &
    HELPER=$!
    _helper_groups+=("$HELPER")
}

# The wait for the command gives way to a signal at once.
run_command() {
    local status=0
    mkdir -p "$RUN/tmp"
    TMPDIR=$RUN/tmp setsid "$@" &
    _helper_groups+=($!)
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
    _helper_paths+=("$@")
    local fd
    for fd in ${KOPELIN_REMOVERS:-}; do { printf '%s\n' "$@" >&"$fd"; } 2>/dev/null || true; done
}

# Killed outright, an X server leaves its lock (/tmp/.X<n>-lock) and its
# socket, and its lock holds its number in the run's namespace, which
# outside may be a live process's: left, it would keep the display taken
# for good. So a watcher of the run's, started before the run starts a
# server, looks every 0.1 s for displays whose listening socket a process
# of the run holds (the run's own /proc shows no other), GNOME Shell's
# second one too, and notes their files as they are then, to go with the
# run where they are still those files. A server killed between making its
# lock and that look leaves it. Without a namespace of its own a run looks
# at the servers of its descendants (GNOME Shell makes its displays' files
# itself, and leaves them), and its end stops the watcher.
watch_x_servers() {
    [ -z "${_x_watcher:-}" ] || return 0
    (
        set +e
        while kill -0 $$ 2>/dev/null && sleep 0.1; do note_x_servers; done
    ) </dev/null >/dev/null 2>&1 &
    _x_watcher=$!
}
# One look, at once: a wrapper takes one as soon as its server takes clients.
# What the watcher notes reaches the run's end through $RUN/x-servers.
note_x_servers() {
    local held inode n file id entry processes=(/proc/[0-9]*)
    if [ $$ -ne 1 ]; then
        mapfile -t processes < <(_descendants $$)
        processes=("${processes[@]/#//proc/}")
    fi
    [ ${#processes[@]} -gt 0 ] || return 0
    # A process that ended meanwhile makes find fail; a script's set -e must not end the run.
    held=$(find "${processes[@]/%//fd}" -lname 'socket:*' -printf '%l\n' 2>/dev/null || true)
    while read -r inode n; do
        case " ${_x_seen:-} " in *" $inode "*) continue ;; esac
        grep -qxF "socket:[$inode]" <<<"$held" || continue
        _x_seen="${_x_seen:-} $inode"
        for file in "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"; do
            id=$(stat -c %i.%.9Z -- "$file" 2>/dev/null) || continue
            entry="if:$id:$file"
            also_remove "$entry"
            [ -z "${RUN:-}" ] || echo "$entry" >>"$RUN/x-servers"
        done
    done < <(awk '$NF ~ /^@\/tmp\/.X11-unix\/X[0-9]+$/ { n = $NF; sub(/.*X/, "", n); print $7, n }' /proc/net/unix 2>/dev/null)
}

not_set_up() {
    echo "NOT SET UP: $*"
    exit $NOT_SET_UP
}

# The private X server: it writes its display's number into a pipe once it
# takes clients, which is what the wait is for.
start_xvfb() {
    watch_x_servers
    mkfifo "$RUN/xvfb-display"
    # -noreset: between two clients the server must not reset, or it refuses
    # the next for a moment. The pipe is opened in the background, where
    # opening it waits for the reader below.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset </dev/null >"$RUN/xvfb.log" 2>&1 \
        3>"$RUN/xvfb-display" &
    _helper_groups+=($!)
    local number
    read -r -t 60 number <"$RUN/xvfb-display" || not_set_up "Xvfb did not start: $(tail -n 5 "$RUN/xvfb.log")"
    export DISPLAY=:$number
    note_x_servers
}
