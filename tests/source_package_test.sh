#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A source package made where a packager makes it, in a working tree that
# holds the build folders the README and the scripts make: dpkg-buildpackage
# -S there must pack what it packs from a clean copy of the sources, no more,
# and lintian must have nothing to say of it. And debian/ is as Debian's
# wrap-and-sort writes it, so that a packager's run of it changes nothing.
# Usage: source_package_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
version=${version#*:}

# The sources as a clone holds them, in DIR/kopelin-VERSION.
copy_sources() {
    mkdir -p "$1/kopelin-$version"
    if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$src" && git ls-files -z --cached | xargs -0 cp --parents -t "$1/kopelin-$version")
    else
        tar -C "$src" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$1/kopelin-$version" -xf -
    fi
}
# The source package of the copy in DIR; its tarball's list in DIR/list.
source_package() {
    (cd "$1/kopelin-$version" && dpkg-buildpackage -S -d -us -uc) >"$1/log" 2>&1 ||
        { fail "dpkg-buildpackage -S in $2 failed: $(tail -n 5 "$1/log")"; return 1; }
    tar -tf "$1/kopelin_$version.tar.xz" | sort >"$1/list"
}
copy_sources "$work/clean"
# Every file of the sources but .gitignore, which dpkg-source leaves out of its own accord.
(cd "$work/clean" && find "kopelin-$version" -type f ! -name .gitignore | sort) >"$work/sources"
copy_sources "$work/tree"
# What a working tree holds after the README's builds and the scripts' runs.
tree=$work/tree/kopelin-$version
mkdir -p "$tree"/{build/CMakeFiles,build/deb,build-debian/trixie-amd64,build-win,build-fuzz,build-fuzz-cov,obj-x86_64-linux-gnu}
echo "CMAKE_PROJECT_NAME:STATIC=kopelin" >"$tree/build/CMakeCache.txt"
cp "$tree/build/CMakeCache.txt" "$tree/obj-x86_64-linux-gnu/CMakeCache.txt"
printf '\177ELF' >"$tree/build/kopelin"
printf '!<arch>\n' >"$tree/build/kopelin_${version}_amd64.deb"
cp "$tree/build/kopelin_${version}_amd64.deb" "$tree/build-debian/trixie-amd64/"
printf 'MZ' >"$tree/build-win/kopelin.exe"
touch "$tree/build-fuzz/fuzz_events" "$tree/build-fuzz-cov/default.profraw"

if source_package "$work/clean" "a clean copy" && source_package "$work/tree" "a working tree"; then
    missing=$(grep -v '/$' "$work/clean/list" | comm -13 - "$work/sources")
    [ -z "$missing" ] || fail "the source package leaves out these sources: $(paste -sd ' ' <<<"$missing")"
    extra=$(comm -13 "$work/clean/list" "$work/tree/list")
    missing=$(comm -23 "$work/clean/list" "$work/tree/list")
    [ -z "$extra" ] || fail "from a working tree, the source package also packs $(wc -l <<<"$extra") files: $(head -n 8 <<<"$extra" | paste -sd ' ')"
    [ -z "$missing" ] || fail "from a working tree, the source package lacks: $(paste -sd ' ' <<<"$missing")"
    # The Standards-Version is judged by the target release's lintian (scripts/debian-build.sh
    # runs it in a root of that release); an older one here knows only older versions.
    lintian -I -E --pedantic --suppress-tags newer-standards-version "$work/tree/kopelin_$version.dsc" >"$work/lintian" 2>&1
    said=$(grep -v 'root privileges' "$work/lintian")
    [ -z "$said" ] || fail "lintian on the source package from a working tree: $(head -n 10 <<<"$said")"
fi
# Debian 13's wrap-and-sort (devscripts 2.25) puts debhelper-compat first,
# where Debian 12's sorts it in: debian/ is as the newer writes it.
tools=$(dpkg-query -W -f '${Version}' devscripts 2>/dev/null)
if dpkg --compare-versions "${tools:-0}" ge 2.25; then
    said=$(cd "$work/clean/kopelin-$version" && wrap-and-sort -N 2>&1)
    [ -z "$said" ] || fail "wrap-and-sort would change debian/: $said"
    [ -n "$said" ] || echo "wrap-and-sort of devscripts $tools changes nothing in debian/"
else
    echo "wrap-and-sort of devscripts $tools writes debian/control as Debian 12 did: not judged here"
fi
[ $failed -eq 0 ] && echo "dpkg-buildpackage -S in a working tree packs the sources alone, and lintian says nothing"
exit $failed
