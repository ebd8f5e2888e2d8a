#!/usr/bin/env bash
# Writes the typeface built into the editor (resources/typeface/): DejaVu Sans, regular and bold,
# cut down to the characters the program can show (Latin, Greek and Cyrillic letters, the common
# punctuation and symbols). Run by hand when that set changes; needs Debian's fonts-dejavu-core
# and python3-fonttools.
#
# Why cut down: for each character it draws the first time, the toolkit reads the typeface's
# kerning against every other character the typeface has. DejaVu Sans has about 6,000; this cut
# has under 900, and the editor's first frame needs a fraction of the time for its text.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source_folder=/usr/share/fonts/truetype/dejavu
out="$root/resources/typeface"
mkdir -p "$out"
characters="U+0020-007E,U+00A0-017F,U+0192,U+0218-021B,U+02C6-02DD,U+0370-03FF,U+0400-045F,U+0490-0491"
characters+=",U+2010-2027,U+2030-203A,U+2044,U+20AC,U+2116,U+2122,U+2190-2195,U+2212,U+221E,U+2248"
characters+=",U+2260-2265,U+25A0-25CF,U+2713-2714,U+FFFD"
for face in DejaVuSans DejaVuSans-Bold; do
    /usr/bin/python3 -m fontTools.subset "$source_folder/$face.ttf" --unicodes="$characters" \
        --layout-features='kern' --legacy-kern --drop-tables+=MATH --name-IDs='*' --name-languages='*' --notdef-outline \
        --no-hinting --output-file="$out/$face.ttf"
done
# The licence travels with the typeface.
sed -n '/^Files: \*$/,/^Files: /p' /usr/share/doc/fonts-dejavu-core/copyright | head -n -1 >"$out/LICENSE"
ls -l "$out"
