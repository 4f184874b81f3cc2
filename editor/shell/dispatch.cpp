// applyMsg and History_Classify: the message goes to its family's update or
// classification, each switch generated from the message table's family
// rows. This file and msg.cpp are the ones that build every family variant.
#include "editor/shell/dispatch.h"

#include "editor/session/session.h"

#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

#define AMBERVANE_RETURNS_CMD true
#define AMBERVANE_RETURNS_NO_CMD false
#define AMBERVANE_RETURNS_FOLLOW true
#define AMBERVANE_UNDO_KIND_UNDO_NONE ChangeKind::None
#define AMBERVANE_UNDO_KIND_UNDO_NODE ChangeKind::Node
#define AMBERVANE_UNDO_KIND_UNDO_SCENE ChangeKind::Scene
#define AMBERVANE_UNDO_KIND_UNDO_PROJECT ChangeKind::Project
#define AMBERVANE_ENTRY_TOOL(Fam, Returns, Undo) \
  HandlerEntry{MsgFamily::Fam, #Fam "_Update", AMBERVANE_RETURNS_##Returns, AMBERVANE_UNDO_KIND_##Undo},
#define AMBERVANE_ENTRY_NONE(Fam, Returns, Undo)
#define AMBERVANE_ENTRY_(Fam, Handler, Returns, Undo) AMBERVANE_ENTRY_##Handler(Fam, Returns, Undo)
constexpr std::array<HandlerEntry, kHandlerCount> kHandlers = {{AMBERVANE_MSG_FAMILIES(AMBERVANE_ENTRY_)}};
#undef AMBERVANE_ENTRY_

// A family row's undo scope agrees with its message rows: UNDO_NONE exactly
// when none of them says UNDO (only then has the family no classification).
#define AMBERVANE_UNDO_ROW_(tag, Fam, Name, ...) || MsgTraits<Name>::kUndo
#define AMBERVANE_UNDO_AGREES_(Fam, Handler, Returns, Undo)                                                            \
  static_assert((AMBERVANE_UNDO_KIND_##Undo != ChangeKind::None) == (false AMBERVANE_MSGS_##Fam(AMBERVANE_UNDO_ROW_)), \
                "family " #Fam ": its undo scope is UNDO_NONE exactly when none of its rows says UNDO");
AMBERVANE_MSG_FAMILIES(AMBERVANE_UNDO_AGREES_)
#undef AMBERVANE_UNDO_AGREES_
#undef AMBERVANE_UNDO_ROW_

// The handler index of each family (kOwnerNobody for none), by MsgFamily.
struct FamilyOwners {
  std::array<int, size_t(MsgFamily::Count)> owner{};
};
constexpr FamilyOwners buildOwners() {
  FamilyOwners o;
  for (int& x : o.owner) x = kOwnerNobody;
  for (size_t i = 0; i < kHandlers.size(); ++i) o.owner[size_t(kHandlers[i].family)] = int(i);
  return o;
}
constexpr FamilyOwners kOwners = buildOwners();

// No command, default-initialised: `Command{}` would zero the whole record
// first, its message's buffer included, for every message handled.
Command noCommand() {
  Command c;
  return c;
}

}  // namespace

const std::array<HandlerEntry, kHandlerCount>& Dispatch_Handlers() { return kHandlers; }

int Dispatch_Owner(uint16_t tag) { return kOwners.owner[size_t(Msg_TagFamily(tag))]; }

#define AMBERVANE_APPLY_TOOL_CMD(Fam) return Fam##_Update(s, Msg_Body<Fam##Family>(m));
#define AMBERVANE_APPLY_TOOL_NO_CMD(Fam)     \
  Fam##_Update(s, Msg_Body<Fam##Family>(m)); \
  return noCommand();
// A message the update hands back applies at once, in this same update.
#define AMBERVANE_APPLY_TOOL_FOLLOW(Fam)                                                              \
  if (std::optional<Msg> next = Fam##_Update(s, Msg_Body<Fam##Family>(m))) return applyMsg(s, *next); \
  return noCommand();
#define AMBERVANE_APPLY_NONE_CMD(Fam) return noCommand();
#define AMBERVANE_APPLY_NONE_NO_CMD(Fam) return noCommand();
#define AMBERVANE_APPLY_NONE_FOLLOW(Fam) return noCommand();
#define AMBERVANE_APPLY_CASE_(Fam, Handler, Returns, Undo) \
  case MsgFamily::Fam: {                                   \
    AMBERVANE_APPLY_##Handler##_##Returns(Fam)             \
  }

Command applyMsg(State& s, const Msg& m) {
  // The scripts folder's watch (session.h) starts, and follows each of its
  // ends, on a frame request.
  if (Msg_Get<Frame_Requested>(m) && Scripts_WatchWaiting()) return Scripts_Watched(s);
  switch (m.family) {
    AMBERVANE_MSG_FAMILIES(AMBERVANE_APPLY_CASE_)
    case MsgFamily::None:
    case MsgFamily::Count: break;
  }
  return noCommand();  // the empty message
}
#undef AMBERVANE_APPLY_CASE_

#define AMBERVANE_CLASSIFY_UNDO_NONE(Fam) return {};
#define AMBERVANE_CLASSIFY_UNDO(Fam) return Fam##_Classify(f, Msg_Body<Fam##Family>(m));
#define AMBERVANE_CLASSIFY_UNDO_NODE(Fam) AMBERVANE_CLASSIFY_UNDO(Fam)
#define AMBERVANE_CLASSIFY_UNDO_SCENE(Fam) AMBERVANE_CLASSIFY_UNDO(Fam)
#define AMBERVANE_CLASSIFY_UNDO_PROJECT(Fam) AMBERVANE_CLASSIFY_UNDO(Fam)
#define AMBERVANE_CLASSIFY_CASE_(Fam, Handler, Returns, Undo) \
  case MsgFamily::Fam: {                                      \
    AMBERVANE_CLASSIFY_##Undo(Fam)                            \
  }

ChangeClass History_Classify(const State& s, const Msg& m) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || m.empty()) return {};
  UndoFrame f{s, scene, s.currentScene, -1, {}};
  if (s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size())) {
    f.primary = s.primaryNode;
    f.primaryName = scene->nodes[size_t(f.primary)].name;
  }
  switch (m.family) {
    AMBERVANE_MSG_FAMILIES(AMBERVANE_CLASSIFY_CASE_)
    case MsgFamily::None:
    case MsgFamily::Count: break;
  }
  return {};
}
#undef AMBERVANE_CLASSIFY_CASE_

}  // namespace ambervane_editor
