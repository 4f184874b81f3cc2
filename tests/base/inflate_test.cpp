// DEFLATE decoding: every stream zlib makes (levels 0-9, fixed codes only,
// run-length, Huffman only, filtered; wrapped and raw) decodes to the exact
// input, and crafted streams fail or pass where the format says so.
#include "base/inflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;
using Bytes = std::vector<uint8_t>;

namespace {

// --- inputs of different character ---

Bytes textLike(size_t n) {
  // The generator's seed is fixed, and mt19937 gives the same sequence on every platform, so a
  // failing input can be made again.
  static const char* words[] = {"tile ", "sprite ", "layer ", "frame ", "the ", "of ", "cel\n", "palette, ", "0123 "};
  std::mt19937 rng(7);
  Bytes out;
  while (out.size() < n) {
    // The divisor must stay equal to the number of words in the list; a larger one would index
    // past its end.
    const char* w = words[rng() % 9];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
  }
  // The loop stops at or past n, so the last word may be cut to give the exact size.
  out.resize(n);
  return out;
}

Bytes randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = (uint8_t)rng();
  return out;
}

// RGBA pixels like a sprite's: runs of transparent black and a few colours.
Bytes pixelLike(size_t n) {
  std::mt19937 rng(3);
  Bytes out;
  const uint8_t colours[4][4] = {{0, 0, 0, 0}, {34, 32, 52, 255}, {217, 160, 102, 255}, {95, 205, 228, 255}};
  while (out.size() < n) {
    // A run is 1 to 40 pixels, or 4 to 160 bytes. Within a run each byte equals the one four
    // places back, which invites matches at distance 4.
    int c = rng() % 4, run = 1 + rng() % 40;
    for (int i = 0; i < run; ++i) out.insert(out.end(), colours[c], colours[c] + 4);
  }
  out.resize(n);
  return out;
}

// --- a writer for crafted streams ---

struct BitWriter {
  Bytes bytes;
  // Counts all bits written so far, not those in the last byte; its remainder by 8 is the next
  // free position there.
  unsigned bits = 0;
  // Writes the low n bits of value, least significant first, as DEFLATE packs its plain fields.
  // put(1, 1) then put(1, 2) set the bits 1, 1, 0 and leave the byte 0x03. A new byte starts as
  // zero, so unused high bits at the end of a stream are zero padding.
  void put(uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
      if (bits % 8 == 0) bytes.push_back(0);
      bytes.back() |= ((value >> i) & 1) << (bits % 8);
      ++bits;
    }
  }
  // A Huffman code: its bits go most significant first.
  void code(uint32_t code, unsigned len) {
    // Counting down with i-- > 0 is sound for an unsigned i, and a length of 0 writes nothing.
    // code(1, 5) sends 0, 0, 0, 0, 1.
    for (unsigned i = len; i-- > 0;) put((code >> i) & 1, 1);
  }
};

// Canonical codes of a length list.
std::vector<uint32_t> canonical(const std::vector<int>& lengths) {
  // Lengths must be 0 to 15, with 0 for a symbol that has no code. Nothing here rejects a list
  // that oversubscribes the code, so the crafted headers can be built from such lists.
  int counts[16] = {};
  for (int l : lengths) counts[l]++;
  // Symbols without a code must not count, or they would push up the first code of every length.
  counts[0] = 0;
  uint32_t next[16] = {}, code = 0;
  // The first code of a length is the first of the length before plus that length's count,
  // doubled. Lengths {1, 2, 2} give next[1] = 0 and next[2] = (0 + 1) << 1 = 2, hence the codes 0,
  // 2, 3 in symbol order.
  for (int len = 1; len < 16; ++len) next[len] = code = (code + counts[len - 1]) << 1;
  std::vector<uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

// zlib's two header bytes and the Adler-32 of `plain` around a raw stream.
Bytes wrap(const Bytes& raw, const Bytes& plain) {
  Bytes out(2 + raw.size());
  // 0x78 means method 8 with window field 7. The pair read as one number, 0x7801 = 30721 = 31 x
  // 991, meets the format's rule that it divide by 31.
  out[0] = 0x78, out[1] = 0x01;
  std::copy(raw.begin(), raw.end(), out.begin() + 2);
  uint32_t a = Adler32(1, plain.data(), plain.size());
  // The checksum goes most significant byte first, unlike the stored block's lengths, which are
  // little-endian.
  for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(a >> s));
  return out;
}

