// The UI test driver's commands besides the flow commands: pointer gestures
// on widgets, rows, tabs and menus; keys, typing, messages, actions, node
// selection, imports, project files and renders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/script_driver/script_input.h"
#include "orvel/core/ctx.h"
#include "orvel/widgets/menu.h"

namespace ambervane_editor {

struct State;
struct Msg;

// One script line after "{selected}" was put in: the command name, the
// argument text (trimmed) and the arguments split at white space. The views
// point into `line`.
struct ScriptLine {
  std::string line;
  std::string_view name;
  std::string_view argText;
  std::vector<std::string> args;
};

// Runs a command other than wait, wait_until, expect and quit; the result
// says whether the next line may run in the same frame.
bool Script_RunCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l);

// Menu items (of the menu bar or a context menu) as the label lookup reads them.
std::vector<ScriptMenuItem> Script_MenuItems(std::span<const orvel::Menu_Item<Msg>> items);

// Where the open context menu laid out the item of `path` (Label or
// Submenu/Label) last frame, as far as its card is scrolled: its row, its
// submenu's parent row (empty when not in one) and whether it is disabled.
// The empty text, or why there is no such row.
struct ContextRow {
  orvel::Rect row, parent;
  bool disabled = false;
};
std::string Script_ContextRow(const State& s, orvel::Ctx<Msg>* ctx, std::string_view path, ContextRow* out);

// How a command ends, for the tools' commands (tool_checks.h): the line
// passed; the line failed with `message`; the message was queued (the line
// passes once the frames it takes have run). Each returns what
// Script_RunCommand does.
bool Script_LineOk(const ScriptLine& l);
bool Script_LineFailed(const std::string& message);
bool Script_LineQueued(orvel::Ctx<Msg>* ctx, const ScriptLine& l, Msg m);
// For the tools' commands too: the path of a file of the project (empty
// without a project, or when the path leaves its folder), and a file's text
// as a script line writes it (\n, \t, \r and \xHH stand for what no line
// can hold).
std::string Script_ProjectTarget(const State& s, std::string_view rel);
std::string Script_FileText(std::string_view raw);

}  // namespace ambervane_editor
