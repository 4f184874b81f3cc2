// Which nodes name a project file: the users a file has before it is
// removed, and the counts the previews and the Animation tab show.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

// The node names the project file `path` (byte for byte) in any field that
// holds one: its picture, animation set, tile-map or LDtk file, sounds and
// music layers, physics material, component (its own or an LDtk entity's),
// shader, dialogue, UI theme, dialogue font, or a script, shader or animated
// key value. Never for an empty path.
bool NodeDef_NamesFile(const NodeDef& node, std::string_view path);
// The nodes of every scene that name `path` (NodeDef_NamesFile): the users a
// file has before it is removed, and the count the previews show.
int64_t AssetUsage(const Project& project, std::string_view path);

}  // namespace ambervane_editor