// The fixed literal/length code of one symbol.
void fixedSymbol(BitWriter& w, unsigned s) {
  // The fixed code has four ranges. 'a' is 97 and gets 0x30 + 97 = 0x91 in 8 bits, end of block
  // 256 gets 0 in 7 bits, and 285 gets 0xC0 + 5 = 0xC5 in 8 bits.
  if (s < 144)
    w.code(0x30 + s, 8);
  else if (s < 256)
    w.code(0x190 + s - 144, 9);
  else if (s < 280)
    w.code(s - 256, 7);
  else
    w.code(0xC0 + s - 280, 8);
}

// A dynamic block header: the code-length code gives every length value
// listed in `clSymbols` four bits (16 of them make a complete code), then
// the literal/length and distance lengths are sent one symbol each, except
// that `leading` symbols of the code-length alphabet (with their extra bits)
// come first.
struct Dynamic {
  // litlen needs at least 257 entries and distance at least one, because the header stores their
  // sizes less 257 and less 1 in unsigned fields. Each length used must also be listed in
  // clSymbols, or it would be sent with the code of another symbol.
  std::vector<int> litlen, distance;
  std::vector<int> clSymbols;                // 16 symbols of the code-length alphabet
  std::vector<std::pair<int, int>> leading;  // (symbol, extra bits value)
};

// Leaves the writer just after the header, so a caller can go on with the block's own symbols.
void dynamicHeader(BitWriter& w, const Dynamic& d, bool final = true) {
  // The format sends the code-length code's lengths in this order, not by symbol number.
  static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  w.put(final, 1);
  w.put(2, 2);
  w.put((uint32_t)d.litlen.size() - 257, 5);
  w.put((uint32_t)d.distance.size() - 1, 5);
  w.put(19 - 4, 4);
  std::vector<int> cl(19, 0);
  // Sixteen codes of four bits fill the code space exactly, 16/16, so a header that fails does so
  // for a later reason than this code.
  for (int s : d.clSymbols) cl[s] = 4;
  for (int i = 0; i < 19; ++i) w.put(cl[order[i]], 3);
  std::vector<uint32_t> clCodes = canonical(cl);
  for (auto [sym, extra] : d.leading) {
    w.code(clCodes[sym], 4);
    // Symbols 16, 17 and 18 are repeats whose counts follow in 2, 3 and 7 extra bits, written as
    // plain fields and not as a Huffman code.
    if (sym == 16) w.put(extra, 2);
    if (sym == 17) w.put(extra, 3);
    if (sym == 18) w.put(extra, 7);
  }
  for (int l : d.litlen) w.code(clCodes[l], 4);
  for (int l : d.distance) w.code(clCodes[l], 4);
}

std::vector<int> plainLengthSymbols() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}; }

bool decodes(const Bytes& stream, size_t expected, Bytes* out = nullptr) {
  Bytes got;
  bool ok = Inflate_Exact(stream, (int64_t)expected, got);
  // The output is handed over on failure too, so a caller can look at what was left.
  if (out) *out = got;
  return ok;
}

}  // namespace

// --- zlib's own streams ---

