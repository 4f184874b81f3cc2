// The code tabs as the editor's tools use them: opening, showing, closing
// and saving the tabs of the State (s.code) with their code editors in the
// host, and the language server the tabs share.
#pragma once

#include <cstdint>
#include <string>

#include "editor/code_tabs/model/code_host.h"
#include "editor/store/state.h"

namespace ambervane_editor {

// The folder of the code editor's keymap.json and theme.json, beside the
// settings file; empty without a settings file.
std::string CodeHost_ConfigFolder(const State& s);
// The tab shown in the centre area, if any.
CodeHostTab* CodeHost_Shown(const State& s);

// Opens (or shows) a script; `line` is 1-based, 0 keeps the caret. False
// when the file could not be opened (the console says why).
bool CodeTabs_Open(State& s, const std::string& path, int64_t line);
void CodeTabs_Close(State& s, int64_t index);
// Starts the language server for the open tabs when none runs (the project
// was trusted since they opened).
void CodeTabs_StartLanguageServer(State& s);
// Stops the language server the code tabs share and starts it again from
// the settings as they are now (its path changed, or it was off): every
// open tab's document opens on the new one.
void CodeTabs_RestartLanguageServer(State& s);
// Closes every tab without asking (after the unsaved-changes prompt).
void CodeTabs_CloseAll(State& s);
bool CodeTabs_AnyDirty(const State& s);
// Grows with every change of a tab's text and with every tab opened or
// closed (the code tabs' part of the unsaved changes' mark).
int64_t CodeTabs_Version(const State& s);

// Saves one tab of the project and says so in the console; false when it
// failed. A file whose project path a link takes outside the project folder
// is not written (the editor writes nothing through such links).
bool CodeTabs_Save(State& s, const std::string& path);
bool CodeTabs_SaveAll(State& s);

// The language server: moves it to the shown tab, ticks it and tells it of
// scripts changed outside; returns a file position the editor asked to
// jump to in another file (path empty when none).
struct CodeJump {
  std::string path;
  int64_t line = 0, character = 0;
};
CodeJump CodeTab_LanguageFrame(State& s, CodeHostTab& tab);

}  // namespace ambervane_editor
