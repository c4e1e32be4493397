# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing, and only those.
# Sourced by the other scripts.

BUILD_PACKAGES="cmake g++ make pkg-config gzip dpkg-dev file freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri"
TEST_PACKAGES="libgtest-dev libpng-dev xvfb xauth libx11-dev libxtst-dev valgrind desktop-file-utils groff-base"
# The package's judges; the tools that hardening-check comes with are many, and
# none of their recommendations is needed.
CHECK_PACKAGES="lintian appstream mandoc devscripts"

# How long to wait for another apt or dpkg to let go of its lock, in seconds.
APT_LOCK_WAIT=${APT_LOCK_WAIT:-600}

# Runs apt-get, waiting for the lock while another process holds it.
apt_get() {
    local sudo="" deadline=$((SECONDS + APT_LOCK_WAIT)) log status
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    log=$(mktemp)
    while :; do
        status=0
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@" >"$log" 2>&1 || status=$?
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

# need_packages [--no-install-recommends] PACKAGE...
need_packages() {
    local missing=() p options=()
    if [ "${1:-}" = --no-install-recommends ]; then
        options+=("$1")
        shift
    fi
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq "${options[@]}" "${missing[@]}"
}

# Runs a command under a private Xvfb with a 24-bit screen larger than the window.
with_xvfb() {
    local fifo dir display status
    dir=$(mktemp -d)
    fifo="$dir/display"
    mkfifo "$fifo"
    # -noreset: between two tests no client may be connected, and a server
    # that resets then refuses the next connection for a moment.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >"$dir/xvfb.log" 2>&1 &
    local xvfb=$!
    read -r -t 20 display <"$fifo" || { echo "Xvfb did not start:"; cat "$dir/xvfb.log"; return 1; }
    status=0
    DISPLAY=":$display" "$@" || status=$?
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
    return $status
}
