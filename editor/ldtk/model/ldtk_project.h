// LDtk projects in the editor: the cache of parsed LDtk projects every LDtk
// view reads, the collision kinds of IntGrid values and the rules that say
// what an entity becomes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/scene_def.h"
#include "engine/formats/ldtk_reader.h"

namespace ambervane_editor {

// Shared: a holder keeps the parsed project alive when the file changes and
// the cache reads it again.
using LDtkRef = std::shared_ptr<const ambervane::LDtkProject>;

// The parsed project at `file` (relative to the project folder, kept inside
// it), or null. Read again when the modification time of the file, or of a
// level file it read, changes; a file that failed is not retried until
// then. An empty path is null without a cache entry.
LDtkRef LDtkEdit_Project(std::string_view folder, std::string_view file);
// The stamp of the files the project at `file` was read from (its
// modification time when it keeps no level files apart), after the lookup
// above; 0 for an empty path or a file that can't be queried.
int64_t LDtkEdit_FilesStamp(std::string_view folder, std::string_view file);
// Why the project at `file` can't be read (the reader's message, naming the
// file and the reason), after the lookup above; empty when it was read. The
// paths a project that was read refused are its `refused` list.
std::string LDtkEdit_Error(std::string_view folder, std::string_view file);
// Cache entries made so far (tests).
size_t LDtkEdit_CacheSize();

// What the cells of one IntGrid value become.
enum class LDtkCollisionKind { None, Solid, One_Way, Area };

// The inspector's texts for the collision kinds and the ways an entity is
// made (`Component` has none: a component is named by its file).
inline constexpr const char* LDTK_KIND_LABELS[] = {"Nothing", "Solid", "One-way platform", "Area (a trigger)"};
inline constexpr const char* LDTK_MAKE_LABELS[] = {"Auto", "", "Code (LDtk_RegisterEntity)", "Its rectangle",
                                                   "Nothing (skipped)"};

// The current kind of IntGrid value `v` under the settings' three lists.
LDtkCollisionKind LDtkEdit_ValueKind(const ambervane::LDtkLevelSettings& settings, int64_t v);

// The rule of entity `entity`, appended as a default rule when there is none.
ambervane::LDtkEntityComponent& ldtkRule(ambervane::LDtkLevelSettings& settings, std::string_view entity);
// Removes every rule that says nothing beyond the default, keeping the
// order of the rest.
void ldtkDropDefaultRules(ambervane::LDtkLevelSettings& settings);

}  // namespace ambervane_editor

namespace ambervane_editor {

// The browser preview's lines about a project: "LDtk <version> · N levels ·
// M tilesets", then per world (a world line only when there are several)
// one line per level with its size, layer count and entity count.
std::vector<std::string> LDtkEdit_PreviewLines(const ambervane::LDtkProject& project);

}  // namespace ambervane_editor
