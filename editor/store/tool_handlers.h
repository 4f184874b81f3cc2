// The families' updates and undo classifications, declared from the message
// table's family rows (msg_table.h): a TOOL family's update is written in its
// tool's folder, and every family whose undo scope is not UNDO_NONE gives its
// classification beside its update.
#pragma once

#include <optional>

#include "editor/store/undo_class.h"
#include "editor/store/update.h"

namespace ambervane_editor {

#define AMBERVANE_UPDATE_DECL_CMD(Fam) Command Fam##_Update(State& s, const Fam##Family& m);
#define AMBERVANE_UPDATE_DECL_NO_CMD(Fam) void Fam##_Update(State& s, const Fam##Family& m);
#define AMBERVANE_UPDATE_DECL_FOLLOW(Fam) std::optional<Msg> Fam##_Update(State& s, const Fam##Family& m);
#define AMBERVANE_UPDATE_DECL_TOOL(Fam, Returns) AMBERVANE_UPDATE_DECL_##Returns(Fam)
#define AMBERVANE_UPDATE_DECL_NONE(Fam, Returns)
#define AMBERVANE_UPDATE_DECL_(Fam, Handler, Returns, Undo) AMBERVANE_UPDATE_DECL_##Handler(Fam, Returns)
AMBERVANE_MSG_FAMILIES(AMBERVANE_UPDATE_DECL_)
#undef AMBERVANE_UPDATE_DECL_

#define AMBERVANE_CLASSIFY_DECL_UNDO(Fam) ChangeClass Fam##_Classify(const UndoFrame& f, const Fam##Family& m);
#define AMBERVANE_CLASSIFY_DECL_UNDO_NONE(Fam)
#define AMBERVANE_CLASSIFY_DECL_UNDO_NODE(Fam) AMBERVANE_CLASSIFY_DECL_UNDO(Fam)
#define AMBERVANE_CLASSIFY_DECL_UNDO_SCENE(Fam) AMBERVANE_CLASSIFY_DECL_UNDO(Fam)
#define AMBERVANE_CLASSIFY_DECL_UNDO_PROJECT(Fam) AMBERVANE_CLASSIFY_DECL_UNDO(Fam)
#define AMBERVANE_CLASSIFY_DECL_(Fam, Handler, Returns, Undo) AMBERVANE_CLASSIFY_DECL_##Undo(Fam)
AMBERVANE_MSG_FAMILIES(AMBERVANE_CLASSIFY_DECL_)
#undef AMBERVANE_CLASSIFY_DECL_

}  // namespace ambervane_editor
