#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/debian-port.sh's run inside the root, as root: the project is at
# /src, read-only. See there.
# Usage: debian-port-inside.sh ARCH TRIPLET PROCESSOR QEMU
set -euo pipefail
arch=$1 triplet=$2 processor=$3 qemu=$4
git config --global --add safe.directory '*'
git clone -q /src /root/kopelin
cd /root/kopelin
echo "A fresh clone at $(git log -1 --format=%h), cross-built for $arch with $triplet-g++"
cmake -S . -B build -DKOPELIN_TESTS=ON -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$processor" \
    -DCMAKE_CXX_COMPILER="$triplet-g++" -DPKG_CONFIG_EXECUTABLE="/usr/bin/$triplet-pkg-config" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/$qemu" >configure.log 2>&1 ||
    { tail -n 30 configure.log; exit 1; }
cmake --build build -j"$(nproc)" >build.log 2>&1 || { tail -n 30 build.log; exit 1; }
echo "the program: $(file -b build/kopelin | cut -d, -f1-2)"
# Emulated, everything is slower: every wait for the program is ten times as long.
export KOPELIN_PATIENCE=10
status=0
(cd build && ctest -L fast --output-on-failure) || status=1
(cd build && ctest -R '^e2e_test$' --output-on-failure) || status=1
exit $status
