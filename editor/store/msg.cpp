// Msg's copy and destruction (the one file that builds every family
// variant), the tag <-> name tables and the compile-time checks of the
// message table.
#include "editor/store/msg.h"

#include <array>
#include <new>

namespace ambervane_editor {

namespace {

struct TagRow {
  uint16_t tag;
  MsgFamily family;
  std::string_view name;
  bool quiet;
};

// A record named X_Msg stands for the variant X (the record cannot share the
// name of the enumeration it carries).
constexpr std::string_view variantName(std::string_view record) {
  constexpr std::string_view suffix = "_Msg";
  if (record.size() > suffix.size() && record.substr(record.size() - suffix.size()) == suffix)
    return record.substr(0, record.size() - suffix.size());
  return record;
}

#define AMBERVANE_MSG_ROW_(tag, Fam, Name, ...) \
  TagRow{tag, MsgFamily::Fam, variantName(#Name), MsgTraits<Name>::kQuiet},
#define AMBERVANE_MSG_FAMILY_ROWS_(Fam, ...) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_ROW_)
constexpr TagRow kRows[] = {AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_ROWS_)};
#undef AMBERVANE_MSG_FAMILY_ROWS_
#undef AMBERVANE_MSG_ROW_

#define AMBERVANE_MSG_FAMILY_NAME_(Fam, ...) #Fam,
constexpr std::string_view kFamilyNames[] = {"None", AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_NAME_)};
#undef AMBERVANE_MSG_FAMILY_NAME_

// Row index by tag (-1: unused), built at compile time; also proves the
// table's tags are exactly 1..kMsgTagCount, each once.
struct TagIndex {
  std::array<int16_t, kMsgTagCount + 1> row{};
  bool valid = true;
};
constexpr TagIndex buildIndex() {
  TagIndex t;
  for (auto& r : t.row) r = -1;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    uint16_t tag = kRows[i].tag;
    if (tag < 1 || tag > kMsgTagCount || t.row[tag] != -1) {
      t.valid = false;
      continue;
    }
    t.row[tag] = int16_t(i);
  }
  for (int tag = 1; tag <= kMsgTagCount; ++tag)
    if (t.row[size_t(tag)] == -1) t.valid = false;
  return t;
}
constexpr TagIndex kIndex = buildIndex();
static_assert(std::size(kRows) == kMsgTagCount, "the message table holds one variant per tag");
static_assert(kIndex.valid, "every tag from 1 to the highest is used by exactly one variant");
static_assert(std::size(kFamilyNames) == size_t(MsgFamily::Count), "one name per family");

// Copying and destroying a family's variant in a message's body: one row
// per family, so only this file builds every family variant.
struct BodyOps {
  void (*copy)(unsigned char* to, const unsigned char* from);
  void (*destroy)(unsigned char* body);
};
template <class V>
constexpr BodyOps bodyOps() {
  static_assert(sizeof(V) <= kMsgBodyBytes && alignof(V) <= kMsgBodyAlign, "the body buffer holds every family");
  return BodyOps{
      [](unsigned char* to, const unsigned char* from) { new (to) V(*std::launder(reinterpret_cast<const V*>(from))); },
      [](unsigned char* body) { std::launder(reinterpret_cast<V*>(body))->~V(); }};
}
#define AMBERVANE_MSG_FAMILY_OPS_(Fam, ...) bodyOps<Fam##Family>(),
constexpr BodyOps kBodyOps[] = {BodyOps{nullptr, nullptr}, AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_OPS_)};
#undef AMBERVANE_MSG_FAMILY_OPS_
static_assert(std::size(kBodyOps) == size_t(MsgFamily::Count), "one row per family");

// Making a message of each tag and finding its record: one row per tag.
struct TagOps {
  void (*make)(unsigned char* body, void* payload);
  const void* (*payload)(const unsigned char* body);
};
template <class T>
constexpr TagOps tagOps() {
  using V = typename MsgTraits<T>::Family;
  return TagOps{[](unsigned char* body, void* payload) {
                  new (body) V(std::in_place_type<T>, std::move(*static_cast<T*>(payload)));
                },
                [](const unsigned char* body) -> const void* {
                  return std::get_if<T>(&MsgFamilyAccess::variant(*std::launder(reinterpret_cast<const V*>(body))));
                }};
}
struct TagOpsTable {
  std::array<TagOps, kMsgTagCount + 1> row{};
};
#define AMBERVANE_MSG_TAG_OPS_(tag, Fam, Name, ...) t.row[tag] = tagOps<Name>();
#define AMBERVANE_MSG_FAMILY_TAG_OPS_(Fam, ...) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_TAG_OPS_)
constexpr TagOpsTable buildTagOps() {
  TagOpsTable t;
  AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_TAG_OPS_)
  return t;
}
#undef AMBERVANE_MSG_FAMILY_TAG_OPS_
#undef AMBERVANE_MSG_TAG_OPS_
constexpr TagOpsTable kTagOps = buildTagOps();

void destroyBody(Msg& m) {
  if (const BodyOps& ops = kBodyOps[size_t(m.family)]; ops.destroy) ops.destroy(m.body);
  m.tag = 0;
  m.family = MsgFamily::None;
}

// Into a message whose body holds nothing.
void copyBody(Msg& to, const Msg& from) {
  to.tag = from.tag;
  to.family = from.family;
  if (const BodyOps& ops = kBodyOps[size_t(from.family)]; ops.copy) ops.copy(to.body, from.body);
}

}  // namespace

Msg::Msg(const Msg& o) { copyBody(*this, o); }
// A move copies: payloads are small, and one copy routine per family keeps
// this file's compile time down.
Msg::Msg(Msg&& o) { copyBody(*this, o); }
Msg& Msg::operator=(const Msg& o) {
  if (this != &o) {
    Msg copy(o);
    destroyBody(*this);
    copyBody(*this, copy);
  }
  return *this;
}
Msg& Msg::operator=(Msg&& o) { return *this = static_cast<const Msg&>(o); }
Msg::~Msg() { destroyBody(*this); }

Msg Msg_MakeTagged(uint16_t tag, void* payload) {
  Msg m;
  if (tag < 1 || tag > kMsgTagCount) return m;
  kTagOps.row[tag].make(m.body, payload);
  m.tag = tag;
  m.family = kRows[size_t(kIndex.row[tag])].family;
  return m;
}

const void* Msg_Payload(const Msg& m) {
  if (m.tag < 1 || m.tag > kMsgTagCount) return nullptr;
  return kTagOps.row[m.tag].payload(m.body);
}

std::string_view Msg_TagName(uint16_t tag) {
  if (tag < 1 || tag > kMsgTagCount) return {};
  return kRows[size_t(kIndex.row[tag])].name;
}

uint16_t Msg_TagFromName(std::string_view name) {
  for (const auto& r : kRows)
    if (r.name == name) return r.tag;
  return 0;
}

MsgFamily Msg_TagFamily(uint16_t tag) {
  if (tag < 1 || tag > kMsgTagCount) return MsgFamily::None;
  return kRows[size_t(kIndex.row[tag])].family;
}

bool Msg_TagQuiet(uint16_t tag) {
  if (tag < 1 || tag > kMsgTagCount) return false;
  return kRows[size_t(kIndex.row[tag])].quiet;
}

std::string_view MsgFamily_Name(MsgFamily f) {
  size_t i = size_t(f);
  return i < std::size(kFamilyNames) ? kFamilyNames[i] : std::string_view{};
}

}  // namespace ambervane_editor
