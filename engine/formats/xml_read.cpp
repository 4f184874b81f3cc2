// Parsing and the formatVersion rule of the engine's XML formats.
#include "engine/formats/xml_read.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/formats/xml_check.h"

namespace ambervane {

static ProjectError failed(bool reportErrors, XmlParseError* where, size_t offset, const char* what) {
  if (reportErrors) std::fprintf(stderr, "XML error at byte %zu: %s\n", offset, what);
  if (where) *where = {offset, what};
  return ProjectError::Invalid_XML;
}

// Repeated attribute names of one element: a 64-bit filter on (length, first
// and last byte) lets almost every name through without any comparison;
// only names that collide in it are compared.
static bool repeatsName(pugi::xml_node e, std::vector<std::string_view>& names) {
  names.clear();
  uint64_t seen = 0;
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name(a.name());
    if (name.empty()) return true;
    unsigned h = (static_cast<unsigned>(name.size()) * 7u + static_cast<unsigned char>(name.front()) * 3u +
                  static_cast<unsigned char>(name.back())) &
                 63u;
    if (seen >> h & 1u) {
      for (std::string_view b : names)
        if (b == name) return true;
    }
    seen |= uint64_t{1} << h;
    names.push_back(name);
  }
  return false;
}

// What the quick scan leaves to the tree: one root element and nothing else
// at the top (pugixml keeps text there as a node when parsing a fragment), no
// repeated attribute, no nesting deeper than the limit. Without recursion.
static bool quickTree(const pugi::xml_document& doc, XmlRepeats repeats) {
  pugi::xml_node root = doc.first_child();
  if (!root || root.type() != pugi::node_element || root.next_sibling()) return false;
  std::vector<std::string_view> names;
  bool checkRepeats = repeats == XmlRepeats::Refused;
  pugi::xml_node e = root;
  int depth = 1;
  while (true) {
    if (checkRepeats && repeatsName(e, names)) return false;
    pugi::xml_node child = e.first_child();
    while (child && child.type() != pugi::node_element) child = child.next_sibling();
    if (child) {
      // An element at depth d is opened with d - 1 others open.
      if (++depth > kXmlMaxDepth) return false;
      e = child;
      continue;
    }
    // Next element in document order: a later sibling here or further up.
    while (true) {
      if (e == root) return true;
      pugi::xml_node next = e.next_sibling();
      while (next && next.type() != pugi::node_element) next = next.next_sibling();
      if (next) {
        e = next;
        break;
      }
      e = e.parent();
      depth--;
    }
  }
}

ProjectError Xml_Parse(std::string_view text, pugi::xml_document& doc, bool reportErrors, XmlParseError* where,
                       XmlRepeats repeats) {
  // Escapes decoded, line ends normalised, attribute white space kept as is;
  // comments, declarations and the document type are skipped.
  // Only what the text needs: without "&" there is nothing to decode, and
  // without carriage returns no line end to normalise.
  unsigned options = pugi::parse_minimal;
  if (!text.empty() && std::memchr(text.data(), '&', text.size())) options |= pugi::parse_escapes;
  if (!text.empty() && std::memchr(text.data(), '\r', text.size())) options |= pugi::parse_eol;
  // Most files: the quick scan finds nothing pugixml could let through, and
  // pugixml's own refusals plus a look at the tree do the rest. Parsed as a
  // fragment, text outside the root stays in the tree where it can be seen.
  // Anything else, or any doubt, goes through the full check below, which
  // also gives the problem and its place.
  if (Xml_QuickScan(text)) {
    if (doc.load_buffer(text.data(), text.size(), options | pugi::parse_fragment, pugi::encoding_utf8) &&
        quickTree(doc, repeats))
      return ProjectError::None;
    doc.reset();
  }
  XmlCheckResult check = Xml_Check(text, kXmlMaxDepth, repeats);
  if (!check.ok) return failed(reportErrors, where, check.offset, check.what);
  std::string escaped;
  if (!check.undecodableRefs.empty()) {
    // References to characters XML forbids are kept as written: escape
    // their "&" so that the parser gives back the reference's own text.
    escaped.reserve(text.size() + 4 * check.undecodableRefs.size());
    size_t from = 0;
    for (size_t amp : check.undecodableRefs) {
      escaped.append(text.substr(from, amp + 1 - from));
      escaped += "amp;";
      from = amp + 1;
    }
    escaped.append(text.substr(from));
    text = escaped;
  }
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!r) return failed(reportErrors, where, static_cast<size_t>(r.offset), r.description());
  if (!doc.document_element()) return failed(false, where, text.size(), "no element");
  return ProjectError::None;
}

std::string Xml_ErrorText(std::string_view text) {
  pugi::xml_document doc;
  XmlParseError e;
  if (Xml_Parse(text, doc, false, &e) == ProjectError::None) return {};
  return "byte " + std::to_string(e.offset) + ": " + e.what;
}

ProjectError Xml_CheckVersion(pugi::xml_node root) {
  pugi::xml_attribute a = root.attribute("formatVersion");
  int64_t v;
  if (!a || !Text_ParseInt(Xml_Value(a), v)) return ProjectError::None;
  return v >= kUnsupportedFormatVersion ? ProjectError::Unsupported_Version : ProjectError::None;
}

float Limit_F32(float v, double lo, double hi) {
  if (std::isnan(v)) return std::isinf(lo) ? v : static_cast<float>(lo);
  if (v < lo) v = static_cast<float>(lo);
  if (v > hi) v = static_cast<float>(hi);
  return v;
}

int64_t Limit_Int(int64_t v, double lo, double hi) {
  if (!std::isinf(lo) && static_cast<double>(v) < lo) v = static_cast<int64_t>(lo);
  if (!std::isinf(hi) && static_cast<double>(v) > hi) v = static_cast<int64_t>(hi);
  return v;
}

}  // namespace ambervane
