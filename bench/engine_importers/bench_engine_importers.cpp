// Speed of the importers, each figure beside its goal and its peer, measured
// in one run:
//  1. Inflate: our decoder against zlib's on the same streams (sprite-like
//     pixels and text, zlib level 6). Goal: at most 1.5x zlib's time.
//  2. Composing and sheet-building a 2048 x 2048 file of 8 layers against
//     pixman compositing the same 8 layers OVER (premultiplied, its fast
//     path). Goal: at most 3x pixman's time.
//  3. Parsing a large .aseprite (1024 x 1024, 4 layers, 16 frames of
//     compressed cels) against npm ase-parser parsing it in node, timed
//     inside node. Goal: at most 0.5x ase-parser's time.
//  4. The per-frame geometry of a 1920 x 1080 view of 16-pixel tiles.
//     Goal: at most 2 ms.
#include <pixman.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/inflate.h"
#include "engine/canvas/frame_arena.h"
#include "engine/formats/aseprite.h"
#include "engine/importers/tile_draw.h"
#include "engine/importers/tile_nodes.h"
#include "../bench_report.h"

using namespace ambervane;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

namespace {

// Returns seconds, as line expects. The fastest run is the one least disturbed by other load;
// anything fn builds and releases inside itself is part of the time.
template <class Fn>
double bestOf(int runs, Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto t0 = Clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

Bytes zlibCompress(const Bytes& plain, int level) {
  // compress2 uses size both ways: it goes in as the room available, the worst case from
  // compressBound, and comes back as the bytes written, to which the buffer is then cut.
  uLongf size = compressBound(plain.size());
  Bytes out(size);
  compress2(out.data(), &size, plain.data(), plain.size(), level);
  out.resize(size);
  return out;
}

// RGBA pixels like a sprite's: runs of clear pixels and a handful of
// colours, some half transparent.
Bytes spritePixels(size_t pixels, unsigned seed) {
  // The same seed gives the same pixels on every platform, because mt19937 is fully specified and
  // the raw numbers are reduced with % instead of a library distribution.
  std::mt19937 rng(seed);
  // Two of the six entries are clear, so about a third of the runs are transparent.
  const uint8_t colours[6][4] = {{0, 0, 0, 0},        {34, 32, 52, 255},  {217, 160, 102, 255},
                                 {95, 205, 228, 255}, {172, 50, 50, 160}, {0, 0, 0, 0}};
  Bytes out;
  out.reserve(pixels * 4);
  while (out.size() < pixels * 4) {
    int c = (int)(rng() % 6), run = 1 + (int)(rng() % 48);
    for (int i = 0; i < run; ++i) out.insert(out.end(), colours[c], colours[c] + 4);
  }
  // The last run can pass the end by up to 47 pixels, so the surplus is cut off.
  out.resize(pixels * 4);
  return out;
}

Bytes textBytes(size_t n) {
  static const char* words[] = {"tile ", "sprite ", "layer ", "frame ", "the ", "of ", "cel\n", "palette, ", "0123 "};
  std::mt19937 rng(7);
  Bytes out;
  while (out.size() < n) {
    const char* w = words[rng() % 9];
    out.insert(out.end(), w, w + std::strlen(w));
  }
  out.resize(n);
  return out;
}

// Both times are in seconds and are turned into milliseconds here, for the printed line and for
// the report alike. The goal is the highest accepted ours / peer: 3 ms against 2 ms is 1.50.
void line(const char* what, double ours, double peer, const char* peerName, double goal) {
  double ratio = ours / peer;
  std::printf("%-44s ours %9.3f ms  %s %9.3f ms  ratio %5.2f  goal <= %.2f  %s\n", what, ours * 1e3, peerName,
              peer * 1e3, ratio, goal, ratio <= goal ? "met" : "MISSED");
  bench_support::RatioAtMost(what, ours * 1e3, peer * 1e3, 3, " ms", goal, peerName);
}

// --- 1. inflate ---

void benchInflate() {
  struct Input {
    const char* what;
    Bytes plain;
  } inputs[] = {{"inflate, 32 MB sprite pixels", spritePixels(8 << 20, 1)},
                {"inflate, 16 MB text", textBytes(16 << 20)}};
  for (Input& in : inputs) {
    Bytes z = zlibCompress(in.plain, 6);
    Bytes out(in.plain.size());
    double ours = bestOf(5, [&] { Inflate_ExactInto(z, out.data(), out.size()); });
    // This check has to come before the zlib runs, which write into the same buffer.
    if (out != in.plain) std::printf("inflate: OUR OUTPUT DIFFERS\n");
    double zlib = bestOf(5, [&] {
      // uncompress also overwrites n with the size it produced, so each run sets it to the full
      // room again.
      uLongf n = out.size();
      uncompress(out.data(), &n, z.data(), z.size());
    });
    line(in.what, ours, zlib, "zlib", 1.5);
  }
}

// --- 2. composition ---

void benchCompose() {
  const int side = 2048, layers = 8;
  Aseprite ase;
  ase.width = ase.height = side;
  ase.frames.resize(1);
  std::vector<Bytes> premultiplied;
  for (int l = 0; l < layers; ++l) {
    AsepriteLayer layer;
    layer.name = "L" + std::to_string(l);
    layer.visible = true;
    ase.layers.push_back(layer);
    Bytes px = spritePixels((size_t)side * side, 10 + (unsigned)l);
    ase.images.emplace_back(px.begin(), px.end());
    AsepriteCel cel;
    cel.layer = l;
    cel.width = cel.height = side;
    cel.pixels = ase.images.back();
    ase.frames[0].cels.push_back(cel);
    // pixman's images: premultiplied a8r8g8b8 of the same pixels.
    Bytes p((size_t)side * side * 4);
    const AsepriteBuffer& s = ase.images.back();
    for (size_t i = 0; i < p.size(); i += 4) {
      // Premultiplies with truncating division: the pixel 172, 50, 50 at alpha 160 becomes 107,
      // 31, 31, stored as 0xA06B1F1F. The copy writes the value in native byte order, which is how
      // pixman reads a8r8g8b8.
      uint32_t a = s[i + 3];
      uint32_t px = a << 24 | (s[i] * a / 255) << 16 | (s[i + 1] * a / 255) << 8 | (s[i + 2] * a / 255);
      std::memcpy(&p[i], &px, 4);
    }
    premultiplied.push_back(std::move(p));
  }
  AsepriteSheet sheet;
  double ours = bestOf(3, [&] { Aseprite_SheetPixels(ase, {}, &sheet); });
  Bytes dst((size_t)side * side * 4);
  std::vector<pixman_image_t*> sources;
  for (Bytes& p : premultiplied)
    sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, (uint32_t*)p.data(), side * 4));
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, (uint32_t*)dst.data(), side * 4);
  double pixman = bestOf(3, [&] {
    // Clearing is part of each timed run: without it, a run would be composited over the result of
    // the one before.
    std::memset(dst.data(), 0, dst.size());
    for (pixman_image_t* s : sources)
      pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, target, 0, 0, 0, 0, 0, 0, side, side);
  });
  for (pixman_image_t* s : sources) pixman_image_unref(s);
  pixman_image_unref(target);
  line("compose + sheet, 2048^2 x 8 layers", ours, pixman, "pixman", 3.0);
}

