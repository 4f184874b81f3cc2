// The Git tab's prompts, each with the test that it is open: discarding a
// file's changes (open while the state names the file); before a switch
// away from a detached HEAD whose commits no branch holds, keeping them on a
// new branch, leaving them behind or staying; and after a commit git refused
// for want of an author identity, the name and e-mail address, kept for
// this project's repository or for all the user's, then Save and Commit.
#pragma once

#include "editor/main_view/dialog_layer.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View GitDiscard_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);
bool GitDiscard_DialogOpen(const State& s);
orvel::View GitSwitch_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);
bool GitSwitch_DialogOpen(const State& s);
orvel::View GitIdentity_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);
bool GitIdentity_DialogOpen(const State& s);

}  // namespace ambervane_editor
