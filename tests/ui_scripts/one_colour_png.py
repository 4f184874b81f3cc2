#!/usr/bin/env python3
"""Writes a one-colour RGBA PNG of any size: one_colour_png.py WIDTH HEIGHT PATH.
The rows are compressed one at a time, so a large picture costs little memory."""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    row = b"\x00" + bytes([0x33, 0x66, 0xCC, 0xFF]) * width
    z = zlib.compressobj(6)
    idat = bytearray()
    for _ in range(height):
        idat += z.compress(row)
    idat += z.flush()
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", bytes(idat)))
        f.write(chunk(b"IEND", b""))


main()
