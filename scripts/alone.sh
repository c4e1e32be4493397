#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every test of every GoogleTest program of the suite alone
# (--gtest_filter on each), and every other test program of the suite once,
# whole, the way ctest runs its program (its wrapper, which starts an X
# server or a desktop of its own, and its environment), then checks that no
# kopelin of this build is left running. A test that passes only after
# another has run fails here.
# Each test passes, fails or is not judged: its program skipped (77, a tool
# missing) or its world not set up (a desktop that did not start). Exits 0
# where every test passed, 1 where one failed, 77 where none failed but some
# were not judged, or where REGEX matches no test.
# Usage: scripts/alone.sh [REGEX]   (only the ctest tests whose name matches)
# Needs a build with the tests (scripts/test.sh makes one; KOPELIN_BUILD_DIR
# names another than build/) and python3.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD
. tests/helpers.sh
helpers_begin alone
regex=${1:-.}
build=$(realpath "${KOPELIN_BUILD_DIR:-build}")
failed=0 unjudged=0 matched=0

# Says what one run of a test program, whose output is in $RUN/log, came to.
verdict() {
    local what=$1 status=$2
    case $status in
    0) echo "passed alone: $what" ;;
    77) echo "NOT JUDGED: $what: skipped, $(grep -m 1 'Not installed' "$RUN/log")"; unjudged=1 ;;
    "$NOT_SET_UP") echo "NOT JUDGED: $what: $(grep -m 1 'NOT SET UP' "$RUN/log")"; unjudged=1 ;;
    *) echo "FAILED alone: $what (status $status)"; tail -n 20 "$RUN/log"; failed=1 ;;
    esac
}

python3 scripts/ctest-commands.py --kind "$build" >"$RUN/tests" || exit 1
while IFS=$'\t' read -r name kind dir command; do
    [[ $name =~ $regex ]] || continue
    matched=$((matched + 1))
    status=0
    if [ "$kind" = whole ]; then
        (cd "$dir" && eval "$command") >"$RUN/log" 2>&1 </dev/null || status=$?
        verdict "$name (whole)" $status
        continue
    fi
    (cd "$dir" && eval "$command --gtest_list_tests") >"$RUN/log" 2>&1 || status=$?
    if [ $status -ne 0 ]; then
        verdict "$name (its list of tests)" $status
        continue
    fi
    for test in $(awk '/^[A-Za-z0-9_]+\.$/ {suite = $1} /^  [A-Za-z0-9_]+/ {print suite $1}' "$RUN/log"); do
        status=0
        (cd "$dir" && eval "$command --gtest_filter=$test") >"$RUN/log" 2>&1 || status=$?
        verdict "$name $test" $status
    done
done <"$RUN/tests"
if [ $matched -eq 0 ]; then
    echo "NOT JUDGED: no test of $build matches '$regex'"
    exit 77
fi

# This build's program, natively, under valgrind or under wine; another
# build's is none of this run's business.
running=$(pgrep -a -f kopelin || true)
left=$(grep -F -e "$build" -e "Z:${build//\//\\}" <<<"$running" || true)
if [ -n "$left" ]; then
    echo "left running:"
    echo "$left"
    failed=1
fi
[ $failed -eq 0 ] || exit 1
[ $unjudged -eq 0 ] || exit 77
