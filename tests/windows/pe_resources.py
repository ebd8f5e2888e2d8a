#!/usr/bin/env python3
"""Prints what a Windows program file carries among its resources: its icons (the sizes of the
first icon group) and its version resource (the fixed file version and the strings).
Usage: pe_resources.py <program.exe>"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def main():
    data = open(sys.argv[1], "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    sections = []
    for i in range(sections_count):
        header = optional + optional_size + 40 * i
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
        sections.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address outside the file")

    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield ident, target

    def first_leaf(target):
        while target & 0x80000000:
            target = next(entries(target & 0x7FFFFFFF))[1]
        rva, size = struct.unpack_from("<II", data, base + target)
        return data[offset(rva):offset(rva) + size]

    found = {ident: target for ident, target in entries(0)}
    if RT_GROUP_ICON in found:
        group = first_leaf(found[RT_GROUP_ICON])
        count = struct.unpack_from("<H", group, 4)[0]
        sizes = [group[6 + 14 * i] or 256 for i in range(count)]
        print("icon " + " ".join(str(s) for s in sorted(sizes)))
    if RT_VERSION in found:
        version = first_leaf(found[RT_VERSION])
        fixed = version.find(struct.pack("<I", 0xFEEF04BD))
        ms, ls = struct.unpack_from("<II", version, fixed + 8)
        print(f"file version {ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
        text = version.decode("utf-16-le", errors="replace")
        for key in ("CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion",
                    "OriginalFilename"):
            at = text.find(key + "\0")
            if at >= 0:
                value = text[at + len(key) + 1:].lstrip("\0").split("\0")[0]
                print(f"{key} {value}")


if __name__ == "__main__":
    main()
