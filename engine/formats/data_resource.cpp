// Reader and writer of data resource files.
#include "engine/formats/data_resource.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "engine/formats/text_forms.h"
#include "engine/json5/json5.h"

namespace ambervane {

// Parses the text into a JSON5 tree, checks root, version and type in that order, then flattens
// the scalar members of values into name and text pairs; the writer turns such pairs back into an
// object whose values are all quoted strings. The public reader wraps this function to turn
// exceptions into an error code. DataResource_Unkept walks the same tree to name what the reader
// drops, so the two must agree on which kinds are skipped.
static ProjectError parseDataResource(std::string_view text, std::string& type, std::vector<ScriptPropData>& values) {
  type.clear();
  values.clear();
  Json5Doc doc;
  if (!Json5_Parse(text, doc)) return ProjectError::Invalid_XML;
  const Json5Node& root = doc.nodes[0];
  if (root.kind != Json5Kind::Object) return ProjectError::Wrong_Root;
  const Json5Node* version = nullptr;
  const Json5Node* typeNode = nullptr;
  const Json5Node* valuesNode = nullptr;
  uint32_t valuesIndex = 0;
  for (uint32_t c = doc.firstChild(0), k = 0; k < root.count; k++, c = doc.next(c)) {
    std::string_view key = doc.key(doc.nodes[c]);
    if (key == "formatVersion") version = &doc.nodes[c];
    if (key == "type") typeNode = &doc.nodes[c];
    if (key == "values") {
      valuesNode = &doc.nodes[c];
      // The index is kept beside the pointer because firstChild takes a node index.
      valuesIndex = c;
    }
  }
  // A missing or non-numeric version is accepted. A fraction is cut first, so 1.9 counts as 1 and
  // passes.
  if (version && version->kind == Json5Kind::Number) {
    double v = std::trunc(version->number);
    if (v >= 2) return ProjectError::Unsupported_Version;
  }
  // Comes after the version check, so a newer file without a type still reports
  // Unsupported_Version.
  if (!typeNode || typeNode->kind != Json5Kind::String) return ProjectError::Wrong_Root;
  type = std::string(doc.str(*typeNode));
  // Missing values, or values of another kind, give an empty list and no error.
  if (valuesNode && valuesNode->kind == Json5Kind::Object) {
    for (uint32_t c = doc.firstChild(valuesIndex), k = 0; k < valuesNode->count; k++, c = doc.next(c)) {
      const Json5Node& m = doc.nodes[c];
      ScriptPropData pv;
      pv.name = std::string(doc.key(m));
      if (m.kind == Json5Kind::Number) {
        // The text is made from the parsed number, so the file's own spelling, such as 1.50, can
        // change.
        pv.value = Text_FormatF64(m.number);
      } else if (m.kind == Json5Kind::Bool) {
        pv.value = m.boolean ? "true" : "false";
      } else if (m.kind == Json5Kind::String) {
        pv.value = std::string(doc.str(m));
      } else {
        continue;  // null, arrays and objects are skipped
      }
      values.push_back(std::move(pv));
    }
    std::sort(values.begin(), values.end(),
              [](const ScriptPropData& a, const ScriptPropData& b) { return a.name < b.name; });
  }
  return ProjectError::None;
}

namespace {

// Whether the JSON5 text holds a comment outside its strings.
bool hasComment(std::string_view text) {
  // Holds the quote that opened the current string, or 0 outside one, so an apostrophe inside
  // double quotes closes nothing.
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      // Skips the escaped character, so \" doesn't end the string.
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
      return true;
    }
  }
  return false;
}

// Empty means a kind the reader keeps as a value; callers test for that.
std::string_view kindWords(Json5Kind k) {
  switch (k) {
    case Json5Kind::Null: return "null";
    case Json5Kind::Array: return "an array";
    case Json5Kind::Object: return "an object";
    default: return {};
  }
}

}  // namespace

