#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a user installs, judged by Debian's own tools: the staging install,
# then the .deb built twice by the deb target from copies of the source, by
# builders that differ in umask (022 and a Debian login's 002), place (a
# path with a space), git's files, time, time zone and, where another is
# generated, locale, and in whether the fast tests ran at build time (the
# first says DEB_BUILD_OPTIONS=nocheck), which must come out the same to the bit, and pass
# lintian, hardening-check, appstreamcli, mandoc and desktop-file-validate.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR CXX   (the build's compiler)
set -u
src=$1 build=$2 cxx=$3
failed=0
fail() { echo "FAILED: $*"; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- the staging install, by a builder whose umask lets the group write, as a Debian login's does
(umask 002 && cmake --install "$build" --prefix "$work/stage" >/dev/null) || fail "cmake --install failed"
expected="bin/kopelin
share/applications/org.example.kopelin.desktop
share/doc/kopelin/LICENSE
share/doc/kopelin/README.md
share/icons/hicolor/16x16/apps/kopelin.png
share/icons/hicolor/256x256/apps/kopelin.png
share/icons/hicolor/32x32/apps/kopelin.png
share/icons/hicolor/48x48/apps/kopelin.png
share/icons/hicolor/scalable/apps/kopelin.svg
share/man/man1/kopelin.1.gz
share/metainfo/org.example.kopelin.metainfo.xml"
found=$(cd "$work/stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || fail "the staging install holds:
$found
expected:
$expected"
modes=$(cd "$work/stage" && find . -mindepth 1 \( -type d -o -path ./bin/kopelin \) ! -perm 755 -o -type f ! -path ./bin/kopelin ! -perm 644)
[ -z "$modes" ] || fail "under umask 002, these have modes other than 755 (directories, the program) and 644: $modes"
for size in 16 32 48 256; do
    case "$(file -b "$work/stage/share/icons/hicolor/${size}x$size/apps/kopelin.png")" in
        "PNG image data, $size x $size,"*) ;;
        *) fail "the ${size}x$size icon is not a PNG of that size" ;;
    esac
done

# ---- two packages from the same sources, by builders that differ in umask, place, time and what else this
# machine can vary: a locale other than C where one is generated, a time zone given as a rule (no zone files needed)
# Copies the sources of FROM to DIR: those that git knows (or would) in a
# clone, the tree but its build folders in an unpacked source tarball.
copy_sources() {
    local from=$1 dir=$2
    mkdir -p "$dir"
    if git -C "$from" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$from" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$dir")
    else
        tar -C "$from" --exclude='./build*' -cf - . | tar -C "$dir" -xf -
    fi
}
# Packages a copy of the sources of FROM in DIR under UMASK, with the
# environment given after them, as the deb target does; prints the folder of
# the packages.
package() {
    local from=$1 dir=$2 mask=$3
    shift 3
    (
        umask "$mask"
        copy_sources "$from" "$dir/src" && env "$@" "$dir/src/scripts/deb.sh" "$dir/src" "$dir/out" >/dev/null &&
            echo "$dir/out"
    )
}
other_locale=$(locale -a 2>/dev/null | grep -v -i -E '^(C|POSIX)([.].*)?$' | head -n 1)
first=$(package "$src" "$work/one" 022 LC_ALL=C.UTF-8 TZ=UTC0 DEB_BUILD_OPTIONS=nocheck) || fail "the first package could not be built"
sleep 1
# The second from a tree without git's files, as an unpacked source package
# holds it (dpkg-source leaves .gitignore out), in a folder whose path holds a
# space, which Debian's own flags cannot map out of the program.
copy_sources "$src" "$work/bare"
find "$work/bare" -name '.git*' -prune -exec rm -rf {} +
second=$(package "$work/bare" "$work/two with a space" 002 LC_ALL="${other_locale:-C.UTF-8}" \
    TZ=NZST-12NZDT,M9.5.0,M4.1.0/3) || fail "the second package could not be built"
locale_varied="not in locale (no other is generated here)"
[ -z "$other_locale" ] || locale_varied="locale (C.UTF-8, $other_locale)"
echo "the two builds differ in umask (022, 002), folder, git's files, time (a second apart), time zone (UTC," \
    "New Zealand's), the build-time tests (nocheck, run) and $locale_varied"
[ -n "$first" ] && [ -n "$second" ] || { echo "FAILED: no packages to compare"; exit 1; }
for deb in "$first"/*.deb; do
    name=$(basename "$deb")
    cmp -s "$deb" "$second/$name" || fail "two packages $name from one source differ: $(sha256sum "$deb" "$second/$name")"
done
[ "$(cd "$first" && ls ./*.deb | wc -l)" -eq 2 ] || fail "the build left these packages: $(ls "$first")"
second=$(ls "$second"/kopelin_*.deb)
members=$(ar tv "$second" | cut -c1-9 | sort -u)
[ "$members" = "rw-r--r--" ] || fail "the package's own members have the modes: $members"
modes=$(dpkg-deb -c "$second" | awk '$1 ~ /^d/ ? $1 != "drwxr-xr-x" : $6 == "./usr/bin/kopelin" ? $1 != "-rwxr-xr-x" : $1 != "-rw-r--r--"')
[ -z "$modes" ] || fail "built under umask 002, the package holds: $modes"

# ---- the judges (require.sh has seen that each is there): one that fails to run fails the check
# The judges see the package built under umask 002.
tags=$(lintian --pedantic --display-info --fail-on error,warning "$second" 2>&1)
status=$?
echo "lintian (status $status): ${tags:-no tags}"
[ $status -eq 0 ] || fail "lintian reports errors or warnings, or could not run"
root="$work/root"
dpkg-deb -x "$second" "$root" || fail "dpkg-deb cannot unpack the package"
# Branch protection is arm64's; newer hardening-check asks for it everywhere
# unless told not to.
hardening=()
hardening-check --help 2>&1 | grep -q -- --nobranchprotection && hardening+=(--nobranchprotection)
# The linker marks a program as protected against control-flow attacks only
# where the C library's start-up files carry the mark too; where they do not
# (Debian 12), no program of the system is marked.
readelf -n "$("$cxx" -print-file-name=crt1.o)" 2>/dev/null | grep -q "IBT" || hardening+=(--nocfprotection)
hardening-check "${hardening[@]}" "$root/usr/bin/kopelin" || fail "hardening-check"
appstreamcli validate-tree --pedantic --no-net "$root" || fail "appstreamcli validate-tree"
mandoc -Tlint -W all "$root/usr/share/man/man1/kopelin.1.gz" || fail "mandoc -Tlint"
desktop-file-validate "$root/usr/share/applications/org.example.kopelin.desktop" || fail "desktop-file-validate"
zcat "$root/usr/share/doc/kopelin/changelog.gz" | dpkg-parsechangelog -l - >/dev/null ||
    fail "the changelog is not in Debian's format"
docs=$(ls "$root/usr/share/doc/kopelin" | tr '\n' ' ')
[ "$docs" = "changelog.gz copyright " ] || fail "the package documents itself with: $docs"
[ "$(dpkg-deb -f "$second" Recommends)" = libgl1-mesa-dri ] || fail "the package does not recommend Mesa's drivers"
echo "package: $(dpkg-deb -f "$second" Package Version Maintainer Depends | tr '\n' ' ')"

[ $failed -eq 0 ] && echo "all install checks passed"
exit $failed
