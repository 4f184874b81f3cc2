// The editor's tree widget: a flat list of prepared rows drawn as an
// indented tree (disclosure arrow, coloured icon, label, badge), selected and
// expanded with the mouse and the keyboard, scrolled in a scroll container.
// Only the rows inside the visible window become views; the rest of the list
// is two empty bands of the right height, so a long tree costs what its
// visible rows cost. It knows nothing of scenes or assets: the caller
// prepares the rows and names the two messages.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// One visible row, in display order (rows below collapsed items left out).
// A colour with alpha 0 means the theme's default for it.
struct ColoredTreeRow {
  int32_t depth = 0;
  std::string_view label;
  std::string_view icon;  // one glyph; empty for none
  bool hasChildren = false;
  bool expanded = false;
  bool selected = false;
  orvel::Color iconColor;   // default Fg_Muted
  orvel::Color textColor;   // default Fg
  std::string_view badge;   // one glyph after the label; empty for none
  orvel::Color badgeColor;  // default Fg_Muted
  // The keyboard starts from this row rather than the first selected one
  // (a list that also marks a row it does not select, as the browser marks
  // the current scene).
  bool cursor = false;
};

// What the tree reports: a row to toggle or to select, in the order the
// user did them this frame.
struct TreeEvent {
  bool toggle = false;
  int64_t row = 0;
};

// The tree's view and its events; `events` is cleared first.
orvel::View ColoredTree_Build(orvel::Ctx_Base* ctx, std::span<const ColoredTreeRow> rows, std::string_view treeKey,
                              float rowHeight, std::string_view scrollKey, std::vector<TreeEvent>& events);

template <class Msg>
orvel::View coloredTree(orvel::Ctx<Msg>* ctx, std::span<const ColoredTreeRow> rows, std::string_view treeKey,
                        float rowHeight, std::string_view scrollKey, Msg (*onToggle)(int64_t),
                        Msg (*onSelect)(int64_t)) {
  std::vector<TreeEvent> events;
  orvel::View v = ColoredTree_Build(ctx, rows, treeKey, rowHeight, scrollKey, events);
  for (const TreeEvent& e : events) orvel::send(ctx, e.toggle ? onToggle(e.row) : onSelect(e.row));
  return v;
}

// Scrolls the tree's container so that the first selected row is fully
// visible, once each time that row changes (per tree). True when it moved
// the list: the caller then asks for another frame.
bool Tree_RevealSelected(orvel::Ctx_Base* ctx, std::span<const ColoredTreeRow> rows, std::string_view treeKey,
                         float rowHeight, std::string_view scrollKey);
// Scrolls the tree's container so that row (of rowCount) is fully visible,
// from the rectangles painted last frame. True when it moved the list; false
// when the row is already in sight or the tree has not been painted.
bool Tree_RevealRow(orvel::Ctx_Base* ctx, std::string_view treeKey, int64_t row, int64_t rowCount, float rowHeight,
                    std::string_view scrollKey);

// What a tree's inline rename field does with the keyboard in a frame.
enum class RenameFocus {
  Keep,   // nothing changes
  Taken,  // the field took the keyboard, its text selected: the rename is focused now
  Lost,   // the field had the keyboard and lost it: the rename ends with its text
};
// The keyboard of an inline rename field over a tree row, the same in every
// tree. The field takes it only in a frame it shows (inSight): a field out
// of sight would swallow the keys with nothing on screen. Once it has had
// it (focusedOnce), losing it ends the rename; a dialog that took it gives
// it back to the tree, since the field is gone by the time the dialog closes.
RenameFocus Tree_RenameFocus(orvel::Ctx_Base* ctx, std::string_view fieldKey, std::string_view treeKey,
                             std::string_view text, bool focusedOnce, bool inSight);

// The first and one-past-last row worth building for a list of n rows of
// height rowHeight scrolled by scrollY in a view viewHeight tall (a row of
// margin on each side).
struct RowWindow {
  int64_t first = 0, end = 0;
};
RowWindow Tree_VisibleWindow(int64_t n, float rowHeight, float scrollY, float viewHeight);

// The height the tree's list is shown at in `height` of room: a whole
// number of rows (all of it when less than one row fits), so no row is
// left cut in half at the bottom edge.
float Tree_WholeRowsHeight(float height, float rowHeight);

}  // namespace ambervane_editor
