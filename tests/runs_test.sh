#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The wrappers and scripts as contributors run and stop them, a row each:
# from any folder by any path; under nohup with the shell gone; with the
# terminal closed; stopped by SIGKILL (a script with plain children, a
# helper and a nested wrapper; a wrapper; a wrapper around a wrapper), by
# Ctrl-C, by TERM, by timeout, by ctest's --timeout, by ctest killed, by the
# terminal of a ctest closing. Where a run is stopped, nothing it started is
# left a few seconds later: no process, no folder, no X server; where it is
# to go on, it finishes. A row prints expected, observed and where.
# Usage: tests/runs_test.sh PROJECT BUILD   (PROJECT: the tree whose scripts
# are tried; BUILD: a build of it with the tests)
set -u
. "$(dirname "$0")/helpers.sh"
require Xvfb xprop ctest script setsid timeout
root=$(realpath "$1") build=$(realpath "$2")
helpers_begin runs
# Each row is run as a person runs it, not as a part of this run.
unset KOPELIN_IN_RUN
scratch=$RUN/rows
mkdir -p "$scratch"
failed=0 rows=0 unjudged=() unisolated=()
# Where no PID namespace can be made (a login user in a chroot may make no
# user namespace), neither can the runs tried here: a run killed outright
# then leaves what it started, and the rows that try it judge nothing.
isolated=1
[ $$ -eq 1 ] || isolated=0
# Runs a row that needs a namespace of its own, or says it is not judged.
isolated() {
    [ $isolated -eq 1 ] && return
    unisolated+=("$1")
    return 1
}

# Runs CMD as a command typed at a terminal runs: HUP, INT and QUIT as the
# system leaves them (this run ignores HUP, and a job started with & INT).
typed=(perl -e '$SIG{$_} = "DEFAULT" for qw(HUP INT QUIT); exec @ARGV')

fail() {
    echo "FAILED: $*"
    failed=1
}

# Waits, SECONDS at most, until CMD succeeds.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Another run's X server may take the number of a row's that has gone (the
# host shares its abstract sockets with a Debian root beside it), and make
# its lock and socket by the same names: so a row's X server is the one that
# bears the row's mark on its root window, and its files are those it had,
# by inode and change time.
# Marks the X server of DISPLAY (or \$DISPLAY) with TAG.
mark() { echo "xprop ${2:+-display $2} -root -f KOPELIN_ROW 8s -set KOPELIN_ROW $1"; }
marked() { xprop -display "$1" -root KOPELIN_ROW 2>/dev/null | grep -qF "\"$2\""; }
# The lock and socket of the X server numbered N, a line each:
# NAME=INODE.CTIME (Xvfb with -displayfd makes no lock).
x_files() { echo "stat -c %n=%i.%.9Z /tmp/.X$1-lock /tmp/.X11-unix/X$1 2>/dev/null"; }
# The command a row's wrapper runs: it marks its X server, writes its
# display, its folder and its X server's files to FILE, then sleeps for TAG
# seconds, a number no other row uses. (Xwayland lets on no user without an
# account's name, such as the login row's, nor root to see that user's.)
probe() { echo "$(mark "$2") 2>/dev/null; n=\$(echo \$DISPLAY | tr -d :); echo \$DISPLAY \$TMPDIR \$($(x_files '$n')) >$1; exec sleep $2"; }
# The first display number from N on that no server holds or has left files of.
free_display() {
    local n=$1
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do
        n=$((n + 1))
    done
    echo "$n"
}
# Tags differ from another run's too (in a namespace, every run is \$\$ 1).
tag=0
printf -v unique '%d%05d' $$ $RANDOM
next_tag() {
    tag=$((tag + 1))
    t=9$tag.$unique
}

