#!/usr/bin/env bash
# The files the install lays out beside the programs, as the build made them: the desktop entry
# and the metainfo pass their validators, the manual pages read without warnings, and there is an
# icon of the right size for every size the desktop looks up.
# Usage: check_packaging_files.sh <build folder> <source folder> <application id> <icon sizes...>
set -euo pipefail
build="$1" source="$2" id="$3"
shift 3
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop="$build/packaging/$id.desktop"
metainfo="$build/packaging/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx "Categories=AudioVideo;Audio;Midi;" "$desktop" || fail "the desktop entry's categories"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

# The variables the README's table lists; each manual page explains every one of them.
variables=$(grep -oE '^\| `ORDO_[A-Z_]+`' "$source/README.md" | grep -oE 'ORDO_[A-Z_]+' | sort -u)
[ -n "$variables" ] || fail "README.md lists no ORDO_ variables"
for page in vint-ordo.1 vint-ordo-cli.1; do
    # groff's warnings (-ww) on standard error are the mistakes a reader would see.
    warnings=$(groff -man -ww -z "$build/packaging/$page" 2>&1 || true)
    [ -z "$warnings" ] || fail "$page: $warnings"
    for variable in $variables; do
        grep -qx ".B $variable" "$build/packaging/$page" || fail "$page does not explain $variable"
    done
    for model in "141 3" "142 4" "143 5" "144 6" "145 8"; do
        read -r code digit <<<"$model"
        grep -A1 -x ".B $code" "$build/packaging/$page" | grep -q "^Tastrobox ${digit}Vint" ||
            fail "$page does not name product code $code"
    done
done

for size in "$@"; do
    icon="$source/packaging/icons/${size}x${size}.png"
    [ -f "$icon" ] || fail "no icon $icon"
    actual=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8]==b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon")
    [ "$actual" = "${size}x${size}" ] || fail "$icon is $actual"
done
echo "PASS"
