// Picture files built byte by byte for tests of the picture readers: the
// header of each format the engine draws at any declared size, and real
// PNGs of transparent black compressed a row at a time (link zlib).
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ambervane_test {

using Bytes = std::string;

namespace picture_bytes {

inline void be32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(char(v >> s));
}
inline void be16(Bytes& b, uint32_t v) {
  b.push_back(char(v >> 8));
  b.push_back(char(v));
}
inline void le16(Bytes& b, uint32_t v) {
  b.push_back(char(v));
  b.push_back(char(v >> 8));
}
inline void le24(Bytes& b, uint32_t v) {
  le16(b, v);
  b.push_back(char(v >> 16));
}
inline void le32(Bytes& b, uint32_t v) {
  le16(b, v);
  le16(b, v >> 16);
}

inline void chunk(Bytes& png, const char* type, const Bytes& data) {
  be32(png, uint32_t(data.size()));
  Bytes body = std::string(type, 4) + data;
  png += body;
  be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A PNG of RGBA pixels whose IDAT holds `idat` as given.
inline Bytes Png(uint32_t w, uint32_t h, const Bytes& idat) {
  Bytes png = "\x89PNG\r\n\x1a\n", ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", idat);
  chunk(png, "IEND", "");
  return png;
}

// The reproducer's 62-byte file: a 60000 x 60000 header and cut-off data.
inline Bytes HugeHeaderPng() {
  Bytes png = Png(60000, 60000, "");
  png.resize(33);  // signature and IHDR
  Bytes idat;
  chunk(idat, "IDAT", Bytes(1000, '\0'));
  return png + idat.substr(0, 29);
}

// A real w x h PNG of transparent black, compressed a row at a time (a
// 16384-square one is 1 GiB of pixels in about 1 MB).
inline Bytes ZeroPng(uint32_t w, uint32_t h) {
  z_stream z{};
  deflateInit(&z, 1);
  Bytes row(size_t{w} * 4 + 1, '\0'), idat;
  std::vector<unsigned char> out(1 << 16);
  for (uint32_t y = 0; y <= h; ++y) {
    bool last = y == h;
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = last ? 0 : uInt(row.size());
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return Png(w, h, idat);
}

inline Bytes Jpeg(uint8_t sof, uint32_t w, uint32_t h, bool exifFirst) {
  Bytes j = "\xFF\xD8";
  if (exifFirst) {
    j += "\xFF\xE1";
    be16(j, 2 + 5000);
    j += Bytes(5000, 'x');
  }
  j += "\xFF\xC4";  // a Huffman table: no frame despite its number
  be16(j, 2 + 3);
  j += "abc";
  j.push_back('\xFF');
  j.push_back(char(sof));
  be16(j, 17);
  j.push_back(8);
  be16(j, h);
  be16(j, w);
  j += Bytes(12, '\1');
  return j;
}

inline Bytes Gif(uint32_t screenW, uint32_t screenH, uint32_t frameW, uint32_t frameH) {
  Bytes g = "GIF89a";
  le16(g, screenW);
  le16(g, screenH);
  g += Bytes("\x81\x00\x00", 3);                          // a global table of 4 colours
  g += Bytes(12, '\0');                                   // its 4 x 3 bytes
  g += "\x21\xF9\x04" + Bytes(4, '\0') + Bytes(1, '\0');  // a graphic control extension
  g += "\x2C";
  le16(g, 0);
  le16(g, 0);
  le16(g, frameW);
  le16(g, frameH);
  g += Bytes(1, '\0');
  return g;
}

inline Bytes Bmp(int32_t w, int32_t h) {
  Bytes b = "BM" + Bytes(12, '\0');
  le32(b, 40);
  le32(b, uint32_t(w));
  le32(b, uint32_t(h));
  return b + Bytes(28, '\0');
}

inline Bytes Qoi(uint32_t w, uint32_t h) {
  Bytes q = "qoif";
  be32(q, w);
  be32(q, h);
  return q + Bytes("\x04\x00", 2);
}

inline Bytes WebpVp8x(uint32_t w, uint32_t h) {
  Bytes b = "RIFF" + Bytes(4, '\0') + "WEBPVP8X";
  le32(b, 10);
  b += Bytes(4, '\0');
  le24(b, w - 1);
  le24(b, h - 1);
  return b;
}

inline Bytes WebpVp8l(uint32_t w, uint32_t h) {
  Bytes b = "RIFF" + Bytes(4, '\0') + "WEBPVP8L";
  le32(b, 5);
  b.push_back('\x2F');
  le32(b, (w - 1) | (h - 1) << 14);
  return b;
}

inline Bytes WebpVp8(uint32_t w, uint32_t h) {
  Bytes b = "RIFF" + Bytes(4, '\0') + "WEBPVP8 ";
  le32(b, 10);
  b += Bytes(3, '\0') + "\x9D\x01\x2A";
  le16(b, w);
  le16(b, h);
  return b;
}

inline Bytes Tga(uint32_t w, uint32_t h) {
  Bytes t = Bytes(2, '\0') + "\x02" + Bytes(9, '\0');
  le16(t, w);
  le16(t, h);
  return t + "\x20\x08";
}

}  // namespace picture_bytes
}  // namespace ambervane_test
