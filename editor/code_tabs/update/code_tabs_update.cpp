// The code tabs' messages: selecting and closing tabs (asking first when a
// tab has unsaved edits), saving, the file dialogs, answers to a file that
// changed on disk, and the periodic code tick (which ticks the other tools
// too).
#include <filesystem>

#include "editor/project/project_paths.h"
#include "editor/code_tabs/update/code_tabs.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "orvel/services/file_commands.h"

namespace ambervane_editor {

namespace {

constexpr orvel::File_Filter kOdinFilter[] = {{"Odin", "odin"}};

// Turns the result of either file dialog into a message. It doesn't say which dialog answered: the
// handler of Code_Dialog_Picked reads that from s.code.dialog.
Msg dialogPicked(orvel::File_Dialog_Result r) {
  return Msg_Make(Code_Dialog_Picked{std::move(r.path), r.cancelled, std::move(r.paths)});
}

// Messages carry 0-based indices, while s.code.active is index + 1: with two tabs, 0 and 1 pass
// here and 2 doesn't.
bool validIndex(const State& s, int64_t i) { return i >= 0 && i < int64_t(s.code.tabs.size()); }

// Points into s.code.tabs, so it must not be kept across opening or closing a tab. Null when the
// scene view is shown (active 0).
const std::string* shownPath(const State& s) {
  return s.code.active >= 1 && s.code.active <= int64_t(s.code.tabs.size())
             ? &s.code.tabs[size_t(s.code.active - 1)].path
             : nullptr;
}

// Asks the host whether the buffer has unsaved edits, not the State's own dirty flag. A dirty tab
// stays open with its index in closePending until closeChosen gets the answer.
Command closeRequested(State& s, int64_t i) {
  if (!validIndex(s, i)) return {};
  if (CodeHost_PathDirty(s.code.tabs[size_t(i)].path)) {
    s.code.closeDialog = true;
    s.code.closePending = i;
    return {};
  }
  CodeTabs_Close(s, i);
  return {};
}

// Takes the question down first, whatever the answer, then checks the index again, as the tabs may
// have changed while it was shown. An answer other than Discard or Save leaves the tab open.
Command closeChosen(State& s, ConfirmChoice choice) {
  int64_t i = s.code.closePending;
  s.code.closeDialog = false;
  s.code.closePending = 0;
  if (!validIndex(s, i)) return {};
  if (choice == ConfirmChoice::Discard) {
    CodeTabs_Close(s, i);
  } else if (choice == ConfirmChoice::Save) {
    // A failed save keeps the tab open, so its edits aren't lost; CodeTabs_Save has already logged
    // why.
    if (CodeTabs_Save(s, s.code.tabs[size_t(i)].path)) CodeTabs_Close(s, i);
  }
  return {};
}

Command dialogRequested(State& s, CodeDialog kind) {
  const std::string* path = shownPath(s);
  if (!path || path->empty()) return {};
  // Recorded before the dialog opens, because dialogPicked needs it to tell Open from Save_As.
  s.code.dialog = kind;
  // Under a test script the request stays recorded until the script picks.
  if (codeHost.scriptDriven && (kind == CodeDialog::Open || kind == CodeDialog::Save_As)) return {};
  if (kind == CodeDialog::Open) {
    std::string scripts = (std::filesystem::path(s.project.folder) / "scripts").string();
    return orvel::cmd_open_file_dialog<Msg>(kOdinFilter, dialogPicked, scripts);
  }
  if (kind == CodeDialog::Save_As) return orvel::cmd_save_file_dialog<Msg>(kOdinFilter, dialogPicked, *path);
  // Other kinds open no dialog here, so no answer would come to clear the record.
  s.code.dialog = CodeDialog::None;
  return {};
}

Command dialogPicked(State& s, const Code_Dialog_Picked& m) {
  CodeDialog kind = s.code.dialog;
  // Cleared before the cancel check, so a cancelled dialog doesn't stay recorded as open.
  s.code.dialog = CodeDialog::None;
  if (m.cancelled || m.path.empty()) return {};
  if (kind == CodeDialog::Save_As) {
    const std::string* path = shownPath(s);
    if (!path) return {};
    std::string abs = codeAbsolutePath(m.path);
    std::string err = Project_ThroughLinkOutside(s.project.folder, abs);
    // A path that a link takes outside the project is refused before anything is written.
    err = err.empty() ? CodeEditor_SaveAs(*path, abs) : CodeTab_FileName(abs) + " not saved: " + err;
    if (!err.empty()) {
      logLine(s, LogLevel::Error, err);
      return {};
    }
    // State and host are matched by path, so the State's entry has to follow the new name.
    s.code.tabs[size_t(s.code.active - 1)].path = abs;
    logLine(s, LogLevel::Info, "Saved as " + abs);
  } else if (kind == CodeDialog::Open) {
    CodeTabs_Open(s, m.path, 0);
  }
  return {};
}

Command diskChosen(State& s, bool reload) {
  const std::string* path = shownPath(s);
  CodeHostTab* tab = path ? CodeHost_Find(*path) : nullptr;
  if (!tab) return {};
  if (reload) CodeTab_Reload(*tab);
  // Done for both answers: when the edits are kept, the file's present time becomes the known one,
  // so the change just answered doesn't count as a new conflict.
  tab->mtime = CodeFile_Mtime(tab->path);
  tab->diskConflict = false;
  if (reload) logLine(s, LogLevel::Info, CodeTab_FileName(tab->path) + " reloaded from disk (your changes are gone)");
  return {};
}

// The language server's tick: its answers, restarts and document sync; a
// jump into another file opens that file's tab.
Command languageTick(State& s) {
  CodeHostTab* t = CodeHost_Shown(s);
  if (!t) return {};
  CodeJump j = CodeTab_LanguageFrame(s, *t);
  if (j.path.empty()) return {};
  // The jump goes out as a message instead of opening here, so the Code_Open_Requested handler
  // does the opening and the conversion of the character to a byte column.
  return orvel::cmd_msg(Msg_Make(Code_Open_Requested{j.path, j.line, j.character}));
}

}  // namespace

Command CodeTabs_Update(State& s, const CodeTabsFamily& m) {
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Code_Tab_Selected& x) -> Command {
                                     if (validIndex(s, x.value)) {
                                       s.code.active = x.value + 1;
                                       s.code.focusRequest = true;
                                     }
                                     return {};
                                   },
                                   [&](const Code_Tab_Close_Requested& x) { return closeRequested(s, x.value); },
                                   [&](const Code_Close_Chosen& x) { return closeChosen(s, x.value); },
                                   [&](const Code_Open_Requested& x) -> Command {
                                     if (CodeTabs_Open(s, x.path, 0))
                                       if (CodeHostTab* t = CodeHost_Shown(s)) {
                                         // The line and UTF-16 character of a language-server position.
                                         std::string_view text = code_editor::buffer_line(t->editor.buffer, x.line);
                                         int64_t col = 0, units = 0;
                                         // Counts UTF-16 units while stepping in UTF-8 bytes; a
                                         // 4-byte character is a surrogate pair, two units. In
                                         // "aé😀b", character 4 goes through byte columns 1, 3 and
                                         // 7 and stops before "b". A character past the line's end
                                         // stops at the end.
                                         while (col < int64_t(text.size()) && units < x.character) {
                                           int64_t n = code_editor::utf8_step_forward(text, col);
                                           units += n == 4 ? 2 : 1;
                                           col += n;
                                         }
                                         CodeEditor_GotoLine(t->path, x.line, col);
                                       }
                                     return {};
                                   },
                                   [&](const Code_Save_Requested&) -> Command {
                                     if (const std::string* p = shownPath(s))
                                       if (CodeHost_PathDirty(*p)) CodeTabs_Save(s, *p);
                                     return {};
                                   },
                                   [&](const Code_Tick_Requested& x) -> Command {
                                     // At most one delayed tick is under way; further requests are
                                     // dropped, even those with a shorter delay.
                                     if (s.code.tickPending) return {};
                                     s.code.tickPending = true;
                                     return orvel::cmd_delay(Msg_Make(Code_Tick{}), x.seconds > 0 ? x.seconds : 0.1f);
                                   },
                                   [&](const Code_Reloaded& x) -> Command {
                                     logLine(s, LogLevel::Info,
                                             CodeTab_FileName(x.path) + " changed on disk: reloaded");
                                     return {};
                                   },
                                   [&](const Code_Disk_Chosen& x) { return diskChosen(s, x.value); },
                                   [&](const Code_Dialog_Requested& x) { return dialogRequested(s, x.value); },
                                   [&](const Code_Dialog_Picked& x) { return dialogPicked(s, x); },
                                   [&](const Code_Tick&) -> Command {
                                     // Cleared first, so that the next request can schedule a tick
                                     // again.
                                     s.code.tickPending = false;
                                     Command cmd = languageTick(s);
                                     // The other tools' hooks run on this tick too, even when no
                                     // code tab is shown and languageTick did nothing.
                                     for (const ToolUpdate* tool : Tool_Updates())
                                       if (tool->ticked) tool->ticked(s);
                                     return cmd;
                                   },
                                   [&](const Code_Focused&) -> Command {
                                     s.code.focusRequest = false;
                                     return {};
                                   },
                               });
}

}  // namespace ambervane_editor
