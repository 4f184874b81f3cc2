// Well-formedness check of XML text, run before pugixml builds the tree.
// pugixml is deliberately lenient (several root elements, text outside the
// root, "<" in attribute values, "--" in comments, control characters,
// repeated attributes); the engine's files must be XML as any conforming
// reader sees it, so this pass refuses what pugixml lets through. It also
// bounds the nesting depth, so no later walk can run deep.
//
// Leniencies kept on purpose: no prolog or document type is required; a
// document type may declare anything (it is skipped); a reference to an
// undeclared entity, or a character reference to a character XML forbids, is
// left as written instead of failing the file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

// Deep enough for a scene of thousands of nested nodes (long bone chains,
// ropes) with each node's own elements below it; the bound is there so that a
// hostile file cannot make any walk over the tree run without end.
inline constexpr int kXmlMaxDepth = 4160;

struct XmlCheckResult {
  bool ok = false;
  size_t offset = 0;      // byte offset of the problem
  const char* what = "";  // short description
  // Offsets of the "&" of character references to characters XML forbids
  // (NUL, other controls, surrogates, beyond U+10FFFF); they are to be kept
  // as written rather than decoded.
  std::vector<size_t> undecodableRefs;
};

// What a repeated attribute name in one element does: the engine's own files
// refuse it; an outside format may let it through (its reader decides which
// occurrence counts).
enum class XmlRepeats { Refused, Allowed };

XmlCheckResult Xml_Check(std::string_view text, int maxDepth = kXmlMaxDepth, XmlRepeats repeats = XmlRepeats::Refused);

// A cheap first look, sixteen bytes at a time, for what pugixml cannot be
// trusted with: it is true only when the text has none of the constructs
// pugixml lets through and Xml_Check refuses, apart from those the parsed
// tree shows (text outside the root, several roots, repeated attributes,
// nesting). So: no control character, only valid UTF-8 without U+FFFE and
// U+FFFF, every "&" a reference Xml_Check keeps without comment, no "]]>",
// no comment, processing instruction, CDATA section or document type (an
// XML declaration at the start is checked with Xml_Check's own rules), no
// "<" inside an attribute value and no single quote outside a double-quoted
// value. False says nothing about the text: it sends it to Xml_Check.
bool Xml_QuickScan(std::string_view text);
// Pieces of that scan for a pass that meets each byte anyway (the compact
// document's quick pass, which looks at values and text only where these
// bytes stop it): the "&" at `at` starts a reference Xml_Check keeps without
// comment; the byte past 127 at `at` starts a valid UTF-8 character other
// than U+FFFE and U+FFFF, whose width is returned (0 when it does not).
bool Xml_QuickReference(std::string_view text, size_t at);
size_t Xml_QuickWideChar(std::string_view text, size_t at);
// The same scan sixteen bytes at a time even where the processor could take
// thirty-two (AVX2), so that tests on such machines check both.
bool Xml_QuickScanNarrow(std::string_view text);

}  // namespace ambervane
