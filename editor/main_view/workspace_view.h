// The editor's view: the window as the user sees it for a state. From the
// top: the menu bar, the toolbar, the workspace (three columns with draggable
// dividers, the bottom panel under the viewport), the status bar, and the
// dialogs above everything.
#pragma once

#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;
struct Msg;

orvel::View view(const State& s, orvel::Ctx<Msg>* ctx);

// The workspace in the size the layout allots to it.
orvel::View workspaceView(orvel::Ctx<Msg>* ctx, const State& s, float w, float h);

// Frames drawn in the last full second and the last scene-preview render.
struct FrameStats {
  int64_t windowStart = 0;
  int framesInWindow = 0;
  int fps = 0;
  double viewportMs = 0;
};
FrameStats& frameStats();
// Counts one frame drawn at nowNs.
void FrameStats_Count(FrameStats& f, int64_t nowNs);

}  // namespace ambervane_editor
