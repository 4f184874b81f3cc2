// JSON for the language-server messages: a read-only view over a parsed
// message (the engine's flat JSON tree) and the small writers the senders
// build compact JSON text with.
#pragma once
#include <string>
#include <string_view>

#include "code_editor/lsp/types.h"
#include "engine/json5/json5.h"

namespace code_editor::lsp {

// One value inside a parsed document; an invalid view stands for an absent
// member and reads as the defaults.
struct Json {
  const ambervane::Json5Doc* doc = nullptr;
  uint32_t index = 0;

  bool valid() const { return doc != nullptr; }
  ambervane::Json5Kind kind() const { return doc ? doc->nodes[index].kind : ambervane::Json5Kind::Null; }
  bool is_object() const { return kind() == ambervane::Json5Kind::Object; }
  bool is_array() const { return kind() == ambervane::Json5Kind::Array; }
  bool is_string() const { return kind() == ambervane::Json5Kind::String; }
  bool is_number() const { return kind() == ambervane::Json5Kind::Number; }
  bool is_bool() const { return kind() == ambervane::Json5Kind::Bool; }
  std::string_view str() const { return is_string() ? doc->str(doc->nodes[index]) : std::string_view(); }
  double number() const { return is_number() ? doc->nodes[index].number : 0.0; }
  bool boolean() const { return is_bool() && doc->nodes[index].boolean; }
  // A whole number from a JSON integer or float (truncated toward zero),
  // clamped into int; `fallback` for any other type.
  int integer(int fallback = 0) const;
  // The member named key, or an invalid view.
  Json get(std::string_view key) const;

  // Children of an array or object in order: for (Json c = x.first(); c.valid(); c = x.next(c)).
  Json first() const;
  Json next(Json child) const;
};

// A parsed message body; returns the root or an invalid view when the text
// is not JSON.
Json Json_Parse(std::string_view text, ambervane::Json5Doc& doc);

// Writes a value back as compact JSON text (object members in their order).
void Json_Write(std::string& out, Json value);

// Appends a JSON string literal (quotes and escapes) for text.
void Json_AppendString(std::string& out, std::string_view text);
void Json_AppendPosition(std::string& out, Position p);
void Json_AppendRange(std::string& out, const Range& r);

Position Json_ReadPosition(Json value);
Range Json_ReadRange(Json value);

}  // namespace code_editor::lsp
