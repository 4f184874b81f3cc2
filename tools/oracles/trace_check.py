#!/usr/bin/env python3
"""How traced convex pieces sit on the picture they were traced from.

Reads JSON from standard input: a list of cases, each {"mask": ["0110...",
...] (one string per pixel row, "1" for an opaque pixel), "detail": d,
"pieces": [[[x, y], ...], ...] (pixel coordinates, y down), "potrace": the
path of potrace's GeoJSON outline of the same mask, or null}. Prints one
line per case, seven numbers that shapely computes:

  filled    the area of the opaque pixels with their holes filled
  outside   the area of the pieces' union outside the filled pixels grown
            by the detail (what the simplification may cut across)
  beyond    the area of the union outside the filled pixels themselves
  missing   the area of the filled pixels the union leaves out
  perimeter the length of the filled pixels' outline
  overlap   the area the pieces share with one another
  potrace   the area of potrace's outline with its holes filled (-1 without)
"""
import json
import sys

from shapely.geometry import Polygon, box, shape
from shapely.ops import unary_union


def parts(geom):
    if geom.is_empty:
        return []
    if geom.geom_type == "Polygon":
        return [geom]
    return [g for g in getattr(geom, "geoms", []) if g.geom_type == "Polygon"]


def filled(geom):
    return unary_union([Polygon(p.exterior) for p in parts(geom)] or [Polygon()])


def mask_shape(rows):
    boxes = []
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            if row[x] == "1":
                start = x
                while x < len(row) and row[x] == "1":
                    x += 1
                boxes.append(box(start, y, x, y + 1))
            else:
                x += 1
    return unary_union(boxes) if boxes else Polygon()


def potrace_area(path):
    if not path:
        return -1.0
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    shapes = [shape(feature["geometry"]).buffer(0) for feature in data.get("features", [])]
    return filled(unary_union(shapes)).area if shapes else 0.0


def main():
    for case in json.load(sys.stdin):
        mask = filled(mask_shape(case["mask"]))
        pieces = [Polygon(p) for p in case["pieces"]]
        union = unary_union(pieces) if pieces else Polygon()
        grown = mask.buffer(case["detail"] + 0.01, join_style=2)
        overlap = sum(p.area for p in pieces) - union.area
        print(
            f"{mask.area:.4f} {union.difference(grown).area:.4f} {union.difference(mask).area:.4f} "
            f"{mask.difference(union).area:.4f} {mask.length:.4f} {overlap:.4f} "
            f"{potrace_area(case.get('potrace')):.4f}"
        )


if __name__ == "__main__":
    main()
