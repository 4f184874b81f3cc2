// The code tabs' part of the editor state (State::code): the scripts open in
// the centre area by path; the code editors themselves live in the host
// (model/code_host.h), matched to these by path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/values/msg_types.h"

namespace ambervane_editor {

// A script open in the centre area (the code editor fills in the rest).
struct CodeTab {
  std::string path;
  bool dirty = false;
};

// Code tabs: index + 1 of the tab shown in the centre, 0 for the scene view.
struct CodeTabsState {
  std::vector<CodeTab> tabs;
  int64_t active = 0;
  bool focusRequest = false;  // the next frame gives the code editor the keyboard
  bool tickPending = false;   // a delayed Code_Tick is on its way
  CodeDialog dialog{};        // the file dialog open for the code tabs
  bool closeDialog = false;   // "Save changes to ...?" of a dirty tab is shown
  int64_t closePending = 0;   // the tab that question is about
};

// True when the code tab of this path holds unsaved edits (model/code_host.cpp).
bool CodeHost_PathDirty(const std::string& path);

// Whether a code tab holds unsaved edits.
inline bool CodeTabs_Modified(const CodeTabsState& code) {
  for (const CodeTab& t : code.tabs)
    if (t.dirty || CodeHost_PathDirty(t.path)) return true;
  return false;
}

}  // namespace ambervane_editor
