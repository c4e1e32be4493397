#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The suite's one rule for the tools it needs from outside: where one is
# missing, the test is skipped (status 77), naming the Debian package that
# brings it (scripts/deps.sh's table); in CI (CI set) it fails instead. A
# tool that is there and fails is the test's to report.
#   require.sh TOOL... -- CMD...   runs CMD where every TOOL is on PATH
#   . require.sh; require TOOL...  the same check inside a script

. "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"

# The Debian package that brings TOOL.
package_of_tool() {
    local pair
    for pair in $SUITE_TOOLS $JUDGE_TOOLS $WINDOWS_TOOLS; do
        [ "${pair%%:*}" = "$1" ] && { echo "${pair#*:}"; return; }
    done
    echo "(the package that brings $1)"
}

require() {
    local tool missing=() packages=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 && continue
        missing+=("$tool")
        packages+=("$(package_of_tool "$tool")")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Not installed: ${missing[*]} (Debian: apt-get install $(printf '%s\n' "${packages[@]}" | sort -u | paste -sd ' '))"
    if [ -n "${CI:-}" ]; then
        echo "FAILED: in CI the suite runs whole"
        exit 1
    fi
    echo "SKIPPED: the test needs ${missing[*]}"
    exit 77
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    needs=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        needs+=("$1")
        shift
    done
    [ $# -ge 2 ] || { echo "usage: require.sh TOOL... -- CMD..." >&2; exit 2; }
    shift
    require "${needs[@]}"
    exec "$@"
fi
