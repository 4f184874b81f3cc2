// Parsing and the formatVersion rule of the engine's XML formats.
#include "engine/formats/xml_read.h"

#include <algorithm>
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

bool XmlRepeatFilter::finish() {
  if (names.size() <= 32) return false;
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// What the quick scan leaves to the tree: one root element and nothing else
// at the top (pugixml keeps text there as a node when parsing a fragment), no
// repeated attribute, no nesting deeper than the limit. The walk is
// pugixml's own (without recursion): one call per node instead of one per
// step of a walk through the public tree.
namespace {
struct QuickTreeWalker final : pugi::xml_tree_walker {
  bool checkRepeats = true;
  XmlRepeatFilter filter;
  bool ok = true;

  bool visit(pugi::xml_node e) {
    if (!checkRepeats) return true;
    filter.clear();
    // Past the last attribute the name is empty (no attribute's is).
    for (pugi::xml_attribute a = e.first_attribute();; a = a.next_attribute()) {
      const char* name = a.name();
      if (!*name) break;
      if (filter.add(name)) return false;
    }
    return !filter.finish();
  }
  bool for_each(pugi::xml_node& e) override {
    if (e.type() != pugi::node_element) return true;
    // The root is at depth 1 and its children at the walker's depth 0; an
    // element at depth d is opened with d - 1 others open.
    ok = depth() + 2 <= kXmlMaxDepth && visit(e);
    return ok;
  }
};
}  // namespace

static bool quickTree(const pugi::xml_document& doc, XmlRepeats repeats) {
  pugi::xml_node root = doc.first_child();
  if (!root || root.type() != pugi::node_element || root.next_sibling()) return false;
  QuickTreeWalker walker;
  walker.checkRepeats = repeats == XmlRepeats::Refused;
  if (!walker.visit(root)) return false;
  root.traverse(walker);
  return walker.ok;
}

// Escapes decoded, line ends normalised, attribute white space kept as is;
// comments, declarations and the document type are skipped. Only what the
// text needs: without "&" there is nothing to decode, and without carriage
// returns no line end to normalise.
static unsigned parseOptions(std::string_view text) {
  unsigned options = pugi::parse_minimal;
  if (!text.empty() && std::memchr(text.data(), '&', text.size())) options |= pugi::parse_escapes;
  if (!text.empty() && std::memchr(text.data(), '\r', text.size())) options |= pugi::parse_eol;
  return options;
}

// Most files: the quick scan finds nothing pugixml could let through, and
// pugixml's own refusals plus a look at the tree do the rest. Parsed as a
// fragment, text outside the root stays in the tree where it can be seen.
static bool parseQuick(std::string_view text, pugi::xml_document& doc, XmlRepeats repeats) {
  if (!Xml_QuickScan(text)) return false;
  if (doc.load_buffer(text.data(), text.size(), parseOptions(text) | pugi::parse_fragment, pugi::encoding_utf8) &&
      quickTree(doc, repeats))
    return true;
  doc.reset();
  return false;
}

ProjectError Xml_Parse(std::string_view text, pugi::xml_document& doc, bool reportErrors, XmlParseError* where,
                       XmlRepeats repeats) {
  // Anything the quick way cannot vouch for goes through the full check,
  // which also gives the problem and its place.
  if (parseQuick(text, doc, repeats)) return ProjectError::None;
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
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), parseOptions(text), pugi::encoding_utf8);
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

ProjectError Xml_CheckVersion(XmlValue formatVersion) {
  int64_t v;
  if (!formatVersion || !Text_ParseInt(formatVersion.view(), v)) return ProjectError::None;
  return v >= kUnsupportedFormatVersion ? ProjectError::Unsupported_Version : ProjectError::None;
}

ProjectError Xml_CheckVersion(pugi::xml_node root) {
  return Xml_CheckVersion(Xml_Terminated(Xml_Find(root, "formatVersion")));
}

ProjectError Xml_ParseInto(std::string_view text, XmlDoc& doc, std::string_view readerChecks, size_t* readerElements) {
  pugi::xml_document tree;
  if (ProjectError e = Xml_Parse(text, tree); e != ProjectError::None) {
    doc.clear();
    return e;
  }
  XmlDoc_FromPugi(tree, doc, readerChecks, readerElements);
  return ProjectError::None;
}

ProjectError Xml_ParseDoc(std::string_view text, XmlDoc& doc) {
  if (XmlDoc_ParseQuick(text, doc, {}, nullptr)) return ProjectError::None;
  return Xml_ParseInto(text, doc);
}

}  // namespace ambervane
