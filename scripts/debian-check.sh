#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the suite as a newcomer would on another Debian release, in a minimal
# root of that release that starts with nothing but git installed: a fresh
# login user (umask 002, as a Debian login with its own group has) clones
# this project's committed state and runs scripts/test.sh, which names the
# packages it misses; root installs them with the command it printed; the
# user runs scripts/test.sh again, and that run is the verdict.
# The minimal root is built with debootstrap once and kept outside the clone
# (KOPELIN_DEBIAN_CACHE, by default /var/cache/kopelin/debian-check); every
# run works on a fresh overlay of it. Downloaded packages are kept there too.
# Usage: scripts/debian-check.sh RELEASE    (trixie; forky or sid for the next)
set -euo pipefail
release=${1:?usage: scripts/debian-check.sh RELEASE}
cd "$(dirname "$0")/.."
. tests/helpers.sh
if [ "$(id -u)" -ne 0 ]; then
    echo "debian-check.sh builds a root file system and enters it: run it as root" >&2
    exit 1
fi
need_packages debootstrap git

cache=${KOPELIN_DEBIAN_CACHE:-/var/cache/kopelin/debian-check}
pristine=$cache/$release
archives=$cache/$release-archives
mirror=$(debian_mirror)
mkdir -p "$cache" "$archives/partial"

# Two checks at once share the root and the downloads: the first builds the
# root while the other waits for it.
exec {lock}>"$cache/$release.lock"
flock "$lock"
if [ ! -f "$pristine/.complete" ]; then
    echo "Building a minimal $release root in $pristine"
    rm -rf "$pristine" "$pristine.tmp"
    # A release newer than this debootstrap knows is bootstrapped as sid is.
    script=()
    [ -e "/usr/share/debootstrap/scripts/$release" ] || script=(/usr/share/debootstrap/scripts/sid)
    debootstrap --variant=minbase --include=ca-certificates,git "$release" "$pristine.tmp" "$mirror" "${script[@]}" \
        >"$cache/$release-debootstrap.log" 2>&1 ||
        { tail -n 30 "$cache/$release-debootstrap.log" >&2; echo "debootstrap of $release failed" >&2; exit 1; }
    mv "$pristine.tmp" "$pristine"
    touch "$pristine/.complete"
else
    echo "Reusing the minimal $release root in $pristine"
fi
flock -u "$lock"

# Every run on a fresh overlay of the root, in a folder beside it.
helpers_begin debian-check
work=$(mktemp -d "$cache/run-XXXXXX")
also_remove "$work"
mkdir -p "$work/upper/etc/apt/apt.conf.d"
cp /etc/resolv.conf "$work/upper/etc/resolv.conf"
# The archives of testing and unstable on some mirrors carry Release files
# past their Valid-Until date; this throwaway root takes them as they are.
# Debian's released versions keep theirs: add the next one here when it is
# released (forky, Debian 14).
STABLE_RELEASES="bullseye bookworm trixie"
case " $STABLE_RELEASES " in
*" $release "*) ;;
*) echo 'Acquire::Check-Valid-Until "false";' >"$work/upper/etc/apt/apt.conf.d/99kopelin-check" ;;
esac

start=$SECONDS
status=0
ROOT_BINDS="$archives:/var/cache/apt/archives" enter_root "$pristine" "$work" /src/scripts/debian-check-inside.sh ||
    status=$?
echo "debian-check $release: status $status after $((SECONDS - start)) s"
exit $status
