#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Kopelin as Debian's build machines do, and judges it as Debian
# does: the source package (3.0 native) made from the committed state;
# sbuild building it in a clean root of RELEASE that holds build-essential
# and what Build-Depends names, nothing more (unshare mode, no root on the
# way); lintian -I -E --pedantic on the .dsc, the .changes and the .deb; and
# the autopkgtests (debian/tests) in a clean testbed of RELEASE.
# With ARCH (arm64, armhf), sbuild cross-builds for it (--host) in a root
# that holds the cross compiler and the Build-Depends of ARCH; the
# autopkgtests, which need a machine of ARCH, are then not run (see
# scripts/debian-port.sh for the suite under emulation).
# The roots are made with mmdebstrap and kept in KOPELIN_DEBIAN_CACHE
# (/var/cache/kopelin for root, ~/.cache/kopelin for anyone else), the build
# root under a name that says what Build-Depends held when it was made.
# The results are left in build-debian/RELEASE-ARCH/.
# unshare needs a subordinate id range for the user who runs this
# (/etc/subuid and /etc/subgid): root is given one here where it has none.
# Usage: scripts/debian-build.sh RELEASE [ARCH]    (bookworm, trixie; amd64, arm64, armhf)
set -euo pipefail
release=${1:?usage: scripts/debian-build.sh RELEASE [ARCH]}
cd "$(dirname "$0")/.."
project=$PWD
. tests/helpers.sh
build_arch=$(dpkg --print-architecture)
host=${2:-$build_arch}
need_packages sbuild mmdebstrap autopkgtest uidmap lintian dpkg-dev git
helpers_begin debian-build

# ---- the machine: a subordinate id range for this user
user=$(id -un)
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "sbuild and autopkgtest need a subordinate id range for $user; as root:" >&2
        echo "    usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user" >&2
        exit 1
    fi
    # Past every range given so far.
    start=$(cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: '$2 + $3 > top { top = $2 + $3 } END { print (top > 100000 ? top : 100000) }')
    echo "Giving root the subordinate ids $start-$((start + 65535)) (/etc/subuid, /etc/subgid)"
    usermod --add-subuids "$start-$((start + 65535))" --add-subgids "$start-$((start + 65535))" root
fi

cache=${KOPELIN_DEBIAN_CACHE:-$([ "$(id -u)" -eq 0 ] && echo /var/cache/kopelin || echo "$HOME/.cache/kopelin")}/debian-build
mkdir -p "$cache"
mirror=$(debian_mirror)
# Two builds at once take turns where they share a root or a download.
exec {lock}>"$cache/$release.lock"

# ---- the source package, from the committed state
# Without its epoch, as Debian names files.
version=$(git show HEAD:debian/changelog | dpkg-parsechangelog -l - -S Version)
version=${version#*:}
distribution=$(git show HEAD:debian/changelog | dpkg-parsechangelog -l - -S Distribution)
git archive --prefix="kopelin-$version/" HEAD | tar -x -C "$RUN"
(cd "$RUN" && dpkg-source -b "kopelin-$version" >/dev/null)
echo "the source package: $(cd "$RUN" && ls kopelin_"$version".*)"

# ---- the clean root, with what Build-Depends names (of ARCH) and the cross compiler
depends=$(build_depends <(git show HEAD:debian/control))
include="build-essential"
if [ "$host" = "$build_arch" ]; then
    depends=$(sed 's/:native$//' <<<"$depends")
else
    include="crossbuild-essential-$host"
    # Tools that run on the build machine (Multi-Arch: foreign, or :native)
    # as they are; the rest of ARCH.
    depends=$(for p in $depends; do
        case $p in cmake | debhelper) echo "$p" ;; *:native) echo "${p%:native}" ;; *) echo "$p:$host" ;; esac
    done)