std::vector<std::string> DataResource_Unkept(std::string_view text) {
  std::vector<std::string> out;
  Json5Doc doc;
  if (!Json5_Parse(text, doc) || doc.nodes[0].kind != Json5Kind::Object) return out;
  // Goes first wherever the comment stands in the text.
  if (hasComment(text)) out.emplace_back("a comment");
  const Json5Node& root = doc.nodes[0];
  for (uint32_t c = doc.firstChild(0), k = 0; k < root.count; k++, c = doc.next(c)) {
    const Json5Node& member = doc.nodes[c];
    std::string_view key = doc.key(member);
    if (key == "formatVersion" || key == "type") continue;
    if (key != "values") {
      out.push_back("the key " + std::string(key));
      continue;
    }
    if (member.kind != Json5Kind::Object) {
      std::string_view words = kindWords(member.kind);
      // A number, boolean or string has no words here and becomes "values (not an object)".
      out.push_back("values (" + std::string(words.empty() ? "not an object" : words) + ")");
      continue;
    }
    for (uint32_t v = doc.firstChild(c), n = 0; n < member.count; n++, v = doc.next(v))
      if (std::string_view words = kindWords(doc.nodes[v].kind); !words.empty())
        out.push_back(std::string(doc.key(doc.nodes[v])) + " (" + std::string(words) + ")");
  }
  return out;
}

std::string Json_QuoteString(std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  auto u4 = [&](uint32_t v) {
    out += "\\u";
    for (int k = 3; k >= 0; k--) out += hex[(v >> (4 * k)) & 15];
  };
  size_t i = 0;
  while (i < s.size()) {
    // Strict: a malformed byte is one U+FFFD and the next byte is read on
    // its own, so a quote after a cut-short sequence stays a quote.
    const ambervane::Utf8_Decoded d = ambervane::utf8_decode(s, i);
    const uint32_t cp = uint32_t(d.cp);
    const size_t len = size_t(d.width);
    // Advances before the switch, whose cases continue straight to the next round.
    i += len;
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case 0x08: out += "\\b"; continue;
      case 0x09: out += "\\t"; continue;
      case 0x0A: out += "\\n"; continue;
      case 0x0C: out += "\\f"; continue;
      case 0x0D: out += "\\r"; continue;
      default: break;
    }
    if (cp < 0x20) {
      u4(cp);
    } else if (cp <= 0x7E) {
      out += static_cast<char>(cp);
    } else if (cp >= 0xA1 && cp <= 0xFF && cp != 0xAD) {
      // Two-byte UTF-8: U+00E9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0xFFFF) {
      // Also takes 0x7F to 0xA0 and 0xAD, which the branches above leave out.
      u4(cp);
    } else {
      uint32_t v = cp - 0x10000;
      u4(0xD800 + (v >> 10));
      u4(0xDC00 + (v & 0x3FF));
    }
  }
  out += '"';
  return out;
}

std::string FormatDataResource(std::string_view type, const std::vector<ScriptPropData>& values) {
  // The version written must stay below the 2 that the reader refuses.
  std::string out = "{\n\t\"formatVersion\": 1,\n\t\"type\": " + Json_QuoteString(type) + ",\n\t\"values\": {";
  if (values.empty()) {
    out += "}\n";
  } else {
    out += "\n";
    for (size_t i = 0; i < values.size(); i++) {
      out += "\t\t" + Json_QuoteString(values[i].name) + ": " + Json_QuoteString(values[i].value);
      // No comma after the last pair.
      out += i + 1 < values.size() ? ",\n" : "\n";
    }
    out += "\t}\n";
  }
  out += "}\n";
  return out;
}

ProjectError ParseDataResource(std::string_view text, std::string& type, std::vector<ScriptPropData>& values) {
  // Nothing may escape a reader; the only exception left after the size
  // bounds is running out of memory, reported as an unreadable file.
  try {
    return parseDataResource(text, type, values);
  } catch (...) {
    // The exception may come with the outputs half filled, so both are emptied.
    type.clear();
    values.clear();
    return ProjectError::Invalid_XML;
  }
}

}  // namespace ambervane
