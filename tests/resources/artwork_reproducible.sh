#!/usr/bin/env bash
# The committed pictures (the editor's artwork and the application icons) are exactly what the
# artwork generator draws today: a change to the drawing code comes with its pictures.
# Usage: artwork_reproducible.sh <ordo-artwork program> <source folder>
set -euo pipefail
generator="$1" source="$2"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/ordo-artwork.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
"$generator" "$tmp/resources" "$tmp/icons"

status=0
for pair in "resources:resources" "icons:packaging/icons"; do
    drawn="$tmp/${pair%%:*}" committed="$source/${pair#*:}"
    for file in "$drawn"/*.png; do
        cmp -s "$file" "$committed/$(basename "$file")" ||
            { echo "FAIL: ${pair#*:}/$(basename "$file") differs from what tools/artwork draws" >&2; status=1; }
    done
    for file in "$committed"/*.png; do
        [ -e "$drawn/$(basename "$file")" ] ||
            { echo "FAIL: ${pair#*:}/$(basename "$file") is not drawn by tools/artwork" >&2; status=1; }
    done
done
[ "$status" = 0 ] && echo "PASS: $(ls "$tmp"/resources "$tmp"/icons | grep -c png) pictures as committed"
exit "$status"
