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
    "ProfileData": {
        "start": i32(0) * 3 + i32(1) + i32(0) * 47 + i32(0) * 48,
        "played": i32(1) + i32(0) + i32(1) + i32(1) * 5 + i32(0) * 43 + i32(3) + i32(2) + i32(1) + i32(0) * 45,
    },
    "HighscoreFile": {
        "default": (name("----------") + i32(0) + i32(0)) * 10,
        "names": name("Ada") + i32(900) + i32(0) + name("Zo\u00eb \u6f22 \U0001f3ae") + i32(800) + i32(0)
        + i32(6) + b"Bob\0xy" + i32(700) + i32(0) + name("n" * 64) + i32(600) + i32(0)
        + (name("p") + i32(5) + i32(0)) * 6,
    },
}



def level_binary(blocks, weights, layers, background, spawn, time):
    out = b"OPAK" + i32(len(blocks))
    out += b"".join(i32(c) + i32(r) + name(n) for c, r, n in blocks)
    out += i32(len(weights)) + b"".join(name(n) + i32(w) for n, w in weights)
    out += i32(len(layers)) + b"".join(name(s) + name(d) + i32(v) for s, d, v in layers)
    return out + name(background) + i32(spawn[0]) + i32(spawn[1]) + i32(time)


SEEDS["LevelReader"] = {
    "editor": b"BLOCK 0 0 ID_LVL_WALL\nBLOCK 18 3 ID_LVL_GOAL_LEFT\nWEIGHT STANDARD 8\nWEIGHT RED 50\n"
    b"PARALLAX PD_OP_C_BK_PARALLAX_L1 up 14\nPARALLAX PD_OP_C_BK_PARALLAX_L2 right 7\n"
    b"BACKGROUND PD_OP_C_BK\nSPAWN 5 1\nTIME 90\nTEXTURE PD_LEVEL_BLOCKS_ANIMATED\n",
    "crlf_odd": b"  BLOCK   4  2   ID_X  EXTRA\r\nblock 1 1 a\r\nTIME 12abc\r\nSPAWN 99999999999 1\r\n"
    b"TEXTURE ../x\r\n\r\nWEIGHT BLUE -3\r\nTIME 0",
    "binary": level_binary([(0, 0, "ID_LVL_WALL"), (19, 14, "ID_LVL_GOAL_VERTICAL")],
                           [("STANDARD", 8), ("FART", 20)], [("PD_P1", "up", 14), ("PD_P2", "left", 3)],
                           "PD_OP_C_BK", (3, 2), 60),
    "binary_bad": level_binary([(20, 0, "a/b")], [("RED", 500)], [("..", "up", 1)], "x\\y", (0, 15), 0)[:-2],
}

for target, seeds in SEEDS.items():
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for file, content in seeds.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(content)
