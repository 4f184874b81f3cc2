// A write position into an XmlWriter's storage held in local variables while
// a stretch of text is written (the scene writer's nodes). Through the
// writer itself every piece stores and reloads its length in memory, since a
// store of text bytes may alias it; that reload chain, not the work, bounds
// how fast small pieces go. An XmlOut lives in registers as long as its
// address is not handed to a function that is not inlined: the helpers here
// are forced inline, and code that needs the writer itself (rare parts)
// calls sync() before and reload() after.
//
// The overloads mirror the XmlWriter ones (same names, same text) so the same
// element code serves both.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/project/xml_writer.h"

#define AMBERVANE_XML_INLINE [[gnu::always_inline]] inline

namespace ambervane_editor {

struct XmlSpan {
    char* p;
    char* end;
};

// Grows the writer's storage for n more bytes after p (the text ends at p)
// and returns the new span. Out of line: the rare path.
XmlSpan xml_growAt(XmlWriter& w, char* p, size_t n);

// Escapes `text` at p (room for 6 bytes per input byte) and returns the end.
char* xml_escapeAt(char* p, std::string_view text);
// True when `text` holds no byte that needs escaping.
bool xml_isPlain(std::string_view text);

struct XmlOut {
    XmlWriter& w;
    char* p;
    char* end;
    int depth;

    explicit XmlOut(XmlWriter& writer)
        : w(writer), p(writer.buf.data() + writer.len), end(writer.buf.data() + writer.buf.size()),
          depth(writer.depth) {}
    XmlOut(const XmlOut&) = delete;
    XmlOut& operator=(const XmlOut&) = delete;
    ~XmlOut() { sync(); }

    // Hands the position back to the writer (before using it directly).
    AMBERVANE_XML_INLINE void sync() {
        w.len = static_cast<size_t>(p - w.buf.data());
        w.depth = depth;
    }
    // Takes the position from the writer again (after using it directly).
    AMBERVANE_XML_INLINE void reload() {
        p = w.buf.data() + w.len;
        end = w.buf.data() + w.buf.size();
        depth = w.depth;
    }
    // Room for n bytes at p.
    AMBERVANE_XML_INLINE void need(size_t n) {
        if (static_cast<size_t>(end - p) < n) [[unlikely]] {
            XmlSpan s = xml_growAt(w, p, n);
            p = s.p;
            end = s.end;
        }
    }
    // Copies n bytes (room already made).
    AMBERVANE_XML_INLINE void copy(const char* s, size_t n) {
        std::memcpy(p, s, n);
        p += n;
    }
    AMBERVANE_XML_INLINE void put(std::string_view s) {
        if (s.empty()) return;  // an empty view may carry a null pointer
        need(s.size());
        copy(s.data(), s.size());
    }
    AMBERVANE_XML_INLINE void put(char c) {
        need(1);
        *p++ = c;
    }
};

AMBERVANE_XML_INLINE void xml_tabs(XmlOut& o) {
    if (o.depth > 0) {
        auto n = static_cast<size_t>(o.depth);
        o.need(n);
        std::memset(o.p, '\t', n);
        o.p += n;
    }
}
AMBERVANE_XML_INLINE void xml_open(XmlOut& o, std::string_view name) {
    xml_tabs(o);
    o.need(name.size() + 1);
    *o.p++ = '<';
    o.copy(name.data(), name.size());
}
AMBERVANE_XML_INLINE void xml_endOpen(XmlOut& o) {
    o.need(2);
    o.copy(">\n", 2);
    o.depth++;
}
AMBERVANE_XML_INLINE void xml_closeEmpty(XmlOut& o) {
    o.need(3);
    o.copy("/>\n", 3);
}
AMBERVANE_XML_INLINE void xml_close(XmlOut& o, std::string_view name) {
    o.depth--;
    xml_tabs(o);
    o.need(name.size() + 4);
    o.copy("</", 2);
    o.copy(name.data(), name.size());
    o.copy(">\n", 2);
}

// ` name="` with room for `value` more bytes after it.
AMBERVANE_XML_INLINE void xml_attrStart(XmlOut& o, std::string_view name, size_t value) {
    o.need(name.size() + 3 + value);
    *o.p++ = ' ';
    o.copy(name.data(), name.size());
    o.copy("=\"", 2);
}
AMBERVANE_XML_INLINE void xml_attr(XmlOut& o, std::string_view name, std::string_view text) {
    // Worst case six bytes per input byte ("&quot;"), and the closing quote.
    xml_attrStart(o, name, 6 * text.size() + 1);
    if (xml_isPlain(text)) {
        if (!text.empty()) o.copy(text.data(), text.size());
    } else {
        o.p = xml_escapeAt(o.p, text);
    }
    *o.p++ = '"';
}
AMBERVANE_XML_INLINE void xml_attr(XmlOut& o, std::string_view name, const std::string& text) {
    xml_attr(o, name, std::string_view(text));
}
AMBERVANE_XML_INLINE void xml_attr(XmlOut& o, std::string_view name, const char* text) {
    xml_attr(o, name, std::string_view(text));
}
AMBERVANE_XML_INLINE void xml_attrRaw(XmlOut& o, std::string_view name, std::string_view text) {
    xml_attrStart(o, name, text.size() + 1);
    if (!text.empty()) o.copy(text.data(), text.size());
    *o.p++ = '"';
}
AMBERVANE_XML_INLINE void xml_attrInt(XmlOut& o, std::string_view name, int64_t v) {
    xml_attrStart(o, name, 24);
    o.p = std::to_chars(o.p, o.p + 24, v).ptr;
    *o.p++ = '"';
}
AMBERVANE_XML_INLINE void xml_attrBool(XmlOut& o, std::string_view name, bool v) {
    xml_attrRaw(o, name, v ? "true" : "false");
}
AMBERVANE_XML_INLINE void xml_attrF32(XmlOut& o, std::string_view name, float v) {
    xml_attrStart(o, name, 40);
    o.p = WriteF32(o.p, v);
    *o.p++ = '"';
}
// Colour text "#rrggbb", or "#rrggbbaa" when alpha is not 255 (lowercase).
char* xml_colorAt(char* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
AMBERVANE_XML_INLINE void xml_attrColorRGBA(XmlOut& o, std::string_view name, uint8_t r, uint8_t g, uint8_t b,
                                            uint8_t a) {
    xml_attrStart(o, name, 10);
    o.p = xml_colorAt(o.p, r, g, b, a);
    *o.p++ = '"';
}

}  // namespace ambervane_editor
