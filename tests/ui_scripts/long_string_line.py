#!/usr/bin/env python3
"""Writes a script of one line holding a string literal of MB million bytes:
long_string_line.py MB PATH. The line reads x := "aaa...a" and the file ends
with a line break, as a generated table or minified data would."""
import sys


def main():
    millions, path = int(sys.argv[1]), sys.argv[2]
    with open(path, "w") as f:
        f.write('x := "' + "a" * (millions * 1000000) + '"\n')


main()
