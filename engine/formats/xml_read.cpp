// Parsing and the formatVersion rule of the engine's XML formats.
#include "engine/formats/xml_read.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/formats/xml_check.h"

namespace ambervane {

static ProjectError failed(bool reportErrors, XmlParseError* where, size_t offset, const char* what) {
  if (reportErrors) std::fprintf(stderr, "XML error at byte %zu: %s\n", offset, what);
  if (where) *where = {offset, what};
  return ProjectError::Invalid_XML;
}

ProjectError Xml_Parse(std::string_view text, pugi::xml_document& doc, bool reportErrors, XmlParseError* where,
                       XmlRepeats repeats) {
  XmlCheckResult check = Xml_Check(text, kXmlMaxDepth, repeats);
  if (!check.ok) return failed(reportErrors, where, check.offset, check.what);
  // Escapes decoded, line ends normalised, attribute white space kept as is;
  // comments, declarations and the document type are skipped.
  // Only what the text needs: without "&" there is nothing to decode, and
  // without carriage returns no line end to normalise.
  unsigned options = pugi::parse_minimal;
  if (!text.empty() && std::memchr(text.data(), '&', text.size())) options |= pugi::parse_escapes;
  if (!text.empty() && std::memchr(text.data(), '\r', text.size())) options |= pugi::parse_eol;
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
