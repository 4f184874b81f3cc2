// The quick pass over an element-and-attribute text (see XmlDoc_ParseQuick),
// for readers that take the attributes of the elements left to them
// straight from the text as the pass meets them: the document then keeps
// no copy of those attributes. Internal to the format readers.
#pragma once
#include <cstring>
#include <string_view>

#include "base/short_text.h"
#include "base/utf8.h"
#include "engine/formats/xml_check.h"
#include "engine/formats/xml_doc.h"

namespace ambervane {

// A name a sink expects (see XmlDoc_ParseQuickWith), with a number of the
// sink's own.
struct XmlExpectedName {
  const char* name;
  uint32_t size;
  uint32_t tag;
};

namespace xml_quick {

// Byte classes of the quick pass. Names are taken in ASCII only (pugixml
// also takes any byte past 127); a carriage return is white space between
// attributes, as in pugixml. Values and text stop at every byte that needs a
// closer look: the pass checks the characters of the text as it goes.
enum : uint8_t { kSpace = 1, kNameStart = 2, kName = 4, kValueStop = 8, kTextStop = 16 };
struct QuickClasses {
  uint8_t c[256];
  constexpr QuickClasses() : c{} {
    for (int b = 0; b < 256; b++) {
      uint8_t v = 0;
      if (b == ' ' || b == '\t' || b == '\n' || b == '\r') v |= kSpace;
      bool start = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':';
      if (start) v |= kNameStart | kName;
      if ((b >= '0' && b <= '9') || b == '-' || b == '.') v |= kName;
      // Bytes of values and text that are not plain characters: controls
      // (but tab and line feed), bytes past 127 (the start of a character
      // to decode), "&" (a reference), "]" (perhaps "]]>", which the
      // pass leaves alone) and "<". A value also ends at its quote, and
      // what pugixml would decode or normalise in it (a reference, a carriage
      // return) makes it written anew.
      const bool special = (b < 0x20 && b != '\t' && b != '\n') || b >= 0x80 || b == '&' || b == ']' || b == '<';
      if (special) v |= kValueStop | kTextStop;
      if (b == '"') v |= kValueStop;
      if (b == '\r') v &= static_cast<uint8_t>(~kTextStop);
      c[b] = v;
    }
  }
};
inline constexpr QuickClasses kQuick;

inline uint8_t classOf(char b) { return kQuick.c[static_cast<unsigned char>(b)]; }

// How deep the quick pass nests elements itself; the full way takes deeper
// texts, up to the readers' bound.
inline constexpr int kQuickMaxDepth = 256;
static_assert(kQuickMaxDepth <= kXmlMaxDepth);

// "=\"" read as one 16-bit word (the low byte first in memory).
inline constexpr uint16_t kEqualsQuote = '=' | '"' << 8;

// Names, values and the white space between tags are a few bytes each:
// scanned a byte at a time with the loop unrolled, as pugixml does. A
// vector search would take fewer instructions, but each next step would then
// wait for its result, where a predicted branch lets the processor run on.
// Unbounded, the scan tests no end: the caller knows a byte it stops at
// lies ahead (no byte past the one it stops at is read).
template <uint8_t Class, bool While, bool Bounded = true>
inline const char* scan(const char* p, const char* e) {
  auto stop = [](char c) { return static_cast<bool>(classOf(c) & Class) != While; };
  while (!Bounded || e - p >= 4) {
    if (stop(p[0])) return p;
    if (stop(p[1])) return p + 1;
    if (stop(p[2])) return p + 2;
    if (stop(p[3])) return p + 3;
    p += 4;
  }
  while (p < e && !stop(*p)) p++;
  return p;
}

// A scan that needs no end test when it starts at or before `stopper`, a
// byte it stops at.
template <uint8_t Class, bool While>
inline const char* scanTo(const char* p, const char* e, const char* stopper) {
  return p > stopper ? scan<Class, While>(p, e) : scan<Class, While, false>(p, e);
}

// A stop of a value or of text other than its end or a reference: how many
// bytes the character there takes when it may stand as it is, 0 when the
// quick way cannot take it (a control, "<" in a value, "]]>", a byte that
// does not start a character XML allows).
inline size_t plainWidth(std::string_view text, const char* at) {
  const size_t i = static_cast<size_t>(at - text.data());
  const unsigned char c = static_cast<unsigned char>(*at);
  if (c >= 0x80) return Xml_QuickWideChar(text, i);
  if (c == ']') return text.substr(i, 3) == "]]>" ? 0 : 1;
  return 0;
}

// The value [v, q) as pugixml gives it with references decoded and line
// ends normalised, written to `out` (see xml_doc.cpp).
bool rewriteValue(const char* v, const char* q, char* out, size_t& n);

// An element whose repeated-attribute check is left to the reader: named
// `readerChecks`, its parent the root (depth 1) or another such element.
inline bool leftToReader(std::string_view readerChecks, int depth, bool parentLeft, std::string_view name) {
  return !readerChecks.empty() && depth >= 2 && (depth == 2 || parentLeft) && Text_Same(name, readerChecks);
}

// The element repeats an attribute: the names held against each other
// where they are few (most elements have a handful), else through a filter.
bool repeatsAnAttributeFiltered(const XmlDoc& doc, const XmlElement& e);
inline bool repeatsAnAttribute(const XmlDoc& doc, const XmlElement& e) {
  const uint32_t first = e.firstAttribute, end = e.attributeEnd;
  if (end - first > 8) return repeatsAnAttributeFiltered(doc, e);
  for (uint32_t i = first + 1; i < end; i++) {
    const XmlAttribute& a = doc.attributes[i];
    for (uint32_t j = first; j < i; j++) {
      const XmlAttribute& o = doc.attributes[j];
      if (o.nameSize == a.nameSize && Text_SameBytes(doc.base + o.name, doc.base + a.name, a.nameSize)) return true;
    }
  }
  return false;
}

// A sink that takes nothing: every attribute goes to the document.
struct NoSink {
  static constexpr bool kTakes = false;
  bool begin(int) { return true; }
  const XmlExpectedName* expects(size_t& count) {
    count = 0;
    return nullptr;
  }
  bool attribute(std::string_view, XmlValue, const XmlExpectedName*) { return true; }
  bool end() { return true; }
};

// One quick pass over a text: where it stands, the document it fills, the
// sink, and per depth (the root at 1) the open element, its last child so
// far, and whether its repeated-attribute check is left to the reader. The
// pass lives on the stack and each of its steps is inlined into the loop of
// quickPass, so its stores are known not to touch the document; a text
// nested deeper (a long chain of nodes) takes the full way, which goes as
// deep as the readers' bound.
template <class Sink>
struct QuickPass {
  std::string_view text;
  XmlDoc& doc;
  std::string_view readerChecks;
  Sink& sink;
  const char* const b = text.data();
  const char* const e = b + text.size();
  const char* p = b;
  // The text's last "<" ends every scan of a name, a value or text (it is
  // none of them): scans that start before it need not test for the end.
  const char* lastTag = nullptr;
  std::vector<XmlElement>& elements = doc.elements;
  std::vector<XmlAttribute>& attributes = doc.attributes;
  uint32_t open[kQuickMaxDepth + 1];
  uint32_t last[kQuickMaxDepth + 1];
  bool left[kQuickMaxDepth + 1];
  int depth = 0;
  bool rootDone = false;
  size_t leftCount = 0;
  // The last element left to the reader: the next one mostly names its
  // attributes as it did.
  uint32_t lastLeft = XmlElement::kNone;

