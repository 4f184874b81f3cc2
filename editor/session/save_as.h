// Creating a new project folder and saving the open project as a copy (Save
// As), without the dialog: the checks of the name and location, the list of
// the project's own files, the copy, and the save of the in-memory state
// into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/outside_editor.h"
#include "editor/project/project.h"

namespace ambervane_editor {

// The problem with a name and location, empty when acceptable; sets `target`
// to the location joined with the trimmed name.
std::string NewProject_Problem(std::string_view name, std::string_view location, std::string& target);

// New Project: builds, saves and returns the new project's folder, or logs
// the problem and returns an empty text.
std::string Project_CreateNew(std::string_view name, std::string_view location, std::vector<LogLine>& log);

// The project's own files below `src` (absolute): everything except the
// top-level export, .git and build folders and the export targets' outputs.
std::vector<std::string> Project_OwnFiles(const std::string& src, const Project& project);

// An open script tab: its file and, when modified, its unsaved text.
struct OpenTabText {
  std::string path;
  std::string text;
  bool modified = false;
};

// Save As: copies the own files into location/name, writes the open tabs'
// unsaved texts, then saves the project there (`folder` and `name` change;
// on failure `folder` is set back). Refuses a destination inside the
// project folder, and stops (nothing reported as saved) when an unsaved tab
// lies outside the project folder or cannot be written. Returns the copied folder, empty on failure; the
// console lines go to `log`.
std::string Project_SaveAs(Project& project, std::string_view name, std::string_view location,
                           const std::vector<OpenTabText>& tabs, std::vector<LogLine>& log);

}  // namespace ambervane_editor
