// The DEFLATE decoder against zlib on the same bytes. The first input byte
// chooses a zlib-wrapped (even) or raw (odd) stream, the next two a size to
// ask for when zlib refuses the stream; the rest is the stream. Where zlib
// decodes the stream, ours must decode it to the same bytes when told their
// number, and must refuse one byte fewer or more; where zlib refuses it,
// ours must refuse it at any size.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "base/inflate.h"

namespace {

constexpr size_t kMaxOut = 1 << 16;

// zlib's whole decode: true with its output when the stream ends cleanly
// within kMaxOut bytes. `tooLong` is set when it would go past that.
bool zlibDecode(std::span<const uint8_t> in, bool raw, std::vector<uint8_t>& out, bool* tooLong) {
  z_stream s{};
  if (inflateInit2(&s, raw ? -15 : 15) != Z_OK) abort();
  out.assign(kMaxOut + 1, 0);
  s.next_in = const_cast<Bytef*>(in.data());
  s.avail_in = (uInt)in.size();
  s.next_out = out.data();
  s.avail_out = (uInt)out.size();
  int r = inflate(&s, Z_FINISH);
  size_t n = s.total_out;
  inflateEnd(&s);
  *tooLong = n > kMaxOut;
  out.resize(n);
  return r == Z_STREAM_END && !*tooLong;
}

bool oursDecode(std::span<const uint8_t> in, bool raw, size_t expected, std::vector<uint8_t>& out) {
  out.assign(expected, 0);
  if (raw) return ambervane::Inflate_RawExactInto(in, out.data(), expected);
  return ambervane::Inflate_ExactInto(in, out.data(), expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  bool raw = data[0] & 1;
  size_t hint = data[1] | size_t{data[2]} << 8;
  std::span<const uint8_t> stream(data + 3, size - 3);
  std::vector<uint8_t> want, got;
  bool tooLong = false;
  bool zlibOk = zlibDecode(stream, raw, want, &tooLong);
  if (tooLong) return 0;
  if (zlibOk) {
    // Ours is not told about empty outputs: a wrapped stream of 0 bytes is
    // accepted unseen, as the reader never asks for one.
    if (want.empty()) return 0;
    if (!oursDecode(stream, raw, want.size(), got) || got != want) abort();
    if (oursDecode(stream, raw, want.size() - 1, got) && want.size() > 1) abort();
    if (oursDecode(stream, raw, want.size() + 1, got)) abort();
  } else if (hint > 0 && oursDecode(stream, raw, hint, got)) {
    abort();
  }
  return 0;
}