  // The per-depth lists are left unset: each entry is written before it is
  // read.
  QuickPass(std::string_view t, XmlDoc& d, std::string_view checks, Sink& s)
      : text(t), doc(d), readerChecks(checks), sink(s) {}

  [[gnu::always_inline]] uint32_t off(const char* q) const { return static_cast<uint32_t>(q - b); }

  // The byte order mark and the declaration (both checked by the scan); false
  // when no element can follow.
  [[gnu::always_inline]] bool start() {
    p = utf8_skip_bom(text).data();
    if (e - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && (classOf(p[5]) & kSpace)) {
      // The declaration is held to the full check's rules.
      const size_t close = text.find("?>", static_cast<size_t>(p - b) + 5);
      if (close == std::string_view::npos || !Xml_QuickScan(text.substr(0, close + 2))) return false;
      p = b + close + 2;
    }
    // Nothing left (an empty text, or a byte order mark alone) holds no
    // element; an empty view may have no buffer at all, which memrchr must
    // never be handed.
    if (p == e) return false;
    lastTag = static_cast<const char*>(memrchr(p, '<', static_cast<size_t>(e - p)));
    if (!lastTag) return false;
    left[0] = false;
    return true;
  }

  // Text inside elements is not kept, only checked, up to the next "<".
  [[gnu::always_inline]] bool checkText() {
    while (true) {
      p = scanTo<kTextStop, false>(p, e, lastTag);
      if (p == e) return false;
      if (*p == '<') return true;
      if (*p == '&') {
        if (!Xml_QuickReference(text, static_cast<size_t>(p - b))) return false;
        p++;
        continue;
      }
      const size_t w = plainWidth(text, p);
      if (w == 0) return false;
      p += w;
    }
  }

