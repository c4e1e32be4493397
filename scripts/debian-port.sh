#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Kopelin on another architecture, as a Debian porter tries it on an amd64
# machine, leg by leg, each timed:
#   1. the source package, cross-built for ARCH by sbuild and judged by
#      lintian (scripts/debian-build.sh RELEASE ARCH);
#   2. in a root of RELEASE that holds the build machine's libraries and
#      ARCH's, the suite cross-built for ARCH with Debian's cross compiler,
#      and the program built for the build machine beside it;
#   3. the pixels: the same scenes (tests/scenes.cpp), driven the same way,
#      drawn by ARCH's program under qemu-user and by the build machine's,
#      their windows compared; any difference fails, but for a few pixels on
#      the edges of smoothed wide lines, whose coverage the GL leaves to the
#      implementation;
#   4. the fast tests and the end-to-end stories, every program of ARCH
#      under qemu-user, on an X server of the build machine's;
#   5. the package's autopkgtests: ARCH's .deb installed in a testbed of
#      ARCH, every program of it run through the kernel's binfmt_misc and
#      qemu-user, which this sets up where it can; where it cannot, it says
#      what is missing and the leg is not judged (status 77).
# Not run under emulation, each for its reason: the desktops (GNOME Shell,
# KWin, sway, openbox, xfwm4), which are the build machine's programs and
# are checked natively; the session under valgrind, which instruments the
# machine's own code and cannot run a program under qemu-user; the event
# stream, built with AddressSanitizer, whose shadow memory qemu-user does
# not give it.
# The roots are made with mmdebstrap once and kept (KOPELIN_DEBIAN_CACHE, by
# default /var/cache/kopelin); every run works on a fresh overlay of the
# suite's root, and on the committed state.
# With --stories N, only the suite's root, its build and the stories, N
# times over: how steady they are under emulation. With --autopkgtests,
# only the autopkgtests, of the .deb an earlier run left.
# Usage: scripts/debian-port.sh [--stories N | --autopkgtests] ARCH [RELEASE]
#        (arm64, armhf; bookworm by default)
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/helpers.sh
usage="usage: scripts/debian-port.sh [--stories N | --autopkgtests] ARCH [RELEASE]"
wrong() {
    echo "debian-port.sh: $*" >&2
    echo "$usage" >&2
    exit 2
}
runs=0 only=""
case ${1:-} in
--stories) runs=${2:-} only=stories && shift && { [ $# -eq 0 ] || shift; } ;;
--autopkgtests) only=autopkgtests && shift ;;
-*) wrong "no option $1" ;;
esac
[ "$only" != stories ] || [[ $runs =~ ^[1-9][0-9]*$ ]] || wrong "--stories takes a number of runs, 1 or more, not \"$runs\""
arch=${1:-}
[ -n "$arch" ] || wrong "which architecture?"
release=${2:-bookworm}
if [ "$(id -u)" -ne 0 ]; then
    echo "debian-port.sh mounts and enters a root file system: run it as root" >&2
    exit 1
fi
case $arch in
arm64) triplet=aarch64-linux-gnu processor=aarch64 qemu=qemu-aarch64-static binfmt=qemu-aarch64 ;;
armhf) triplet=arm-linux-gnueabihf processor=arm qemu=qemu-arm-static binfmt=qemu-arm ;;
*) echo "debian-port.sh: no architecture $arch (arm64, armhf)" >&2; exit 2 ;;
esac
said() { echo "debian-port $arch: $*"; }
all=$SECONDS

need_packages mmdebstrap git qemu-user-static autopkgtest
helpers_begin debian-port

