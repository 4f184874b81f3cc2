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
// Take the finished text with Xml_Take (or look at it with Xml_Text).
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

inline std::string_view Xml_Text(const XmlWriter& w) { return std::string_view(w.buf.data(), w.len); }
// The finished text; the writer is left empty.
std::string Xml_Take(XmlWriter& w);
// Continues writing after the text already in `text` (reusing its storage).
XmlWriter Xml_WriterOver(std::string&& text);

// The declaration line every engine XML file starts with (with its line feed).
inline constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

XmlWriter xmlWriter();

inline void Xml_Tabs(XmlWriter& w) {
  if (w.depth > 0) {
    auto n = static_cast<size_t>(w.depth);
    std::memset(w.reserve(n), '\t', n);
    w.len += n;
  }
}
inline void Xml_Open(XmlWriter& w, std::string_view name) {
  Xml_Tabs(w);
  w.put('<');
  w.put(name);
}
inline void Xml_EndOpen(XmlWriter& w) {
  w.put(">\n", 2);
  w.depth++;
}
inline void Xml_CloseEmpty(XmlWriter& w) { w.put("/>\n", 3); }
void Xml_Close(XmlWriter& w, std::string_view name);

// attr for each value kind. Text is escaped; enumerations are passed by name.
// ` name="`
inline void Xml_AttrStart(XmlWriter& w, std::string_view name) {
  char* p = w.reserve(name.size() + 3);
  *p++ = ' ';
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  *p++ = '=';
  *p = '"';
  w.len += name.size() + 3;
}
void Xml_PutEscaped(XmlWriter& w, std::string_view text);
inline void Xml_Attr(XmlWriter& w, std::string_view name, std::string_view text) {
  Xml_AttrStart(w, name);
  Xml_PutEscaped(w, text);
  w.put('"');
}
inline void Xml_Attr(XmlWriter& w, std::string_view name, const char* text) {
  Xml_Attr(w, name, std::string_view(text));
}
inline void Xml_Attr(XmlWriter& w, std::string_view name, const std::string& text) {
  Xml_Attr(w, name, std::string_view(text));
}
void Xml_AttrInt(XmlWriter& w, std::string_view name, int64_t v);
void Xml_AttrUint(XmlWriter& w, std::string_view name, uint64_t v);
void Xml_AttrBool(XmlWriter& w, std::string_view name, bool v);
char* Xml_WriteF32(char* p, float v);
inline void Xml_AttrF32(XmlWriter& w, std::string_view name, float v) {
  Xml_AttrStart(w, name);
  char* p = w.reserve(40);
  char* e = Xml_WriteF32(p, v);
  *e++ = '"';
  w.len += static_cast<size_t>(e - p);
}
// Attribute whose value is already in its final, escape-free form (numbers,
// colours, layer lists built by the caller).
inline void Xml_AttrRaw(XmlWriter& w, std::string_view name, std::string_view text) {
  Xml_AttrStart(w, name);
  w.put(text);
  w.put('"');
}

// Appends the float text: shortest digits that read back as the same 32-bit
// value; plain notation when the decimal exponent is -4..5, otherwise
// d.ddde±XX; "NaN", "+Inf", "-Inf" for the special values.
void Xml_AppendF32(std::string& out, float v);
// The same into a buffer of at least 32 bytes; returns the end of the text
// (Xml_WriteF32, declared above).
std::string Xml_FormatF32(float v);

// Appends `text` escaped for a double-quoted attribute value. Besides the five
// entity references, LF, TAB and CR become character references (a raw one
// would be normalised to a space by any conforming reader), other control
// characters and malformed UTF-8 become U+FFFD (they cannot appear in XML 1.0).
void Xml_AppendEscaped(std::string& out, std::string_view text);
std::string EscapeXML(std::string_view text);

// Published 64-bit FNV-1a over the bytes of a text; given the hash of the
// text before it (`from`), the hash of the two texts joined.
inline constexpr uint64_t kFnv1a64Start = 0xcbf29ce484222325ull;
uint64_t Hash_Fnv1a64(std::string_view text, uint64_t from = kFnv1a64Start);

}  // namespace ambervane_editor

namespace ambervane_editor {
// Colour text "#rrggbb", or "#rrggbbaa" when alpha is not 255 (lowercase).
void Xml_AppendColorHex(std::string& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void Xml_AttrColorRGBA(XmlWriter& w, std::string_view name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
}  // namespace ambervane_editor
