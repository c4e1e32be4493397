#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the build makes of debian/ as Debian's tools change it: a copy of the
# sources configured and the program built for each version Debian may give
# the package (a binNMU, an NMU, a pre-release, a derivative's, an epoch, the
# suffix Debian's package CI adds), and for text that holds XML's markup
# characters. Each output must carry the version whole: the program's
# --version, the man page, the AppStream release, the Windows resources;
# project() its leading numbers; the AppStream file must be valid XML that
# says the text as it was written.
# Usage: facts_build_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in cmake xmllint appstreamcli; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: not judged"; exit 77; }
done

# VERSION    the numbers project() takes
versions="1.0+b1                     1.0
1.0+nmu1                            1.0
1.1~rc1                             1.1
1.0ubuntu1                          1.0
1:1.0                               1.0
2:1.2.3-4+deb13u1                   1.2.3
1.0+salsaci+20261215+1              1.0
2                                   2"
changes='Undo & Clear <both> keep the panel; build with cmake (<< 4) & >= 3.18.'
second='Each "[ Name ]" of a shared entry names who did what follows; & no more.'
description='Draws with <b>no</b> markup: "&amp;" stays five characters, & a < b > c.'

# A copy of the sources whose newest changelog entry says VERSION (and, with
# a third word, CHANGES, and DESCRIPTION in debian/control), configured and
# built in DIR/build. Its log: DIR/log.
configure() {
    local dir=$1 version=$2 marked=${3:-}
    mkdir -p "$dir/src"
    cp -r "$src"/{CMakeLists.txt,LICENSE,README.md,cmake,data,debian,include,src} "$dir/src/"
    sed -i "1s/(.*)/($version)/" "$dir/src/debian/changelog"
    if [ -n "$marked" ]; then
        # A shared entry, as several people's changes are kept in one.
        # A trailing blank, as an editor may leave one.
        awk -v c="$changes" -v d="$second" 'NR == 3 { print "  [ Ada Packager ] "; print "  * " c; print ""
            print "  [ Bo Sponsor ]"; print "  * " d; skip = 1; next } skip && /^    / { next } { skip = 0; print }' \
            "$src/debian/changelog" | sed "1s/(.*)/($version)/" >"$dir/src/debian/changelog"
        awk -v d="$description" '/^Description:/ { print; print " " d; print " ."; next } { print }' \
            "$src/debian/control" >"$dir/src/debian/control"
    fi
    { cmake -S "$dir/src" -B "$dir/build" && cmake --build "$dir/build" --target kopelin; } >"$dir/log" 2>&1
}

n=0
while read -r version numbers; do
    n=$((n + 1))
    configure "$work/$n" "$version" &
done <<<"$versions"
configure "$work/marked" 1.0 marked &
wait

failed=0
fail() { echo "FAILED: $*"; failed=1; }
n=0
while read -r version numbers; do
    n=$((n + 1))
    b=$work/$n/build
    if [ ! -x "$b/kopelin" ]; then
        fail "version $version: the build did not get as far as the program: $(grep -m 1 -A 3 'Error' "$work/$n/log")"
        continue
    fi
    said=$("$b/kopelin" --version)
    [ "$said" = "kopelin $version" ] || fail "version $version: kopelin --version said \"$said\""
    said=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$b/CMakeCache.txt")
    [ "$said" = "$numbers" ] || fail "version $version: project() took \"$said\", expected \"$numbers\""
    said=$(sed -n '1,/^\.TH/s/^\.TH KOPELIN 1 [^ ]* "\(.*\)" "User Commands"$/\1/p' "$b/data/kopelin.1")
    [ "$said" = "Kopelin $version" ] || fail "version $version: the man page's title says \"$said\""
    grep -qxF ".B \"kopelin $version\"" "$b/data/kopelin.1" || fail "version $version: the man page's --version line: $(grep -A1 -- '--version' "$b/data/kopelin.1" | tail -n 1)"
    said=$(xmllint --xpath 'string(//release/@version)' "$b/data/org.example.kopelin.metainfo.xml" 2>&1)
    [ "$said" = "$version" ] || fail "version $version: the AppStream release says \"$said\""
    for value in FileVersion ProductVersion; do
        said=$(sed -n "s/^ *VALUE \"$value\", \"\(.*\)\"\r\?$/\1/p" "$b/kopelin.rc")
        [ "$said" = "$version" ] || fail "version $version: the Windows resources' $value says \"$said\""
    done
    said=$(sed -n 's/^FILEVERSION \(.*\)$/\1/p' "$b/kopelin.rc")
    # Four numbers; those the version lacks are 0.
    expected=$(awk -F. '{ printf "%d, %d, %d, 0", $1, $2, $3 }' <<<"$numbers")
    [ "$said" = "$expected" ] || fail "version $version: the Windows resources' FILEVERSION is \"$said\""