# ---- what the autopkgtests, the last leg, need of this machine, told
# before the legs before them take their half hour: binfmt_misc mounted and
# qemu-user registered with F (the emulator opened at once, so that it runs
# inside the testbed too) where it can be. What it lacks, or nothing.
binfmt_missing() {
    local entry=/proc/sys/fs/binfmt_misc/$binfmt conf=/usr/lib/binfmt.d/$binfmt.conf
    if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null ||
            { echo "binfmt_misc is not mounted at /proc/sys/fs/binfmt_misc and cannot be mounted here (on the machine itself, as root: mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc)"; return; }
    fi
    if [ ! -e "$entry" ]; then
        [ -f "$conf" ] || { echo "no $conf (apt-get install qemu-user-static)"; return; }
        cat "$conf" >/proc/sys/fs/binfmt_misc/register 2>/dev/null ||
            { echo "$binfmt cannot be registered with binfmt_misc (on the machine itself, as root: cat $conf >/proc/sys/fs/binfmt_misc/register)"; return; }
    fi
    grep -qx enabled "$entry" || { echo "$binfmt is registered with binfmt_misc but disabled (as root: echo 1 >$entry)"; return; }
    grep -q '^flags:.*F' "$entry" ||
        echo "$binfmt is registered with binfmt_misc without F, so not inside a testbed (as root: echo -1 >$entry; cat $conf >/proc/sys/fs/binfmt_misc/register)"
}
# autopkgtest's unshare maps the testbed's users with unshare --map-auto,
# which in util-linux 2.38 (Debian 12) takes root's range from the first
# line of /etc/subuid and /etc/subgid whose name is not a number, whoever's
# it is: where that is not root's, autopkgtest runs where root's lines come
# first, in copies of the two files bound over them in a mount namespace of
# its own, the files themselves left as they are for whoever else edits them.
first_root=()
for ids in /etc/subuid /etc/subgid; do
    if grep -q '^root:' "$ids" && ! head -n 1 "$ids" | grep -q '^root:'; then
        { grep '^root:' "$ids"; grep -v '^root:' "$ids"; } >"$RUN/${ids#/etc/}"
        # shellcheck disable=SC2016  # for the sh that runs it
        first_root=(unshare --mount --propagation private sh -c \
            'mount --bind "$0/subuid" /etc/subuid && mount --bind "$0/subgid" /etc/subgid && exec "$@"' "$RUN")
    fi
done
[ ${#first_root[@]} -eq 0 ] || for ids in subuid subgid; do [ -f "$RUN/$ids" ] || cp "/etc/$ids" "$RUN/$ids"; done
maps_users() { "${first_root[@]}" unshare --map-auto --map-root-user true 2>/dev/null; }
missing=""
if [ "$only" != stories ]; then
    missing=$(binfmt_missing)
    maps_users || missing="${missing:+$missing; }unshare --map-auto --map-root-user fails: $("${first_root[@]}" unshare --map-auto --map-root-user true 2>&1 | head -n 1)"
    [ -z "$missing" ] || said "the autopkgtests, the last leg, will not be judged: $missing"
fi

# ---- 1. the source package, as Debian's tools cross-build it
if [ -z "$only" ]; then
    start=$SECONDS
    scripts/debian-build.sh "$release" "$arch"
    said "the source package built and judged in $((SECONDS - start)) s"
fi

cache=${KOPELIN_DEBIAN_CACHE:-/var/cache/kopelin}/debian-port
mkdir -p "$cache"
if [ "$only" != autopkgtests ]; then

# ---- the root: the build machine's compiler, tools, X server and
# libraries; ARCH's libraries, those the build and the suite link and
# Mesa's drivers, the same version as the build machine's
start=$SECONDS
libs=""
for p in $(build_depends) libgtest-dev libxtst-dev libpng-dev libgl1-mesa-dri; do
    case $p in
    cmake | debhelper) ;;
    *:native) libs="$libs ${p%:native}" ;;
    *) libs="$libs $p $p:$arch" ;;
    esac
