// One message of the game's live channel, read into a flat record: the
// members of the message object, whose values are texts, numbers, flags or
// lists of flat objects (the tree's nodes, a node's properties). Two readers
// fill it: a fast one that takes the plain JSON the game prints and declines
// anything else, and the general JSON5 reader, which decides every line the
// fast one declined. Both give the same record for a line the fast one takes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/json5/json5.h"

namespace ambervane_editor {

struct LiveValue {
  enum class Kind : uint8_t { Other, String, Number, Bool, Array };
  Kind kind = Kind::Other;
  bool boolean = false;
  double number = 0;
  std::string_view text;          // String: the text (a view into the line or the reader's document)
  uint32_t first = 0, count = 0;  // Array: its object elements, a range of `elements`
};

struct LiveMember {
  std::string_view key;
  LiveValue value;
};

// Key comparison for the short keys of the live messages.
inline bool LiveKey_Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

struct LiveMessage {
  std::vector<LiveMember> top;     // the message object's members, in order
  std::vector<LiveMember> fields;  // the members of the objects inside lists
  std::vector<uint32_t> objects;   // per inner object (index - 1): its first field, then its count
  std::vector<uint32_t> elements;  // the inner objects (1-based indices) of every list, by list
  void clear();

  // Object 0 is the message; the objects of a list are numbered from 1.
  // Neither reader lets a key repeat inside an object.
  const LiveValue* find(uint32_t object, std::string_view key) const;
  // The members of an object, in order (empty for one the message lacks).
  std::span<const LiveMember> members(uint32_t object) const;
  std::string_view str(uint32_t object, std::string_view key) const;
  // 0 for a missing, non-numeric or non-finite value.
  double num(uint32_t object, std::string_view key) const;
  bool flag(uint32_t object, std::string_view key) const;
  template <class F>
  void eachObject(uint32_t object, std::string_view key, F&& f) const {
    const LiveValue* v = find(object, key);
    if (!v || v->kind != LiveValue::Kind::Array) return;
    for (uint32_t i = 0; i < v->count; ++i) f(elements[v->first + i]);
  }
};

// The fast reader: plain JSON of the live messages' shape (an object whose
// values are texts without escapes, numbers, true, false, null or lists of
// such flat objects). False for anything else, the record then unusable.
bool LiveMessage_ReadPlain(std::string_view line, LiveMessage& out);
// The general reader: any JSON5 object; the texts point into `doc`.
bool LiveMessage_ReadGeneral(std::string_view line, LiveMessage& out, ambervane::Json5Doc& doc);
// The fast reader, else the general one.
bool LiveMessage_Read(std::string_view line, LiveMessage& out, ambervane::Json5Doc& doc);

}  // namespace ambervane_editor
