# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing, and only those; where it
# cannot, it names them and says how to install them. Sourced by the other
# scripts.

KOPELIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The packages the build needs, as debian/control's Build-Depends names them
# (debhelper for its compat level; :native where a tool of the build needs
# the build machine's), one a line, but those of the build-time tests
# (<!nocheck>); of another control file where one is given.
build_depends() {
    awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } on && /^[^ ]/ && !/^Build-Depends:/ { on = 0 } on' \
        "${1:-$KOPELIN_ROOT/debian/control}" | tr ',' '\n' | grep -v '<!nocheck>' |
        sed -E 's/^[[:space:]]+//; s/[[:space:]]*([([<].*)?$//; s/^debhelper-compat$/debhelper/' | grep -v '^$'
}
# Those but debhelper, which only packing the .deb needs (JUDGE_TOOLS), the
# compiler and make as Debian's builds take them (build-essential), and
# Mesa's drivers, which run the program without a GPU.
BUILD_PACKAGES="$(build_depends | sed 's/:native$//' | grep -v '^debhelper$' | paste -sd ' ') build-essential gzip
dpkg-dev file libgl1-mesa-dri"
# The tools the suite runs from outside, each as TOOL:PACKAGE, the Debian
# package that brings it: tests/require.sh names the package of a missing
# tool from here. The suite's own, the package's judges, the Windows check's.
SUITE_TOOLS="Xvfb:xvfb xauth:xauth valgrind:valgrind xprop:x11-utils xmessage:x11-utils xwininfo:x11-utils openbox:openbox xfwm4:xfwm4
dbus-run-session:dbus dbus-daemon:dbus sway:sway swaymsg:sway Xwayland:xwayland xhost:x11-xserver-utils
gnome-shell:gnome-shell kwin_wayland:kwin-wayland"
JUDGE_TOOLS="dh:debhelper dpkg-buildpackage:dpkg-dev lintian:lintian hardening-check:devscripts appstreamcli:appstream
mandoc:mandoc desktop-file-validate:desktop-file-utils dpkg-parsechangelog:dpkg-dev dpkg-deb:dpkg file:file
xmllint:libxml2-utils wrap-and-sort:devscripts wrap-and-sort:python3-debian"
WINDOWS_TOOLS="wine:wine wrestool:icoutils wixl:wixl msibuild:msitools faketime:faketime"

# The packages of TOOL:PACKAGE pairs, once each.
packages_of() {
    local pair
    for pair in "$@"; do echo "${pair#*:}"; done | sort -u | paste -sd ' '
}
# shellcheck disable=SC2086
TEST_PACKAGES="libgtest-dev libxtst-dev groff-base $(packages_of $SUITE_TOOLS)"
# shellcheck disable=SC2086
CHECK_PACKAGES=$(packages_of $JUDGE_TOOLS)

# How long to wait for another apt or dpkg to let go of its lock, in seconds.
APT_LOCK_WAIT=${APT_LOCK_WAIT:-600}

# How this user runs apt-get as root without being asked for a password:
# prints "" for root, "sudo -n" where sudo lets it; fails where neither does.
apt_runner() {
    if [ "$(id -u)" -eq 0 ]; then
        echo ""
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        echo "sudo -n"
    else
        return 1
    fi
}

# Runs apt-get as root, waiting for the lock while another process holds it.
apt_get() {
    local runner deadline=$((SECONDS + APT_LOCK_WAIT)) log status
    runner=$(apt_runner) || return 1
    log=$(mktemp)
    while :; do
        status=0
        $runner env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@" >"$log" 2>&1 || status=$?
        if [ $status -ne 0 ] && grep -q "Could not get lock\|Unable to lock\|is another process using it" "$log" &&
            [ $SECONDS -lt $deadline ]; then
            echo "apt is busy; waiting for its lock"
            sleep 5
            continue
        fi
        [ $status -eq 0 ] || cat "$log" >&2
        rm -f "$log"
        return $status
    done
}

# The Debian mirror this machine installs from (not its security archive).
debian_mirror() {
    local mirror
    mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 2>/dev/null | grep -v security |
        head -n 1 || true)
    echo "${mirror:-http://deb.debian.org/debian/}"
}

# Why packages cannot be installed here, or nothing where they can.
cannot_install() {
    if [ "${KOPELIN_NO_INSTALL:-0}" = 1 ]; then
        echo "KOPELIN_NO_INSTALL=1 is set"
    elif ! command -v apt-get >/dev/null; then
        echo "apt-get is not on this system"
    elif ! apt_runner >/dev/null; then
        echo "installing needs root, and sudo does not let $(id -un) run it without a password"
    fi
}

# need_packages PACKAGE...: installs the missing ones, without their
# recommendations (none of which the build or the suite needs). Where that is
# not possible it names them and the command that installs them, and ends
# the script with status 1.
need_packages() {
    local missing=() p why
    local -A seen=()
    if ! command -v dpkg-query >/dev/null; then
        echo "Not a Debian system: the packages this needs are not checked (see \"Other systems\" in README.md)." >&2
        return 0
    fi
    for p in "$@"; do
        [ -z "${seen[$p]:-}" ] || continue
        seen[$p]=1
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    why=$(cannot_install)
    if [ -n "$why" ]; then
        local sudo="sudo "
        [ "$(id -u)" -eq 0 ] && sudo=""
        {
            echo "These Debian packages are missing: ${missing[*]}"
            echo "They cannot be installed from here: $why. Install them with:"
            echo "    ${sudo}apt-get install --no-install-recommends ${missing[*]}"
        } >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs SCRIPT (a path inside the root, the project's at /src) with ARGS, as
# root, in a fresh overlay of the root file system LOWER, in a mount
# namespace of its own so that every mount goes with it: /proc, /dev, /sys,
# an empty /tmp, the project read-only at /src, and each FROM:TO of
# ROOT_BINDS read-write at TO. DIR, on LOWER's file system, takes the
# overlay's changes: what the caller puts in DIR/upper first stands over LOWER.
# Usage: enter_root LOWER DIR SCRIPT ARGS...
enter_root() {
    local lower=$1 dir=$2
    shift 2
    mkdir -p "$dir/upper/src" "$dir/work" "$dir/root"
    unshare --mount --propagation private bash -euo pipefail -c '
        lower=$1 dir=$2 project=$3 binds=$4
        shift 4
        mount -t overlay overlay -o "lowerdir=$lower,upperdir=$dir/upper,workdir=$dir/work" "$dir/root"
        mount -t proc proc "$dir/root/proc"
        mount --rbind /dev "$dir/root/dev"
        mount -t sysfs sys "$dir/root/sys"
        mount -t tmpfs tmp "$dir/root/tmp"
        mount --bind -o ro "$project" "$dir/root/src"
        for bind in $binds; do mount --bind "${bind%%:*}" "$dir/root/${bind#*:}"; done
        exec chroot "$dir/root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
            CI="${CI:-}" bash -euo pipefail "$@"
    ' bash "$lower" "$dir" "$KOPELIN_ROOT" "${ROOT_BINDS:-}" "$@"
}

# Runs a command on an X server of its own (tests/xserver.sh), stopped
# however the command ends; here Xvfb must be installed.
with_xvfb() { CI=1 "$KOPELIN_ROOT/tests/xserver.sh" "$@"; }