# What is left of a run a few seconds after it was stopped: processes
# running `sleep TAG`, the folder, the X server and the FILES it had.
left() {
    local what=() display=$2 folder=$3 files=$4 file
    pgrep -f "sleep $1\$" >/dev/null && what+=("its command (sleep $1): $(pgrep -a -f "sleep $1\$" | head -n 3 | paste -sd ';')")
    [ -z "$folder" ] || [ ! -e "$folder" ] || what+=("its folder $folder")
    [ -z "$display" ] || ! marked "$display" "$1" || what+=("its X server $display")
    for file in $files; do
        [ "$(stat -c %n=%i.%.9Z "${file%%=*}" 2>/dev/null)" != "$file" ] || what+=("its X server's ${file%%=*}")
    done
    echo "${what[*]}"
}
# Passes where nothing of the run is left within 5 s.
gone() {
    local row=$1 tag=$2 display=$3 folder=$4 files=${5:-}
    nothing_left() { [ -z "$(left "$tag" "$display" "$folder" "$files")" ]; }
    within 5 nothing_left || fail "$row: expected nothing left 5 s after, observed $(left "$tag" "$display" "$folder" "$files")"
}
# Reads FILE, once the probe has written it: "DISPLAY TMPDIR FILES..."; with
# TAG, while its X server lives, the server must bear the row's mark, or no
# check of "its X server is left" could fail.
seen() {
    within 20 test -s "$1" || { fail "$2: expected the command to start, observed nothing in 20 s"; return 1; }
    read -r display tmp files <"$1"
    folder=${tmp%/tmp}
    [ -z "${3:-}" ] || marked "$display" "$3" || fail "$2: expected its X server $display to bear the mark $3, observed none"
    [ -z "${3:-}" ] || [[ $files == *"/tmp/.X11-unix/X${display#:}="* ]] || fail "$2: expected its X server's socket seen, observed \"$files\""
}

# ---- from any folder, by any path
xserver=$root/tests/xserver.sh
for dir in "$root" "$root/tests" "$root/scripts" "$build" "$scratch"; do
    rel=$(realpath --relative-to="$dir" "$xserver")
    exe=$rel
    [[ $exe == */* ]] || exe=./$exe
    for how in "bash $rel" "$exe"; do
        rows=$((rows + 1))
        status=0
        out=$(cd "$dir" && $how sh -c 'echo "$DISPLAY"' 2>&1) || status=$?
        [ $status -eq 0 ] && [[ $out == :* ]] ||
            fail "from $dir, $how sh -c 'echo \$DISPLAY': expected a display and status 0, observed \"$out\", status $status"
    done
done
# The scripts: a pattern that matches nothing is not judged (77).
for row in "scripts||scripts/alone.sh zzz-no-such-test|77" "build|bash|scripts/alone.sh zzz-no-such-test|77" \
    "scripts||scripts/mutate.sh zzz-no-such-fault|77" "build|bash|scripts/mutate.sh zzz-no-such-fault|77" \
    "tests|bash|tests/xwm.sh|2" "build||tests/xwm.sh|2"; do
    IFS='|' read -r where with how expected <<<"$row"
    dir=$root/$where
    [ "$where" != build ] || dir=$build
    rel=$(realpath --relative-to="$dir" "$root/${how%% *}")
    [ -n "$with" ] || [[ $rel == */* ]] || rel=./$rel
    how="$with $rel ${how#* }"
    [[ $row != *xwm.sh* ]] || how="$with $rel"
    rows=$((rows + 1))
    status=0
    out=$(cd "$dir" && KOPELIN_BUILD_DIR=$build $how 2>&1 </dev/null) || status=$?
    [ $status -eq "$expected" ] || fail "in $dir, $how: expected status $expected, observed $status: $(tail -n 2 <<<"$out")"
done

# ---- runs that go on: under nohup with the shell gone, with the terminal closed
cat >"$scratch/script.sh" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
. "$root/tests/helpers.sh"
helpers_begin probe
sleep 2
echo finished
SCRIPT
chmod +x "$scratch/script.sh"
rows=$((rows + 1))
status=0
out=$("$scratch/script.sh" 2>&1) || status=$?
[ $status -eq 0 ] && [ "$out" = finished ] ||
    fail "a script (set -e) that ends well: expected \"finished\" and status 0, observed \"$out\", status $status"
