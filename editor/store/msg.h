// Msg: the editor's one message type. Every variant is a record of its own
// generated from the message table (msg_table.h); variants are grouped into
// one record per family (a variant that only the visits below read), and
// Msg holds the tag and its family's record. Payloads own their texts, since
// delayed and worker messages outlive the frame that made them.
//
// The family variants are only named here, never built: Msg keeps its
// family's variant in a buffer sized for the largest payload, and copies and
// destroys it through msg.cpp, which also makes messages and finds their
// payloads (one routine per tag). Only a file that visits a whole family
// (its handlers) builds that family's variant, so including this header
// costs the records' declarations and nothing of the families' variants.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "editor/archive/project_archive.h"
#include "editor/git/model/git_types.h"
#include "editor/project/node_list.h"
#include "editor/project/scene_list.h"
#include "editor/store/msg_table.h"
#include "editor/values/msg_types.h"
#include "engine/dialogue/dialogue_data.h"
#include "engine/formats/atlas_file.h"
#include "engine/records/project_records.h"
#include "orvel/core/input.h"

namespace ambervane_editor {

// The highest tag, taken from the rows; msg.cpp checks that the tags run
// from 1 to it, each used once.
#define AMBERVANE_MSG_TAG_(tag, ...) tag,
#define AMBERVANE_MSG_FAMILY_TAGS_(Fam, ...) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_TAG_)
inline constexpr int kMsgTagCount = std::max({AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_TAGS_)});
#undef AMBERVANE_MSG_FAMILY_TAGS_
#undef AMBERVANE_MSG_TAG_

// Families, numbered from 1 in table order; 0 is the empty message.
#define AMBERVANE_MSG_FAMILY_ENUM_(Fam, ...) Fam,
enum class MsgFamily : uint8_t { None, AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_ENUM_) Count };
#undef AMBERVANE_MSG_FAMILY_ENUM_

// ---- payload records and family variants ----
// AMBERVANE_MSG_RECORDS(ROWS) declares the DEF and QUIET rows' records;
// AMBERVANE_MSG_VARIANT(Name, ROWS) names the variant of a family's rows.
#define AMBERVANE_MSG_FIELD_(Type, field) Type field{};
#define AMBERVANE_MSG_DEF_DEF(Name, ...) \
  struct Name {                          \
    __VA_ARGS__                          \
  };
#define AMBERVANE_MSG_DEF_QUIET(Name, ...) AMBERVANE_MSG_DEF_DEF(Name, __VA_ARGS__)
#define AMBERVANE_MSG_DEF_EXT(Name, ...)
#define AMBERVANE_MSG_STRUCT_(tag, Fam, Name, Kind, Undo, ...) AMBERVANE_MSG_DEF_##Kind(Name, __VA_ARGS__)
#define AMBERVANE_MSG_RECORDS(ROWS) ROWS(AMBERVANE_MSG_STRUCT_)
#define AMBERVANE_MSG_ALT_(tag, Fam, Name, ...) , Name
#define AMBERVANE_MSG_VARIANT(Name, ROWS) using Name = MsgFamilyOf<std::monostate ROWS(AMBERVANE_MSG_ALT_)>;

// A family's message: one of its records, or none. An update reads it only
// through Msg_Visit, with one case per record, so no update can pick some
// messages out and let the others pass: there is no get_if, index or
// std::visit of its own. (Empty is std::monostate, the empty message.)
template <class Empty, class... T>
class MsgFamilyOf {
 public:
  MsgFamilyOf() = default;
  template <class R>
  requires(std::is_same_v<std::remove_cvref_t<R>, T> || ...) MsgFamilyOf(R&& record) : v_(std::forward<R>(record)) {}
  template <class R>
  explicit MsgFamilyOf(std::in_place_type_t<R> t, R&& record) : v_(t, std::move(record)) {}

