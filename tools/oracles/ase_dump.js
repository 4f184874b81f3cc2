#!/usr/bin/env node
// Prints ase-parser's reading of Aseprite files as JSON, one object per
// file, for the reader's differential test and benchmark.
//
//   ase_dump.js FILE...          the records of each file (an "error" text
//                                for a file the parser cannot read)
//   ase_dump.js --time N FILE    parses FILE N times and prints the
//                                milliseconds one parse took on average
//
// The parser is looked up through NODE_PATH (scripts/setup-deps installs it
// under third_party/ase-parser/node_modules).
'use strict';
const fs = require('fs');
const Aseprite = require('ase-parser');

function records(ase) {
  return {
    width: ase.width,
    height: ase.height,
    colorDepth: ase.colorDepth,
    paletteIndex: ase.paletteIndex,
    numFrames: ase.numFrames,
    layers: ase.layers.map((l) => ({
      name: l.name,
      type: l.type,
      childLevel: l.layerChildLevel,
      blendMode: l.blendMode,
      opacity: l.opacity,
      visible: !!l.flags.visible,
      background: !!l.flags.background,
      reference: !!l.flags.reference,
      tilesetIndex: l.tilesetIndex === undefined ? null : l.tilesetIndex,
    })),
    frames: ase.frames.map((f) => ({
      duration: f.frameDuration,
      cels: f.cels.map((c) => ({
        layer: c.layerIndex,
        x: c.xpos,
        y: c.ypos,
        opacity: c.opacity,
        type: c.celType,
        zIndex: c.zIndex === undefined ? 0 : c.zIndex,
        w: c.w === undefined ? null : c.w,
        h: c.h === undefined ? null : c.h,
        link: c.link === undefined ? null : c.link,
      })),
    })),
    tags: ase.tags.map((t) => ({
      name: t.name, from: t.from, to: t.to, direction: t.animDirection, repeat: t.repeat, color: t.color,
    })),
    slices: ase.slices.map((s) => ({
      name: s.name,
      flags: s.flags,
      keys: s.keys.map((k) => ({
        frame: k.frameNumber, x: k.x, y: k.y, width: k.width, height: k.height,
        center: k.patch ? [k.patch.x, k.patch.y, k.patch.width, k.patch.height] : null,
        pivot: k.pivot ? [k.pivot.x, k.pivot.y] : null,
      })),
    })),
    tilesets: (ase.tilesets || []).map((t) => ({
      id: t.id, name: t.name, tileCount: t.tileCount, tileWidth: t.tileWidth, tileHeight: t.tileHeight,
    })),
    palette: ase.palette
      ? ase.palette.colors.map((c) => (c ? [c.red, c.green, c.blue, c.alpha] : null))
      : null,
  };
}

function parse(file, bytes) {
  const ase = new Aseprite(bytes, file);
  ase.parse();
  return ase;
}

const args = process.argv.slice(2);
if (args[0] === '--time') {
  const n = parseInt(args[1], 10);
  const bytes = fs.readFileSync(args[2]);
  parse(args[2], bytes);  // warm up
  const start = process.hrtime.bigint();
  for (let i = 0; i < n; i++) parse(args[2], bytes);
  const ms = Number(process.hrtime.bigint() - start) / 1e6 / n;
  process.stdout.write(ms.toFixed(4) + '\n');
} else {
  const out = {};
  for (const file of args) {
    try {
      out[file] = records(parse(file, fs.readFileSync(file)));
    } catch (e) {
      out[file] = { error: String(e && e.message ? e.message : e) };
    }
  }
  process.stdout.write(JSON.stringify(out) + '\n');
}