  // An end tag, after its "</": the open element's name and ">".
  [[gnu::always_inline]] bool closeElement() {
    if (depth == 0) return false;
    const XmlElement& el = elements[open[depth]];
    p++;
    if (static_cast<size_t>(e - p) <= el.nameSize || !Text_SameBytes(p, b + el.name, el.nameSize)) return false;
    p += el.nameSize;
    while (p < e && (classOf(*p) & kSpace)) p++;
    if (p == e || *p != '>') return false;
    p++;
    if (--depth == 0) rootDone = true;
    return true;
  }

  // The value that starts at `at` (after its opening quote), checked and
  // written anew where pugixml would decode it, goes with its attribute
  // named [an, anEnd) to the document, or to the sink for an element it
  // takes (`taken`), and `at` moves past its closing quote. False when the
  // quick way cannot take it, or the sink stops the pass.
  [[gnu::always_inline]] bool takeValue(const char*& at, const char* an, const char* anEnd, bool taken,
                                        const XmlExpectedName* expected) {
    const char* v = at;
    const char* q;
    bool decoded = false;
    while (true) {
      q = scanTo<kValueStop, false>(at, e, lastTag);
      if (q == e) return false;
      if (*q == '"') break;
      if (*q == '&' || *q == '\r') {
        if (*q == '&' && !Xml_QuickReference(text, static_cast<size_t>(q - b))) return false;
        decoded = true;
        at = q + 1;
        continue;
      }
      const size_t w = plainWidth(text, q);
      if (w == 0) return false;
      at = q + w;
    }
    size_t n = static_cast<size_t>(q - v);
    if (decoded) {
      // A reference or a carriage return: the value is written anew, as
      // pugixml gives it, in the document's copy of the text (at the same
      // place, as it only gets shorter).
      if (doc.ownText.empty()) {
        doc.ownText.assign(b, text.size());
        doc.base = doc.ownText.data();
      }
      if (!rewriteValue(v, q, doc.ownText.data() + (v - b), n)) return false;
    }
    if constexpr (Sink::kTakes) {
      if (taken) {
        if (!sink.attribute(std::string_view(an, static_cast<size_t>(anEnd - an)), XmlValue{doc.base + (v - b), n},
                            expected))
          return false;
        at = q + 1;
        return at != e;
      }
    }
    attributes.push_back({off(an), off(anEnd) - off(an), off(v), static_cast<uint32_t>(n)});
    at = q + 1;
    return at != e;
  }

