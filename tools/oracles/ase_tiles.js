#!/usr/bin/env node
// Prints ase-parser's reading of the tile data of Aseprite files as JSON:
// each tileset's count and tile size, and each tilemap cel's frame, layer,
// position, size in tiles and tile words (index in the low 29 bits, then
// diagonal, flip Y and flip X from the top bit down), one object per file.
//
//   ase_tiles.js FILE...
//
// The parser is looked up through NODE_PATH (scripts/setup-deps installs it
// under third_party/ase-parser/node_modules).
'use strict';
const fs = require('fs');
const Aseprite = require('ase-parser');

function words(cel) {
  const m = cel.tilemapMetadata;
  const data = cel.rawCelData;
  const bytes = m.bitsPerTile / 8;
  const out = [];
  for (let at = 0; at + bytes <= data.length; at += bytes) {
    let w = bytes === 4 ? data.readUInt32LE(at) : bytes === 2 ? data.readUInt16LE(at) : data[at];
    let v = (w & m.bitmaskForTileId) >>> 0;
    if (w & m.bitmaskForXFlip) v = (v | 0x80000000) >>> 0;
    if (w & m.bitmaskForYFlip) v = (v | 0x40000000) >>> 0;
    if (w & m.bitmaskFor90CWRotation) v = (v | 0x20000000) >>> 0;
    out.push(v);
  }
  return out;
}

const result = {};
for (const file of process.argv.slice(2)) {
  try {
    const ase = new Aseprite(fs.readFileSync(file), file);
    ase.parse();
    const cels = [];
    ase.frames.forEach((f, frame) => {
      for (const c of f.cels) {
        if (c.celType !== 3) continue;
        cels.push({frame, layer: c.layerIndex, x: c.xpos, y: c.ypos, w: c.w, h: c.h, tiles: words(c)});
      }
    });
    result[file] = {
      tilesets: (ase.tilesets || []).map((t) => ({count: t.tileCount, width: t.tileWidth, height: t.tileHeight})),
      cels,
    };
  } catch (e) {
    result[file] = {error: String(e)};
  }
}
process.stdout.write(JSON.stringify(result));