 private:
  friend struct MsgFamilyAccess;
  std::variant<std::monostate, T...> v_;
};
// The variant inside: for the message's own machinery (the visits below and
// msg.cpp), never for an update.
struct MsgFamilyAccess {
  template <class V>
  static const auto& variant(const V& m) {
    return m.v_;
  }
};

#define F AMBERVANE_MSG_FIELD_
#define AMBERVANE_MSG_FAMILY_STRUCTS_(Fam, ...) AMBERVANE_MSG_RECORDS(AMBERVANE_MSGS_##Fam)
AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_STRUCTS_)
#undef F
#undef AMBERVANE_MSG_FAMILY_STRUCTS_

// One variant per family (named only; see above).
#define AMBERVANE_MSG_FAMILY_VARIANT_(Fam, ...) AMBERVANE_MSG_VARIANT(Fam##Family, AMBERVANE_MSGS_##Fam)
AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_VARIANT_)
#undef AMBERVANE_MSG_FAMILY_VARIANT_

// Tag, family, family variant, quietness and undo of each payload record.
// A row states UNDO (its family's classification has a case for it) or
// NO_UNDO after its kind; a row that states neither names an undefined
// AMBERVANE_MSG_UNDO_..., which does not compile.
template <class T>
struct MsgTraits;
#define AMBERVANE_MSG_QUIET_DEF false
#define AMBERVANE_MSG_QUIET_EXT false
#define AMBERVANE_MSG_QUIET_QUIET true
#define AMBERVANE_MSG_UNDO_UNDO true
#define AMBERVANE_MSG_UNDO_NO_UNDO false
#define AMBERVANE_MSG_TRAITS_(tag, Fam, Name, Kind, Undo, ...) \
  template <>                                                  \
  struct MsgTraits<Name> {                                     \
    static constexpr uint16_t kTag = tag;                      \
    static constexpr MsgFamily kFamily = MsgFamily::Fam;       \
    static constexpr bool kQuiet = AMBERVANE_MSG_QUIET_##Kind; \
    static constexpr bool kUndo = AMBERVANE_MSG_UNDO_##Undo;   \
    using Family = Fam##Family;                                \
  };
#define AMBERVANE_MSG_FAMILY_TRAITS_(Fam, ...) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_TRAITS_)
AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_TRAITS_)
#undef AMBERVANE_MSG_FAMILY_TRAITS_
#undef AMBERVANE_MSG_TRAITS_

// The tag of a message record, by name: kTagOf<Frame_Requested>.
template <class T>
inline constexpr uint16_t kTagOf = MsgTraits<T>::kTag;

// The tag of the record a family variant holds (0 when it holds none).
template <class V>
struct MsgFamilyTags;
template <class... T>
struct MsgFamilyTags<MsgFamilyOf<std::monostate, T...>> {
  static constexpr uint16_t tags[] = {0, MsgTraits<T>::kTag...};
};
template <class V>
uint16_t Msg_TagOf(const V& v) {
  return MsgFamilyTags<V>::tags[MsgFamilyAccess::variant(v).index()];
}

// A case for a named few records: [&](const MsgOneOf<A, B> auto& x) {...}.
template <class T, class... Rs>
concept MsgOneOf = (std::is_same_v<T, Rs> || ...);
// A case for the records of one family (with a further constraint, the
// family's records that another case does not take).
template <class T>
constexpr MsgFamily msgFamilyOf() {
  if constexpr (requires { MsgTraits<T>::kFamily; })
    return MsgTraits<T>::kFamily;
  else
    return MsgFamily::None;
}
template <class T, MsgFamily Fam>
concept MsgOfFamily = (msgFamilyOf<T>() == Fam);

// An overload set of lambdas, one per message of a family.
template <class... Fn>
struct overloaded : Fn... {
  using Fn::operator()...;
};
template <class... Fn>
overloaded(Fn...) -> overloaded<Fn...>;

