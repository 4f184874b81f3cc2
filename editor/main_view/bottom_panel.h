// The bottom panel under the viewport: a header with its eleven tabs and,
// while open, the selected tab's body. The Console and Output tabs show
// their logs, building only the lines that fit.
#pragma once

#include <cstddef>

#include "editor/core/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View bottomPanelView(const State& s, orvel::Ctx<Msg>* ctx);

// Which lines of a log of `count` lines a body `height` high shows, newest at
// the foot: [first, first + shown).
struct LogWindow {
  size_t first = 0, shown = 0;
};
LogWindow Log_Window(size_t count, float height, float rowHeight);

}  // namespace ambervane_editor
