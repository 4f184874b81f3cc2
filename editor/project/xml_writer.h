// XML text as the editor writes it: one element per line, tab indentation,
// double-quoted attribute values, one text form per kind of value. The scene
// text doubles as the scene's modified mark (its hash), so everything here is
// byte-for-byte deterministic and locale-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ambervane_editor {

struct XmlWriter {
    std::string buf;
    int depth = 0;
};

// The declaration line every engine XML file starts with (with its line feed).
inline constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

XmlWriter xmlWriter();

void xml_open(XmlWriter& w, std::string_view name);
void xml_endOpen(XmlWriter& w);
void xml_closeEmpty(XmlWriter& w);
void xml_close(XmlWriter& w, std::string_view name);

// attr for each value kind. Text is escaped; enumerations are passed by name.
void xml_attr(XmlWriter& w, std::string_view name, std::string_view text);
inline void xml_attr(XmlWriter& w, std::string_view name, const char* text) {
    xml_attr(w, name, std::string_view(text));
}
inline void xml_attr(XmlWriter& w, std::string_view name, const std::string& text) {
    xml_attr(w, name, std::string_view(text));
}
void xml_attrInt(XmlWriter& w, std::string_view name, int64_t v);
void xml_attrUint(XmlWriter& w, std::string_view name, uint64_t v);
void xml_attrBool(XmlWriter& w, std::string_view name, bool v);
void xml_attrF32(XmlWriter& w, std::string_view name, float v);
// Attribute whose value is already in its final, escape-free form (numbers,
// colours, layer lists built by the caller).
void xml_attrRaw(XmlWriter& w, std::string_view name, std::string_view text);

// Appends the float text: shortest digits that read back as the same 32-bit
// value; plain notation when the decimal exponent is -4..5, otherwise
// d.ddde±XX; "NaN", "+Inf", "-Inf" for the special values.
void AppendF32(std::string& out, float v);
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
