// XML text as the editor writes it: one element per line, tab indentation,
// double-quoted attribute values, one text form per kind of value. The scene
// text doubles as the scene's modified mark (its hash), so everything here is
// byte-for-byte deterministic and locale-free.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ambervane_editor {

// Text is appended through a cursor into storage that grows by doubling, so
// the many small pieces of a document cost a bounds check and a copy each.
// Take the finished text with xml_take (or look at it with xml_text).
struct XmlWriter {
  std::string buf;  // storage: the first `len` bytes are the text
  size_t len = 0;
  int depth = 0;

  // Room for n more bytes at the cursor.
  char* reserve(size_t n) {
    if (buf.size() - len < n) grow(n);
    return buf.data() + len;
  }
  void put(const char* s, size_t n) {
    if (n == 0) return;  // an empty view may carry a null pointer
    std::memcpy(reserve(n), s, n);
    len += n;
  }
  void put(std::string_view s) { put(s.data(), s.size()); }
  void put(char c) {
    *reserve(1) = c;
    len++;
  }
  void grow(size_t n);
};

inline std::string_view xml_text(const XmlWriter& w) { return std::string_view(w.buf.data(), w.len); }
// The finished text; the writer is left empty.
std::string xml_take(XmlWriter& w);
// Continues writing after the text already in `text` (reusing its storage).
XmlWriter xml_writerOver(std::string&& text);

// The declaration line every engine XML file starts with (with its line feed).
inline constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

XmlWriter xmlWriter();

inline void xml_tabs(XmlWriter& w) {
  if (w.depth > 0) {
    auto n = static_cast<size_t>(w.depth);
    std::memset(w.reserve(n), '\t', n);
    w.len += n;
  }
}
inline void xml_open(XmlWriter& w, std::string_view name) {
  xml_tabs(w);
  w.put('<');
  w.put(name);
}
inline void xml_endOpen(XmlWriter& w) {
  w.put(">\n", 2);
  w.depth++;
}
inline void xml_closeEmpty(XmlWriter& w) { w.put("/>\n", 3); }
void xml_close(XmlWriter& w, std::string_view name);

// attr for each value kind. Text is escaped; enumerations are passed by name.
// ` name="`
inline void xml_attrStart(XmlWriter& w, std::string_view name) {
  char* p = w.reserve(name.size() + 3);
  *p++ = ' ';
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  *p++ = '=';
  *p = '"';
  w.len += name.size() + 3;
}
void xml_putEscaped(XmlWriter& w, std::string_view text);
inline void xml_attr(XmlWriter& w, std::string_view name, std::string_view text) {
  xml_attrStart(w, name);
  xml_putEscaped(w, text);
  w.put('"');
}
inline void xml_attr(XmlWriter& w, std::string_view name, const char* text) {
  xml_attr(w, name, std::string_view(text));
}
inline void xml_attr(XmlWriter& w, std::string_view name, const std::string& text) {
  xml_attr(w, name, std::string_view(text));
}
void xml_attrInt(XmlWriter& w, std::string_view name, int64_t v);
void xml_attrUint(XmlWriter& w, std::string_view name, uint64_t v);
void xml_attrBool(XmlWriter& w, std::string_view name, bool v);
char* WriteF32(char* p, float v);
inline void xml_attrF32(XmlWriter& w, std::string_view name, float v) {
  xml_attrStart(w, name);
  char* p = w.reserve(40);
  char* e = WriteF32(p, v);
  *e++ = '"';
  w.len += static_cast<size_t>(e - p);
}
// Attribute whose value is already in its final, escape-free form (numbers,
// colours, layer lists built by the caller).
inline void xml_attrRaw(XmlWriter& w, std::string_view name, std::string_view text) {
  xml_attrStart(w, name);
  w.put(text);
  w.put('"');
}

// Appends the float text: shortest digits that read back as the same 32-bit
// value; plain notation when the decimal exponent is -4..5, otherwise
// d.ddde±XX; "NaN", "+Inf", "-Inf" for the special values.
void AppendF32(std::string& out, float v);
// The same into a buffer of at least 32 bytes; returns the end of the text
// (WriteF32, declared above).
std::string FormatF32(float v);

// Appends `text` escaped for a double-quoted attribute value. Besides the five
// entity references, LF, TAB and CR become character references (a raw one
// would be normalised to a space by any conforming reader), other control
// characters and malformed UTF-8 become U+FFFD (they cannot appear in XML 1.0).
void AppendEscapedXML(std::string& out, std::string_view text);
std::string EscapeXML(std::string_view text);

// Published 64-bit FNV-1a over the bytes of a text.
uint64_t Fnv1a64(std::string_view text);

}  // namespace ambervane_editor

namespace ambervane_editor {
// Colour text "#rrggbb", or "#rrggbbaa" when alpha is not 255 (lowercase).
void AppendColorHex(std::string& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void xml_attrColorRGBA(XmlWriter& w, std::string_view name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
}  // namespace ambervane_editor
