// XML writing helpers: element frame, attribute text forms, escaping, hash.
#include "editor/project/xml_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ambervane_editor {

XmlWriter xmlWriter() { return XmlWriter{}; }

static void tabs(XmlWriter& w) {
    if (w.depth > 0) w.buf.append(static_cast<size_t>(w.depth), '\t');
}

void xml_open(XmlWriter& w, std::string_view name) {
    tabs(w);
    w.buf.push_back('<');
    w.buf.append(name);
}

void xml_endOpen(XmlWriter& w) {
    w.buf.append(">\n");
    w.depth++;
}

void xml_closeEmpty(XmlWriter& w) { w.buf.append("/>\n"); }

void xml_close(XmlWriter& w, std::string_view name) {
    w.depth--;
    tabs(w);
    w.buf.append("</");
    w.buf.append(name);
    w.buf.append(">\n");
}

static inline void attrStart(XmlWriter& w, std::string_view name) {
    w.buf.push_back(' ');
    w.buf.append(name);
    w.buf.append("=\"");
}

void xml_attr(XmlWriter& w, std::string_view name, std::string_view text) {
    attrStart(w, name);
    AppendEscapedXML(w.buf, text);
    w.buf.push_back('"');
}

void xml_attrRaw(XmlWriter& w, std::string_view name, std::string_view text) {
    attrStart(w, name);
    w.buf.append(text);
    w.buf.push_back('"');
}

void xml_attrInt(XmlWriter& w, std::string_view name, int64_t v) {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    xml_attrRaw(w, name, std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
}

void xml_attrUint(XmlWriter& w, std::string_view name, uint64_t v) {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    xml_attrRaw(w, name, std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
}

void xml_attrBool(XmlWriter& w, std::string_view name, bool v) {
    xml_attrRaw(w, name, v ? "true" : "false");
}

void xml_attrF32(XmlWriter& w, std::string_view name, float v) {
    attrStart(w, name);
    AppendF32(w.buf, v);
    w.buf.push_back('"');
}

void AppendF32(std::string& out, float v) {
    if (std::isnan(v)) { out.append("NaN"); return; }
    if (std::isinf(v)) { out.append(v > 0 ? "+Inf" : "-Inf"); return; }
    // Shortest round-trip digits come from to_chars in scientific form
    // ("-d.ddde+XX"); the layout (plain or exponent) is ours, so it does not
    // depend on the library's choice for the general form.
    char sci[48];
    auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    const char* p = sci;
    const char* end = r.ptr;
    char digits[24];
    int nd = 0;
    bool neg = false;
    if (*p == '-') { neg = true; ++p; }
    while (p < end && *p != 'e') {
        if (*p != '.') digits[nd++] = *p;
        ++p;
    }
    int exp = 0;
    if (p < end) {
        ++p;  // 'e'
        std::from_chars(*p == '+' ? p + 1 : p, end, exp);
    }
    while (nd > 1 && digits[nd - 1] == '0') --nd;  // "1.000e+03" style trailing zeros
    char outb[64];
    int n = 0;
    if (neg) outb[n++] = '-';
    if (exp >= -4 && exp <= 5) {
        if (exp < 0) {
            outb[n++] = '0';
            outb[n++] = '.';
            for (int i = 0; i < -exp - 1; ++i) outb[n++] = '0';
            for (int i = 0; i < nd; ++i) outb[n++] = digits[i];
        } else {
            for (int i = 0; i <= exp; ++i) outb[n++] = i < nd ? digits[i] : '0';
            if (nd > exp + 1) {
                outb[n++] = '.';
                for (int i = exp + 1; i < nd; ++i) outb[n++] = digits[i];
            }
        }
    } else {
        outb[n++] = digits[0];
        if (nd > 1) {
            outb[n++] = '.';
            for (int i = 1; i < nd; ++i) outb[n++] = digits[i];
        }
        outb[n++] = 'e';
        outb[n++] = exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        if (a < 10) outb[n++] = '0';
        auto er = std::to_chars(outb + n, outb + sizeof outb, a);
        n = static_cast<int>(er.ptr - outb);
    }
    out.append(outb, static_cast<size_t>(n));
}

std::string FormatF32(float v) {
    std::string s;
    AppendF32(s, v);
    return s;
}

// Length of the valid UTF-8 sequence at p (1..4) that encodes an XML 1.0
// character, or 0 when the bytes are malformed or encode a character XML
// cannot hold (surrogates, U+FFFE, U+FFFF, overlong forms).
static int validSequence(const unsigned char* p, const unsigned char* end, bool* notXmlChar) {
    *notXmlChar = false;
    unsigned c = p[0];
    int len;
    uint32_t cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return 0;
    if (end - p < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (len == 3 && cp < 0x800) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    if (cp == 0xFFFE || cp == 0xFFFF) *notXmlChar = true;
    return len;
}

static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

void AppendEscapedXML(std::string& out, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto* run = p;  // start of bytes that are copied unchanged
    auto flush = [&](const unsigned char* upto) {
        if (upto > run) out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(upto - run));
    };
    while (p < end) {
        unsigned c = *p;
        if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'') {
            ++p;
            continue;
        }
        if (c >= 0x80) {
            bool notXml = false;
            int len = validSequence(p, end, &notXml);
            if (len > 0 && !notXml) { p += len; continue; }
            flush(p);
            out.append(REPLACEMENT);
            p += len > 0 ? len : 1;
            run = p;
            continue;
        }
        flush(p);
        switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&apos;"); break;
            case '\n': out.append("&#10;"); break;
            case '\t': out.append("&#9;"); break;
            case '\r': out.append("&#13;"); break;
            default: out.append(REPLACEMENT); break;
        }
        ++p;
        run = p;
    }
    flush(p);
}

std::string EscapeXML(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    AppendEscapedXML(s, text);
    return s;
}

uint64_t Fnv1a64(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

void AppendColorHex(std::string& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    static constexpr char HEX[] = "0123456789abcdef";
    char t[9];
    t[0] = '#';
    uint8_t ch[4] = {r, g, b, a};
    int n = a == 255 ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        t[1 + 2 * i] = HEX[ch[i] >> 4];
        t[2 + 2 * i] = HEX[ch[i] & 15];
    }
    out.append(t, static_cast<size_t>(1 + 2 * n));
}

void xml_attrColorRGBA(XmlWriter& w, std::string_view name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    attrStart(w, name);
    AppendColorHex(w.buf, r, g, b, a);
    w.buf.push_back('"');
}

}  // namespace ambervane_editor
