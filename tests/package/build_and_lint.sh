#!/usr/bin/env bash
# Builds the Debian package as scripts/package does and checks it without installing it: its name,
# version and architecture, dependencies computed from the programs, the files it lays out, and
# no lintian error (lintian's warnings are printed for the reader).
# Usage: build_and_lint.sh <source folder> <application id>
set -euo pipefail
source="$1" id="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$source/scripts/package" | tail -n 1)
[ -f "$deb" ] || fail "scripts/package did not end with the package's path (got \"$deb\")"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "vint-ordo_1.18_$arch.deb" ] || fail "package file named $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "vint-ordo" ] || fail "package name $(field Package)"
[ "$(field Version)" = "1.18" ] || fail "version $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture)"
depends=$(field Depends)
# Computed from the programs: the C library and the X and sound libraries the toolkit links.
for library in libc6 libx11-6 libasound2 libfreetype6; do
    echo "$depends" | grep -q "\b$library\b" || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected=(
    ./usr/bin/vint-ordo ./usr/bin/vint-ordo-cli
    "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml"
    ./usr/share/man/man1/vint-ordo.1.gz ./usr/share/man/man1/vint-ordo-cli.1.gz
    ./usr/share/doc/vint-ordo/copyright ./usr/share/doc/vint-ordo/changelog.gz
    "./usr/share/icons/hicolor/16x16/apps/$id.png" "./usr/share/icons/hicolor/48x48/apps/$id.png"
    "./usr/share/icons/hicolor/256x256/apps/$id.png"
)
for path in "${expected[@]}"; do
    echo "$contents" | grep -qxF "$path" || fail "the package lacks $path"
done

# Errors fail the check; warnings and the rest are listed.
lintian --fail-on error --info "$deb" || fail "lintian reports errors"
echo "PASS: $deb"