for what in "$xserver sh -c 'sleep 2; echo finished'" "$scratch/script.sh"; do
    rows=$((rows + 1))
    log=$scratch/nohup.$rows
    setsid "${typed[@]}" bash -c "nohup $what >$log 2>&1 & sleep 1; exit 0" </dev/null
    within 15 grep -q finished "$log" ||
        fail "nohup $what &, the shell gone: expected \"finished\", observed \"$(cat "$log")\""
    rows=$((rows + 1))
    log=$scratch/terminal.$rows
    setsid "${typed[@]}" script -qfec "$what >$log 2>&1" /dev/null </dev/null >/dev/null 2>&1 &
    terminal=$!
    within 10 test -e "$log"
    sleep 0.5
    kill -KILL $terminal
    within 15 grep -q finished "$log" ||
        fail "$what in a terminal that closes: expected \"finished\", observed \"$(cat "$log")\""
done

# ---- runs stopped
# A script (set -e, as the project's are) stopped by SIGKILL and by TERM
# while a plain child, a helper, the command and a nested wrapper run.
for signal in KILL TERM; do
    isolated "$signal to a script with a plain child" || continue
    rows=$((rows + 1))
    next_tag
    rm -f "$scratch/kill.nested" "$scratch/kill.run"
    cat >"$scratch/kill.sh" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
. "$root/tests/helpers.sh"
helpers_begin probe
echo "\$RUN" >$scratch/kill.run
sleep $t &
helper h sleep $t
"$xserver" sh -c '$(probe "$scratch/kill.nested" "$t")' &
run_command sleep $t
SCRIPT
    chmod +x "$scratch/kill.sh"
    "$scratch/kill.sh" &
    pid=$!
    if seen "$scratch/kill.nested" "$signal to a script" "$t"; then
        within 5 test -s "$scratch/kill.run"
        kill -$signal $pid
        status=0
        wait $pid || status=$?
        [ $signal = KILL ] || [ $status -eq 143 ] || fail "TERM to a script: expected status 143, observed $status"
        gone "$signal to a script with a plain child, a helper and a nested wrapper" "$t" "$display" "$folder" "$files"
        gone "$signal to a script: its own folder" "$t" "" "$(cat "$scratch/kill.run")"
    fi
done

# An X server the run started that dies outright, leaving its lock and its
# socket as a desktop's Xwayland does, leaves neither once the run ends, with
# a namespace of its own or without (GNOME Shell's own files so).
rows=$((rows + 1))
next_tag
# A number of its own, which another such run may still take first: the
# run then says its server did not start.
n=$(free_display $((50 + RANDOM % 900)))
rm -f "$scratch/dies.files" "$scratch/dies.mark"
cat >"$scratch/dies.sh" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
. "$root/tests/helpers.sh"
helpers_begin probe
watch_x_servers
# -noreset: the mark outlives the client that made it.
helper x Xvfb :$n -nolisten tcp -noreset
until $(mark "$t" ":$n") 2>/dev/null; do
    kill -0 "\$HELPER" 2>/dev/null || not_set_up "Xvfb :$n did not start"
    sleep 0.05
done
xprop -display :$n -root KOPELIN_ROW >$scratch/dies.mark
$(x_files $n) >$scratch/dies.files
sleep 0.5
kill -0 "\$HELPER" 2>/dev/null || not_set_up "Xvfb :$n ended before it was killed (did another server take the number?): \$(tail -n 2 "\$RUN/x")"
kill -KILL "\$HELPER"
SCRIPT
chmod +x "$scratch/dies.sh"
row="an X server of the run's that dies outright"
status=0
timeout 60 "$scratch/dies.sh" >"$scratch/dies.log" 2>&1 || status=$?
if [ $status -eq 99 ]; then
    unjudged+=("$row ($(tail -n 1 "$scratch/dies.log"))")