done <<<"$versions"

# Text that holds & < > (and quotes, and an entity's spelling) goes in as text.
xml=$work/marked/build/data/org.example.kopelin.metainfo.xml
if [ ! -f "$xml" ]; then
    fail "the changelog and description holding & and <: configure failed: $(grep -m 1 -A 3 'Error' "$work/marked/log")"
elif ! xmllint --noout "$xml" 2>"$work/xmllint"; then
    fail "the AppStream file made of text holding & and < is not well-formed XML: $(head -n 3 "$work/xmllint")"
    appstreamcli validate --pedantic --no-net "$xml" | head -n 3
else
    said=$(for x in 'count(//release/description/p)' 'string(//release/description/p[1])' 'string(//release/description/p[2])'; do
        xmllint --xpath "$x" "$xml" 2>&1
    done)
    [ "$said" = "2"$'\n'"$changes"$'\n'"$second" ] ||
        fail "the AppStream release says \"$said\", expected the changelog's changes without its names, a paragraph each: \"$changes\", \"$second\""
    said=$(xmllint --xpath 'string(/component/description/p[1])' "$xml" 2>&1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
    [ "$said" = "$description" ] || fail "the AppStream description says \"$said\", debian/control \"$description\""
    appstreamcli validate --pedantic --no-net --explain "$xml" >"$work/validate" 2>&1 ||
        fail "appstreamcli validate --pedantic: $(cat "$work/validate")"
fi
# The signer of the newest entry, as Debian has it: whoever prepared the
# upload. SIGNER UPLOADERS ENTRY'S FIRST LINE, and whether facts_test passes.
signers="Kopelin developers <kopelin@example.org>|||pass
Ada Packager <ada@example.org>|Ada Packager <ada@example.org>||pass
Ada Packager <ada@example.org>|Bo Sponsor <bo@example.org>, Ada Packager <ada@example.org>||pass
Ada Packager <ada@example.org>||Team upload.|pass
Ada Packager <ada@example.org>||Non-maintainer upload.|pass
Ada Packager <ada@example.org>|||fail
Ada Packager <ada@example.org>|Ada Packager <ada@example.com>||fail"
while IFS='|' read -r signer uploaders first expected; do
    dir=$work/signer
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -r "$src"/{LICENSE,debian} "$dir/"
    sed -i "s/^ -- .*>  / -- $signer  /" "$dir/debian/changelog"
    [ -z "$first" ] || sed -i "3i\\  * $first" "$dir/debian/changelog"
    [ -z "$uploaders" ] || sed -i "/^Maintainer:/a Uploaders: $uploaders" "$dir/debian/control"
    status=pass
    "$src/tests/facts_test.sh" "$dir" >"$dir.out" 2>&1 || status=fail
    [ $status = "$expected" ] || fail "facts_test on an entry signed by $signer (Uploaders: ${uploaders:-none}; first line: ${first:-none}): expected $expected, observed $status: $(cat "$dir.out")"
done <<<"$signers"

# A source tree without debian/ (a tarball cut for another system) is told
# what is missing.
mkdir -p "$work/bare"
cp -r "$src"/{CMakeLists.txt,cmake,data,include,src} "$work/bare/"
if cmake -S "$work/bare" -B "$work/bare/build" >"$work/bare.log" 2>&1; then
    fail "a source tree without debian/ configured"
elif ! tr -s ' \n' ' ' <"$work/bare.log" | grep -q "reads its name, version, description and copyright from debian/changelog, which this source tree lacks"; then
    fail "configuring a source tree without debian/ said: $(grep -m 1 -A 3 Error "$work/bare.log")"
fi
[ $failed -eq 0 ] && echo "every version and the marked-up text come out whole in the program, the man page, AppStream and the Windows resources"
exit $failed
