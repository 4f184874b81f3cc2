// The viewport guides of every scene, kept in .editor/guides.ini: one section
// per scene with guides (the scene's name, or a component's path, with "]",
// "\", line breaks and a leading ";" or "#" escaped by a backslash), one line
// per guide, "x = <world x>" for a vertical one and "y = <world y>" for a
// horizontal one.
#pragma once

#include <string>

#include "editor/project/project.h"

namespace ambervane_editor {

struct SaveBatch;

// Appends each guide of the file to its scene's guides; a missing file or an
// unusable entry is skipped without a word.
void Guides_Load(Project& project);
// The file's text.
std::string Guides_Text(const Project& project);
// Writes the file when some scene has guides or it exists, and its bytes
// differ (into `batch` when given: the save commits it). Returns "Couldn't
// write %s: %v" on failure, else empty.
std::string Guides_Save(const Project& project, SaveBatch* batch = nullptr);

}  // namespace ambervane_editor
