// The Dialogue tab: a header that chooses, makes and sums up dialogues, the
// graph of the shown dialogue, and the editor of the selected node's steps.
// It reads the state and queues Dialogue_Changed, Dialogue_View,
// Dialogue_Created and Manual_Opened.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View DialoguePanel(orvel::Ctx<Msg>* ctx, const State& s);

}  // namespace ambervane_editor
