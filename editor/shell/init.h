// init: the first editor state. Built-in defaults, the editor settings, the
// recent-projects list, a project archive named on the command line, and the
// project itself, with the demo project as the fallback.
#pragma once

#include <string>

#include "editor/shell/startup.h"
#include "editor/store/state.h"

namespace ambervane_editor {

// The application's init hook: initFor the process's launch environment.
State init();
State initFor(const LaunchEnv& env);

// Copies a folder with everything in it (links followed) into target, which
// is made with its missing parents. Returns an error text, empty on success.
std::string Folder_Copy(const std::string& source, const std::string& target);

}  // namespace ambervane_editor
