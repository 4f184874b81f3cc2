// Filling the compact document: our own pass over common text, or a copy of
// pugixml's tree for the rest.
#include "engine/formats/xml_doc.h"

#include <cstring>
#include <new>
#include <tuple>

#include "engine/formats/xml_check.h"
#include "engine/formats/xml_quick_pass.h"
#include "engine/formats/xml_read.h"

namespace ambervane {
namespace xml_quick {
namespace {

// The code point of a character reference's digits, or -1 when they are
// not a reference to a character XML allows (pugixml would keep such a
// reference as written or the full check refuse it: the full way's).
inline long referencedChar(const char* p, const char* e, bool hex) {
  long c = 0;
  if (p == e) return -1;
  for (; p != e; p++) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
    const unsigned x = static_cast<unsigned>((static_cast<unsigned char>(*p) | 0x20) - 'a');
    if (d <= 9)
      c = c * (hex ? 16 : 10) + static_cast<long>(d);
    else if (hex && x <= 5)
      c = c * 16 + static_cast<long>(x) + 10;
    else
      return -1;
    if (c > 0x10FFFF) return -1;
  }
  const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                       (c >= 0x10000 && c <= 0x10FFFF);
  return allowed ? c : -1;
}

// The value [v, q) as pugixml gives it with references decoded and line
// ends normalised ("\r\n" and a lone "\r" read as "\n"), written to `out`
// (which may be where the value is); `n` receives its length. False for a
// reference other than the five predefined entities and character
// references, which the quick way leaves to the full one.
}  // namespace

bool rewriteValue(const char* v, const char* q, char* out, size_t& n) {
  char* w = out;
  for (const char* p = v; p < q;) {
    const char c = *p;
    if (c == '\r') {
      *w++ = '\n';
      p += p + 1 < q && p[1] == '\n' ? 2 : 1;
      continue;
    }
    if (c != '&') {
      *w++ = c;
      p++;
      continue;
    }
    const char* semi = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(q - p)));
    if (!semi) return false;
    const std::string_view ref(p + 1, static_cast<size_t>(semi - p - 1));
    if (ref == "lt") {
      *w++ = '<';
    } else if (ref == "gt") {
      *w++ = '>';
    } else if (ref == "amp") {
      *w++ = '&';
    } else if (ref == "quot") {
      *w++ = '"';
    } else if (ref == "apos") {
      *w++ = '\'';
    } else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      const long u = referencedChar(ref.data() + 1 + hex, ref.data() + ref.size(), hex);
      if (u < 0) return false;
      if (u < 0x80) {
        *w++ = static_cast<char>(u);
      } else if (u < 0x800) {
        *w++ = static_cast<char>(0xC0 | (u >> 6));
        *w++ = static_cast<char>(0x80 | (u & 0x3F));
      } else if (u < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (u >> 12));
        *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (u & 0x3F));
      } else {
        *w++ = static_cast<char>(0xF0 | (u >> 18));
        *w++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (u & 0x3F));
      }
    } else {
      return false;
    }
    p = semi + 1;
  }
  n = static_cast<size_t>(w - out);
  return true;
}

namespace {
thread_local XmlRepeatFilter tRepeats;
}  // namespace

bool repeatsAnAttributeFiltered(const XmlDoc& doc, const XmlElement& e) {
  XmlRepeatFilter& filter = tRepeats;
  filter.clear();
  for (uint32_t a = e.firstAttribute; a < e.attributeEnd; a++) {
    const XmlAttribute& at = doc.attributes[a];
    if (filter.add(std::string_view(doc.base + at.name, at.nameSize))) return true;
  }
  return filter.finish();
}

}  // namespace xml_quick

bool XmlDoc_ParseQuick(std::string_view text, XmlDoc& doc, std::string_view readerChecks, size_t* readerElements) {
  xml_quick::NoSink none;
  return xml_quick::quickPass(text, doc, readerChecks, readerElements, none);
}

void XmlDoc_FromPugi(const pugi::xml_document& source, XmlDoc& doc, std::string_view readerChecks,
                     size_t* readerElements) {
  doc.clear();
  std::string& own = doc.ownText;
  auto keep = [&own](const char* s) {
    const size_t n = std::strlen(s), at = own.size();
    if (n >= XmlElement::kNone || at >= XmlElement::kNone - n) throw std::bad_alloc();
    own.append(s, n);
    return std::pair<uint32_t, uint32_t>{static_cast<uint32_t>(at), static_cast<uint32_t>(n)};
  };
  auto add = [&](pugi::xml_node n) {
    if (doc.elements.size() >= XmlElement::kNone - 1) throw std::bad_alloc();
    XmlElement el;
    std::tie(el.name, el.nameSize) = keep(n.name());
    el.firstAttribute = static_cast<uint32_t>(doc.attributes.size());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      if (doc.attributes.size() >= XmlElement::kNone - 1) throw std::bad_alloc();
      XmlAttribute at;
      std::tie(at.name, at.nameSize) = keep(a.name());
      std::tie(at.value, at.valueSize) = keep(a.value());
      doc.attributes.push_back(at);
    }
    el.attributeEnd = static_cast<uint32_t>(doc.attributes.size());
    doc.elements.push_back(el);
    return static_cast<uint32_t>(doc.elements.size() - 1);
  };
  size_t leftCount = 0;
  pugi::xml_node root = source.document_element();
  if (root) {
    // Depth first in document order, as the quick pass numbers elements.
    struct Frame {
      pugi::xml_node next;  // the next child to look at
      uint32_t index, last;
      bool left;
    };
    std::vector<Frame> stack;
    stack.push_back({root.first_child(), add(root), XmlElement::kNone, false});
    while (!stack.empty()) {
      Frame& f = stack.back();
      pugi::xml_node c = f.next;
      if (!c) {
        stack.pop_back();
        continue;
      }
      f.next = c.next_sibling();
      if (c.type() != pugi::node_element) continue;
      const uint32_t i = add(c);
      (f.last == XmlElement::kNone ? doc.elements[f.index].firstChild : doc.elements[f.last].nextSibling) = i;
      f.last = i;
      const bool left = xml_quick::leftToReader(readerChecks, static_cast<int>(stack.size()) + 1, f.left, c.name());
      leftCount += left;
      stack.push_back({c.first_child(), i, XmlElement::kNone, left});
    }
  }
  doc.base = own.data();
  if (readerElements) *readerElements = leftCount;
}

}  // namespace ambervane