else
    [ $status -eq 0 ] || fail "$row: expected the run to end well, observed status $status: $(tail -n 3 "$scratch/dies.log")"
    files=$(cat "$scratch/dies.files" 2>/dev/null)
    grep -qF "\"$t\"" "$scratch/dies.mark" || fail "$row: expected its X server to bear the mark $t, observed $(cat "$scratch/dies.mark")"
    [ "$(wc -l <<<"$files")" -eq 2 ] || fail "$row: expected its lock and socket seen, observed \"$files\""
    gone "$row" "$t" ":$n" "" "$files"
fi

# A run's end leaves a live server's socket alone: another run's may take
# the number the moment it is free, and make its socket anew just after the
# end has looked at the file. Here the end is handed the live server's own
# socket, as if it had noted it.
rows=$((rows + 1))
row="a run's end, where a live server has made the socket it noted anew"
m=$(free_display $((n + 1)))
helper live.log Xvfb ":$m" -nolisten tcp
if within 10 xprop -display ":$m" -root >/dev/null 2>&1; then
    file=/tmp/.X11-unix/X$m
    _remove_left "if:$(stat -c %i.%.9Z "$file"):$file"
    [ -e "$file" ] || fail "$row: expected the live server's $file kept, observed it removed"
else
    unjudged+=("$row (Xvfb :$m did not start: $(tail -n 1 "$RUN/live.log"))")
fi
kill "$HELPER"

# A script whose first process waits on a plain command in its foreground
# (a root's mmdebstrap, say), or on a command substitution's, stopped by
# TERM and by SIGKILL: it ends at once, not when that command would have.
for how in "TERM|sleep" "KILL|sleep" "TERM|substitution"; do
    IFS='|' read -r signal form <<<"$how"
    row="$signal to a script waiting on its foreground command ($form)"
    isolated "$row" || continue
    rows=$((rows + 1))
    next_tag
    rm -f "$scratch/fore.run"
    cat >"$scratch/fore.sh" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
. "$root/tests/helpers.sh"
helpers_begin probe
echo "\$RUN" >$scratch/fore.run
SCRIPT
    if [ "$form" = sleep ]; then echo "sleep $t"; else echo "said=\$(sleep $t; echo)"; fi >>"$scratch/fore.sh"
    chmod +x "$scratch/fore.sh"
    "$scratch/fore.sh" &
    pid=$!
    within 20 test -s "$scratch/fore.run" && within 5 pgrep -f "sleep $t\$" >/dev/null ||
        { fail "$row: expected the script to start, observed nothing in 25 s"; continue; }
    kill -$signal $pid
    within 5 eval '! kill -0 $pid 2>/dev/null' || fail "$row: expected its end within 5 s, observed it running"
    status=0
    wait $pid || status=$?
    [ $signal = KILL ] || [ $status -eq 143 ] || fail "$row: expected status 143, observed $status"
    gone "$row" "$t" "" "$(cat "$scratch/fore.run")"
done