TEST(Inflate, EveryZlibSettingDecodesByteExact) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("python3"), "python3 (its zlib makes the streams)");
  struct Input {
    const char* what;
    Bytes data;
  } inputs[] = {
      {"text-like words (long matches, dynamic codes)", textLike(200000)},
      {"random bytes (stored blocks win at every level)", randomBytes(70000, 1)},
      {"sprite-like RGBA runs (distance 4 repeats)", pixelLike(262144)},
      {"one byte", Bytes{42}},
      {"a long run of one byte (length 258 at distance 1)", Bytes(100000, 0xAB)},
      {"stored block boundary: exactly 65535 random bytes", randomBytes(65535, 2)},
  };
  // Each name is the stem of two files read below, one ending in .z and one in .raw, so the list
  // has to agree with what the script writes.
  const char* settings[] = {"level0", "level1", "level2", "level3", "level4", "level5",  "level6",
                            "level7", "level8", "level9", "fixed",  "rle",    "huffman", "filtered"};
  test_support::Temp_Dir dir("inflate");
  for (const Input& in : inputs) {
    ASSERT_TRUE(test_support::write_file(dir / "input", std::string(in.data.begin(), in.data.end())));
    std::string out;
    // All inputs share one directory. A failed run must end the test, since the streams of the
    // input before could still lie there and be compared with the wrong data.
    ASSERT_EQ(test_support::run_tool(
                  {"python3", test_support::source_path("tools/oracles/deflate_streams.py"), dir / "input", dir.str()},
                  out, true),
              0)
        << out;
    for (const char* s : settings) {
      std::string z = test_support::read_file(dir / (std::string(s) + ".z"));
      std::string raw = test_support::read_file(dir / (std::string(s) + ".raw"));
      Bytes zb(z.begin(), z.end()), rb(raw.begin(), raw.end());
      Bytes got;
      EXPECT_TRUE(decodes(zb, in.data.size(), &got)) << in.what << ", " << s;
      EXPECT_TRUE(got == in.data) << in.what << ", " << s << ": the bytes differ";
      Bytes rawOut(in.data.size());
      size_t used = 0;
      // The raw decoder fills a buffer of the exact size and reports how much input it used, which
      // shows that it neither stops short nor counts bytes past the final block.
      EXPECT_TRUE(Inflate_RawExactInto(rb, rawOut.data(), rawOut.size(), &used)) << in.what << ", raw " << s;
      EXPECT_EQ(used, rb.size()) << in.what << ", raw " << s << ": the stream ends at its last byte";
      EXPECT_TRUE(rawOut == in.data) << in.what << ", raw " << s;
      if (in.data.size() > 1) {  // an expected size of 0 always succeeds
        EXPECT_FALSE(decodes(zb, in.data.size() - 1)) << in.what << ", " << s << ": one byte fewer expected";
        EXPECT_FALSE(decodes(zb, in.data.size() + 1)) << in.what << ", " << s << ": one byte more expected";
      }
    }
  }
}

// --- the header, sizes and checksum ---

