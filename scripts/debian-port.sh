#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Kopelin on another architecture, as a Debian porter tries it on an amd64
# machine: first the source package, cross-built for ARCH by sbuild and
# judged by lintian (scripts/debian-build.sh RELEASE ARCH); then the suite,
# cross-built for ARCH with Debian's cross compiler in a root of RELEASE
# that holds ARCH's libraries, and run there under qemu-user: the fast
# tests and the end-to-end stories, every program of ARCH under the
# emulator, on an X server of the build machine's.
# Not run under emulation, each for its reason: the desktops (GNOME Shell,
# KWin, sway, openbox, xfwm4), which are the build machine's programs and
# are checked natively; the session under valgrind, which instruments the
# machine's own code and cannot run a program under qemu-user; the event
# stream, built with AddressSanitizer, whose shadow memory qemu-user does
# not give it; and the package's judges, which the sbuild leg runs.
# The root is made with mmdebstrap once and kept (KOPELIN_DEBIAN_CACHE, by
# default /var/cache/kopelin/debian-port); every run works on a fresh
# overlay of it.
# Usage: scripts/debian-port.sh ARCH [RELEASE]   (arm64, armhf; bookworm by default)
set -euo pipefail
arch=${1:?usage: scripts/debian-port.sh ARCH [RELEASE]}
release=${2:-bookworm}
cd "$(dirname "$0")/.."
. tests/helpers.sh
if [ "$(id -u)" -ne 0 ]; then
    echo "debian-port.sh mounts and enters a root file system: run it as root" >&2
    exit 1
fi
case $arch in
arm64) triplet=aarch64-linux-gnu processor=aarch64 qemu=qemu-aarch64-static ;;
armhf) triplet=arm-linux-gnueabihf processor=arm qemu=qemu-arm-static ;;
*) echo "debian-port.sh: no architecture $arch (arm64, armhf)" >&2; exit 2 ;;
esac

# ---- the source package, as Debian's tools cross-build it
start=$SECONDS
scripts/debian-build.sh "$release" "$arch"
echo "debian-port $arch: the source package built and judged in $((SECONDS - start)) s"

need_packages mmdebstrap git
helpers_begin debian-port

# ---- the root: the build machine's compiler, tools and X server; ARCH's
# libraries, those the build and the suite link and Mesa's drivers
host_libs=""
for p in $(build_depends) libgtest-dev libxtst-dev libpng-dev libgl1-mesa-dri; do
    case $p in
    cmake | debhelper) ;;
    *:native) host_libs="$host_libs ${p%:native}" ;;
    *) host_libs="$host_libs $p:$arch" ;;
    esac
done
include="build-essential crossbuild-essential-$arch cmake git file qemu-user-static xvfb xauth$host_libs"
cache=${KOPELIN_DEBIAN_CACHE:-/var/cache/kopelin}/debian-port
key=$(echo "$release $arch $include" | sha256sum | cut -c1-12)
root=$cache/$release-$arch-$key
mkdir -p "$cache"
exec {lock}>"$cache/$release-$arch.lock"
flock "$lock"
if [ ! -f "$root/.complete" ]; then
    echo "Making a $release root with $arch's libraries in $root"
    rm -rf "$cache/$release-$arch-"*
    mmdebstrap --variant=minbase --architectures="$(dpkg --print-architecture),$arch" \
        --include="$(echo "$include" | tr ' ' ,)" "$release" "$root.new" "$(debian_mirror)" \
        >"$cache/$release-$arch-mmdebstrap.log" 2>&1 ||
        { tail -n 30 "$cache/$release-$arch-mmdebstrap.log" >&2; rm -rf "$root.new"; echo "mmdebstrap failed" >&2; exit 1; }
    mv "$root.new" "$root"
    touch "$root/.complete"
fi
flock -u "$lock"

# ---- the suite, cross-built and run under qemu-user, in a fresh overlay of the root
work=$(mktemp -d "$cache/run-XXXXXX")
also_remove "$work"
start=$SECONDS
status=0
enter_root "$root" "$work" /src/scripts/debian-port-inside.sh "$arch" "$triplet" "$processor" "$qemu" || status=$?
echo "debian-port $arch: the suite under qemu-user ended with status $status after $((SECONDS - start)) s"
exit $status
