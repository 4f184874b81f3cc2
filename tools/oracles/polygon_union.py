#!/usr/bin/env python3
"""How far convex pieces are from the outline they were cut from.

Reads JSON from standard input: a list of cases, each {"outline": [[x, y],
...], "pieces": [[[x, y], ...], ...]}. Prints one line per case: the area of
the symmetric difference between the outline and the union of its pieces,
and the area of the pieces' pairwise overlaps (shapely computes both).
"""
import json
import sys

from shapely.geometry import Polygon
from shapely.ops import unary_union


def main():
    for case in json.load(sys.stdin):
        outline = Polygon(case["outline"])
        pieces = [Polygon(p) for p in case["pieces"]]
        union = unary_union(pieces) if pieces else Polygon()
        overlap = sum(p.area for p in pieces) - union.area
        print(f"{outline.symmetric_difference(union).area:.6f} {overlap:.6f}")


if __name__ == "__main__":
    main()
