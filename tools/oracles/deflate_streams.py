#!/usr/bin/env python3
"""Writes zlib's compressed forms of one file, one stream per setting.

Usage: deflate_streams.py INPUT OUT_FOLDER

For every setting NAME below, OUT_FOLDER/NAME.z is the zlib-wrapped stream and
OUT_FOLDER/NAME.raw the raw DEFLATE stream of the same settings. The decoder
tests and benchmarks decode them and compare with INPUT.
"""
import os
import sys
import zlib

SETTINGS = [(f"level{n}", n, zlib.Z_DEFAULT_STRATEGY) for n in range(10)] + [
    ("fixed", 6, zlib.Z_FIXED),
    ("rle", 6, zlib.Z_RLE),
    ("huffman", 6, zlib.Z_HUFFMAN_ONLY),
    ("filtered", 6, zlib.Z_FILTERED),
]


def main():
    data = open(sys.argv[1], "rb").read()
    out = sys.argv[2]
    for name, level, strategy in SETTINGS:
        for suffix, wbits in ((".z", 15), (".raw", -15)):
            c = zlib.compressobj(level, zlib.DEFLATED, wbits, 9, strategy)
            stream = c.compress(data) + c.flush()
            with open(os.path.join(out, name + suffix), "wb") as f:
                f.write(stream)


if __name__ == "__main__":
    main()
