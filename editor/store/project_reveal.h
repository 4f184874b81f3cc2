// Choosing a project item for the user to see, as the rest of the editor
// asks for it: an asset, a scene or a project file becomes the chosen item
// (State::chosenItem) and the tool that lists the project's folders shows
// its folder open; the folder each asset kind is listed in; and the script
// files listed anew. They are defined on the tools floor
// (session/project_reveal.cpp, beside the tools' other hooks), so only the
// floors from the tools up call them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"

namespace ambervane_editor {

// The folder an asset kind is listed in.
ProjectFolder AssetFolder(AssetKind kind);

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
