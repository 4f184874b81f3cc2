// The Mixer tab: one channel strip per bus (its sound nodes, effects button,
// pan, fader beside a stereo meter, volume, mute and name). The buses after
// Master sit in a row that scrolls sideways; Master's strip is pinned at the
// right behind the add button. The meters show what the audio preview plays.
// It reads the state and sends the mixer's messages.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View MixerPanel(orvel::Ctx<Msg>* ctx, const State& s);

}  // namespace ambervane_editor
