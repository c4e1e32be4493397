#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Kopelin's Windows Installer package from data/kopelin.wxs with wixl:
#   scripts/msi.sh VERSION STAGE ICON DATE VENDOR SUMMARY HOMEPAGE OUTPUT
# STAGE holds kopelin.exe, LICENSE and README.txt; ICON is kopelin.ico; DATE
# (YYYY-MM-DD) is the release's, VENDOR, SUMMARY and HOMEPAGE its publisher,
# what it is and where it lives, as debian/ says them (scripts/windows.sh
# takes them from the build). wixl stamps every package with a random
# package code and the time of the build: here the product code comes from
# the version, the package code from the version and the files, and the
# time is the release's midnight (UTC), so that one source gives one package.
set -euo pipefail
[ $# -eq 8 ] || { echo "usage: scripts/msi.sh VERSION STAGE ICON DATE VENDOR SUMMARY HOMEPAGE OUTPUT" >&2; exit 2; }
version=$1 stage=$2 icon=$3 date=$4 vendor=$5 summary=$6 homepage=$7 output=$8
# Without its date the package would be stamped with today's, and differ from day to day.
[[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && date -d "$date" >/dev/null 2>&1 ||
    { echo "msi.sh: \"$date\" is not a release date (YYYY-MM-DD)" >&2; exit 2; }
wxs=$(cd "$(dirname "$0")/.." && pwd)/data/kopelin.wxs

# A name-based code in the form of a GUID.
code() {
    local h
    h=$(printf '%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F)
    echo "${h:0:8}-${h:8:4}-5${h:13:3}-8${h:17:3}-${h:20:12}"
}
product=$(code "Kopelin product $version")
package=$(code "Kopelin package $version $(cat "$stage/kopelin.exe" "$stage/LICENSE" "$stage/README.txt" "$icon" "$wxs" |
    sha256sum)")

# wixl takes its sources relative to the folder it runs in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$stage/kopelin.exe" "$stage/LICENSE" "$stage/README.txt" "$icon" "$work/"
touch -d "$date 00:00:00 UTC" "$work"/*
# faketime's plain timestamp only sets the clock, which then runs on: a build
# slower than a second (a loaded machine) stamped another time. -f stops it.
frozen=(env TZ=UTC faketime -f "$date 00:00:00")
(cd "$work" && "${frozen[@]}" wixl --arch x64 -D Version="$version" -D ProductCode="$product" \
    -D PackageCode="$package" -D Stage=. -D Icon="$(basename "$icon")" -D Vendor="$vendor" -D Summary="$summary" \
    -D Homepage="$homepage" -o kopelin.msi "$wxs")
# wixl takes no package code of its own choosing: msibuild writes it into
# the summary information.
"${frozen[@]}" msibuild "$work/kopelin.msi" -s "Kopelin $version, $summary" "$vendor" \
    "x64;1033" "{$package}"
mv "$work/kopelin.msi" "$output"
