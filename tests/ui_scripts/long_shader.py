#!/usr/bin/env python3
"""Writes a project shader of about MB megabytes: long_shader.py MB PATH.
Its Params block has one member, a (label Amount); comment lines make up the
rest, so it compiles like a short one."""
import sys


def main():
    megabytes, path = int(sys.argv[1]), sys.argv[2]
    head = (
        "#version 450\n"
        "layout(location = 0) in vec4 v_color;\n"
        "layout(location = 1) in vec2 v_uv;\n"
        "layout(location = 0) out vec4 o_color;\n"
        "layout(set = 2, binding = 0) uniform sampler2D u_texture;\n"
        "layout(set = 3, binding = 0) uniform Params {\n"
        "\tfloat a; // default=1 label=Amount\n"
        "};\n"
        "void main() { o_color = texture(u_texture, v_uv) * v_color * a; }\n"
    )
    line = "// " + "x" * 1021 + "\n"
    with open(path, "w") as f:
        f.write(head)
        for _ in range(megabytes * 1024):
            f.write(line)


main()
