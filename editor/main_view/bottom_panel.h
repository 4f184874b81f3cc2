// The bottom panel under the viewport: a header with its eleven tabs and
// two buttons and, while open, the selected tab's body under a rule. The
// Console and Output tabs show their logs (log_view.h), every other tab its
// tool's panel.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "editor/store/msg.h"
#include "editor/project/log_line.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View bottomPanelView(const State& s, orvel::Ctx<Msg>* ctx);

// The tab strip scrolls sideways a whole tab at a time when the panel is
// too narrow for it. From the tabs' widths, the spacing between them, the
// strip's width and the first tab shown so far: the first tab shown after
// `steps` wheel steps (positive: towards the last tab) and, when `reveal`
// is a tab index, after scrolling that tab into view. The last tab never
// moves further left than the strip's right edge needs.
size_t TabStrip_First(std::span<const float> widths, float spacing, float stripWidth, size_t first, int steps,
                      int reveal);

// Warnings and errors the user has not had in front of them: the console
// lines added since the Console tab was last shown (panel open, tab
// selected). `ConsoleSeen` is the memory kept between frames; update it once
// a frame with the console lines and whether the Console is shown.
struct ConsoleUnseen {
  size_t warnings = 0, errors = 0;
};
struct ConsoleSeen {
  size_t seen = 0;     // lines the user has had in view
  size_t scanned = 0;  // lines counted into `unseen`
  ConsoleUnseen unseen;
};
ConsoleUnseen ConsoleSeen_Update(ConsoleSeen& mem, std::span<const LogLine> lines, bool shown);
// The Console tab's label: "Console", with the count of unseen warnings and
// errors in brackets when there are any.
std::string ConsoleTab_Label(ConsoleUnseen u);

// Whether Clear has anything to clear on the selected tab.
bool BottomPanel_CanClear(const State& s);

}  // namespace ambervane_editor
