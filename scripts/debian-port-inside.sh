#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/debian-port.sh's run inside the root, as root, on the committed
# state, which /root/kopelin.bundle holds. See there.
# Usage: debian-port-inside.sh ARCH TRIPLET PROCESSOR QEMU RUNS
set -euo pipefail
arch=$1 triplet=$2 processor=$3 qemu=$4 runs=$5
said() { echo "debian-port $arch: $*"; }
git -c advice.detachedHead=false clone -q /root/kopelin.bundle /root/kopelin
cd /root/kopelin
start=$SECONDS
echo "A fresh clone at $(git log -1 --format=%h), cross-built for $arch with $triplet-g++"
cmake -S . -B build -DKOPELIN_TESTS=ON -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$processor" \
    -DCMAKE_CXX_COMPILER="$triplet-g++" -DPKG_CONFIG_EXECUTABLE="/usr/bin/$triplet-pkg-config" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/$qemu" >configure.log 2>&1 ||
    { tail -n 30 configure.log; exit 1; }
cmake --build build -j"$(nproc)" >build.log 2>&1 || { tail -n 30 build.log; exit 1; }
echo "the program: $(file -b build/kopelin | cut -d, -f1-2)"
if [ "$runs" -eq 0 ]; then
    # The build machine's program, and the scenes' driver that drives both.
    cmake -S . -B native -DKOPELIN_TESTS=ON >native-configure.log 2>&1 || { tail -n 30 native-configure.log; exit 1; }
    cmake --build native -j"$(nproc)" --target kopelin scenes >native-build.log 2>&1 ||
        { tail -n 30 native-build.log; exit 1; }
    echo "beside it: $(file -b native/kopelin | cut -d, -f1-2)"
fi
said "built in $((SECONDS - start)) s"
# Emulated, everything is slower: every wait for the program is ten times as long.
export KOPELIN_PATIENCE=10

if [ "$runs" -gt 0 ]; then
    passed=0
    for run in $(seq "$runs"); do
        start=$SECONDS
        if (cd build && ctest -R '^e2e_test$' --output-on-failure >"../stories-$run.log" 2>&1); then
            passed=$((passed + 1))
            said "stories, run $run of $runs: passed in $((SECONDS - start)) s"
        else
            said "stories, run $run of $runs: FAILED in $((SECONDS - start)) s"
            grep -E 'Failure|gave up|choosing|FAILED|Expected|Actual|Value of|^  ' "stories-$run.log" | head -n 40
        fi
    done
    said "the stories passed $passed of $runs runs"
    [ "$passed" -eq "$runs" ]
    exit
fi

status=0
# ---- the pixels: the same scenes drawn by both programs, each on an X server of its own
start=$SECONDS
mkdir -p pictures/"$arch" pictures/native
# Each on an X server of its own, at the same time.
KOPELIN_BINARY=$PWD/build/kopelin KOPELIN_LAUNCHER=$PWD/build/tests/emulator-launcher.txt \
    tests/xserver.sh native/tests/scenes pictures/"$arch" >pictures/"$arch".log 2>&1 &
emulated=$!
drawn=0
KOPELIN_BINARY=$PWD/native/kopelin KOPELIN_PATIENCE=1 tests/xserver.sh native/tests/scenes pictures/native || drawn=1
wait $emulated || { drawn=1; cat pictures/"$arch".log; }
if [ $drawn -eq 0 ]; then
    echo "$arch's pictures against the build machine's, scene by scene:"
    native/tests/scenes --compare pictures/native pictures/"$arch" || status=1
else
    echo "the scenes were not all drawn"
    status=1
fi
if [ $status -eq 0 ]; then
    said "the pictures are the same, in $((SECONDS - start)) s"
else
    said "the pictures DIFFER, in $((SECONDS - start)) s"
fi

# ---- the fast tests and the stories
start=$SECONDS
(cd build && ctest -L fast --output-on-failure) || status=1
said "the fast tests ended in $((SECONDS - start)) s"
start=$SECONDS
(cd build && ctest -R '^e2e_test$' --output-on-failure) || status=1
said "the stories ended in $((SECONDS - start)) s"
exit $status
