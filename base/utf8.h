// The one UTF-8 decoder of the tree. Strict: overlong forms, surrogates,
// values above U+10FFFF, bytes that can never lead (80..C1, F5..FF) and
// sequences cut short by a wrong byte or by the end of the text all decode as
// U+FFFD of width 1, so every malformed byte is one replacement code point and
// decoding resumes at the next byte. Graphemes, bidi, shaping, layout, the UI
// framework's text, the text input and the editor's name checks all step
// through here, so they agree on where code points start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ambervane {

struct Utf8_Decoded {
  int32_t cp;
  int width;  // bytes used; 0 only when no bytes were given
};

inline constexpr int32_t Replacement_Character = 0xFFFD;

// The C0 controls (line breaks and the tab among them), DEL and the C1
// controls: characters that show as nothing, and that the editor's XML
// files can't hold apart from the tab and the line breaks.
inline constexpr bool utf8_is_control(int32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Decodes the code point at p[0]; `avail` bytes may be read.
inline Utf8_Decoded utf8_decode(const uint8_t* p, size_t avail) {
  if (avail == 0) return {Replacement_Character, 0};
  const uint8_t b0 = p[0];
  if (b0 < 0x80) return {b0, 1};
  // The second byte's range depends on the lead: it is where overlongs,
  // surrogates and values past U+10FFFF are refused.
  uint8_t lo = 0x80, hi = 0xBF;
  int width;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    width = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    width = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    width = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {Replacement_Character, 1};
  }
  if (avail < size_t(width) || p[1] < lo || p[1] > hi) return {Replacement_Character, 1};
  int32_t cp = b0 & (0x7F >> width);
  cp = (cp << 6) | (p[1] & 0x3F);
  for (int k = 2; k < width; k++) {
    if ((p[k] & 0xC0) != 0x80) return {Replacement_Character, 1};
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  return {cp, width};
}

inline Utf8_Decoded utf8_decode(std::string_view text, size_t pos) {
  if (pos >= text.size()) return {Replacement_Character, 0};
  return utf8_decode(reinterpret_cast<const uint8_t*>(text.data()) + pos, text.size() - pos);
}

// Byte offset of the code point after the one starting at `pos` (the end
// when `pos` is at or past it).
inline size_t utf8_next(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  return pos + size_t(utf8_decode(text, pos).width);
}

// The start of the code point holding byte `pos` (`pos` itself when it
// starts one or is at the end). A byte that can lead a sequence always
// starts a code point in this decoding, so looking back three bytes decides.
inline size_t utf8_floor(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  for (size_t back = 1; back <= 3 && back <= pos; back++) {
    const uint8_t b = uint8_t(text[pos - back]);
    if ((b & 0xC0) == 0x80) continue;
    return size_t(utf8_decode(text, pos - back).width) > back ? pos - back : pos;
  }
  return pos;
}

// True when every byte belongs to a well-formed sequence (a U+FFFD written
// in the text is well-formed: it decodes with width 3, a bad byte with 1).
inline bool utf8_valid(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const Utf8_Decoded d = utf8_decode(text, pos);
    if (d.cp == Replacement_Character && d.width == 1) return false;
    pos += size_t(d.width);
  }
  return true;
}

// The text after its UTF-8 byte order mark, if it starts with one (Windows
// editors often write one at the start of a file); otherwise the text itself.
// Readers of text files skip it here, so the mark never joins a first name,
// key or field.
inline constexpr std::string_view Utf8_Byte_Order_Mark = "\xEF\xBB\xBF";
inline std::string_view utf8_skip_bom(std::string_view text) {
  if (text.starts_with(Utf8_Byte_Order_Mark)) text.remove_prefix(Utf8_Byte_Order_Mark.size());
  return text;
}

// Appends the UTF-8 form of a code point. Surrogates and values above
// U+10FFFF have no UTF-8 form and append U+FFFD instead.
inline void utf8_append(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = char32_t(Replacement_Character);
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace ambervane
