// Aseprite files built byte by byte for tests: a little-endian writer, the
// chunk payloads the reader knows, zlib streams of stored blocks for the
// compressed parts, and a file of frames of chunks.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "base/inflate.h"

namespace ase_bytes {

using Bytes = std::vector<uint8_t>;

// Fields append to b in call order and each call returns the writer, so a chain reads like the
// file layout. Nothing can be inserted earlier: a size that depends on later content comes from
// filling a second W and measuring it, or is patched in b afterwards as File::bytes does.
struct W {
  Bytes b;
  W& u8(uint32_t v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  // The wider writers split into halves, low half first, and u8's cast drops the higher bits, so
  // callers need no masking: u32(0x11223344) appends 44 33 22 11.
  W& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  W& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  W& u64(uint64_t v) { return u32((uint32_t)v).u32((uint32_t)(v >> 32)); }
  W& i16(int v) { return u16((uint16_t)(int16_t)v); }
  W& i32(int32_t v) { return u32((uint32_t)v); }
  W& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // The length prefix has 16 bits and no terminator follows, so s must stay within 65535 bytes for
  // the two to agree.
  W& str(std::string_view s) {
    u16((uint32_t)s.size());
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  W& bytes(const Bytes& x) {
    b.insert(b.end(), x.begin(), x.end());
    return *this;
  }
};

// A zlib stream of stored blocks holding `plain`.
inline Bytes zlibStored(const Bytes& plain) {
  W w;
  w.u8(0x78).u8(0x01);
  size_t at = 0;
  // The body runs once even for empty input, because the stream needs a final block. A stored
  // block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465, and just the second
  // is marked last.
  do {
    size_t n = std::min<size_t>(65535, plain.size() - at);
    bool last = at + n == plain.size();
    // A stored block has type bits 00 and starts on a byte boundary here, so the whole first byte
    // is simply the last-block bit. The length and its ones' complement follow.
    w.u8(last ? 1 : 0).u16((uint32_t)n).u16((uint32_t)(~n & 0xFFFF));
    w.b.insert(w.b.end(), plain.begin() + (long)at, plain.begin() + (long)(at + n));
    at += n;
  } while (at < plain.size());
  // The checksum covers the uncompressed bytes and is big-endian, unlike the other numbers, hence
  // four u8 calls instead of u32.
  uint32_t a = ambervane::Adler32(1, plain.data(), plain.size());
  w.u8(a >> 24).u8(a >> 16).u8(a >> 8).u8(a);
  return w.b;
}

// A zlib stream of `n` zero bytes, compressed by zlib (a 1 GiB cel is
// about 1 MB); the test links zlib.
inline Bytes zlibZeros(uint64_t n) {
  z_stream z{};
  deflateInit(&z, 1);
  // The same 1 MiB of zeros is fed again for each piece, so memory grows with the compressed
  // result and not with n.
  std::vector<unsigned char> in(size_t{1} << 20, 0), out(size_t{1} << 16);
  Bytes result;
  uint64_t left = n;
  do {
    size_t take = (size_t)std::min<uint64_t>(left, in.size());
    left -= take;
    z.next_in = in.data();
    z.avail_in = (uInt)take;
    // A full output buffer may mean more is pending. Leaving with room to spare shows the input
    // was consumed, so next_in can be reset for the next piece.
    do {
      z.next_out = out.data();
      z.avail_out = (uInt)out.size();
      deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      result.insert(result.end(), out.begin(), out.end() - z.avail_out);
    } while (z.avail_out == 0);
  } while (left > 0);
  deflateEnd(&z);
  return result;
}

// The stored size counts its own four bytes and the two of the type: a 10-byte payload is stored
// as 16.
inline Bytes chunk(uint16_t type, const Bytes& payload) {
  W w;
  w.u32((uint32_t)payload.size() + 6).u16(type).bytes(payload);
  return w.b;
}

// Callers fill this by position, so the field order matters: {"Left", 1, 0, 1} is a visible image
// layer one level deep, inside the group listed before it.
struct Layer {
  std::string name = "Layer";
  uint16_t flags = 1;  // visible
  uint16_t type = 0;   // 0 image, 1 group, 2 tilemap
  uint16_t level = 0;
  uint16_t blend = 0;
  uint8_t opacity = 255;
  uint32_t tilesetId = 0;
};
inline Bytes layerChunk(const Layer& l) {
  W w;
  w.u16(l.flags).u16(l.type).u16(l.level).zeros(4).u16(l.blend).u8(l.opacity).zeros(3).str(l.name);
  if (l.type == 2) w.u32(l.tilesetId);
  return chunk(0x2004, w.b);
}

// The start shared by the cel builders, which append the body that `type` calls for: 0 raw pixels,
// 1 a frame link, 2 compressed pixels, 3 a tilemap.
inline W celHeader(uint16_t layer, int x, int y, uint8_t opacity, uint16_t type, int z) {
  W w;
  w.u16(layer).i16(x).i16(y).u8(opacity).u16(type).i16(z).zeros(5);
  return w;
}
// The pixels aren't checked against width and height, so the declared size and the data can
// differ.
inline Bytes rawCel(uint16_t layer, int x, int y, uint16_t width, uint16_t height, const Bytes& pixels,
                    uint8_t opacity = 255, int z = 0) {
  W w = celHeader(layer, x, y, opacity, 0, z);
  w.u16(width).u16(height).bytes(pixels);
  return chunk(0x2005, w.b);
}
inline Bytes compressedCel(uint16_t layer, int x, int y, uint16_t width, uint16_t height, const Bytes& pixels,
                           uint8_t opacity = 255, int z = 0) {
  W w = celHeader(layer, x, y, opacity, 2, z);
  w.u16(width).u16(height).bytes(zlibStored(pixels));
  return chunk(0x2005, w.b);
}
inline Bytes linkedCel(uint16_t layer, uint16_t frame, int z = 0) {
  W w = celHeader(layer, 0, 0, 255, 1, z);
  w.u16(frame);
  return chunk(0x2005, w.b);
}
// A compressed cel of transparent zeros, w x h (zlibZeros).
inline Bytes zeroCel(uint16_t w, uint16_t h) {
  W c = celHeader(0, 0, 0, 255, 2, 0);
  // Widening w first keeps the product in 64 bits: 65535 x 65535 x 4 is 17179344900, too big for
  // 32. The 4 is bytes per RGBA pixel.
  c.u16(w).u16(h).bytes(zlibZeros(uint64_t{w} * h * 4));
  return chunk(0x2005, c.b);
}
// Tile values of `bits` bits (8, 16 or 32 stored; others as given) with the
// file's masks.
inline Bytes tilemapCel(uint16_t layer, int x, int y, uint16_t width, uint16_t height, uint16_t bits,
                        const std::vector<uint32_t>& values, uint32_t idMask = 0x1FFFFFFF, uint32_t xMask = 0x80000000,
                        uint32_t yMask = 0x40000000, uint32_t dMask = 0x20000000, uint8_t opacity = 255) {
  W w = celHeader(layer, x, y, opacity, 3, 0);
  w.u16(width).u16(height).u16(bits).u32(idMask).u32(xMask).u32(yMask).u32(dMask).zeros(10);
  W tiles;
  // Whole bytes per tile: 24 bits store three, low byte first. A result outside 1 to 4 stores no
  // tiles, though the header still declares `bits`.
  int bytes = bits / 8;
  for (uint32_t v : values) {
    if (bytes == 1) tiles.u8(v);
    if (bytes == 2) tiles.u16(v);
    if (bytes == 3) tiles.u16(v).u8(v >> 16);
    if (bytes == 4) tiles.u32(v);
  }
  w.bytes(zlibStored(tiles.b));
  return chunk(0x2005, w.b);
}

// Both ends are inclusive: 0 to 3 covers four frames.
struct Tag {
  std::string name;
  uint16_t from = 0, to = 0;
  uint8_t direction = 0;
  uint16_t repeat = 0;
  uint8_t rgb[3] = {0, 0, 0};
};
inline Bytes tagsChunk(const std::vector<Tag>& tags) {
  W w;
  w.u16((uint32_t)tags.size()).zeros(8);
  for (const Tag& t : tags)
    w.u16(t.from)
        .u16(t.to)
        .u8(t.direction)
        .u16(t.repeat)
        .zeros(6)
        .u8(t.rgb[0])
        .u8(t.rgb[1])
        .u8(t.rgb[2])
        .zeros(1)
        .str(t.name);
  return chunk(0x2018, w.b);
}

inline Bytes paletteChunk(uint32_t size, uint32_t first, const std::vector<std::array<uint8_t, 4>>& colors) {
  W w;
  // The second index is the last colour's, inclusive: first 0 with three colours gives 2. Needs at
  // least one colour.
  w.u32(size).u32(first).u32(first + (uint32_t)colors.size() - 1).zeros(8);
  for (const auto& c : colors) w.u16(0).u8(c[0]).u8(c[1]).u8(c[2]).u8(c[3]);
  return chunk(0x2019, w.b);
}

// A property map body (count, then the properties' bytes as given).
inline Bytes propertyMap(uint32_t count, const Bytes& properties) {
  W w;
  w.u32(count).bytes(properties);
  return w.b;
}

// User data: text and colour when given, and property maps (key 0 first).
inline Bytes userDataChunk(std::string_view text, const uint8_t* rgba = nullptr, const Bytes* userMap = nullptr) {
  W w;
  // The bits announce which parts follow, in this same order. Empty text counts as absent.
  uint32_t flags = (text.empty() ? 0 : 1) | (rgba ? 2 : 0) | (userMap ? 4 : 0);
  w.u32(flags);
  if (!text.empty()) w.str(text);
  if (rgba) w.u8(rgba[0]).u8(rgba[1]).u8(rgba[2]).u8(rgba[3]);
  if (userMap) {
    W block;
    block.u32(1).u32(0).bytes(*userMap);
    // The size includes its own four bytes: an empty map of 4 bytes makes a block of 12, stored as
    // 16.
    w.u32((uint32_t)block.b.size() + 4).bytes(block.b);
  }
  return chunk(0x2020, w.b);
}

struct SliceKey {
  uint32_t frame = 0;
  int32_t x = 0, y = 0;
  uint32_t w = 0, h = 0;
  int32_t cx = 0, cy = 0;
  uint32_t cw = 0, ch = 0;
  int32_t px = 0, py = 0;
};
// The flags hold for the whole chunk: 1 writes each key's centre, 2 its pivot, 3 both in that
// order. Without the bit, those key fields are ignored.
inline Bytes sliceChunk(std::string_view name, uint32_t flags, const std::vector<SliceKey>& keys) {
  W w;
  w.u32((uint32_t)keys.size()).u32(flags).zeros(4).str(name);
  for (const SliceKey& k : keys) {
    w.u32(k.frame).i32(k.x).i32(k.y).u32(k.w).u32(k.h);
    if (flags & 1) w.i32(k.cx).i32(k.cy).u32(k.cw).u32(k.ch);
    if (flags & 2) w.i32(k.px).i32(k.py);
  }
  return chunk(0x2022, w.b);
}

// A tileset with its tile images (`count` tiles, tile 0 included, stacked).
inline Bytes tilesetChunk(uint32_t id, uint32_t count, uint16_t tw, uint16_t th, const Bytes& pixels,
                          std::string_view name = "Tiles") {
  W w;
  w.u32(id).u32(2).u32(count).u16(tw).u16(th).i16(1).zeros(14).str(name);
  // Compressed first because its length goes ahead of the data.
  Bytes z = zlibStored(pixels);
  w.u32((uint32_t)z.size()).bytes(z);
  return chunk(0x2023, w.b);
}

// Each inner vector is one frame's finished chunks, written in the order given.
struct File {
  uint16_t width = 16, height = 16, depth = 32;
  uint32_t flags = 1;
  uint16_t speed = 100;
  uint8_t transparent = 0;
  uint16_t colors = 0;
  std::vector<std::vector<Bytes>> frames = {{}};
  std::vector<uint16_t> durations;

  Bytes bytes() const {
    W w;
    // The leading zero holds the place of the file size, patched in below. Together with the next
    // line this makes the 128-byte header, after which the frames start.
    w.u32(0).u16(0xA5E0).u16((uint32_t)frames.size()).u16(width).u16(height).u16(depth).u32(flags).u16(speed);
    w.zeros(8).u8(transparent).zeros(3).u16(colors).zeros(2).i16(0).i16(0).u16(16).u16(16).zeros(84);
    for (size_t f = 0; f < frames.size(); ++f) {
      W frame;
      for (const Bytes& c : frames[f]) frame.bytes(c);
      uint16_t d = f < durations.size() ? durations[f] : 100;
      // The 16 is the frame header itself. The chunk count is written twice: 70000 chunks give
      // 0xFFFF here and the full number in the 32-bit field below.
      w.u32((uint32_t)frame.b.size() + 16).u16(0xF1FA).u16((uint32_t)std::min<size_t>(frames[f].size(), 0xFFFF)).u16(d);
      w.zeros(2).u32((uint32_t)frames[f].size()).bytes(frame.b);
    }
    uint32_t size = (uint32_t)w.b.size();
    for (int k = 0; k < 4; ++k) w.b[(size_t)k] = (uint8_t)(size >> (8 * k));
    return w.b;
  }
};

// width x height pixels of one RGBA colour.
inline Bytes solid(int width, int height, std::array<uint8_t, 4> c) {
  Bytes b;
  // An 8 x 8 picture gives 256 bytes; a zero side gives none.
  for (int i = 0; i < width * height; ++i) b.insert(b.end(), c.begin(), c.end());
  return b;
}

}  // namespace ase_bytes
