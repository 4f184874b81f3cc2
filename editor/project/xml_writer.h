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

// Copies n bytes with at most two unaligned loads and stores per size class,
// so that the many short pieces of a document (names, values, tags) cost no
// library call.
[[gnu::always_inline]] inline void Xml_CopyShort(char* d, const char* s, size_t n) {
  if (n >= 8) {
    if (n > 32) {
      std::memcpy(d, s, n);
    } else if (n > 16) {
      std::memcpy(d, s, 16);
      std::memcpy(d + n - 16, s + n - 16, 16);
    } else {
      std::memcpy(d, s, 8);
      std::memcpy(d + n - 8, s + n - 8, 8);
    }
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else if (n > 0) {
    d[0] = s[0];
    d[n / 2] = s[n / 2];
    d[n - 1] = s[n - 1];
  }
}

inline constexpr uint64_t kFnv1a64Start = 0xcbf29ce484222325ull;

// Text is written into a small block inside the writer (it stays in the
// processor's nearest cache and is never zero-filled first) and moved to
// `text` a block at a time, so the many small pieces of a document cost a
// bounds check and a copy each. A writer that only hashes (the modified mark)
// never keeps the text at all. Take the finished text with Xml_Take (or look
// at it with Xml_Text).
struct XmlWriter {
  static constexpr size_t kBlock = 8192;
  std::string text;  // the text moved out of the block so far
  size_t pos = 0;    // bytes of `block` in use
  int depth = 0;
  bool keep = true;      // false: the text is hashed and dropped
  bool hashing = false;  // the FNV-1a 64 hash of what is written is kept in `hash`
  size_t hashed = 0;     // bytes of `block` already in `hash`
  uint64_t hash = kFnv1a64Start;
  char block[kBlock];

  // The block is written before it is read: nothing to fill.
  XmlWriter() {}  // NOLINT(modernize-use-equals-default): `= default` would zero the block in XmlWriter{}

  // Room for n more bytes at the cursor; n is at most kBlock.
  char* reserve(size_t n) {
    if (kBlock - pos < n) flush();
    return block + pos;
  }
  [[gnu::always_inline]] void put(const char* s, size_t n) {
    if (n <= kBlock - pos) {
      Xml_CopyShort(block + pos, s, n);
      pos += n;
      return;
    }
    putLong(s, n);
  }
  void put(std::string_view s) { put(s.data(), s.size()); }
  void put(char c) {
    *reserve(1) = c;
    pos++;
  }
  // Adds the bytes written since the last call to `hash` (while they are
  // still in the nearest cache).
  void hashUpTo() {
    uint64_t h = hash;
    for (size_t i = hashed; i < pos; ++i) {
      h ^= static_cast<unsigned char>(block[i]);
      h *= 0x100000001b3ull;
    }
    hash = h;
    hashed = pos;
  }
  // Moves the block's text out (hashing it first when asked).
  void flush();
  void putLong(const char* s, size_t n);
};

// The whole text written so far.
std::string_view Xml_Text(XmlWriter& w);
// The finished text; the writer is left empty.
std::string Xml_Take(XmlWriter& w);
// Continues writing after the text already in `text` (reusing its storage).
XmlWriter Xml_WriterOver(std::string&& text);

// The declaration line every engine XML file starts with (with its line feed).
inline constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

XmlWriter xmlWriter();

void Xml_TabsLong(XmlWriter& w);
inline void Xml_Tabs(XmlWriter& w) {
  if (w.depth > 0) {
    auto n = static_cast<size_t>(w.depth);
    if (n > 64) return Xml_TabsLong(w);
    std::memset(w.reserve(64), '\t', 64);  // a constant size: a few vector stores
    w.pos += n;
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
[[gnu::always_inline]] inline void Xml_AttrStart(XmlWriter& w, std::string_view name) {
  if (name.size() > 256) {  // no name of ours is that long, but a block holds it whole
    w.put(' ');
    w.put(name);
    w.put("=\"", 2);
    return;
  }
  char* p = w.reserve(name.size() + 3);
  *p++ = ' ';
  Xml_CopyShort(p, name.data(), name.size());
  p += name.size();
  *p++ = '=';
  *p = '"';
  w.pos += name.size() + 3;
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
  w.pos += static_cast<size_t>(e - p);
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
uint64_t Hash_Fnv1a64(std::string_view text, uint64_t from = kFnv1a64Start);

}  // namespace ambervane_editor

namespace ambervane_editor {
// Colour text "#rrggbb", or "#rrggbbaa" when alpha is not 255 (lowercase).
void Xml_AppendColorHex(std::string& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void Xml_AttrColorRGBA(XmlWriter& w, std::string_view name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
}  // namespace ambervane_editor