// Whether the visitor has a case for every record of the family.
template <class Fn, class V>
inline constexpr bool kMsgVisitorCovers = false;
template <class Fn, class... T>
inline constexpr bool kMsgVisitorCovers<Fn, MsgFamilyOf<std::monostate, T...>> = (std::is_invocable_v<Fn&, const T&> &&
                                                                                  ...);
// No record of any family: a visitor that takes it has a catch-all case.
struct MsgNoRecord {};
template <class Fn>
inline constexpr bool kMsgVisitorCatchesAll = std::is_invocable_v<Fn&, const MsgNoRecord&>;

// Visits a family's message with an overload set that has one case per
// message (the empty message gives R{}). A message added to the family
// without its case in the set is a compile error, never a message that
// silently does nothing; so is a catch-all case, which would take it.
template <class R, class V, class Fn>
R Msg_Visit(const V& m, Fn visitor) {
  static_assert(!kMsgVisitorCatchesAll<Fn>, "a family's update has one case per message, never a catch-all");
  static_assert(kMsgVisitorCovers<Fn, V>, "a message of this family has no case in its update");
  return std::visit<R>(overloaded{std::move(visitor), [](std::monostate) { return R(); }}, MsgFamilyAccess::variant(m));
}

// The body buffer: room for the largest family variant (its largest record
// and the variant's index).
#define AMBERVANE_MSG_SIZE_(tag, Fam, Name, ...) sizeof(Name),
#define AMBERVANE_MSG_ALIGN_(tag, Fam, Name, ...) alignof(Name),
#define AMBERVANE_MSG_FAMILY_SIZES_(Fam, ...) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_SIZE_)
#define AMBERVANE_MSG_FAMILY_ALIGNS_(Fam, ...) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_ALIGN_)
inline constexpr size_t kMsgBodyAlign =
    std::max({alignof(uint64_t), AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_ALIGNS_)});
inline constexpr size_t kMsgBodyBytes =
    std::max({size_t(1), AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_SIZES_)}) + kMsgBodyAlign;
#undef AMBERVANE_MSG_FAMILY_SIZES_
#undef AMBERVANE_MSG_FAMILY_ALIGNS_
#undef AMBERVANE_MSG_SIZE_
#undef AMBERVANE_MSG_ALIGN_

// The message: tag 0 and family None is the empty message. Copying and
// destroying are defined once (msg.cpp), through the family's variant.
struct Msg {
  uint16_t tag = 0;
  MsgFamily family = MsgFamily::None;
  // The family's variant, built in place while family is not None.
  alignas(kMsgBodyAlign) unsigned char body[kMsgBodyBytes];

  Msg() {}
  Msg(const Msg&);
  Msg(Msg&&);
  Msg& operator=(const Msg&);
  Msg& operator=(Msg&&);
  ~Msg();

  bool empty() const { return tag == 0; }
};

// The family variant a message holds; only for a message of that family.
template <class V>
const V& Msg_Body(const Msg& m) {
  return *std::launder(reinterpret_cast<const V*>(m.body));
}

// A message of the tag's record, moved from `payload` (which points at that
// record); defined once per tag in msg.cpp.
Msg Msg_MakeTagged(uint16_t tag, void* payload);
// The address of the record a message holds (null for the empty message).
const void* Msg_Payload(const Msg& m);

template <class T>
Msg Msg_Make(T payload) {
  return Msg_MakeTagged(MsgTraits<T>::kTag, &payload);
}

// The payload when the message is of that variant, else null.
template <class T>
const T* Msg_Get(const Msg& m) {
  if (m.tag != MsgTraits<T>::kTag || m.family != MsgTraits<T>::kFamily) return nullptr;
  return static_cast<const T*>(Msg_Payload(m));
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
// Whether nobody clicks the message (a tick or a worker job's result).
bool Msg_TagQuiet(uint16_t tag);

}  // namespace ambervane_editor
