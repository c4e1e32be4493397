#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package's facts live in debian/ (cmake/Facts.cmake reads them for the
# rest of the build). The few that Debian or the licence want written twice
# must say the same: the homepage in debian/control and debian/copyright,
# and the copyright's holder and the licence's words in LICENSE and
# debian/copyright. The newest changelog entry is signed, as Debian wants
# it, by whoever prepared that upload: the Maintainer, one of the Uploaders,
# or anyone else where the entry says it is a team, QA or non-maintainer
# upload.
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

signer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' debian/changelog | head -n 1)
entry=$(sed -n '1,/^ -- /p' debian/changelog)
uploaders=$(awk '/^Uploaders:/ { on = 1; sub(/^Uploaders:/, ""); print; next } on && /^[ \t]/ { print; next } { on = 0 }' \
    debian/control | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
if [ -z "$signer" ]; then
    echo "FAILED: the newest entry of debian/changelog has no trailer \" -- NAME <EMAIL>  DATE\""
    failed=1
elif [ "$signer" != "$(field Maintainer debian/control)" ] && ! grep -qxF -- "$signer" <<<"$uploaders" &&
    ! grep -qiE '^  \* (Team upload|QA upload|Non-maintainer upload|Binary-only non-maintainer upload)' <<<"$entry"; then
    echo "FAILED: the newest changelog entry is signed by $signer, who is neither the Maintainer"
    echo "  ($(field Maintainer debian/control)) nor one of the Uploaders, and the entry does not say"
    echo "  \"Team upload.\", \"QA upload.\", \"Non-maintainer upload.\" or \"Binary-only non-maintainer upload\""
    failed=1
fi
same "the homepage (debian/control, debian/copyright)" "$(field Homepage debian/control)" "$(field Source debian/copyright)"
same "the copyright (LICENSE, debian/copyright)" "$(sed -n 's/^Copyright (c) //p' LICENSE)" \
    "$(sed -n '/^Files: \*$/,/^$/s/^Copyright: //p' debian/copyright)"
# The licence as debian/copyright writes it: indented a space, "." for an empty line.
same "the licence's words (LICENSE, debian/copyright)" "$(sed -n '/^Permission is hereby granted/,$p' LICENSE)" \
    "$(sed -n '/^License: Expat$/,/^$/{/^ /p}' debian/copyright | sed 's/^ //; s/^\.$//' |
        sed -n '/^Permission is hereby granted/,$p')"
[ $failed -eq 0 ] && echo "the facts written twice agree"
exit $failed
