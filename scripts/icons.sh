#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon, data/kopelin.svg, as the PNGs in data/icons/ that the
# build turns into the window's icons (16, 32 and 48 pixels on X11; those
# and 256 in kopelin.exe). Run it after changing the SVG, and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages librsvg2-bin
for size in 16 32 48 256; do
    rsvg-convert -w $size -h $size data/kopelin.svg -o data/icons/kopelin-$size.png
done
echo "rendered data/icons/kopelin-{16,32,48,256}.png"
