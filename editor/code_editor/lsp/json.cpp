// The JSON view and writers of the language-server messages.
#include "code_editor/lsp/json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/utf8.h"

namespace code_editor::lsp {

using ambervane::Json5Kind;

// Reads values out of a parsed message and turns values back into compact JSON text. The tree is a
// flat array in which a container's children follow it directly and a node's end is the index just
// past its subtree, so walking means jumping from end to end. Json_Parse fills the caller's doc
// and the returned views point into it, so the doc must outlive them and a second parse into it
// invalidates them. Json_Write recurses through first and next.
int Json::integer(int fallback) const {
  if (!is_number()) return fallback;
  double v = doc->nodes[index].number;
  if (std::isnan(v)) return fallback;
  v = std::trunc(v);
  // Clamping comes before the cast because converting an out-of-range double to int is undefined;
  // 1e12 reads as the largest int, and so does infinity.
  if (v < double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v > double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return int(v);
}

Json Json::get(std::string_view key) const {
  if (!is_object()) return {};
  const auto& n = doc->nodes;
  // Starts at the first child and jumps over whole subtrees, so a key nested deeper cannot match.
  // With duplicate keys the first one wins.
  for (uint32_t c = index + 1; c < n[index].end; c = n[c].end)
    if (doc->key(n[c]) == key) return {doc, c};
  return {};
}

Json Json::first() const {
  if (kind() != Json5Kind::Array && kind() != Json5Kind::Object) return {};
  // In an empty container, index + 1 is the node after it or past the array, not a child.
  if (doc->nodes[index].count == 0) return {};
  return {doc, index + 1};
}

// The child must come from this same container, since its end is compared with this node's end to
// detect the last one.
Json Json::next(Json child) const {
  uint32_t n = doc->nodes[child.index].end;
  if (n >= doc->nodes[index].end) return {};
  return {doc, n};
}

Json Json_Parse(std::string_view text, ambervane::Json5Doc& doc) {
  doc.nodes.clear();
  doc.texts.clear();
  if (!ambervane::Json5_Parse(text, doc) || doc.nodes.empty()) return {};
  return {&doc, 0};
}

void Json_AppendString(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  // Start of the bytes not yet copied; plain stretches are appended in one go when an escape
  // interrupts them. For a, newline, b, the newline flushes "a", sets run to 2, and the "b" goes
  // out after the loop.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // JSON text must be UTF-8, and a reader refuses the whole message over
      // one stray byte. Each byte that starts no well-formed sequence becomes
      // one U+FFFD: a single UTF-16 unit, as the columns sent beside the text
      // count such a byte, so positions stay the same on both sides.
      ambervane::Utf8_Decoded d = ambervane::utf8_decode(text, i);
      if (d.cp != ambervane::Replacement_Character || d.width != 1) {
        // Steps to the sequence's last byte, as the loop adds the final one; the bytes stay in the
        // run and are copied unchanged.
        i += size_t(d.width) - 1;
        continue;
      }
      out.append(text.data() + run, i - run);
      run = i + 1;
      ambervane::utf8_append(out, char32_t(ambervane::Replacement_Character));
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

static void appendInt(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Json_AppendPosition(std::string& out, Position p) {
  out += "{\"line\":";
  appendInt(out, p.line);
  out += ",\"character\":";
  appendInt(out, p.character);
  out += '}';
}

void Json_AppendRange(std::string& out, const Range& r) {
  out += "{\"start\":";
  Json_AppendPosition(out, r.start);
  out += ",\"end\":";
  Json_AppendPosition(out, r.end);
  out += '}';
}

void Json_Write(std::string& out, Json v) {
  switch (v.kind()) {
    case Json5Kind::Null: out += "null"; return;
    case Json5Kind::Bool: out += v.boolean() ? "true" : "false"; return;
    case Json5Kind::Number: {
      double d = v.number();
      // JSON has no infinity or NaN.
      if (!std::isfinite(d)) {
        out += "null";
        return;
      }
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      out.append(buf, r.ptr);
      return;
    }
    case Json5Kind::String: Json_AppendString(out, v.str()); return;
    case Json5Kind::Array:
    case Json5Kind::Object: {
      bool object = v.is_object();
      out += object ? '{' : '[';
      bool firstOne = true;
      for (Json c = v.first(); c.valid(); c = v.next(c)) {
        if (!firstOne) out += ',';
        firstOne = false;
        if (object) {
          Json_AppendString(out, v.doc->key(v.doc->nodes[c.index]));
          out += ':';
        }
        Json_Write(out, c);
      }
      out += object ? '}' : ']';
      return;
    }
  }
}

Position Json_ReadPosition(Json v) {
  if (!v.is_object()) return {};
  return {v.get("line").integer(), v.get("character").integer()};
}

Range Json_ReadRange(Json v) {
  if (!v.is_object()) return {};
  return {Json_ReadPosition(v.get("start")), Json_ReadPosition(v.get("end"))};
}

}  // namespace code_editor::lsp
