// The Console and Output logs of the bottom panel: texts coloured by level
// (an entry of several lines takes as many rows) in a scroll area that
// builds only the entries in view, a
// placeholder while a list is empty, and the right click that opens the
// log's context menu on the line under the pointer.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The level's five-character tag ("INFO ", "WARN ", "ERROR") and the
// line's text as the view shows it: tag, two blanks, text.
std::string_view LogLine_Tag(LogLevel level);
std::string LogLine_Text(const LogLine& l);
orvel::Color LogLine_Color(const orvel::Theme& th, LogLevel level);

// The rows of a log: the padding around them and the pitch from one row to
// the next, which the view and the hit-testing share.
struct LogRows {
  float padding = 8;
  float pitch = 20;
};
LogRows Log_Rows(const orvel::Ctx<Msg>* ctx);

// How many text lines an entry takes (its line breaks, one or more; a break
// at its end makes no line of its own), and where each entry begins, in
// lines, for the whole list: one entry more than lines, from 0.
size_t LogLine_Rows(const LogLine& l);
std::vector<size_t> Log_Starts(std::span<const LogLine> lines);

// The log view of one list under its key ("console-scroll", "output-scroll";
// line i's zone is "<key>-line-<i>"). reveal: a line (index + 1, 0 for
// none) scrolled into view the first frame the list shows it, as little as
// it takes (a list following its end keeps following while the line shows).
orvel::View logView(orvel::Ctx<Msg>* ctx, std::span<const LogLine> lines, std::string_view placeholder,
                    std::string_view key, bool output, size_t reveal = 0);

// The offset that shows rows [top, bottom) (in pixels from the list's top)
// in a view h high scrolled to offset: moved as little as it takes, the top
// kept when the rows are taller than the view.
float Log_RevealOffset(float offset, float h, float top, float bottom);

}  // namespace ambervane_editor
