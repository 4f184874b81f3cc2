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
// One completion row's texts. A field or property whose documentation
// holds a code line "Owner.name: type" shows ": type" after its label, no
// kind tag, and the field's comment (or the item's detail) as its detail.
struct Row_Parts {
  std::string tag, suffix, detail;
};
Row_Parts completion_row_parts(const Completion_Item& item);
std::string truncate_cols(std::string_view text, int columns);
// The first `count` code points of a text (all of it when it has fewer):
// as much of a long text as truncate_cols to fewer columns reads.
std::string_view first_code_points(std::string_view text, int count);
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
// The peek view under or over the caret line, the whole text width.
bool editor_peek_layout(const Editor_Lsp& e, const Popup_Metrics& m, float caret_y, Rect* r);
// The lines a popup of this height shows.
int Popup_VisibleLines(const Popup_Metrics& m, float height);
// A popup's offset for its current content (0 when made for other content).
int Popup_ScrollOffset(const Popup_Scroll& s, uint64_t key);
// What each scrolled popup's offset belongs to: a new response or another
// selected item shows the top again.
uint64_t Popup_DocKey(const Editor_Lsp& e);
uint64_t Popup_SignatureKey(const Editor_Lsp& e);
uint64_t Popup_HoverKey(const Editor_Lsp& e);

// The diagnostic tooltip anchored at a position's screen point.
bool editor_diag_tooltip_layout(const Editor_Lsp& e, const std::vector<std::string>& doc_lines, const Popup_Metrics& m,
                                float anchor_x, float line_y, Rect* r, std::vector<Tip_Line>* lines);
// The code-action list under the caret ("No code actions available" when
// the answer was empty; "Loading..." while waiting).
bool editor_code_action_layout(const Editor_Lsp& e, const Popup_Metrics& m, float caret_x, float caret_y, Rect* r,
                               std::vector<std::string>* rows);

}  // namespace code_editor::lsp

namespace code_editor::lsp {

// Where the popups and the bottom panel hang: the caret (x, top of its
// line), the completion word's start x, the hovered cell and the tooltip's
// position, in pixels.
struct Popup_Anchors {
  float caret_x = 0, caret_y = 0, anchor_x = 0;
  float hover_x = 0, hover_y = 0;
  float tip_x = 0, tip_y = 0;
};

enum class Lsp_Zone : uint8_t {
  None,
  Peek,
  Code_Actions,
  Completion_Docs,
  Completion,
  Signature,
  Hover,
  Diag_Tooltip,
  Problems,
  References,
};
struct Lsp_Hit {
  Lsp_Zone zone = Lsp_Zone::None;
  int index = -1;  // the list row under the point, -1 for none
};

// The row of the bottom panel's list at y (-1 on its title row or above).
int problems_row_at(float panel_top, float line_height, float y, int first_shown);
// What of the language popups and the bottom panel lies under a point, the
// topmost first; `panel_bottom` is where the bottom panel ends.
Lsp_Hit Lsp_HitTest(const Editor_Lsp& e, const std::vector<std::string>& lines, const Popup_Metrics& m,
                    const Popup_Anchors& a, float panel_bottom, float x, float y);
// A wheel step of `v` (up positive) over a list or popup: whole rows, the
// fractions carried. False when the point is over none of them.
bool Lsp_Wheel(Editor_Lsp& e, const std::vector<std::string>& lines, const Popup_Metrics& m, const Popup_Anchors& a,
               float panel_bottom, int panel_list_rows, float x, float y, float v);

}  // namespace code_editor::lsp
