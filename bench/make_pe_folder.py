#!/usr/bin/env python3
"""Writes a folder of DLL-like Windows PE files, each with a version resource.

Usage: make_pe_folder.py FOLDER [COUNT]

The files alternate between PE32 and PE32+, carry a code section of 16 KiB to
about 500 KiB of real bytes before their resources (so a reader that reads
whole files pays for it) and a version resource with a fixed part and a string
block 040904E4 whose ProductVersion is "1.0.<n>". Written independently of the
tests' C++ builder, from the published PE and VS_VERSIONINFO layouts.
"""
import os
import struct
import sys


def align(n, a):
    return (n + a - 1) // a * a


def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def node(key, value=b"", value_length=0, type_=1, children=()):
    b = bytearray(6) + utf16z(key)
    b += bytes(align(len(b), 4) - len(b))
    b += value
    for child in children:
        b += bytes(align(len(b), 4) - len(b))
        b += child
    struct.pack_into("<HHH", b, 0, len(b), value_length, type_)
    return bytes(b)


def version_resource(n):
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x10000, 0x00010000, n, 0x00010000, n,
                        0x3F, 0, 0x40004, 2, 0, 0, 0)
    strings = [node(k, utf16z(v), len(v) + 1) for k, v in (
        ("CompanyName", "Bench"), ("FileDescription", "Library %d" % n),
        ("FileVersion", "1.0.%d" % n), ("ProductName", "Bench"),
        ("ProductVersion", "1.0.%d" % n))]
    table = node("040904E4", children=strings)
    var = node("VarFileInfo", children=[node("Translation", struct.pack("<HH", 0x409, 1252), 4, 0)])
    return node("VS_VERSION_INFO", fixed, len(fixed), 0, [node("StringFileInfo", children=[table]), var])


def pe_file(n, plus, code_size):
    file_align, section_align = 0x200, 0x1000
    code_raw = align(code_size, file_align)
    code_va = section_align
    rsrc_va = code_va + align(code_size, section_align)
    version = version_resource(n)
    # Resource directory: type 16 -> ID 1 -> language 0x409 -> data entry -> data.
    rsrc = bytearray()
    rsrc += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 16, 0x80000000 | 24)
    rsrc += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 1, 0x80000000 | 48)
    rsrc += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 0x409, 72)
    rsrc += struct.pack("<IIII", rsrc_va + 88, len(version), 0, 0)
    rsrc += version
    rsrc_size = len(rsrc)
    rsrc += bytes(align(len(rsrc), file_align) - len(rsrc))

    optional_size = 240 if plus else 224
    dirs_at = 112 if plus else 96
    opt = bytearray(optional_size)
    struct.pack_into("<H", opt, 0, 0x20B if plus else 0x10B)
    struct.pack_into("<II", opt, 32, section_align, file_align)
    struct.pack_into("<II", opt, 56, rsrc_va + align(rsrc_size, section_align), file_align)
    struct.pack_into("<I", opt, dirs_at - 4, 16)
    struct.pack_into("<II", opt, dirs_at + 16, rsrc_va, rsrc_size)

    head = bytearray(0x80)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, 0x80)
    head += b"PE\0\0" + struct.pack("<HHIIIHH", 0x8664 if plus else 0x14C, 2, 0, 0, 0, optional_size, 0x2102)
    head += opt
    head += struct.pack("<8sIIIIIIHHI", b".text", code_size, code_va, code_raw, file_align, 0, 0, 0, 0, 0x60000020)
    head += struct.pack("<8sIIIIIIHHI", b".rsrc", rsrc_size, rsrc_va, len(rsrc), file_align + code_raw,
                        0, 0, 0, 0, 0x40000040)
    head += bytes(file_align - len(head))
    code = (bytes(range(256)) * (code_raw // 256 + 1))[:code_raw]
    return bytes(head) + code + bytes(rsrc)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 1000
    os.makedirs(folder, exist_ok=True)
    total = 0
    for n in range(count):
        code_size = 16 * 1024 + (n * 7919) % (480 * 1024)
        data = pe_file(n, n % 2 == 1, code_size)
        with open(os.path.join(folder, "lib%04d.dll" % n), "wb") as f:
            f.write(data)
        total += len(data)
    print("%d files, %.1f MiB, in %s" % (count, total / 1048576, folder))


if __name__ == "__main__":
    main()
