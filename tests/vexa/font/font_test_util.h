// Shared helpers of the font tests: file loading, fixture paths, a FreeType
// face for reference outlines and bitmaps, and a tiny sfnt writer for crafted
// fonts.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ambervane_fonts/fonts.h"
#include "vexa/font.h"
#include "vexa/parse/collection.h"

namespace font_test {

// Supplies the font tests with bytes: whole files from disk, copies of embedded fonts, and tiny
// fonts assembled table by table. Bytes_Out appends big-endian values, the table builders fill it,
// and glyf_font hands their results to build_sfnt, which lays out the directory and the padded
// data. Ft_Face opens such bytes in FreeType through one FT_Library shared by the process.
// FreeType reads a memory face straight from the caller's buffer, so that buffer must outlive the
// Ft_Face.
inline std::string fixture(const std::string& name) {
  return std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/fonts/" + name;
}

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Font bytes, member 0 of a collection.
inline std::vector<uint8_t> font_bytes(const std::string& path) {
  std::vector<uint8_t> b = read_file(path);
  if (vexa::parse::is_font_collection(b)) {
    std::vector<uint8_t> one;
    vexa::parse::collection_extract_font(b, 0, one);
    return one;
  }
  return b;
}

inline std::vector<uint8_t> embedded(ambervane_fonts::Embedded_Font f) {
  auto s = ambervane_fonts::embedded_font(f);
  return std::vector<uint8_t>(s.begin(), s.end());
}

struct Ft {
  FT_Library lib = nullptr;
  Ft() { FT_Init_FreeType(&lib); }
  ~Ft() { FT_Done_FreeType(lib); }
};

// The static is built on the first call and destroyed at exit, after the faces held by test locals
// are gone.
inline FT_Library ft_library() {
  static Ft ft;
  return ft.lib;
}

struct Ft_Face {
  FT_Face face = nullptr;
  explicit Ft_Face(const std::vector<uint8_t>& bytes) {
    FT_New_Memory_Face(ft_library(), bytes.data(), FT_Long(bytes.size()), 0, &face);
  }
  ~Ft_Face() {
    if (face) FT_Done_Face(face);
  }
  // A copy would release the same FT_Face twice.
  Ft_Face(const Ft_Face&) = delete;
  Ft_Face& operator=(const Ft_Face&) = delete;
};

// Writes an sfnt from tables (tag -> bytes) with the given version.
inline std::vector<uint8_t> build_sfnt(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& tables,
                                       uint32_t version = 0x00010000) {
  std::vector<uint8_t> out;
  auto u16 = [&](uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  };
  auto u32 = [&](uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  };
  u32(version);
  u16(uint32_t(tables.size()));
  u16(0);
  u16(0);
  u16(0);
  // Table data starts after the 12-byte header and one 16-byte record per table, so seven tables
  // put the first at 12 + 112 = 124.
  uint32_t offset = uint32_t(12 + 16 * tables.size());
  for (const auto& [tag, data] : tables) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(tag[size_t(i)]));
    // The checksum is left at zero.
    u32(0);
    u32(offset);
    u32(uint32_t(data.size()));
    // Rounds up to a multiple of four, 5 bytes taking 8, in step with the zero padding written
    // below; the recorded length stays unpadded.
    offset += uint32_t((data.size() + 3) & ~size_t(3));
  }
  for (const auto& [tag, data] : tables) {
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

// Big-endian byte writer for crafted tables.
struct Bytes_Out {
  std::vector<uint8_t> b;
  Bytes_Out& u8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes_Out& u16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  // Negative values go out in two's complement: -200 becomes 0xFF38.
  Bytes_Out& i16(int32_t v) { return u16(uint32_t(uint16_t(int16_t(v)))); }
  Bytes_Out& u32(uint32_t v) {
    u16(v >> 16);
    return u16(v & 0xFFFF);
  }
  Bytes_Out& bytes(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  Bytes_Out& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
};

// The default loc_format 0 announces short loca offsets, which is what glyf_font writes.
inline std::vector<uint8_t> head_table(uint16_t upem = 1000, int16_t loc_format = 0) {
  Bytes_Out o;
  o.u32(0x00010000).u32(0).u32(0).u32(0x5F0F3CF5).u16(0).u16(upem).zeros(16);
  o.i16(0).i16(0).i16(1000).i16(1000).u16(0).u16(8).i16(2).i16(loc_format).i16(0);
  return o.b;
}

inline std::vector<uint8_t> maxp_table(uint16_t glyphs) { return Bytes_Out().u32(0x00005000).u16(glyphs).b; }

inline std::vector<uint8_t> hhea_table(uint16_t metrics) {
  Bytes_Out o;
  o.u32(0x00010000).i16(800).i16(-200).i16(0).zeros(22).i16(0).u16(metrics);
  return o.b;
}

inline std::vector<uint8_t> hmtx_table(uint16_t glyphs) {
  Bytes_Out o;
  for (int i = 0; i < glyphs; i++) o.u16(500).i16(0);
  return o.b;
}

// A format 4 cmap mapping nothing but the required 0xFFFF segment.
inline std::vector<uint8_t> empty_cmap() {
  Bytes_Out o;
  // The subtable starts at 12, after the 4-byte header and one 8-byte encoding record.
  o.u16(0).u16(1).u16(3).u16(1).u32(12);
  o.u16(4).u16(24).u16(0).u16(2).u16(2).u16(0).u16(0);
  // Delta 1 wraps 0xFFFF to glyph 0, the missing glyph.
  o.u16(0xFFFF).u16(0).u16(0xFFFF).i16(1).u16(0);
  return o.b;
}

// A TrueType font around the given glyf bytes and loca offsets (short format).
inline std::vector<uint8_t> glyf_font(const std::vector<uint8_t>& glyf, const std::vector<uint32_t>& loca) {
  Bytes_Out l;
  // Short offsets are stored halved, so each one must be even and below 131072.
  for (uint32_t v : loca) l.u16(v / 2);
  // loca holds one entry more than there are glyphs, so it must not be empty.
  uint16_t n = uint16_t(loca.size() - 1);
  return build_sfnt({{"cmap", empty_cmap()},
                     {"glyf", glyf},
                     {"head", head_table()},
                     {"hhea", hhea_table(n)},
                     {"hmtx", hmtx_table(n)},
                     {"loca", l.b},
                     {"maxp", maxp_table(n)}});
}

}  // namespace font_test
