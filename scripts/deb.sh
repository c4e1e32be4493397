#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package as Debian does (dpkg-buildpackage -b, from
# debian/), in a copy of the source tree under the build folder, and leaves
# kopelin_VERSION_ARCH.deb and its -dbgsym there: what the deb target runs.
# For the architecture CXX compiles for, where it is given: a cross build's.
# Usage: scripts/deb.sh SOURCE_DIR BUILD_DIR [CXX]
set -euo pipefail
src=$1 build=$2 cxx=${3:-}
host=""
if [ -n "$cxx" ]; then
    triplet=$("$cxx" -dumpmachine)
    [ "$triplet" = "$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" ] ||
        host=$(dpkg-architecture -t "$triplet" -qDEB_HOST_ARCH 2>/dev/null)
fi
[ -f "$src/debian/changelog" ] || { echo "deb.sh: $src has no debian/changelog" >&2; exit 2; }
# Without its epoch, as Debian names files and folders.
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
version=${version#*:}
work=$build/deb
rm -rf "$work"
mkdir -p "$work/kopelin-$version"
# The sources as a clone holds them, or the tree but its build folders.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/kopelin-$version")
else
    # The build folder too, where it is inside the tree.
    inside=$(realpath --relative-base="$(realpath "$src")" "$(realpath "$build")")
    case $inside in /* | .) inside="" ;; esac
    tar -C "$src" --exclude='./build*' --exclude='./obj-*' --exclude=./debian/.debhelper \
        ${inside:+--exclude="./$inside"} -cf - . | tar -C "$work/kopelin-$version" -xf -
fi
(cd "$work/kopelin-$version" && dpkg-buildpackage -b -us -uc ${host:+--host-arch=$host}) >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; echo "deb.sh: dpkg-buildpackage failed; its log: $work/build.log" >&2; exit 1; }
mv "$work"/*.deb "$build/"
ls "$build"/kopelin_*.deb