# A wrapper stopped each way: HOW is a signal to its process, group-SIGNAL
# the signal to its process group, or a command that runs it and stops it.
stop_row() {
    local row=$1 how=$2 expected=$3 nested=${4:-} pid status=0 f started=$SECONDS
    rows=$((rows + 1))
    next_tag
    f=$scratch/stop.$rows
    case $how in
    timeout)
        timeout 2 $nested "$xserver" sh -c "$(probe "$f" "$t")" || status=$?
        ;;
    ctest-timeout | ctest-killed | ctest-terminal)
        mkdir -p "$scratch/ctest.$rows"
        printf 'add_test(t %s sh -c "%s")\n' "$xserver" "$(probe "$f" "$t")" >"$scratch/ctest.$rows/CTestTestfile.cmake"
        [ "$how" != ctest-timeout ] || echo 'set_tests_properties(t PROPERTIES TIMEOUT 2)' >>"$scratch/ctest.$rows/CTestTestfile.cmake"
        case $how in
        ctest-timeout) (cd "$scratch/ctest.$rows" && ctest >"$f.log" 2>&1) || status=$? ;;
        ctest-killed)
            (cd "$scratch/ctest.$rows" && exec ctest >"$f.log" 2>&1) &
            pid=$!
            seen "$f" "$row" "$t" || return
            kill -KILL $pid
            ;;
        ctest-terminal)
            (cd "$scratch/ctest.$rows" && exec setsid script -qfec "ctest >$f.log 2>&1" /dev/null) </dev/null >/dev/null 2>&1 &
            pid=$!
            seen "$f" "$row" "$t" || return
            kill -KILL $pid
            ;;
        esac
        ;;
    *)
        setsid "${typed[@]}" $nested "$xserver" sh -c "$(probe "$f" "$t")" &
        pid=$!
        seen "$f" "$row" "$t" || return
        case $how in
        group-*) kill -"${how#group-}" -- -$pid ;;
        *) kill -"$how" $pid ;;
        esac
        wait $pid || status=$?
        ;;
    esac
    seen "$f" "$row" || return
    [ -z "$expected" ] || [ $status -eq "$expected" ] || fail "$row: expected status $expected, observed $status"
    gone "$row" "$t" "$display" "$folder" "$files"
    echo "$row: $((SECONDS - started)) s"
}
# A login user's desktop wrapper, killed outright. sway's Xwayland refuses
# the /tmp/.X11-unix a user namespace shows as nobody's, so this also
# shows that a login user's run has one it takes. Root tries it as a user
# of a number no one has (nobody's is the one a namespace shows for root),
# on a copy of the scripts that user may read.
login_row() {
    local row="a login user's sway.sh, SIGKILLed" copy as_user=() pid f user
    command -v sway >/dev/null && command -v Xwayland >/dev/null ||
        { echo "NOT JUDGED: $row (sway is not installed)"; return; }
    isolated "$row" || return
    rows=$((rows + 1))
    next_tag
    copy=$(mktemp -d /tmp/kopelin-runs-login-XXXXXX)
    also_remove "$copy"
    cp -r "$root/tests" "$root/scripts" "$copy/"
    f=$copy/probe
    if [ "$(id -u)" -eq 0 ]; then
        user=4242
        while getent passwd $user >/dev/null || getent group $user >/dev/null; do user=$((user + 1)); done
        chown -R $user:$user "$copy"
        chmod 755 "$copy"
        as_user=(setpriv --reuid=$user --regid=$user --clear-groups)
    fi
    setsid "${typed[@]}" "${as_user[@]}" "$copy/tests/sway.sh" sh -c "$(probe "$f" "$t")" </dev/null >"$copy/log" 2>&1 &
    pid=$!
    seen "$f" "$row" || { tail -n 5 "$copy/log"; return; }
    [[ $display == :* ]] || fail "$row: expected the command on sway's Xwayland, observed DISPLAY \"$display\""
    kill -KILL $pid
    gone "$row" "$t" "$display" "$folder" "$files"
    pgrep -f "sway -c $folder/config" >/dev/null && fail "$row: expected no sway left 5 s after, observed $(pgrep -a -f "sway -c $folder/config")"
}
login_row
! isolated "SIGKILL of a wrapper" || stop_row "SIGKILL of a wrapper" KILL ""
! isolated "SIGKILL of a wrapper around a wrapper" || stop_row "SIGKILL of a wrapper around a wrapper" KILL "" "$xserver"
stop_row "Ctrl-C (INT to the process group)" group-INT 130
stop_row "TERM to the wrapper" TERM 143
stop_row "timeout 2" timeout 124
! isolated "ctest --timeout" || stop_row "ctest --timeout" ctest-timeout 8
stop_row "ctest killed" ctest-killed ""

[ $failed -eq 0 ] || exit 1
echo "$rows rows passed"
[ ${#unisolated[@]} -eq 0 ] || echo "NOT JUDGED here, where no PID namespace can be made: $(printf '%s; ' "${unisolated[@]}")"
[ ${#unjudged[@]} -eq 0 ] || echo "NOT JUDGED: $(printf '%s; ' "${unjudged[@]}")"
[ $((${#unisolated[@]} + ${#unjudged[@]})) -eq 0 ] || exit 77
