// Opening and saving a project folder for the editor's start-up and the Save
// action, through the engine's readers and the project model's writers.
// The project model's own folder loading and saving take these over.
#pragma once

#include <string>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

struct ProjectLoad {
  Project project;
  std::vector<std::string> warnings;  // one per part that loaded with problems
  std::string error;                  // empty on success; else the project is unusable
};

// Reads project.xml, every scene, component and animation set of the folder.
ProjectLoad Editor_LoadProject(const std::string& folder);

// Writes project.xml, the scenes, the components and the animation sets
// into the project's folder (each file replaced only when complete).
// Returns an empty text on success, else what failed.
std::string Editor_SaveProject(const Project& project);

}  // namespace ambervane_editor