TEST(Inflate, HeaderSizesAndChecksum) {
  Bytes plain = {'a', 'b', 'c'};
  BitWriter w;
  // Final bit 1, then block type 1, the fixed codes. With three literals of 8 bits and an end code
  // of 7 the block has 34 bits, so 5 bytes, and 11 once wrapped.
  w.put(1, 1), w.put(1, 2);
  for (uint8_t c : plain) fixedSymbol(w, c);
  fixedSymbol(w, 256);
  Bytes good = wrap(w.bytes, plain);
  auto with = [&](size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  Bytes extra = good;
  for (uint8_t b : {1, 2, 3}) extra.push_back(b);
  Bytes cut = good;
  // Three of the four checksum bytes remain, so the data itself still decodes in full.
  cut.pop_back();
  struct Case {
    const char* what;
    Bytes stream;
    int64_t expected;
    bool ok;
  } cases[] = {
      {"a fixed-code stream", good, 3, true},
      {"expected size 0 succeeds whatever the input", Bytes{1, 2}, 0, true},
      {"five bytes of input fail", Bytes(good.begin(), good.begin() + 5), 3, false},
      {"a negative expected size fails", good, -1, false},
      {"expected over len x 1032 + 1024 fails before decoding", good, (int64_t)good.size() * 1032 + 1025, false},
      {"preset dictionary bit", with(1, 0x01 | 0x20 | 0x1A), 3, false},
      {"method other than 8", with(0, 0x77), 3, false},
      {"window field 8", with(0, 0x88), 3, false},
      {"check value not divisible by 31", with(1, 0x02), 3, false},
      {"an altered checksum", with(good.size() - 1, good.back() ^ 1), 3, false},
      {"extra bytes after the checksum are ignored", extra, 3, true},
      {"cut inside the checksum", cut, 3, false},
  };
  for (const Case& c : cases) {
    Bytes out;
    EXPECT_EQ(Inflate_Exact(c.stream, c.expected, out), c.ok) << c.what;
    // The row expecting 0 bytes succeeds without giving the plain text, so the content is compared
    // only where 3 bytes are expected.
    if (c.ok && c.expected == 3) { EXPECT_EQ(out, plain) << c.what; }
    if (!c.ok) { EXPECT_TRUE(out.empty()) << c.what << ": a failure leaves no output"; }
  }
}

// --- crafted blocks ---

namespace {

// The lengths and the number of bytes really sent are separate arguments, so that they can
// disagree. A true length of 3 goes with 0xFFFF ^ 3 = 0xFFFC and is sent as 03 00 FC FF.
Bytes storedBlock(uint16_t len, uint16_t nlen, size_t bytesFollowing) {
  BitWriter w;
  w.put(1, 1), w.put(0, 2);
  // The three header bits fill one byte with zero padding after them, and a stored block's lengths
  // begin at the next byte boundary.
  Bytes raw = w.bytes;
  raw.push_back(len & 0xFF), raw.push_back(len >> 8), raw.push_back(nlen & 0xFF), raw.push_back(nlen >> 8);
  for (size_t i = 0; i < bytesFollowing; ++i) raw.push_back((uint8_t)('a' + i));
  return raw;
}

// A block whose literal/length code gives 'a', 'b', 256 and 257 two bits
// each, with `distance` as its distance lengths, sending `symbols`.
Bytes fourSymbolBlock(std::vector<int> distance, const std::vector<std::pair<int, int>>& symbols) {
  Dynamic d;
  d.litlen.assign(258, 0);
  // Four codes of two bits are complete, and in symbol order they come out as 'a' 0, 'b' 1, 256 2
  // and 257 3.
  d.litlen['a'] = d.litlen['b'] = d.litlen[256] = d.litlen[257] = 2;
  d.distance = std::move(distance);
  d.clSymbols = plainLengthSymbols();
  BitWriter w;
  dynamicHeader(w, d);
  std::vector<uint32_t> lc = canonical(d.litlen), dc = canonical(d.distance);
  for (auto [sym, dist] : symbols) {
    w.code(lc[sym], 2);
    // Symbol 257 is a match of length 3 and distance symbol 0 means distance 1, so 'a', that match
    // and 'b' give "aaaab". A distance length of 0 writes no bits, which leaves the match without
    // a distance code.
    if (sym == 257) w.code(dc[dist], d.distance[dist]);
  }
  return w.bytes;
}

}  // namespace

TEST(Inflate, CraftedBlocks) {
  // Stored.
  Bytes storedOk = storedBlock(3, 0xFFFF ^ 3, 3), storedBadN = storedBlock(3, 0x1234, 3),
        storedShort = storedBlock(5, 0xFFFF ^ 5, 3);

  // Dynamic: oversubscribed literal/length code.
  Dynamic over;
  over.litlen.assign(257, 0);
  // Three codes of one bit need 3/2 of the code space. No data follows the header, as the decoder
  // has to refuse the lengths themselves.
  over.litlen['a'] = over.litlen['b'] = over.litlen[256] = 1;
  over.distance = {1};
  over.clSymbols = plainLengthSymbols();
  BitWriter wo;
  dynamicHeader(wo, over);

  // First code-length symbol is a repeat of the previous length.
  Dynamic rep;
  rep.litlen.assign(257, 0);
  rep.litlen[256] = 1;
  rep.litlen['a'] = 1;
  rep.distance = {1};
  // Symbol 16 takes the place of 15, which keeps the count at sixteen and the code complete.
  rep.clSymbols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16};
  // Symbol 16 copies the previous length three times when its extra bits are 0, but as the very
  // first symbol it has nothing to copy.
  rep.leading = {{16, 0}};
  BitWriter wr;
  dynamicHeader(wr, rep);

  // End-of-block length zero.
  Dynamic noEnd;
  noEnd.litlen.assign(257, 0);
  // The two codes of one bit are complete by themselves, so the missing end-of-block code is the
  // one thing wrong with the lengths.
  noEnd.litlen['a'] = noEnd.litlen['b'] = 1;
  noEnd.distance = {1};
  noEnd.clSymbols = plainLengthSymbols();
  BitWriter wn;
  dynamicHeader(wn, noEnd);
  wn.code(0, 1);

  // Fixed: a match before the output's start, and 258 at distance 1.
  BitWriter wf;
  wf.put(1, 1), wf.put(1, 2);
  fixedSymbol(wf, 'a');
  // Length 3 at distance 2, when a single byte has been written so far.
  fixedSymbol(wf, 257);
  wf.code(1, 5);  // distance 2
  fixedSymbol(wf, 256);
  BitWriter wl;
  wl.put(1, 1), wl.put(1, 2);
  fixedSymbol(wl, 'x');
  // Symbol 285 is length 258 with no extra bits. After the literal 'x' it makes 1 + 258 = 259
  // bytes, each copied from the one just before it.
  fixedSymbol(wl, 285);
  wl.code(0, 5);
  fixedSymbol(wl, 256);
  BitWriter w3;
  w3.put(1, 1), w3.put(3, 2);

  struct Case {
    const char* what;
    Bytes raw;
    std::string plain;
    bool ok;
  } cases[] = {
      {"stored block", storedOk, "abc", true},
      {"stored block with a wrong NLEN", storedBadN, "abc", false},
      {"stored block claiming more bytes than remain", storedShort, "abcde", false},
      {"oversubscribed literal/length code", wo.bytes, "", false},
      {"distance code of exactly one symbol", fourSymbolBlock({1}, {{'a', 0}, {257, 0}, {'b', 0}, {256, 0}}), "aaaab",
       true},
      {"no distance code: literals decode", fourSymbolBlock({0}, {{'a', 0}, {'b', 0}, {256, 0}}), "ab", true},
      {"no distance code: the first match fails", fourSymbolBlock({0}, {{'a', 0}, {257, 0}, {256, 0}}), "aaaa", false},
      {"first code-length symbol repeats nothing", wr.bytes, "", false},
      {"end-of-block length zero", wn.bytes, "a", false},
      {"match reaching before the output", wf.bytes, "aaaa", false},
      {"length 258 at distance 1", wl.bytes, std::string(259, 'x'), true},
      {"block type 3", w3.bytes, "", false},
  };
  for (const Case& c : cases) {
    Bytes plain(c.plain.begin(), c.plain.end());
    Bytes stream = wrap(c.raw, plain), out;
    // An expected size of 0 would succeed without decoding, so rows with no plain text ask for 1
    // byte to make the decoder read the block.
    EXPECT_EQ(Inflate_Exact(stream, (int64_t)plain.size() ? (int64_t)plain.size() : 1, out), c.ok) << c.what;
    if (c.ok) { EXPECT_EQ(out, plain) << c.what; }
  }
}

