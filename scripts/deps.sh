# Installs the Debian packages that are missing, and only those.
# Sourced by the other scripts.

BUILD_PACKAGES="cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri"
TEST_PACKAGES="libgtest-dev xvfb xauth libx11-dev libxtst-dev valgrind desktop-file-utils groff-base file"

need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing ${missing[*]}"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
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