fi
key=$(echo "$release $build_arch $host $include $depends" | sha256sum | cut -c1-12)
root=$cache/$release-$build_arch-$host-build-$key.tar
flock "$lock"
if [ ! -f "$root" ]; then
    echo "Making a clean $release root to build for $host in $root"
    rm -rf "$cache/$release-$build_arch-$host-build-"*
    architectures=$build_arch
    [ "$host" = "$build_arch" ] || architectures=$build_arch,$host
    mmdebstrap --variant=buildd --architectures="$architectures" --include="$include,$(echo $depends | tr ' ' ,)" \
        "$release" "${root%.tar}.new.tar" "$mirror" >"$cache/$release-$host-mmdebstrap.log" 2>&1 ||
        { tail -n 30 "$cache/$release-$host-mmdebstrap.log" >&2; rm -f "${root%.tar}.new.tar"; echo "mmdebstrap failed" >&2; exit 1; }
    mv "${root%.tar}.new.tar" "$root"
fi
flock -u "$lock"

# ---- sbuild, in a fresh copy of that root, as Debian's build machines run it
architecture=(--arch="$build_arch")
[ "$host" = "$build_arch" ] || architecture=(--build="$build_arch" --host="$host")
start=$SECONDS
(cd "$RUN" && sbuild --chroot-mode=unshare --chroot="$root" --dist="$distribution" "${architecture[@]}" \
    --no-run-lintian --no-run-autopkgtest --no-run-piuparts "kopelin_$version.dsc" >"$RUN/sbuild.out" 2>&1) ||
    { tail -n 40 "$RUN"/kopelin_*.build "$RUN/sbuild.out" >&2; echo "sbuild failed for $release, $host" >&2; exit 1; }
echo "sbuild built $(cd "$RUN" && ls ./*.deb | tr '\n' ' ')in $((SECONDS - start)) s"
out=$project/build-debian/$release-$host
rm -rf "$out"
mkdir -p "$out"
cp "$RUN"/kopelin_"$version".dsc "$RUN"/kopelin_"$version".tar.* "$RUN"/*.deb "$RUN"/*.changes "$RUN"/*.buildinfo "$out/"
cp "$RUN"/kopelin_*"$host".build "$out/sbuild.log"

# ---- lintian on all three, as strict as it goes
status=0
(cd "$out" && lintian -I -E --pedantic --fail-on error,warning "kopelin_$version.dsc" ./*.changes \
    "kopelin_${version}_$host.deb") >"$out/lintian.log" 2>&1 || status=$?
grep -v "root privileges" "$out/lintian.log" || true
[ $status -eq 0 ] || { echo "lintian: errors or warnings (status $status)" >&2; exit 1; }
echo "lintian: no error and no warning on the .dsc, the .changes and the .deb"

# ---- the autopkgtests, in a clean testbed of RELEASE
if [ "$host" != "$build_arch" ]; then
    echo "the autopkgtests need a machine of $host: not run here (scripts/debian-port.sh runs the suite there)"
    exit 0
fi
testbed=$cache/$release-$host-testbed.tar
archives=$cache/$release-$host-archives
mkdir -p "$archives/partial"
flock "$lock"
if [ ! -f "$testbed" ]; then
    echo "Making a clean $release testbed in $testbed"
    mmdebstrap --variant=apt "$release" "${testbed%.tar}.new.tar" "$mirror" >"$cache/$release-testbed.log" 2>&1 ||
        { tail -n 30 "$cache/$release-testbed.log" >&2; rm -f "${testbed%.tar}.new.tar"; echo "mmdebstrap failed" >&2; exit 1; }
    mv "${testbed%.tar}.new.tar" "$testbed"
fi
# The testbed's downloads are kept for the next run, and taken in turns.
start=$SECONDS
status=0
autopkgtest -U --output-dir="$RUN/autopkgtest" "$out/kopelin_${version}_$host.deb" "$out/kopelin_$version.dsc" -- \
    unshare --release "$release" --arch "$host" --tarball "$testbed" --bind "$archives" /var/cache/apt/archives \
    >"$out/autopkgtest.log" 2>&1 || status=$?
flock -u "$lock"
sed -n '/@@@@ summary/,$p' "$out/autopkgtest.log"
[ $status -eq 0 ] || { tail -n 40 "$out/autopkgtest.log"; echo "autopkgtest: status $status" >&2; exit 1; }
echo "autopkgtest passed in $((SECONDS - start)) s"
