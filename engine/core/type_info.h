// Run-time type information of node kinds and script records: name, size,
// alignment and the fields that matter to event listing and kind tests.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace ambervane {

struct TypeInfo;

// One field of a record. Only the fields that event listing walks are listed
// for a type: its embedded first member, its event subjects, and records that
// hold events further down; and the plain values other parts may write by
// name (an animator keying a label's text), whose type is one of the value
// types below.
struct FieldInfo {
  std::string_view name;
  const TypeInfo* type = nullptr;
  size_t offset = 0;
  bool embedded = false;   // the kind's embedded base record (first member)
  std::string_view event;  // describing sentence of an event subject
  std::string_view data;   // how script authors read the event's data
};

enum class TypeShape { Struct, RawUnion, Other };

struct TypeInfo {
  std::string_view name;
  size_t size = 0;
  size_t align = 0;
  TypeShape shape = TypeShape::Struct;
  std::span<const FieldInfo> fields;
  // Runs the record's destructor in place (nullptr: nothing to run).
  void (*destruct)(void*) = nullptr;
};

// True when `type` is `base`, or its first field embeds a type that embeds
// `base`.
bool typeEmbeds(const TypeInfo* type, const TypeInfo* base);

// Types of the plain value fields a kind lists by name: f32, two f32
// (Vec2), a Color and a text (std::string).
extern const TypeInfo Value_F32_Type;
extern const TypeInfo Value_Vec2_Type;
extern const TypeInfo Value_Color_Type;
extern const TypeInfo Value_Text_Type;

// The value field `name` of `type` or of the bases it embeds (the kind's own
// rows first), with its offset from the start of the record; nullptr when
// the kind lists none by that name.
const FieldInfo* TypeInfo_FindValue(const TypeInfo* type, std::string_view name, size_t* offset);

template <class T>
void TypeInfo_Destruct(void* p) {
  static_cast<T*>(p)->~T();
}

}  // namespace ambervane
