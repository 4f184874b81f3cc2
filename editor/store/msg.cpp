// Msg's copy and destruction, the tag <-> name tables and the compile-time
// checks of the message table.
#include "editor/store/msg.h"

#include <array>
#include <new>

namespace ambervane_editor {

Msg::Msg() = default;
Msg::Msg(const Msg&) = default;
// A move copies: payloads are small, and the variants' move would double the
// compile time of this file (their visitor tables are the cost).
Msg::Msg(Msg&& o) : Msg(static_cast<const Msg&>(o)) {}
// Assignment rebuilds the message in place: variant assignment would
// instantiate a visitor per family pair, which costs a lot to compile.
Msg& Msg::operator=(const Msg& o) {
  if (this != &o) {
    Msg copy(o);
    this->~Msg();
    new (this) Msg(std::move(copy));
  }
  return *this;
}
Msg& Msg::operator=(Msg&& o) { return *this = static_cast<const Msg&>(o); }
Msg::~Msg() = default;

namespace {

struct TagRow {
  uint16_t tag;
  MsgFamily family;
  std::string_view name;
};

// A record named X_Msg stands for the variant X (the record cannot share the
// name of the enumeration it carries).
constexpr std::string_view variantName(std::string_view record) {
  constexpr std::string_view suffix = "_Msg";
  if (record.size() > suffix.size() && record.substr(record.size() - suffix.size()) == suffix)
    return record.substr(0, record.size() - suffix.size());
  return record;
}

#define AMBERVANE_MSG_ROW_(tag, Fam, Name, ...) TagRow{tag, MsgFamily::Fam, variantName(#Name)},
#define AMBERVANE_MSG_FAMILY_ROWS_(Fam) AMBERVANE_MSGS_##Fam(AMBERVANE_MSG_ROW_)
constexpr TagRow kRows[] = {AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_ROWS_)};
#undef AMBERVANE_MSG_FAMILY_ROWS_
#undef AMBERVANE_MSG_ROW_

#define AMBERVANE_MSG_FAMILY_NAME_(Fam) #Fam,
constexpr std::string_view kFamilyNames[] = {"None", AMBERVANE_MSG_FAMILIES(AMBERVANE_MSG_FAMILY_NAME_)};
#undef AMBERVANE_MSG_FAMILY_NAME_

// Row index by tag (-1: unused), built at compile time; also proves the
// table's tags are exactly 1..371, each once.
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
static_assert(std::size(kRows) == kMsgTagCount, "the message table holds 371 variants");
static_assert(kIndex.valid, "every tag 1..371 is used by exactly one variant");
static_assert(std::size(kFamilyNames) == size_t(MsgFamily::Count), "one name per family");

// Families that the dispatch takes as ranges keep their tags together.
constexpr bool familyWithin(MsgFamily f, std::initializer_list<std::pair<int, int>> ranges) {
  for (const auto& r : kRows) {
    if (r.family != f) continue;
    bool in = false;
    for (const auto& [lo, hi] : ranges) in = in || (r.tag >= lo && r.tag <= hi);
    if (!in) return false;
  }
  return true;
}
static_assert(familyWithin(MsgFamily::ContextMenu, {{354, 365}}));
static_assert(familyWithin(MsgFamily::ViewportTools, {{367, 371}}));
static_assert(familyWithin(MsgFamily::SettingsDialog, {{148, 168}, {227, 234}}));
static_assert(familyWithin(MsgFamily::Session, {{48, 48}, {61, 69}}));
static_assert(familyWithin(MsgFamily::ProjectArchive, {{70, 74}}));
static_assert(familyWithin(MsgFamily::Git, {{173, 182}}));
static_assert(familyWithin(MsgFamily::TilePaint, {{185, 193}}));
static_assert(familyWithin(MsgFamily::ProjectSettings, {{92, 101}, {104, 110}, {117, 131}, {316, 328}}));
static_assert(familyWithin(MsgFamily::SceneSettings, {{1, 4}}));
static_assert(familyWithin(MsgFamily::AnimEdit, {{329, 346}}));
static_assert(familyWithin(MsgFamily::CodeTabs, {{49, 60}}));
static_assert(familyWithin(MsgFamily::Mixer, {{298, 303}}));
static_assert(familyWithin(MsgFamily::BusEffects, {{304, 308}}));
static_assert(familyWithin(MsgFamily::MusicLayers, {{309, 311}}));
static_assert(familyWithin(MsgFamily::Events, {{5, 19}}));
static_assert(familyWithin(MsgFamily::AddNode, {{235, 240}}));
static_assert(familyWithin(MsgFamily::WakeUp, {{22, 22}, {139, 139}, {269, 269}}));

}  // namespace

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

std::string_view MsgFamily_Name(MsgFamily f) {
  size_t i = size_t(f);
  return i < std::size(kFamilyNames) ? kFamilyNames[i] : std::string_view{};
}

}  // namespace ambervane_editor
