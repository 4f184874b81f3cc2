#!/usr/bin/env python3
"""Writes a DragonBones export whose bones nest N deep:
chain_skeleton.py N PATH/NAME_ske.json writes the skeleton (bone i the child
of bone i - 1), PATH/NAME_tex.json with no sub-textures and a 1 x 1 picture
PATH/NAME_tex.png."""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_atlas(base):
    """BASE_tex.json with no sub-textures and the 1 x 1 picture BASE_tex.png."""
    with open(base + "_tex.json", "w") as f:
        f.write('{"SubTexture":[]}')
    with open(base + "_tex.png", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(b"\x00\xff\xff\xff\xff")))
        f.write(chunk(b"IEND", b""))


def main():
    count, skeleton = int(sys.argv[1]), sys.argv[2]
    bones = ['{"name":"b0"}'] + ['{"name":"b%d","parent":"b%d"}' % (i, i - 1) for i in range(1, count)]
    with open(skeleton, "w") as f:
        f.write('{"armature":[{"name":"chain","bone":[' + ",".join(bones) + "]}]}")
    write_atlas(skeleton[: -len("_ske.json")])


if __name__ == "__main__":
    main()
