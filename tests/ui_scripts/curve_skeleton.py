#!/usr/bin/env python3
"""Writes a DragonBones export of one bone whose one animation moves it by N
frames each eased by a curve over 600 frames (each frame a few bytes that
make hundreds of keys): curve_skeleton.py N PATH/NAME_ske.json writes the
skeleton and, as chain_skeleton.py does, PATH/NAME_tex.json with no
sub-textures and a 1 x 1 picture PATH/NAME_tex.png."""
import sys

sys.dont_write_bytecode = True  # nothing written beside the scripts
from chain_skeleton import write_atlas  # noqa: E402


def main():
    count, skeleton = int(sys.argv[1]), sys.argv[2]
    frames = ",".join(['{"duration":600,"curve":[0,0,1,1]}'] * count)
    with open(skeleton, "w") as f:
        f.write('{"frameRate":24,"armature":[{"name":"curves","bone":[{"name":"b0"}],"animation":[{"name":"walk",'
                '"duration":%d,"bone":[{"name":"b0","translateFrame":[%s]}]}]}]}' % (600 * count, frames))
    write_atlas(skeleton[: -len("_ske.json")])


main()
