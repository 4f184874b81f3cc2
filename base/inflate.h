// DEFLATE decoding (RFC 1951) of streams whose decoded size is known in
// advance: zlib-wrapped streams (RFC 1950, as Aseprite files store their
// images) and raw streams (as zip entries store theirs). The output is
// allocated once at its final size; a stream succeeds only when it yields
// exactly that many bytes (and, wrapped, its Adler-32 matches).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ambervane {

// A stream cannot expand by more than this per input byte (plus a little):
// larger expected sizes are refused before anything is allocated.
inline constexpr int64_t kInflateMaxRatio = 1032;
inline constexpr int64_t kInflateSlack = 1024;

// True when a zlib stream of `inputSize` bytes could possibly decode to
// `expected` bytes (a negative size never can).
bool Inflate_SizePlausible(size_t inputSize, int64_t expected);

// Decodes the zlib stream at the start of `data` into exactly `expected`
// bytes at `out`. An expected size of 0 succeeds at once. Bytes after the
// checksum are ignored. On failure `out` holds garbage.
bool Inflate_ExactInto(std::span<const uint8_t> data, uint8_t* out, size_t expected);

// The same into a vector sized to `expected` (empty on failure). The size is
// checked for plausibility before the vector is allocated.
bool Inflate_Exact(std::span<const uint8_t> data, int64_t expected, std::vector<uint8_t>& out);

// A raw DEFLATE stream (no zlib header or checksum) into exactly `expected`
// bytes; `consumed`, when given, receives the bytes of input the stream used
// (up to the byte holding its last bit).
bool Inflate_RawExactInto(std::span<const uint8_t> data, uint8_t* out, size_t expected, size_t* consumed = nullptr);

// Adler-32 of `bytes` continued from `adler` (1 to start).
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size);

}  // namespace ambervane
