#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package's facts live in debian/ (cmake/Facts.cmake reads them for the
# rest of the build). The few that Debian or the licence want written twice
# must say the same: the maintainer in debian/control and in the newest
# changelog entry, the homepage in debian/control and debian/copyright, and
# the copyright's holder and the licence's words in LICENSE and
# debian/copyright.
# Usage: facts_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
failed=0
# Compares two readings of one fact: same WHAT A B.
same() {
    if [ "$2" != "$3" ] || [ -z "$2" ]; then
        echo "FAILED: $1 differs:"
        echo "  $2"
        echo "  $3"
        failed=1
    fi
}
field() { sed -n "s/^$1: //p" "$2" | head -n 1; }

same "the maintainer (debian/control, debian/changelog)" "$(field Maintainer debian/control)" \
    "$(sed -n 's/^ -- \(.*>\)  .*/\1/p' debian/changelog | head -n 1)"
same "the homepage (debian/control, debian/copyright)" "$(field Homepage debian/control)" "$(field Source debian/copyright)"
same "the copyright (LICENSE, debian/copyright)" "$(sed -n 's/^Copyright (c) //p' LICENSE)" \
    "$(sed -n '/^Files: \*$/,/^$/s/^Copyright: //p' debian/copyright)"
# The licence as debian/copyright writes it: indented a space, "." for an empty line.
same "the licence's words (LICENSE, debian/copyright)" "$(sed -n '/^Permission is hereby granted/,$p' LICENSE)" \
    "$(sed -n '/^License: Expat$/,/^$/{/^ /p}' debian/copyright | sed 's/^ //; s/^\.$//' |
        sed -n '/^Permission is hereby granted/,$p')"
[ $failed -eq 0 ] && echo "the facts written twice agree"
exit $failed
