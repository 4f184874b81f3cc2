// The dialogs of scripts and events: New Script, New Data Resource, New
// Event and the Listen dialog that picks the node whose script listens.
#pragma once

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View NewScript_DialogView(const State& s, orvel::Ctx<Msg>* ctx);
orvel::View NewData_DialogView(const State& s, orvel::Ctx<Msg>* ctx);
orvel::View NewEvent_DialogView(const State& s, orvel::Ctx<Msg>* ctx);
orvel::View Listener_DialogView(const State& s, orvel::Ctx<Msg>* ctx);

// The message line of the New Script dialog and whether it is a warning.
struct DialogNote {
  std::string text;
  bool warning = false;
  bool createEnabled = false;
};
DialogNote NewScript_Note(const State& s);
DialogNote NewData_Note(const State& s);
DialogNote NewEvent_Note(const State& s);

}  // namespace ambervane_editor
