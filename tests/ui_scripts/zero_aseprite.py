#!/usr/bin/env python3
"""Writes an Aseprite file of one layer and one frame holding one SIDE x SIDE
cel of transparent zeros: zero_aseprite.py SIDE PATH. The cel is compressed
a block at a time, so a 16384-square one is about 1 MB on disk and 1 GiB
decoded."""
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack("<IH", 6 + len(data), kind) + data


def main():
    side, path = int(sys.argv[1]), sys.argv[2]
    z = zlib.compressobj(9)
    rows = 256
    block = b"\0" * (side * 4 * rows)
    packed = bytearray()
    for _ in range(side // rows):
        packed += z.compress(block)
    packed += z.compress(b"\0" * (side * 4 * (side % rows)))
    packed += z.flush()
    layer = chunk(0x2004, struct.pack("<HHHHHHB3sH", 1, 0, 0, 0, 0, 0, 255, b"\0" * 3, 1) + b"L")
    cel = chunk(0x2005, struct.pack("<HhhBHh5sHH", 0, 0, 0, 255, 2, 0, b"\0" * 5, side, side) + bytes(packed))
    body = layer + cel
    frame = struct.pack("<IHHH2sI", 16 + len(body), 0xF1FA, 2, 100, b"\0\0", 2) + body
    header = struct.pack("<IHHHHHIHIIB3sHBBhhHH84s", 128 + len(frame), 0xA5E0, 1, side, side, 32, 1, 100, 0, 0, 0,
                         b"\0" * 3, 0, 1, 1, 0, 0, 16, 16, b"\0" * 84)
    with open(path, "wb") as f:
        f.write(header + frame)


main()
