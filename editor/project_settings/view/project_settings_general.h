// Rows of the Project Settings dialog's General tab that have builders of
// their own: the renderer and its help, image filtering, the sound output
// format, the background colour, the icon, the scene-change group and the
// language help.
#pragma once

#include <string>
#include <vector>

#include "editor/store/msg.h"
#include "engine/records/enums.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

// A render back-end's SDL driver name (empty for Auto), label and the
// platforms that have it, in enumeration order.
struct RenderBackendInfo {
  const char* driver;
  const char* label;
  const char* platforms;
};
const RenderBackendInfo& RenderBackend_Info(ambervane::RenderBackend b);

// The label shown for a back-end on this computer: "<label> (not on this
// computer)" when SDL has no render driver of its name.
std::string rendererLabel(ambervane::RenderBackend b);
// The back-end whose label on this computer is that text; false for none.
bool ProjectSettings_RendererFromLabel(std::string_view label, ambervane::RenderBackend* out);

// The rows from the renderer down to the window flags' start, and from the
// background to the icon, in the tab's order; each appends to `k`.
// The width the Project Settings tabs' rows leave beside their scroll bar,
// where their texts wrap.
inline constexpr float kProjectSettingsTextWidth = 420;
// A help line under a setting of those tabs: small, muted, wrapped there.
orvel::View ProjectSettings_Help(const orvel::Theme& th, std::string_view text);
void ProjectSettings_RendererRows(const State& s, orvel::Ctx<Msg>* ctx, std::vector<orvel::View>& k);
void ProjectSettings_SoundAndBackgroundRows(const State& s, orvel::Ctx<Msg>* ctx, std::vector<orvel::View>& k);
void ProjectSettings_IconAndSceneFlowRows(const State& s, orvel::Ctx<Msg>* ctx, std::vector<orvel::View>& k);
// The help below the Language row.
std::string ProjectSettings_LanguageHelp(const State& s);

}  // namespace ambervane_editor
