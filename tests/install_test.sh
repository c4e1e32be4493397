#!/usr/bin/env bash
# The installed files: exactly the program, its desktop entry, icons and man page,
# each of them well-formed.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1 build=$2
failed=0
fail() { echo "FAILED: $*"; failed=1; }

desktop-file-validate "$src/data/kopelin.desktop" || fail "desktop-file-validate rejects the desktop entry"

warnings=$(groff -ww -man -z "$src/data/kopelin.1" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the man page: $warnings"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" >/dev/null || fail "cmake --install failed"
expected="bin/kopelin
share/applications/kopelin.desktop
share/icons/hicolor/48x48/apps/kopelin.png
share/icons/hicolor/scalable/apps/kopelin.svg
share/man/man1/kopelin.1"
found=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || fail "the staging install holds:
$found
expected:
$expected"
[ -x "$stage/bin/kopelin" ] || fail "bin/kopelin is not executable"
case "$(file -b "$stage/share/icons/hicolor/48x48/apps/kopelin.png")" in
    "PNG image data, 48 x 48,"*) ;;
    *) fail "the PNG icon is not a 48 x 48 PNG" ;;
esac

[ $failed -eq 0 ] && echo "all install checks passed"
exit $failed
