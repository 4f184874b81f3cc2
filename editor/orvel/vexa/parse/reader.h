// Bounds-checked big-endian reads over font bytes. Every table reader goes
// through these, so a short or lying table yields Out_Of_Bounds instead of a
// read past the data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace vexa::parse {

using Bytes = std::span<const uint8_t>;

// Four tag characters, first one in the top byte ('cmap' = 0x636D6170).
using Tag = uint32_t;
constexpr Tag make_tag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

enum class Parse_Error : uint8_t {
  None = 0,
  Out_Of_Memory = 1,
  Out_Of_Bounds = 2,
  Unsupported = 3,
  Table_Not_Found = 4,
  Bad_Glyph_Index = 5,
};

// Returns the error of a step that failed; the one early-return helper of
// every table reader.
#define VEXA_TRY(expr)                                                           \
  do {                                                                           \
    ::vexa::parse::Parse_Error vexa_try_e_ = (expr);                             \
    if (vexa_try_e_ != ::vexa::parse::Parse_Error::None) { return vexa_try_e_; } \
  } while (0)

// A cursor over bytes; pos never moves past a failed read.
struct Reader {
  Bytes data;
  int64_t pos = 0;
};

inline bool fits(Bytes d, uint64_t off, uint64_t n) { return off <= d.size() && n <= d.size() - off; }

// Unchecked loads for callers that checked `fits` first.
inline uint16_t load_u16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline int16_t load_i16(const uint8_t* p) { return int16_t(load_u16(p)); }
inline uint32_t load_u24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t load_u32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Checked loads at an absolute offset: 0 when the value does not fit.
inline uint8_t get_u8(Bytes d, uint64_t off) { return fits(d, off, 1) ? d[off] : 0; }
inline uint16_t get_u16(Bytes d, uint64_t off) { return fits(d, off, 2) ? load_u16(d.data() + off) : 0; }
inline int16_t get_i16(Bytes d, uint64_t off) { return int16_t(get_u16(d, off)); }
inline uint32_t get_u24(Bytes d, uint64_t off) { return fits(d, off, 3) ? load_u24(d.data() + off) : 0; }
inline uint32_t get_u32(Bytes d, uint64_t off) { return fits(d, off, 4) ? load_u32(d.data() + off) : 0; }

inline Parse_Error read_u8(Reader& r, uint8_t& out) {
  if (r.pos < 0 || !fits(r.data, uint64_t(r.pos), 1)) {
    out = 0;
    return Parse_Error::Out_Of_Bounds;
  }
  out = r.data[size_t(r.pos)];
  r.pos += 1;
  return Parse_Error::None;
}
inline Parse_Error read_u16(Reader& r, uint16_t& out) {
  if (r.pos < 0 || !fits(r.data, uint64_t(r.pos), 2)) {
    out = 0;
    return Parse_Error::Out_Of_Bounds;
  }
  out = load_u16(r.data.data() + r.pos);
  r.pos += 2;
  return Parse_Error::None;
}
inline Parse_Error read_i16(Reader& r, int16_t& out) {
  uint16_t v;
  Parse_Error e = read_u16(r, v);
  out = int16_t(v);
  return e;
}
inline Parse_Error read_u32(Reader& r, uint32_t& out) {
  if (r.pos < 0 || !fits(r.data, uint64_t(r.pos), 4)) {
    out = 0;
    return Parse_Error::Out_Of_Bounds;
  }
  out = load_u32(r.data.data() + r.pos);
  r.pos += 4;
  return Parse_Error::None;
}

// Per-glyph work allowance. Depth limits alone do not bound fan-out: a
// composite naming the same component hundreds of times on every level, a
// charstring calling a subroutine that calls it again, or a colour paint graph
// that lists one layer many times each grow exponentially. Every reader that
// recurses spends from one budget and fails the glyph once it is used up.
struct Work_Budget {
  int64_t left = 1 << 20;
  bool spend(int64_t n) {
    left -= n;
    return left >= 0;
  }
};

}  // namespace vexa::parse
