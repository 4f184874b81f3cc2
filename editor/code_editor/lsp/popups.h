// Where the language popups go and what text they show: the completion
// list (rows with kind tags, labels and details) and its documentation
// panel, the signature popup, the hover popup, the code-action list and the
// diagnostic tooltip, placed above or below the line they belong to within
// the text area. Painting and hit testing both use these, so they agree.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/lsp/editor_lsp.h"

namespace code_editor::lsp {

// The text area in pixels, as the editor measures it.
struct Popup_Metrics {
  float char_width = 8, line_height = 16;
  float text_left = 0, text_right = 640;  // after the gutter
  float text_top = 0, text_bottom = 480;
  int visible_cols = 80;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Doc_Line {
  std::string text;
  bool code = false;
};

struct Popup_Layout {
  bool completion_shown = false;
  Rect completion_rect;
  int completion_rows = 0;
  bool signature_shown = false;
  Rect signature_rect;
  std::vector<std::string> signature_lines;  // wrapped
};

// Where a popup attached to a line of text goes: below (or above when it
// prefers that and it fits), with the rows that fit.
struct Side {
  bool above = false;
  int rows = 0;
  float y = 0;
};
Side Popup_ChooseSide(const Popup_Metrics& m, float line_y, int wanted_rows, bool prefer_above);

const char* completion_kind_tag(int kind);
std::string truncate_cols(std::string_view text, int columns);
std::vector<std::string> wrap_code(std::string_view line, int columns);
std::vector<Doc_Line> completion_doc_lines(std::string_view detail, std::string_view documentation, bool markdown,
                                           int columns);

// Completion list and signature popup for a caret at (caret_x, caret_y)
// (top of its line) with the completion's word starting at anchor_x.
Popup_Layout editor_popup_layout(const Editor_Lsp& e, const Popup_Metrics& m, float caret_x, float caret_y,
                                 float anchor_x);
// The documentation panel beside the completion list.
bool editor_completion_doc_layout(const Editor_Lsp& e, const Popup_Metrics& m, const Popup_Layout& l, Rect* r,
                                  std::vector<Doc_Line>* lines);
// The hover popup at the hovered cell's screen position.
bool editor_hover_layout(const Editor_Lsp& e, const Popup_Metrics& m, float cell_x, float cell_y, Rect* r,
                         std::vector<Doc_Line>* lines);
// The diagnostic tooltip anchored at a position's screen point.
bool editor_diag_tooltip_layout(const Editor_Lsp& e, const std::vector<std::string>& doc_lines, const Popup_Metrics& m,
                                float anchor_x, float line_y, Rect* r, std::vector<Tip_Line>* lines);
// The code-action list under the caret ("No code actions available" when
// the answer was empty; "Loading..." while waiting).
bool editor_code_action_layout(const Editor_Lsp& e, const Popup_Metrics& m, float caret_x, float caret_y, Rect* r,
                               std::vector<std::string>* rows);

}  // namespace code_editor::lsp