  // Attributes written as the writers put them, ` name="`, with the names
  // the sink expects in their order (those of the element it took before),
  // are taken without a scan of their names: such a name ends where the
  // expected one does. The first that differs in any way, and all after it,
  // go the general way.
  [[gnu::always_inline]] bool takeExpectedNames() {
    size_t count;
    const XmlExpectedName* const expected = sink.expects(count);
    for (size_t x = 0; x < count; x++) {
      const char* const was = expected[x].name;
      const size_t xn = expected[x].size;
      const char* const an = p + 1;
      if (*p != ' ' || static_cast<size_t>(e - an) < xn + 2 || !Text_SameBytes(an, was, xn) ||
          Text_Load2(an + xn) != kEqualsQuote)
        break;
      p = an + xn + 2;
      if (!takeValue(p, an, an + xn, true, &expected[x])) return false;
    }
    return true;
  }

  // The same with the names of the element left to the reader before, at
  // their places; `asBefore` when the element names all of them so.
  [[gnu::always_inline]] bool takeNamesAsBefore(bool& asBefore) {
    uint32_t x = elements[lastLeft].firstAttribute;
    const uint32_t xEnd = elements[lastLeft].attributeEnd;
    while (x < xEnd) {
      // The name before lies earlier in the text (names are never
      // written anew).
      const uint32_t xn = attributes[x].nameSize;
      const char* const was = b + attributes[x].name;
      const char* const an = p + 1;
      if (*p != ' ' || static_cast<size_t>(e - an) < size_t{xn} + 2 || !Text_SameBytes(an, was, xn) ||
          Text_Load2(an + xn) != kEqualsQuote)
        break;
      p = an + xn + 2;
      if (!takeValue(p, an, an + xn, false, nullptr)) return false;
      x++;
    }
    asBefore = x == xEnd;
    return true;
  }

  // The rest of a start tag, each attribute scanned by name, up to its ">"
  // or "/>" (`empty`); an attribute here ends `asBefore`.
  [[gnu::always_inline]] bool takeAttributes(bool taken, bool& asBefore, bool& empty) {
    while (true) {
      // p < e here.
      char c = *p;
      const bool spaced = classOf(c) & kSpace;
      if (spaced) {
        do p++;
        while (p < e && (classOf(*p) & kSpace));
        if (p == e) return false;
        c = *p;
      }
      if (c == '>') {
        p++;
        empty = false;
        return true;
      }
      if (c == '/') {
        if (e - p < 2 || p[1] != '>') return false;
        p += 2;
        empty = true;
        return true;
      }
      if (!spaced || !(classOf(c) & kNameStart)) return false;
      const char* an = p;
      p = scanTo<kName, true>(p, e, lastTag);
      const char* anEnd = p;
      if (e - p >= 2 && Text_Load2(p) == kEqualsQuote) {
        // As the writers put it: no white space around the "=".
        p += 2;
      } else {
        while (p < e && (classOf(*p) & kSpace)) p++;
        if (p == e || *p != '=') return false;
        p++;
        while (p < e && (classOf(*p) & kSpace)) p++;
        if (p == e || *p != '"') return false;
        p++;
      }
      if (!takeValue(p, an, anEnd, taken, nullptr)) return false;
      asBefore = false;
    }
  }

