#!/usr/bin/env python3
"""Writes a DragonBones export of one bone whose one animation moves it by N
frames each eased by a curve over 600 frames (each frame a few bytes that
make hundreds of keys): curve_skeleton.py N PATH/NAME_ske.json writes the
skeleton, PATH/NAME_tex.json with no sub-textures and a 1 x 1 picture
PATH/NAME_tex.png."""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    count, skeleton = int(sys.argv[1]), sys.argv[2]
    base = skeleton[: -len("_ske.json")]
    frames = ",".join(['{"duration":600,"curve":[0,0,1,1]}'] * count)
    with open(skeleton, "w") as f:
        f.write('{"frameRate":24,"armature":[{"name":"curves","bone":[{"name":"b0"}],"animation":[{"name":"walk",'
                '"duration":%d,"bone":[{"name":"b0","translateFrame":[%s]}]}]}]}' % (600 * count, frames))
    with open(base + "_tex.json", "w") as f:
        f.write('{"SubTexture":[]}')
    with open(base + "_tex.png", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(b"\x00\xff\xff\xff\xff")))
        f.write(chunk(b"IEND", b""))


main()
