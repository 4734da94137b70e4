#!/usr/bin/env python3
"""Writes the small seed corpus of the reader fuzz targets into tests/fuzz/corpus/<target>/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack("<i", v)


def name(s):
    b = s.encode()
    return i32(len(b)) + b


def tga(kind, w, h, bits, desc, body):
    return bytes([0, 0, kind]) + bytes(9) + struct.pack("<HHBB", w, h, bits, desc) + body


def texture_pack():
    entries = [("PD_A", 2, 1, 24), ("PD_B", 1, 1, 32)]
    index_size = 8 + sum(4 + len(n) + 20 for n, *_ in entries)
    out, data, offset = b"OPAK" + i32(len(entries)), b"", index_size
    for n, w, h, bits in entries:
        size = w * h * (4 if bits == 32 else 3)
        out += name(n) + i32(w) + i32(h) + i32(bits) + i32(size) + i32(offset)
        data += bytes(range(size))
        offset += size
    return out + data


def sprite_pack():
    sprite = name("ID_RUN") + b"".join(i32(v) for v in (6, 0, 64, 32, 32, 80, 2)) + name("ID_IDLE")
    return b"OPAK" + i32(1) + name("PD_Sheet") + i32(1) + sprite


SEEDS = {
    "TgaReader": {
        "plain24": tga(2, 2, 2, 24, 0x20, bytes(range(12))),
        "plain32_mirrored": tga(2, 3, 1, 32, 0x10, bytes(range(12))),
        "rle24": tga(10, 4, 1, 24, 0, bytes([0x82, 1, 2, 3, 0x00, 4, 5, 6])),
        "rle32": tga(10, 2, 2, 32, 0, bytes([0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x81, 9, 9, 9, 9])),
    },
    "SpriteDefinitionReader": {
        "sheet": b"ANIM ID_RUN 80 6 0 64 32 32 2 ID_IDLE\nID_ICON 10 20 16 16\n",
        "crlf": b"ANIM A 10 2 0 0 8 8 0 B\r\nB  1 2\t3 4 5\r\n\r\nanim x\n",
    },
    "FontGlyphReader": {
        "two": i32(2) + bytes(8) + struct.pack("<Hiiii", 65, 1, 2, 3, 4) + struct.pack("<Hiiii", 300, 5, 6, 7, 8),
    },
    "PackIndex": {
        "textures": texture_pack(),
        "sprites": sprite_pack(),
        "fonts": b"OPAK" + i32(1) + name("PD_Font") + i32(1) + i32(2) + i32(3) + i32(4),
        "audio": b"OPAK" + i32(1) + name("jump") + i32(22050) + i32(0x1101) + i32(2) + i32(32) + b"\x01\x02",
    },
}

for target, seeds in SEEDS.items():
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for file, content in seeds.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(content)
