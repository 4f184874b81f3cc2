// The Settings dialog: its frame, the Appearance, Editor, Keyboard,
// Toolchain and Project tabs, and the key capture of the Keyboard tab.
#pragma once

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View settingsDialogView(const State& s, orvel::Ctx<Msg>* ctx);

// The project settings' tab strip and the body of the selected tab, as the
// Settings dialog's Project tab embeds them.
struct ProjectSettingsTabs {
  orvel::View strip;
  orvel::View body;
};
// `area` is the size the body may take (its scroll areas get fixed sizes).
ProjectSettingsTabs ProjectSettings_TabsView(const State& s, orvel::Ctx<Msg>* ctx, orvel::Vec2 area);
// The stand-alone Project Settings dialog (closed while embedded).
orvel::View projectSettingsDialogView(const State& s, orvel::Ctx<Msg>* ctx);

}  // namespace ambervane_editor
