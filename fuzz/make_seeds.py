#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into fuzz/corpus/: a few well-formed inputs of each kind
(taken from the test fixtures or built by the protocol's rules) and a few broken ones. Run it
again after changing it; inputs found by fuzzing are added to the corpus folders by hand."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def fixture(*path):
    with open(os.path.join(ROOT, "tests", "fixtures", *path), "rb") as f:
        return f.read()


# ---------------------------------------------------------------------------------------------
# Mapping files: the test fixtures, and a map with values outside every range.
for name in ["logic.ordo", "reaper.ordo", "no-mode.ordo", "foreign-root.ordo", "not-xml.ordo", "empty.ordo"]:
    write("mapping_file", name, fixture("model", name))
write("mapping_file", "out-of-range.ordo", """<?xml version="1.0" encoding="UTF-8"?>
<map mode=" Bitwig " name="x"><controls>
<control id="1" kind="piano" type="pitch" chan="99" value="-5" octave="300" curve="-1" transposition="2147483647"/>
<control id="2" kind="pedal-and-wheel" type="program" chan="-2147483648" value="9999999999" sustain="1"/>
<control id="6" kind="jog-wheel" type="nothing" chan="0" value="128"/>
<control id="6" kind="jog-wheel" type="cc" chan="16" value="1"/>
</controls></map>""")

# ---------------------------------------------------------------------------------------------
# Settings files, in the three forms the property file reads: compressed binary, binary, XML.
modes = ('<modes current="Logic" pid="143">'
         + fixture("model", "logic.ordo").decode().split("?>", 1)[1].replace("\n", "").strip()
         + '<map mode="Pro Tools" name="Pro Tools (HUI)"><controls/></map></modes>')


def properties(pairs):
    body = struct.pack("<i", len(pairs))
    for key, value in pairs:
        body += key.encode() + b"\0" + value.encode() + b"\0"
    return body


write("settings_file", "compressed.conf", b"CPRP" + zlib.compress(properties([("modes", modes)]), 9))
write("settings_file", "binary.conf", b"PROP" + properties([("modes", modes), ("other", "1")]))
write("settings_file", "xml.conf", '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n<VALUE name="modes">'
      + modes + "</VALUE>\n</PROPERTIES>\n")
write("settings_file", "no-modes.conf", b"PROP" + properties([("colour", "red")]))
write("settings_file", "modes-not-xml.conf", b"PROP" + properties([("modes", "<modes")]))
write("settings_file", "count-too-large.conf", b"PROP" + struct.pack("<i", 0x7FFFFFFF) + b"modes\0<modes/>\0")

# ---------------------------------------------------------------------------------------------
# Catalogue documents: a selector byte (0 is product 141, 1 is 143, >= 200 a 16-bit code), then the
# server's bytes.
mixed = fixture("catalogue", "mixed-products.xml")
write("catalogue_document", "mixed-141.xml", b"\x00" + mixed)
write("catalogue_document", "mixed-143.xml", b"\x01" + mixed)
write("catalogue_document", "truncated.xml", b"\x00" + fixture("catalogue", "truncated.xml"))
write("catalogue_document", "not-xml.txt", b"\x00" + fixture("catalogue", "not-xml.txt"))
write("catalogue_document", "no-fw-utf16.xml", b"\x01" + "\ufeff<list><e pid='143' name='n' version='1'/>"
      "<e pid='143' fw=' ' sha256=''/></list>".encode("utf-16-le"))
write("catalogue_document", "code-4242.xml", b"\xc8\x10\x92<c><f pid='4242' fw='fw/x.bin' sha256='AB'/></c>")

# ---------------------------------------------------------------------------------------------
# Bootloader replies: an image size byte (512 + 8 x value), then what the keyboard sends back.
acks = bytes([0x9F, 0x7F, 0x00, 0x9F, 0x00, 0x00]) + bytes([0x9F, 0x01, 0x00]) * 2 + bytes([0x9F, 0x02, 0x00])
write("bootloader_replies", "all-acknowledged", b"\x40" + acks)
write("bootloader_replies", "running-status", b"\x00" + bytes([0x9F, 0x7F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00]))
write("bootloader_replies", "refused-reset", b"\x00" + acks[:-3] + bytes([0x9F, 0x02, 0x7F]))
write("bootloader_replies", "noise", b"\x10" + bytes([0xF0, 0x1D, 0x03, 0xF7, 0xF8, 0x9E, 0x01, 0x00, 0x8F, 0x02,
                                                      0x00, 0x9F, 0xF8, 0x7F, 0x05, 0x9F, 0x03, 0x00]))

# ---------------------------------------------------------------------------------------------
# Simulator: a set-up byte (device, start in the bootloader with 0x08, faults), a fault block byte,
# then what the program sends to the keyboard.
LEAD_IN = bytes([0x8F, 0x7F, 0x7F])


def nibbles(data):
    return b"".join(bytes([0x9F, b >> 4, b & 0x0F]) for b in data)


def frame(command, parameter):
    body = bytes([0x55] * 10 + [0x1D, 0x03, 0x00, 0x49, command, parameter])
    return body + bytes([sum(body) & 0xFF])


def block(index, image):
    header = bytes([0x55] * 10 + [0x1D, 0x03, 0x00, 0x49, 0x01, index, 0x00])
    chunk = image[index * 512:(index + 1) * 512]
    chunk += bytes([0xFF] * (512 - len(chunk)))
    body = header + chunk
    return body + bytes([sum(body) & 0xFF])


image = bytes((i * 31 + 7) % 256 for i in range(700))
session = LEAD_IN + nibbles(frame(0x7F, 0)) + LEAD_IN + nibbles(frame(0x00, 0x70))
for i in range(2):
    session += nibbles(block(i, image))
session += LEAD_IN + nibbles(frame(0x02, 0))
write("simulator_decoders", "bootloader-session", bytes([0x0A, 0x00]) + session)
write("simulator_decoders", "bootloader-refused-block", bytes([0x0A, 0x41]) + session)

mapping = (LEAD_IN + bytes([0xF0, 0x1D, 0x03, 0x01, 0x0F, 0x00, 0x03, 0x7F, 0xF7]) + LEAD_IN
           + nibbles(bytes(range(37))) + LEAD_IN + bytes([0x9E, 0x7F, 0x7F]))
write("simulator_decoders", "mapping-transmission", bytes([0x02, 0x00]) + mapping)
write("simulator_decoders", "mapping-then-upgrade-request",
      bytes([0x02, 0x00]) + mapping + bytes([0xF0, 0x1D, 0x03, 0x01, 0x0F, 0x00, 0x7F, 0x7F, 0xF7])
      + LEAD_IN + nibbles(frame(0x7F, 0)))
write("simulator_decoders", "broken-mapping", bytes([0x02, 0x00]) + mapping[:40] + LEAD_IN + mapping[60:])

# ---------------------------------------------------------------------------------------------
# Command lines: words separated by NUL bytes.
for i, words in enumerate([
        ["send", "map.ordo", "--port", "Tastrobox 5 Vint", "--product", "143"],
        ["upgrade", "image.bin", "--port", "Orlo firmware upgrade", "--product", "-2147483648"],
        ["download", "141", "--entry", "0007", "--out", "x.bin"],
        ["catalogue", "99999999999"],
        ["settings"],
        ["ports", "--port"],
        ["send", "--port", "--port", "x"],
        ["monitor", "--port", "Tastrobox 5 Vint:out", "--seconds", "-5"],
]):
    write("cli_arguments", "line-%d" % i, "\0".join(words))