  // A start tag, after its "<": the element joins its parent's children,
  // its attributes go to the document or the sink, and it opens unless it
  // is empty.
  [[gnu::always_inline]] bool openElement() {
    // Comments, CDATA, the document type and processing instructions are
    // the full way's.
    if (!(classOf(*p) & kNameStart) || depth == kQuickMaxDepth) return false;
    const char* name = p;
    p = scanTo<kName, true>(p, e, lastTag);
    if (p == e) return false;
    const uint32_t index = static_cast<uint32_t>(elements.size());
    {
      XmlElement& el = elements.emplace_back();
      el.name = off(name);
      el.nameSize = off(p) - el.name;
      el.firstAttribute = static_cast<uint32_t>(attributes.size());
    }
    if (depth > 0) {
      (last[depth] == XmlElement::kNone ? elements[open[depth]].firstChild : elements[last[depth]].nextSibling) = index;
      last[depth] = index;
    }
    const int d = depth + 1;
    const bool byReader =
        leftToReader(readerChecks, d, left[depth], std::string_view(name, static_cast<size_t>(p - name)));
    leftCount += byReader;
    // An element the sink takes: its attributes go to the sink, none to the
    // document.
    const bool taken = Sink::kTakes && byReader;
    if (taken && !sink.begin(d)) return false;
    bool asBefore = false;
    if constexpr (Sink::kTakes)
      if (taken && !takeExpectedNames()) return false;
    if (!taken && byReader && lastLeft != XmlElement::kNone && !takeNamesAsBefore(asBefore)) return false;
    bool empty;
    if (!takeAttributes(taken, asBefore, empty)) return false;
    XmlElement& el = elements[index];
    el.attributeEnd = static_cast<uint32_t>(attributes.size());
    if (!byReader && repeatsAnAttribute(doc, el)) return false;
    if (taken) {
      if (!sink.end()) return false;
    } else if (byReader) {
      el.namesAsBefore = asBefore;
      lastLeft = index;
    }
    if (!empty) {
      depth = d;
      open[d] = index;
      last[d] = XmlElement::kNone;
      left[d] = byReader;
    } else if (d == 1) {
      rootDone = true;
    }
    return true;
  }
};

template <class Sink>
bool quickPass(std::string_view text, XmlDoc& doc, std::string_view readerChecks, size_t* readerElements, Sink& sink) {
  doc.clear();
  // Offsets are 32 bits. The characters of values and text are checked
  // where the pass meets them (controls, UTF-8, references, "]]>", "<" in
  // values); everything else is markup the pass reads itself.
  if (text.size() >= XmlElement::kNone) return false;
  doc.base = text.data();
  QuickPass<Sink> pass{text, doc, readerChecks, sink};
  if (!pass.start()) return false;
  const char*& p = pass.p;
  const char* const e = pass.e;
  while (true) {
    if (pass.depth == 0) {
      // Outside the root only white space.
      while (p < e && (classOf(*p) & kSpace)) p++;
      if (p == e) break;
      if (*p != '<' || pass.rootDone) return false;
    } else if (!pass.checkText()) {
      return false;
    }
    if (++p == e) return false;
    if (!(*p == '/' ? pass.closeElement() : pass.openElement())) return false;
  }
  if (!pass.rootDone) return false;
  if (readerElements) *readerElements = pass.leftCount;
  return true;
}

}  // namespace xml_quick

// XmlDoc_ParseQuick, with the attributes of the elements left to the reader
// given to `sink` instead of the document, in their order, as the pass meets
// them (the document holds those elements without attributes):
//   begin(depth)   such an element starts (the root at depth 1);
//   expects(count) the names the sink expects for the element's first
//                  attributes, in their order (`count` of them): the pass
//                  takes each written ` name="` at its place without
//                  scanning its name, until the first that is not;
//   attribute(name, value, expected)   the element's next attribute, its
//                  value valid as long as the text (and `doc`); `expected`:
//                  the entry of expects() its name was taken as, or null;
//   end()          the element's start tag is over.
// Each returns false to stop the pass, which then returns false.
template <class Sink>
bool XmlDoc_ParseQuickWith(std::string_view text, XmlDoc& doc, std::string_view readerChecks, size_t* readerElements,
                           Sink& sink) {
  return xml_quick::quickPass(text, doc, readerChecks, readerElements, sink);
}

}  // namespace ambervane
