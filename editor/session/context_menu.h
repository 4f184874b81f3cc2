// The open context menu's record and its commands: Context_Menu_Opened and
// Context_Menu_Closed change the open menu of the state, and the commands
// its items send are carried out here (the log menu's copies, the file
// items' showing and copying of paths, copied text) or by the files they
// belong to (node and tab commands). Every panel's graph targets have the
// menu of the tool that registers them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

// The text a log command puts on the clipboard: one row's text, or every
// row's text joined with "\n" (no level tags); empty when there is nothing
// to copy (a row outside the list, an empty list, an unknown command).
std::string Log_CopyText(const State& s, LogCommand op, bool output, int64_t line);

// A path of a menu item as a file path: one starting with "/" as given;
// any other (the empty one too, which gives the project folder) joined to
// the project folder and made absolute, or only joined when that fails.
std::string projectFilePath(const State& s, std::string_view path);
// The folder Show in File Manager opens for a path: the path itself when it
// names an existing folder, else the folder part of it (a folder not made
// yet shows the folder that would hold it; "." for nothing).
std::string File_FolderToShow(const State& s, std::string_view path);
// The path Copy Relative Path copies: relative to the project folder, with
// ".." steps for a file outside it; the path as given when no relative path
// can be formed.
std::string File_RelativePath(const State& s, std::string_view path);

// Where copied text goes: the system clipboard, unless a test put its own
// sink (null gives the system clipboard back).
void ContextMenu_SetClipboardSink(void (*sink)(std::string_view text));

}  // namespace ambervane_editor
