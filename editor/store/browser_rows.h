// The project browser's rows: sixteen folder headings in a fixed order, each
// followed by its scenes, script files or assets while the folder is open or
// a search is active, filtered by the search text. The list is a pure
// function of the project and the browser's state, built in one pass and
// never cached; the panel makes views of the visible window only and finds
// the row under the pointer by row arithmetic (TreeRows_Hit).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The folder an asset kind is listed in.
ProjectFolder AssetFolder(AssetKind kind);

// The rows in display order.
std::vector<BrowserRow> BrowserRows(const State& s);
// Headings sit at depth 0, their items at depth 1.
inline int32_t BrowserRow_Depth(const BrowserRow& r) { return r.kind == ProjectItemKind::Folder ? 0 : 1; }
// The position of the row of that kind and index (for a heading: its
// folder), -1 when the list has none.
int64_t BrowserRows_Find(const std::vector<BrowserRow>& rows, ProjectItemKind kind, int64_t index);

// The browser's selection as the state keeps it, and back.
ProjectItem BrowserRow_Selection(const BrowserRow& r);

// Selects an asset in the browser and opens its folder; false (nothing
// changed) for an index outside the assets.
bool Browser_RevealAsset(State& s, int64_t asset);
// Selects an asset in the browser (its folder is left as it is). The
// browser's update then loads a sound into the audio preview player.
void selectAsset(State& s, int64_t asset);

// Selects a scene's row in the browser and opens its folder: a component
// scene's asset row. False, nothing changed, when there is no such row.
bool Browser_RevealScene(State& s, int64_t scene);

// Reveals a project file: a script file first, then an asset, matched by
// its project-relative path or by the absolute file both name (the project
// folder may be relative, the path absolute). False, nothing changed, when
// neither lists it.
bool Browser_RevealPath(State& s, std::string_view path);

// The script files listed anew (a file added, deleted or renamed outside the
// editor): a selected script row stays on its file, or nothing is selected
// when that file is gone.
void Browser_SetScriptFiles(State& s, std::vector<std::string> files);

}  // namespace ambervane_editor
