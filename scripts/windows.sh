#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds kopelin.exe for 64-bit Windows with mingw-w64, against a
# static freeglut 3.4.0 built from Debian's source package, and packs
# kopelin-<version>-win64.zip and the installer kopelin-<version>-win64.msi.
# Everything lands in build-win/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2046
need_packages cmake make g++-mingw-w64-x86-64-posix wine64 gzip $(packages_of $WINDOWS_TOOLS)
root=$PWD
out=$root/build-win
mkdir -p "$out"

# freeglut's upstream tarball as Debian's source package carries it,
# fetched through a private apt configuration that reads only a deb-src line
# for the mirror and release this machine already uses; the system's own is
# left alone.
FREEGLUT_TARBALL=freeglut_3.4.0.orig.tar.gz
FREEGLUT_SHA256=3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec
fail() {
    echo "windows.sh: $*" >&2
    exit 1
}
fetch_freeglut() {
    local apt=$out/apt mirror codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || fail "cannot tell this system's Debian release (no VERSION_CODENAME in /etc/os-release)"
    mirror=$(debian_mirror)
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/source"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" >"$apt/sources.list"
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root -qq)
    apt-get "${options[@]}" update || fail "cannot read the source index of $mirror $codename"
    (cd "$apt/source" && apt-get "${options[@]}" source --download-only freeglut) ||
        fail "cannot download freeglut's source package from $mirror $codename"
    [ -f "$apt/source/$FREEGLUT_TARBALL" ] ||
        fail "$codename's freeglut source is not 3.4.0 (found: $(ls "$apt/source"))"
    mv "$apt/source/$FREEGLUT_TARBALL" "$out/"
}
[ -f "$out/$FREEGLUT_TARBALL" ] || fetch_freeglut
echo "$FREEGLUT_SHA256  $out/$FREEGLUT_TARBALL" | sha256sum -c --quiet ||
    { rm -f "$out/$FREEGLUT_TARBALL"; fail "$FREEGLUT_TARBALL does not have the expected checksum"; }

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKOPELIN_WIN_PREFIX="$out/prefix"
    -DCMAKE_BUILD_TYPE=Release)
if [ ! -f "$out/prefix/lib/libglut.a" ]; then
    rm -rf "$out/freeglut-3.4.0"
    tar xzf "$out/$FREEGLUT_TARBALL" -C "$out"
    # freeglut's own warnings are not ours to fix: they go to a log, shown if the build fails.
    {
        cmake -S "$out/freeglut-3.4.0" -B "$out/freeglut-build" "${toolchain[@]}" -DCMAKE_INSTALL_PREFIX="$out/prefix" \
            -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_REPLACE_GLUT=ON \
            -DFREEGLUT_BUILD_DEMOS=OFF &&
            cmake --build "$out/freeglut-build" -j"$(nproc)" &&
            cmake --install "$out/freeglut-build"
    } >"$out/freeglut-build.log" 2>&1 || { cat "$out/freeglut-build.log" >&2; fail "freeglut did not build (its log is above)"; }
fi

cmake -S . -B "$out/kopelin" "${toolchain[@]}" -DGLUT_ROOT_PATH="$out/prefix" -DKOPELIN_STATIC_GLUT=ON ${KOPELIN_CMAKE_ARGS:-} >/dev/null ||
    fail "cannot configure kopelin for Windows"
cmake --build "$out/kopelin" -j"$(nproc)" --target kopelin || fail "kopelin.exe did not build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/kopelin/CMakeCache.txt")

stage=$out/zip/kopelin-$version-win64
rm -rf "$out/zip"
mkdir -p "$stage"
cp "$out/kopelin/kopelin.exe" "$stage/"
sed 's/$/\r/' LICENSE >"$stage/LICENSE"
sed 's/$/\r/' >"$stage/README.txt" <<TEXT
Kopelin $version for 64-bit Windows

Kopelin is a small drawing program: one window, a white canvas and a tool
panel on its left. Installed from kopelin-$version-win64.msi, it starts
from the Start menu's Kopelin; from the zip, with a double-click on
kopelin.exe.

- Left button on the canvas: press, drag and release to draw an item.
- Left or middle button on the panel: Clear, Undo, colours, kinds,
  fill or outline, line widths and line patterns.
- Right button: the menu (kinds, smoothing, fill, Undo, Quit).
- c fixes a Polygon's vertex during a drag; q or Escape quits.

The drawing lives in memory only. kopelin.exe needs no other files: it
uses only the DLLs that come with Windows (OpenGL 1.1 among them).
It was built with mingw-w64 and checked under wine, not on Windows itself.

Kopelin is free software under the MIT licence: see LICENSE.
TEXT
(cd "$out/zip" && cmake -E tar cf "$out/kopelin-$version-win64.zip" --format=zip "kopelin-$version-win64")
echo "built $out/kopelin-$version-win64.zip"
fact() { sed -n "s/^$1:INTERNAL=//p" "$out/kopelin/CMakeCache.txt"; }
scripts/msi.sh "$version" "$stage" "$out/kopelin/kopelin.ico" "$(fact KOPELIN_DATE)" "$(fact KOPELIN_VENDOR)" \
    "$(fact KOPELIN_SUMMARY)" "$(fact KOPELIN_HOMEPAGE)" "$out/kopelin-$version-win64.msi" ||
    fail "the installer did not build"
echo "built $out/kopelin-$version-win64.msi"
