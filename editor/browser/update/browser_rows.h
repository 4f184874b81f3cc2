// The project browser's rows: sixteen folder headings in a fixed order, each
// followed by its scenes, script files or assets while the folder is open or
// a search is active, filtered by the search text. The list is a pure
// function of the project and the browser's state, built in one pass and
// never cached; the panel makes views of the visible window only and finds
// the row under the pointer by row arithmetic (TreeRows_Hit).
#pragma once

#include <cstdint>
#include <vector>

#include "editor/store/project_reveal.h"
#include "editor/store/state.h"

namespace ambervane_editor {

// One row. index: a scene of the project (Scene), an asset (Asset), an
// entry of the state's script files (Script), 0 for a heading.
struct BrowserRow {
  ProjectItemKind kind = ProjectItemKind::None;
  ProjectFolder folder = ProjectFolder::Scenes;
  int64_t index = 0;
  bool operator==(const BrowserRow&) const = default;
};

// The rows in display order.
std::vector<BrowserRow> BrowserRows(const State& s);
// Headings sit at depth 0, their items at depth 1.
inline int32_t BrowserRow_Depth(const BrowserRow& r) { return r.kind == ProjectItemKind::Folder ? 0 : 1; }
// The position of the row of that kind and index (for a heading: its
// folder), -1 when the list has none.
int64_t BrowserRows_Find(const std::vector<BrowserRow>& rows, ProjectItemKind kind, int64_t index);

// The browser's selection as the state keeps it, and back.
ProjectItem BrowserRow_Selection(const BrowserRow& r);

}  // namespace ambervane_editor