done
include="build-essential crossbuild-essential-$arch cmake git file qemu-user-static xvfb xauth$libs"
key=$(echo "$release $arch $include" | sha256sum | cut -c1-12)
root=$cache/$release-$arch-$key
exec {lock}>"$cache/$release-$arch.lock"
flock "$lock"
if [ ! -f "$root/.complete" ]; then
    echo "Making a $release root with $arch's libraries in $root"
    # Older suite roots only, not the testbed, its lock and the downloads
    # beside them, which another run may be using.
    for old in "$cache/$release-$arch-"*; do
        if [[ ${old##*/} =~ ^$release-$arch-[0-9a-f]{12}(\.new)?$ ]]; then rm -rf "$old"; fi
    done
    mmdebstrap --variant=minbase --architectures="$(dpkg --print-architecture),$arch" \
        --include="$(echo "$include" | tr ' ' ,)" "$release" "$root.new" "$(debian_mirror)" \
        >"$cache/$release-$arch-mmdebstrap.log" 2>&1 ||
        { tail -n 30 "$cache/$release-$arch-mmdebstrap.log" >&2; rm -rf "$root.new"; echo "mmdebstrap failed" >&2; exit 1; }
    mv "$root.new" "$root"
    touch "$root/.complete"
    said "the suite's root made in $((SECONDS - start)) s"
fi
flock -u "$lock"

# ---- 2 to 4. in a fresh overlay of the root, on the committed state, the
# script inside included: a bundle of it, where the checkout may be a
# worktree whose repository the root does not see
work=$(mktemp -d "$cache/run-XXXXXX")
also_remove "$work"
mkdir -p "$work/upper/root"
git bundle create -q "$work/upper/root/kopelin.bundle" HEAD
git show HEAD:scripts/debian-port-inside.sh >"$work/upper/root/debian-port-inside.sh"
status=0
enter_root "$root" "$work" /root/debian-port-inside.sh "$arch" "$triplet" "$processor" "$qemu" "$runs" ||
    status=$?
if [ -n "$only" ] || [ $status -ne 0 ]; then
    said "ended with status $status after $((SECONDS - all)) s"
    exit $status
fi
fi

# ---- 5. the autopkgtests of ARCH's .deb in a testbed of ARCH
start=$SECONDS
if [ -n "$missing" ]; then
    said "the autopkgtests NOT JUDGED: a testbed of $arch cannot be made here: $missing"
    exit 77
fi
out=build-debian/$release-$arch
version=$(git show HEAD:debian/changelog | dpkg-parsechangelog -l - -S Version)
[ -f "$out/kopelin_${version}_$arch.deb" ] || { echo "no $out/kopelin_${version}_$arch.deb: run scripts/debian-port.sh $arch first" >&2; exit 1; }
testbed=$cache/$release-$arch-testbed.tar
exec {lock}>"$cache/$release-$arch-testbed.lock"
flock "$lock"
if [ ! -f "$testbed" ]; then
    echo "Making a clean $release testbed of $arch in $testbed"
    mmdebstrap --variant=apt --architectures="$arch" "$release" "${testbed%.tar}.new.tar" "$(debian_mirror)" \
        >"$cache/$release-$arch-testbed.log" 2>&1 ||
        { tail -n 30 "$cache/$release-$arch-testbed.log" >&2; rm -f "${testbed%.tar}.new.tar"; echo "mmdebstrap failed" >&2; exit 1; }
    mv "${testbed%.tar}.new.tar" "$testbed"
fi
archives=$cache/$release-$arch-archives
mkdir -p "$archives/partial"
status=0
"${first_root[@]}" autopkgtest -U --output-dir="$RUN/autopkgtest" "$out/kopelin_${version}_$arch.deb" "$out/kopelin_$version.dsc" -- \
    unshare --release "$release" --arch "$arch" --tarball "$testbed" --bind "$archives" /var/cache/apt/archives \
    >"$out/autopkgtest.log" 2>&1 || status=$?
flock -u "$lock"
sed -n '/@@@@ summary/,$p' "$out/autopkgtest.log"
if [ $status -ne 0 ]; then
    tail -n 40 "$out/autopkgtest.log"
    said "the autopkgtests in a testbed of $arch FAILED (status $status) after $((SECONDS - start)) s"
    exit 1
fi
said "the autopkgtests passed in a testbed of $arch in $((SECONDS - start)) s"
said "every leg passed in $((SECONDS - all)) s"
