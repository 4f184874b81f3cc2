// Msg: the editor's one message type. Every variant is a record of its own
// generated from the message table (msg_table.h); variants are grouped into
// one std::variant per family, and Msg holds the tag and the family variant.
// Payloads own their texts, since delayed and worker messages outlive the
// frame that made them.
//
// This header is heavy (all 371 payload records): include it only where
// messages are made or read; the state and the views' headers do not need it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "editor/archive/project_archive.h"
#include "editor/store/msg_table.h"
#include "editor/values/msg_types.h"
#include "editor/project/node_list.h"
#include "editor/project/scene_list.h"
#include "engine/records/project_records.h"
#include "orvel/core/input.h"

namespace ambervane_editor {

inline constexpr int kMsgTagCount = 371;

// Families, numbered from 1 in table order; 0 is the empty message.
#define AMBERVANE_MSG_FAMILY_ENUM_(Fam) Fam,
enum class MsgFamily : uint8_t { None, AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_ENUM_) Count };
#undef AMBERVANE_MSG_FAMILY_ENUM_

// ---- payload records ----
#define AMBERVANE_MSG_FIELD_(Type, field) Type field{};
#define AMBERVANE_MSG_DEF_DEF(Name, ...) \
  struct Name {                          \
    __VA_ARGS__                          \
  };
#define AMBERVANE_MSG_DEF_EXT(Name, ...)
#define AMBERVANE_MSG_STRUCT_(tag, Fam, Name, Kind, ...) AMBERVANE_MSG_DEF_##Kind(Name, __VA_ARGS__)
#define F AMBERVANE_MSG_FIELD_
#define AMBERVANE_MSG_FAMILY_STRUCTS_(Fam) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_STRUCT_)
AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_STRUCTS_)
#undef F
#undef AMBERVANE_MSG_FAMILY_STRUCTS_
#undef AMBERVANE_MSG_STRUCT_

// Tag and family of each payload record.
template <class T>
struct MsgTraits;
#define AMBERVANE_MSG_TRAITS_(tag, Fam, Name, ...)       \
  template <>                                            \
  struct MsgTraits<Name> {                               \
    static constexpr uint16_t kTag = tag;                \
    static constexpr MsgFamily kFamily = MsgFamily::Fam; \
  };
#define AMBERVANE_MSG_FAMILY_TRAITS_(Fam) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_TRAITS_)
AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_TRAITS_)
#undef AMBERVANE_MSG_FAMILY_TRAITS_
#undef AMBERVANE_MSG_TRAITS_

// One variant per family.
#define AMBERVANE_MSG_ALT_(tag, Fam, Name, ...) , Name
#define AMBERVANE_MSG_FAMILY_VARIANT_(Fam) \
  using Fam##Family = std::variant<std::monostate AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_ALT_)>;
AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_VARIANT_)
#undef AMBERVANE_MSG_FAMILY_VARIANT_
#undef AMBERVANE_MSG_ALT_

#define AMBERVANE_MSG_FAMILY_ALT_(Fam) , Fam##Family
using MsgBody = std::variant<std::monostate AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_ALT_)>;
#undef AMBERVANE_MSG_FAMILY_ALT_

// The message: tag 0 and an empty body is the empty message. Copying and
// destroying are defined once (msg.cpp), not in every file that passes
// messages around.
struct Msg {
  uint16_t tag = 0;
  MsgBody body;

  Msg();
  Msg(const Msg&);
  Msg(Msg&&);
  Msg& operator=(const Msg&);
  Msg& operator=(Msg&&);
  ~Msg();

  bool empty() const { return tag == 0; }
};

template <class T>
Msg Msg_Make(T payload) {
  Msg m;
  m.tag = MsgTraits<T>::kTag;
  m.body.template emplace<size_t(MsgTraits<T>::kFamily)>(std::in_place_type<T>, std::move(payload));
  return m;
}

// The payload when the message is of that variant, else null.
template <class T>
const T* Msg_Get(const Msg& m) {
  if (m.tag != MsgTraits<T>::kTag) return nullptr;
  const auto* fam = std::get_if<size_t(MsgTraits<T>::kFamily)>(&m.body);
  return fam ? std::get_if<T>(fam) : nullptr;
}
template <class T>
T* Msg_Get(Msg& m) {
  return const_cast<T*>(Msg_Get<T>(static_cast<const Msg&>(m)));
}

// Variant name of a tag ("" for 0 or an unknown tag); tag of a name (0 when none).
std::string_view Msg_TagName(uint16_t tag);
uint16_t Msg_TagFromName(std::string_view name);
// The family of a tag (None for 0 or an unknown tag).
MsgFamily Msg_TagFamily(uint16_t tag);
std::string_view MsgFamily_Name(MsgFamily f);

}  // namespace ambervane_editor