// A stored block longer than the output it may fill fails, and no byte is
// written past that output (guard bytes follow it in the same buffer).
TEST(Inflate, AStoredBlockLongerThanTheOutputFailsWithoutWritingPastIt) {
  const Bytes raw = storedBlock(8, 0xFFFF ^ 8, 8);
  for (size_t cap : {size_t(4), size_t(7)}) {
    SCOPED_TRACE("an output of " + std::to_string(cap) + " bytes");
    // The block holds 'a' to 'h', none of which is 0xEE, so a spilled byte would show. Sixteen
    // guard bytes exceed the four that a full copy could spill past an output of 4.
    Bytes out(cap + 16, 0xEE);
    EXPECT_FALSE(Inflate_RawExactInto(raw, out.data(), cap));
    for (size_t i = cap; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "byte " << i << " past the output";
  }
  // The same block decodes with enough room, which proves that the failures above come from the
  // output's size and not from a malformed stream.
  Bytes whole(8);
  EXPECT_TRUE(Inflate_RawExactInto(raw, whole.data(), 8)) << "the same block into room for it";
  EXPECT_EQ(std::string(whole.begin(), whole.end()), "abcdefgh");
}

TEST(Inflate, AdlerMatchesKnownValues) {
  struct Case {
    const char* what;
    std::string text;
    uint32_t adler;
  } cases[] = {
      {"empty", "", 1},
      {"Wikipedia", "Wikipedia", 0x11E60398},
      {"a run long enough to take the modulo several times", std::string(20000, '\xff'), 0},
  };
  // The long row's sum is worked out with a remainder at every byte, the slow but plain way. The
  // comma keeps the order: a is updated first and b then adds the new a, so one 0xFF gives a = 256
  // and b = 256.
  cases[2].adler = [] {
    uint32_t a = 1, b = 0;
    for (int i = 0; i < 20000; ++i) a = (a + 255) % 65521, b = (b + a) % 65521;
    return b << 16 | a;
  }();
  for (const Case& c : cases) EXPECT_EQ(Adler32(1, (const uint8_t*)c.text.data(), c.text.size()), c.adler) << c.what;
}
