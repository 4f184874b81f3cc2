// XML writing helpers: element frame, attribute text forms, escaping, hash.
#include "editor/project/xml_writer.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <array>
#include <cstring>

namespace ambervane_editor {

XmlWriter xmlWriter() { return XmlWriter{}; }

void XmlWriter::grow(size_t n) {
    size_t want = std::max({buf.size() * 2, len + n, size_t{4096}});
    buf.resize(want);
}

std::string xml_take(XmlWriter& w) {
    w.buf.resize(w.len);
    std::string out = std::move(w.buf);
    w.buf.clear();
    w.len = 0;
    return out;
}

XmlWriter xml_writerOver(std::string&& text) {
    XmlWriter w;
    w.len = text.size();
    w.buf = std::move(text);
    return w;
}





void xml_close(XmlWriter& w, std::string_view name) {
    w.depth--;
    xml_tabs(w);
    w.put("</", 2);
    w.put(name);
    w.put(">\n", 2);
}




void xml_attrInt(XmlWriter& w, std::string_view name, int64_t v) {
    xml_attrStart(w, name);
    char* p = w.reserve(24);
    auto r = std::to_chars(p, p + 24, v);
    *r.ptr = '"';
    w.len += static_cast<size_t>(r.ptr - p) + 1;
}

void xml_attrUint(XmlWriter& w, std::string_view name, uint64_t v) {
    xml_attrStart(w, name);
    char* p = w.reserve(24);
    auto r = std::to_chars(p, p + 24, v);
    *r.ptr = '"';
    w.len += static_cast<size_t>(r.ptr - p) + 1;
}

void xml_attrBool(XmlWriter& w, std::string_view name, bool v) {
    xml_attrRaw(w, name, v ? "true" : "false");
}


void AppendF32(std::string& out, float v) {
    char tmp[40];
    out.append(tmp, static_cast<size_t>(WriteF32(tmp, v) - tmp));
}

char* WriteF32(char* out, float v) {
    auto lit = [&](std::string_view t) {
        std::memcpy(out, t.data(), t.size());
        return out + t.size();
    };
    // Fast path for the common values of scene files (positions, sizes,
    // multiples of a thousandth). When v is exactly a decimal of at most seven
    // significant digits, no shorter decimal reads back as v (it would differ
    // by at least 1e-7 relative, more than half a float step), so that exact
    // decimal is the shortest form. Integers below 1e6 (six digits) and
    // thousandths below 1e4 (m = v * 1000 below 1e7) qualify; both print in
    // plain notation. Everything else takes the general path.
    {
        const double av = v < 0 ? -static_cast<double>(v) : static_cast<double>(v);
        // (NaN and the infinities fail both range tests.)
        if (av < 1e6 && av == static_cast<double>(static_cast<int64_t>(av))) {
            if (std::signbit(v)) *out++ = '-';  // "-0" for negative zero
            return std::to_chars(out, out + 24, static_cast<int64_t>(av)).ptr;
        }
        const double d = static_cast<double>(v) * 1000.0;  // exact: 24-bit mantissa times 1000
        const double ad = d < 0 ? -d : d;
        if (ad < 1e7 && ad == static_cast<double>(static_cast<int64_t>(ad))) {
            auto m = static_cast<int64_t>(ad);
            if (d < 0) *out++ = '-';
            int64_t ip = m / 1000, fp = m % 1000;
            out = std::to_chars(out, out + 24, ip).ptr;
            if (fp) {
                *out++ = '.';
                *out++ = static_cast<char>('0' + fp / 100);
                if (fp % 100) {
                    *out++ = static_cast<char>('0' + fp / 10 % 10);
                    if (fp % 10) *out++ = static_cast<char>('0' + fp % 10);
                }
            }
            return out;
        }
    }
    if (std::isnan(v)) return lit("NaN");
    if (std::isinf(v)) return lit(v > 0 ? "+Inf" : "-Inf");
    // Shortest round-trip digits come from to_chars in scientific form
    // ("-d.ddde+XX"); the layout (plain or exponent) is ours, so it does not
    // depend on the library's choice for the general form.
    char sci[48];
    auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    const char* p = sci;
    const char* end = r.ptr;
    char digits[24];
    int nd = 0;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    while (p < end && *p != 'e') {
        if (*p != '.') digits[nd++] = *p;
        ++p;
    }
    int exp = 0;
    if (p < end) {
        ++p;  // 'e'
        std::from_chars(*p == '+' ? p + 1 : p, end, exp);
    }
    while (nd > 1 && digits[nd - 1] == '0') --nd;
    if (exp >= -4 && exp <= 5) {
        if (exp < 0) {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -exp - 1; ++i) *out++ = '0';
            for (int i = 0; i < nd; ++i) *out++ = digits[i];
        } else {
            for (int i = 0; i <= exp; ++i) *out++ = i < nd ? digits[i] : '0';
            if (nd > exp + 1) {
                *out++ = '.';
                for (int i = exp + 1; i < nd; ++i) *out++ = digits[i];
            }
        }
    } else {
        *out++ = digits[0];
        if (nd > 1) {
            *out++ = '.';
            for (int i = 1; i < nd; ++i) *out++ = digits[i];
        }
        *out++ = 'e';
        *out++ = exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        if (a < 10) *out++ = '0';
        out = std::to_chars(out, out + 8, a).ptr;
    }
    return out;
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

static inline void put(std::string& s, std::string_view t) { s.append(t); }
static inline void put(std::string& s, const char* p, size_t n) { s.append(p, n); }
static inline void put(XmlWriter& w, std::string_view t) { w.put(t); }
static inline void put(XmlWriter& w, const char* p, size_t n) { w.put(p, n); }

template <class Out>
static void escapeInto(Out& out, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto* run = p;  // start of bytes that are copied unchanged
    auto flush = [&](const unsigned char* upto) {
        if (upto > run) put(out, reinterpret_cast<const char*>(run), static_cast<size_t>(upto - run));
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
            put(out, REPLACEMENT);
            p += len > 0 ? len : 1;
            run = p;
            continue;
        }
        flush(p);
        switch (c) {
            case '&': put(out, "&amp;"); break;
            case '<': put(out, "&lt;"); break;
            case '>': put(out, "&gt;"); break;
            case '"': put(out, "&quot;"); break;
            case '\'': put(out, "&apos;"); break;
            case '\n': put(out, "&#10;"); break;
            case '\t': put(out, "&#9;"); break;
            case '\r': put(out, "&#13;"); break;
            default: put(out, REPLACEMENT); break;
        }
        ++p;
        run = p;
    }
    flush(p);
}

void AppendEscapedXML(std::string& out, std::string_view text) { escapeInto(out, text); }

void xml_putEscaped(XmlWriter& w, std::string_view text) {
    // Most values need no escaping: copy them in one piece.
    static constexpr auto SPECIAL = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
        return t;
    }();
    bool plain = true;
    for (unsigned char c : text)
        if (SPECIAL[c]) {
            plain = false;
            break;
        }
    if (plain) w.put(text);
    else escapeInto(w, text);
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
    std::string t;
    AppendColorHex(t, r, g, b, a);
    xml_attrRaw(w, name, t);
}

}  // namespace ambervane_editor
