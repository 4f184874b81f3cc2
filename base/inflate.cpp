// DEFLATE decoding into an output of known size: a 64-bit bit buffer refilled
// a word at a time, two-level Huffman lookup tables whose entries carry the
// length and distance bases, and match copies a word at a time where they
// cannot overlap. Which codes are accepted follows zlib exactly, so a stream
// decodes here exactly when zlib decodes it to the same bytes.
#include "base/inflate.h"

#include <cstring>

namespace ambervane {

namespace {

// A table entry, 32 bits: bits 0-4 the code bits this step consumes, 5-7 the
// kind, 8-11 the extra bits that follow (lengths and distances), 12-15 the
// index bits of a second-level table, 16-31 the value (a literal byte, a
// length or distance base, or a second-level table's offset).
enum Kind : uint32_t { Literal = 0, Base = 1, End = 2, Link = 3, Bad = 4 };

constexpr uint32_t entry(uint32_t bits, uint32_t kind, uint32_t extra, uint32_t value, uint32_t sub = 0) {
  return bits | kind << 5 | extra << 8 | sub << 12 | value << 16;
}
constexpr uint32_t entryBits(uint32_t e) { return e & 31; }
constexpr uint32_t entryKind(uint32_t e) { return (e >> 5) & 7; }
constexpr uint32_t entryExtra(uint32_t e) { return (e >> 8) & 15; }
constexpr uint32_t entrySub(uint32_t e) { return (e >> 12) & 15; }
constexpr uint32_t entryValue(uint32_t e) { return e >> 16; }
constexpr uint32_t kBadEntry = entry(0, Bad, 0, 0);

constexpr uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint16_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint16_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t CODE_LENGTH_ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// What each symbol of an alphabet means, before the code bits are known.
enum class Alphabet { LitLen, Distance, CodeLength };

uint32_t symbolEntry(Alphabet a, unsigned s) {
  switch (a) {
    case Alphabet::LitLen:
      if (s < 256) return entry(0, Literal, 0, s);
      if (s == 256) return entry(0, End, 0, 0);
      if (s <= 285) return entry(0, Base, LENGTH_EXTRA[s - 257], LENGTH_BASE[s - 257]);
      return kBadEntry;
    case Alphabet::Distance: return s < 30 ? entry(0, Base, DISTANCE_EXTRA[s], DISTANCE_BASE[s]) : kBadEntry;
    case Alphabet::CodeLength: return entry(0, Literal, 0, s);
  }
  return kBadEntry;
}

constexpr unsigned kLitLenBits = 10, kDistanceBits = 8, kCodeLengthBits = 7;
// Room for the first level and every second-level table a complete code can
// need (zlib's bounds for these first-level sizes are 1332 and 400).
constexpr size_t kLitLenCap = 2048, kDistanceCap = 1024, kCodeLengthCap = 1u << kCodeLengthBits;

unsigned reverseBits(unsigned code, unsigned len) {
  unsigned r = 0;
  for (unsigned i = 0; i < len; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

// Builds the lookup table of a canonical code from its code lengths (each at
// most 15). An all-zero set gives a table every lookup of which fails. An
// incomplete code is refused unless it is the single one-bit code RFC 1951
// allows for a lone literal/length or distance symbol.
bool build(const uint8_t* lengths, unsigned n, Alphabet alphabet, unsigned primary, uint32_t* table, size_t cap) {
  unsigned counts[16] = {};
  for (unsigned s = 0; s < n; ++s) counts[lengths[s]]++;
  size_t primarySize = size_t{1} << primary;
  for (size_t i = 0; i < primarySize; ++i) table[i] = kBadEntry;
  if (counts[0] == n) return true;
  int left = 1;
  for (unsigned len = 1; len <= 15; ++len) {
    left = left * 2 - (int)counts[len];
    if (left < 0) return false;
  }
  if (left > 0 && (alphabet == Alphabet::CodeLength || counts[1] != 1 || n - counts[0] != 1)) return false;

  // Symbols sorted by code length, then value, with their canonical codes.
  unsigned offsets[16], next[16];
  offsets[1] = 0;
  for (unsigned len = 1; len < 15; ++len) offsets[len + 1] = offsets[len] + counts[len];
  unsigned code = 0;
  counts[0] = 0;
  for (unsigned len = 1; len <= 15; ++len) next[len] = code = (code + counts[len - 1]) << 1;
  uint16_t sorted[320];
  uint16_t codes[320];
  unsigned used = 0;
  for (unsigned s = 0; s < n; ++s)
    if (lengths[s]) sorted[offsets[lengths[s]]++] = (uint16_t)s, ++used;
  for (unsigned k = 0; k < used; ++k) codes[k] = (uint16_t)next[lengths[sorted[k]]]++;

  size_t nextFree = primarySize;
  for (unsigned k = 0; k < used;) {
    unsigned s = sorted[k], len = lengths[s];
    unsigned r = reverseBits(codes[k], len);
    if (len <= primary) {
      uint32_t e = symbolEntry(alphabet, s) | len;
      for (size_t i = r; i < primarySize; i += size_t{1} << len) table[i] = e;
      ++k;
      continue;
    }
    // Codes sharing these first `primary` bits follow one another in this
    // order; the last of them is the longest and sizes their second level.
    unsigned prefix = r & (unsigned)(primarySize - 1);
    unsigned last = k;
    while (last + 1 < used &&
           (reverseBits(codes[last + 1], lengths[sorted[last + 1]]) & (unsigned)(primarySize - 1)) == prefix)
      ++last;
    unsigned sub = lengths[sorted[last]] - primary;
    size_t size = size_t{1} << sub;
    if (nextFree + size > cap) return false;
    for (size_t i = 0; i < size; ++i) table[nextFree + i] = kBadEntry;
    table[prefix] = entry(primary, Link, 0, (uint32_t)nextFree, sub);
    for (; k <= last; ++k) {
      unsigned sk = sorted[k], lk = lengths[sk];
      unsigned rk = reverseBits(codes[k], lk) >> primary;
      uint32_t e = symbolEntry(alphabet, sk) | (lk - primary);
      for (size_t i = rk; i < size; i += size_t{1} << (lk - primary)) table[nextFree + i] = e;
    }
    nextFree += size;
  }
  return true;
}

struct FixedTables {
  uint32_t litlen[kLitLenCap];
  uint32_t distance[kDistanceCap];
  FixedTables() {
    uint8_t l[288];
    for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    build(l, 288, Alphabet::LitLen, kLitLenBits, litlen, kLitLenCap);
    // All 32 five-bit codes exist; 30 and 31 decode to a failure.
    uint8_t d[32];
    std::memset(d, 5, sizeof d);
    build(d, 32, Alphabet::Distance, kDistanceBits, distance, kDistanceCap);
  }
};

const FixedTables& fixedTables() {
  static const FixedTables t;
  return t;
}

// Bits are taken least significant first. Bits above `count` in `buf` may
// hold the next input bytes already (a word refill adds whole words); adding
// those bytes again sets the same bits, so they do no harm.
struct BitReader {
  const uint8_t* in;
  size_t size;
  size_t pos = 0;
  uint64_t buf = 0;
  unsigned count = 0;

  void refill() {
    if (size - pos >= 8) {
      uint64_t w;
      std::memcpy(&w, in + pos, 8);
      buf |= w << count;
      pos += (63 - count) >> 3;
      count |= 56;
      return;
    }
    while (count <= 56 && pos < size) {
      buf |= uint64_t{in[pos++]} << count;
      count += 8;
    }
  }
  void consume(unsigned n) {
    buf >>= n;
    count -= n;
  }
  // The `n` low bits (n <= count, checked by the caller).
  uint32_t peek(unsigned n) const { return (uint32_t)(buf & ((uint64_t{1} << n) - 1)); }
  // Goes back to the first byte not wholly consumed; the bits left of the
  // current byte are dropped.
  void alignToByte() {
    pos -= count >> 3;
    buf = 0;
    count = 0;
  }
  size_t bytePosition() const { return pos - (count >> 3); }
};

// One symbol through a table; false when it is invalid or the input ran out.
inline bool lookup(BitReader& b, const uint32_t* table, unsigned primary, uint32_t* out) {
  uint32_t e = table[b.buf & ((1u << primary) - 1)];
  if (entryKind(e) == Link) {
    if (b.count < primary) return false;
    b.consume(primary);
    e = table[entryValue(e) + (b.buf & ((1u << entrySub(e)) - 1))];
  }
  if (entryKind(e) == Bad || entryBits(e) > b.count) return false;
  b.consume(entryBits(e));
  *out = e;
  return true;
}

struct Output {
  uint8_t* data;
  size_t cap;
  size_t written = 0;
};

inline void copyMatch(uint8_t* to, size_t distance, size_t length, size_t room) {
  const uint8_t* from = to - distance;
  if (distance >= 8 && length + 8 <= room) {
    // Each word read lies wholly before the word written.
    for (size_t i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
  } else if (distance == 1) {
    std::memset(to, from[0], length);
  } else {
    for (size_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

// One Huffman-coded block, up to and including its end symbol.
bool codes(BitReader& b, Output& o, const uint32_t* litlen, const uint32_t* distance) {
  uint8_t* out = o.data;
  size_t written = o.written, cap = o.cap;
  bool ok = false;
  for (;;) {
    b.refill();
    uint32_t e;
    if (!lookup(b, litlen, kLitLenBits, &e)) break;
    uint32_t kind = entryKind(e);
    if (kind == Literal) {
      if (written == cap) break;
      out[written++] = (uint8_t)entryValue(e);
      continue;
    }
    if (kind == End) {
      ok = true;
      break;
    }
    unsigned extra = entryExtra(e);
    if (extra > b.count) break;
    size_t length = entryValue(e) + b.peek(extra);
    b.consume(extra);
    if (b.count < 32) b.refill();
    uint32_t d;
    if (!lookup(b, distance, kDistanceBits, &d)) break;
    extra = entryExtra(d);
    if (extra > b.count) break;
    size_t dist = entryValue(d) + b.peek(extra);
    b.consume(extra);
    if (dist > written || length > cap - written) break;
    copyMatch(out + written, dist, length, cap - written);
    written += length;
  }
  o.written = written;
  return ok;
}

bool stored(BitReader& b, Output& o) {
  b.alignToByte();
  if (b.size - b.pos < 4) return false;
  const uint8_t* p = b.in + b.pos;
  unsigned len = p[0] | p[1] << 8, nlen = p[2] | p[3] << 8;
  b.pos += 4;
  if ((len ^ nlen) != 0xFFFF || b.size - b.pos < len || o.cap - o.written < len) return false;
  std::memcpy(o.data + o.written, b.in + b.pos, len);
  b.pos += len;
  o.written += len;
  return true;
}

bool dynamic(BitReader& b, Output& o) {
  b.refill();
  if (b.count < 14) return false;
  unsigned hlit = b.peek(5), hdist = (b.buf >> 5) & 31, hclen = (b.buf >> 10) & 15;
  b.consume(14);
  if (hlit >= 30 || hdist >= 30) return false;
  uint8_t lengths[320] = {};
  uint8_t clLengths[19] = {};
  for (unsigned i = 0; i < hclen + 4; ++i) {
    if (b.count < 3) b.refill();
    if (b.count < 3) return false;
    clLengths[CODE_LENGTH_ORDER[i]] = (uint8_t)b.peek(3);
    b.consume(3);
  }
  uint32_t clTable[kCodeLengthCap];
  if (!build(clLengths, 19, Alphabet::CodeLength, kCodeLengthBits, clTable, kCodeLengthCap)) return false;
  unsigned total = hlit + 257 + hdist + 1;
  for (unsigned i = 0; i < total;) {
    if (b.count < 16) b.refill();
    uint32_t e;
    if (!lookup(b, clTable, kCodeLengthBits, &e)) return false;
    unsigned sym = entryValue(e);
    if (sym < 16) {
      lengths[i++] = (uint8_t)sym;
      continue;
    }
    unsigned extraBits = sym == 16 ? 2 : sym == 17 ? 3 : 7;
    if (b.count < extraBits) return false;
    unsigned repeat = (sym == 16 ? 3 : sym == 17 ? 3 : 11) + b.peek(extraBits);
    b.consume(extraBits);
    uint8_t value = 0;
    if (sym == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
    }
    if (i + repeat > total) return false;
    std::memset(lengths + i, value, repeat);
    i += repeat;
  }
  if (lengths[256] == 0) return false;
  uint32_t litlen[kLitLenCap], distance[kDistanceCap];
  if (!build(lengths, hlit + 257, Alphabet::LitLen, kLitLenBits, litlen, kLitLenCap)) return false;
  if (!build(lengths + hlit + 257, hdist + 1, Alphabet::Distance, kDistanceBits, distance, kDistanceCap)) return false;
  return codes(b, o, litlen, distance);
}

// Every block of the stream; true when the final block ended cleanly.
bool blocks(BitReader& b, Output& o) {
  for (;;) {
    b.refill();
    if (b.count < 3) return false;
    bool final = b.buf & 1;
    unsigned type = (b.buf >> 1) & 3;
    b.consume(3);
    bool ok = false;
    switch (type) {
      case 0: ok = stored(b, o); break;
      case 1: ok = codes(b, o, fixedTables().litlen, fixedTables().distance); break;
      case 2: ok = dynamic(b, o); break;
      default: ok = false; break;
    }
    if (!ok) return false;
    if (final) return true;
  }
}

}  // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* p, size_t size) {
  constexpr uint32_t kBase = 65521;
  // 5552 is the most bytes whose sums cannot overflow 32 bits before the
  // modulo.
  constexpr size_t kBlock = 5552;
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size > 0) {
    size_t n = size < kBlock ? size : kBlock;
    size -= n;
    for (; n >= 8; n -= 8, p += 8) {
      a += p[0], b += a;
      a += p[1], b += a;
      a += p[2], b += a;
      a += p[3], b += a;
      a += p[4], b += a;
      a += p[5], b += a;
      a += p[6], b += a;
      a += p[7], b += a;
    }
    for (; n > 0; --n) a += *p++, b += a;
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

bool Inflate_SizePlausible(size_t inputSize, int64_t expected) {
  if (expected < 0) return false;
  // Computed in unsigned 128 bits' worth of care: inputs are far below the
  // size where the product overflows 64 bits.
  uint64_t bound = (uint64_t)inputSize * (uint64_t)kInflateMaxRatio + (uint64_t)kInflateSlack;
  return (uint64_t)expected <= bound;
}

bool Inflate_RawExactInto(std::span<const uint8_t> data, uint8_t* out, size_t expected, size_t* consumed) {
  BitReader b{data.data(), data.size()};
  Output o{out, expected};
  if (!blocks(b, o) || o.written != expected) return false;
  if (consumed) *consumed = b.bytePosition();
  return true;
}

bool Inflate_ExactInto(std::span<const uint8_t> data, uint8_t* out, size_t expected) {
  if (expected == 0) return true;
  if (data.size() < 6 || !Inflate_SizePlausible(data.size(), (int64_t)expected)) return false;
  unsigned cmf = data[0], flg = data[1];
  if ((cmf & 0x8F) != 0x08 || (flg & 0x20) || (cmf * 256 + flg) % 31 != 0) return false;
  size_t used = 0;
  if (!Inflate_RawExactInto(data.subspan(2), out, expected, &used)) return false;
  size_t at = 2 + used;
  if (data.size() - at < 4) return false;
  const uint8_t* c = data.data() + at;
  uint32_t want = uint32_t{c[0]} << 24 | uint32_t{c[1]} << 16 | uint32_t{c[2]} << 8 | c[3];
  return Adler32(1, out, expected) == want;
}

bool Inflate_Exact(std::span<const uint8_t> data, int64_t expected, std::vector<uint8_t>& out) {
  out.clear();
  if (expected == 0) return true;
  if (data.size() < 6 || !Inflate_SizePlausible(data.size(), expected)) return false;
  out.resize((size_t)expected);
  if (Inflate_ExactInto(data, out.data(), out.size())) return true;
  out.clear();
  out.shrink_to_fit();
  return false;
}

}  // namespace ambervane
