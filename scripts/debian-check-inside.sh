#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/debian-check.sh's run inside the minimal root, as root: the
# project is at /src, read-only. See there.
set -euo pipefail
# Root's part (the user, the clone offered) as a Debian system's root does
# it, whatever umask the host's root has (077 on a hardened host).
umask 022
user=newcomer
useradd --create-home --shell /bin/bash "$user"
# A login's umask as Debian gives it to a user with a group of their own
# (pam_umask's usergroups), where the minimal root has not set it up.
grep -q pam_umask /etc/pam.d/common-session || echo "session optional pam_umask.so usergroups" >>/etc/pam.d/common-session
as_user() { su --login "$user" --command "$*"; }
# /src may be open to root alone: root offers its committed state where
# the user can read it, and the user clones that.
git config --global --add safe.directory /src/.git
git config --global --add safe.directory /src
git clone -q --bare /src /srv/kopelin.git
as_user "git config --global --add safe.directory /srv/kopelin.git && git clone -q /srv/kopelin.git kopelin"
echo "A fresh clone at $(as_user "git -C kopelin log -1 --format=%h") on $(. /etc/os-release && echo "$PRETTY_NAME")"
# The verdict is a login's with a group of its own, whose umask Debian
# makes 002: where this root's login gives another, the run would test that.
mask=$(as_user umask)
echo "$user's umask: $mask"
if [ "$mask" != 0002 ]; then
    echo "the login's umask is $mask, not 0002 as a Debian login with a group of its own has: the run would test another"
    exit 1
fi

# What the newcomer reads: the packages to install, and the command for them.
status=0
said=$(as_user "cd kopelin && scripts/test.sh" 2>&1) || status=$?
echo "$said"
install=$(echo "$said" | sed -n 's/^ *\(sudo \)\{0,1\}\(apt-get install .*\)$/\2/p')
if [ $status -ne 1 ] || [ -z "$install" ]; then
    echo "scripts/test.sh did not name the packages to install (status $status)"
    exit 1
fi
echo "root: $install"
# The downloads are shared with any other check running at the same time:
# apt takes its lock there without waiting, so the installs take turns.
DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive flock /var/cache/apt/archives/kopelin.lock \
    ${install/apt-get install/apt-get install -y -qq} >/dev/null

as_user "cd kopelin && CI='${CI:-}' scripts/test.sh"
