// The scripts open in the editor's own text editors, as the rest of the
// editor asks for them by path: their texts, whether they hold unsaved
// edits, writing into them, opening, saving and closing them. The tool that
// holds them fills a ToolScripts record (its update record's `scripts`,
// store/tool_updates.h); these functions ask it, and answer as if no script
// were open when no tool holds any. They are defined on the tools floor
// (session/open_scripts.cpp, beside the tools' other hooks), so only the
// floors from the tools up call them. A path is as the tabs hold it
// (absolute, or relative to the project folder where the function says).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/update.h"

namespace ambervane_editor {

struct State;
struct ChangeMark;
struct Settings;

// What a tool holding open scripts answers; every field is set.
struct ToolScripts {
  // The text of the script open at `path` (absolute); nullopt when none is.
  std::optional<std::string> (*text)(const std::string& path);
  // Whether the script open at `path` holds edits not saved yet.
  bool (*modified)(const std::string& path);
  // Puts `text` into the script open at `path` at the line and byte column
  // (from 0); false when none is open there or it refused the text.
  bool (*insertAt)(const std::string& path, int64_t line, int64_t column, std::string_view text);
  // Moves the caret of the script open at `path` to the line and column.
  void (*gotoLine)(const std::string& path, int64_t line, int64_t column);
  // The path the tabs know the script at `path` by: absolute (a relative
  // path from the working folder) and normal.
  std::string (*absolutePath)(const std::string& path);
  // Opens (or shows) the script at `path` (absolute or relative to the
  // project folder); `line` is 1-based, 0 keeps the caret. False when it
  // could not be opened (the console says why).
  bool (*open)(State& s, const std::string& path, int64_t line);
  // The path of the script shown in the centre area; null when none is.
  const std::string* (*shown)(const State& s);
  // The centre area shows the scene: the script shown steps back, its tab
  // staying open.
  void (*hide)(State& s);
  // The paths of the open scripts, in their tabs' order.
  std::vector<std::string> (*openPaths)(const State& s);
  // Saves the script open at `path`, saying so in the console; false when
  // it failed.
  bool (*save)(State& s, const std::string& path);
  // Saves every open script with unsaved edits; false when one failed (the
  // console says why).
  bool (*saveAll)(State& s);
  // Closes the script at `index` in openPaths' order, without asking.
  void (*close)(State& s, int64_t index);
  // What closes the script at `index` as its tab's close button does
  // (asking first when it holds unsaved edits).
  Command (*requestClose)(int64_t index);
  // A number that grows with every change of an open script's text and
  // with every script opened or closed.
  int64_t (*version)(const State& s);
  // The project is being left: with `sameFolder` (the same folder read
  // again) the scripts whose files are gone close, else every one closes,
  // without asking.
  void (*projectLeft)(State& s, bool sameFolder);
  // The user trusted the project's code: what waited for that starts (a
  // language server).
  void (*trusted)(State& s);
  // The editor's settings were applied over `before`: the open scripts
  // follow what changed (a new language-server path takes effect at once).
  void (*settingsApplied)(State& s, const Settings& before);
};

std::optional<std::string> Scripts_Text(const std::string& path);
bool Scripts_Modified(const std::string& path);
bool Scripts_InsertAt(const std::string& path, int64_t line, int64_t column, std::string_view text);
void Scripts_GotoLine(const std::string& path, int64_t line, int64_t column);
std::string Scripts_AbsolutePath(const std::string& path);
bool Scripts_Open(State& s, const std::string& path, int64_t line);
const std::string* Scripts_Shown(const State& s);
void Scripts_Hide(State& s);
std::vector<std::string> Scripts_OpenPaths(const State& s);
bool Scripts_Save(State& s, const std::string& path);
bool Scripts_SaveAll(State& s);
void Scripts_Close(State& s, int64_t index);
Command Scripts_RequestClose(int64_t index);
void Scripts_ProjectLeft(State& s, bool sameFolder);
void Scripts_Trusted(State& s);
void Scripts_SettingsApplied(State& s, const Settings& before);

// Where the unsaved changes stand: the edit counters and the open scripts'
// texts.
ChangeMark State_ChangeMark(const State& s);

}  // namespace ambervane_editor