// --- 3. parsing ---

struct W {
  // A byte writer whose methods return the object, so that fields can be chained in file order.
  // Numbers are little-endian, low byte first: u16(0xA5E0) appends E0, then A5. Higher bits of a
  // value that does not fit are dropped.
  Bytes b;
  W& u8(uint32_t v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  W& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  W& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  W& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // The length goes first as 16 bits, so the text must stay shorter than 65,536 bytes.
  W& str(const std::string& s) {
    u16((uint32_t)s.size());
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  W& bytes(const Bytes& x) {
    b.insert(b.end(), x.begin(), x.end());
    return *this;
  }
};

Bytes chunk(uint16_t type, const Bytes& payload) {
  W w;
  // The stored size counts its own 4 bytes and the 2 of the type: a payload of 10 bytes is written
  // as 16.
  w.u32((uint32_t)payload.size() + 6).u16(type).bytes(payload);
  return w.b;
}

Bytes largeFile(int side, int layers, int frames) {
  W file;
  // The fields of these two statements add up to a 128-byte header. Frames and side are 16-bit
  // fields, which limits them to 65,535.
  file.u32(0).u16(0xA5E0).u16((uint32_t)frames).u16((uint32_t)side).u16((uint32_t)side).u16(32).u32(1).u16(100);
  file.zeros(8).u8(0).zeros(3).u16(0).zeros(2).u16(0).u16(0).u16(16).u16(16).zeros(84);
  for (int f = 0; f < frames; ++f) {
    std::vector<Bytes> chunks;
    // Layers are described in the first frame alone; the cels of every frame refer to them by
    // index.
    if (f == 0)
      for (int l = 0; l < layers; ++l) {
        W w;
        w.u16(1).u16(0).u16(0).zeros(4).u16(0).u8(255).zeros(3).str("Layer " + std::to_string(l));
        chunks.push_back(chunk(0x2004, w.b));
      }
    for (int l = 0; l < layers; ++l) {
      W w;
      w.u16((uint32_t)l).u16(0).u16(0).u8(255).u16(2).u16(0).zeros(5).u16((uint32_t)side).u16((uint32_t)side);
      // The seed differs for each cel as long as there are at most 31 layers: frame 0 uses 0 to 3
      // here and frame 1 uses 31 to 34, so no two cels hold the same pixels.
      w.bytes(zlibCompress(spritePixels((size_t)side * side, (unsigned)(f * 31 + l)), 6));
      chunks.push_back(chunk(0x2005, w.b));
    }
    W frame;
    for (const Bytes& c : chunks) frame.bytes(c);
    // The frame size includes its own 16 header bytes, so the chunks have to be assembled first.
    // The chunk count is written twice, as 16 and as 32 bits.
    file.u32((uint32_t)frame.b.size() + 16).u16(0xF1FA).u16((uint32_t)chunks.size()).u16(100).zeros(2);
    file.u32((uint32_t)chunks.size()).bytes(frame.b);
  }
  return file.b;
}

// Returns what the command prints, and an empty string if it could not be started. The exit status
// is not passed on, so callers judge by the text.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

void benchParse() {
  Bytes file = largeFile(1024, 4, 16);
  std::string path = (std::filesystem::temp_directory_path() / "ambervane_bench_large.aseprite").string();
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  double ours = bestOf(5, [&] {
    AsepriteError e;
    // Releasing the parsed file is inside the timing, and the input comes from memory; the copy on
    // disk is for node.
    Aseprite_Destroy(Aseprite_Parse(file, &e));
  });
  std::string modules = std::string(AMBERVANE_SOURCE_DIR) + "/third_party/ase-parser/node_modules";
  std::string script = std::string(AMBERVANE_SOURCE_DIR) + "/tools/oracles/ase_dump.js";
  std::string out = run("NODE_PATH='" + modules + "' node '" + script + "' --time 5 '" + path + "' 2>/dev/null");
  std::remove(path.c_str());
  // The script's number is divided by 1,000 to match our seconds. Empty or unreadable output gives
  // 0 from atof, which leads to the branch below; it prints our time and reports no result.
  double theirs = std::atof(out.c_str()) / 1e3;
  if (theirs <= 0) {
    std::printf("%-44s ours %9.3f ms  ase-parser is missing (scripts/setup-deps installs it)\n",
                "parse 1024^2 x 4 layers x 16 frames", ours * 1e3);
    return;
  }
  line("parse 1024^2 x 4 layers x 16 frames", ours, theirs, "ase-parser", 0.5);
}

// --- 4. tile geometry ---

void benchTileGeometry() {
  TileBatch b;
  b.tileSize = {16, 16};
  // A map larger than the view, so culling has work to do: 200 x 100 tiles.
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 200; ++c)
      b.quads.push_back(TileQuad{{(float)c * 16, (float)r * 16}, {0, (float)(1 + (r * 7 + c) % 30) * 16}, 0, 1});
  FrameArena arena;
  int made = 0;
  double t = bestOf(50, [&] {
    // Each run starts from an emptied arena, so memory does not pile up over 50 runs. The vertex
    // count is copied out because the geometry is local to the run; four vertices make a quad.
    arena.reset();
    TileGeometry g = tileGeometry(b, false, true, FColor{1, 1, 1, 1}, {0, 0}, {1920, 1080}, arena);
    made = g.vertexCount;
  });
  std::printf("%-44s ours %9.3f ms  (%d quads drawn of %zu)  goal <= 2.00 ms  %s\n",
              "tile geometry, 1080p of 16-px tiles", t * 1e3, made / 4, b.quads.size(), t <= 0.002 ? "met" : "MISSED");
  bench_support::AtMost("tile geometry, 1080p of 16-px tiles", t * 1e3, 3, 2, " ms");
}

}  // namespace

int main() {
  benchInflate();
  benchCompose();
  benchParse();
  benchTileGeometry();
  return 0;
}
