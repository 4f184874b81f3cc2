// The context-menu messages: opening and closing the menu, the log menu's
// copies, the file items (show in the file manager, copy a path), copied
// text, and handing node commands to their file and tab commands to the
// tools. The items and what they send are the views'
// (main_view/context_menu_view.cpp and its builders).
// The undo labels of the node commands.
#include "editor/session/context_menu.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <variant>

#include "editor/project/project_paths.h"
#include "editor/session/node_commands.h"
#include "editor/store/console_log.h"
#include "editor/store/msg.h"
#include "editor/store/open_scripts.h"
#include "editor/store/outside_open.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "editor/store/web_links.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

void (*g_sink)(std::string_view) = nullptr;

void putOnClipboard(std::string_view text) {
  if (g_sink) {
    g_sink(text);
    return;
  }
  // SDL wants a NUL-terminated copy; its result tells nothing the user
  // could act on, so it is not checked.
  SDL_SetClipboardText(std::string(text).c_str());
}

// A target that names an element which is gone (a node, a tab) opens no menu.
bool targetValid(const State& s, const ContextTarget& t) {
  if (const auto* n = std::get_if<Ctx_Node>(&t)) {
    const SceneDef* scene = State_CurrentScene(s);
    return scene && n->node >= 0 && size_t(n->node) < scene->nodes.size();
  }
  if (const auto* c = std::get_if<Ctx_Code_Tab>(&t)) return c->tab >= 0 && size_t(c->tab) < Scripts_OpenPaths(s).size();
  if (const auto* c = std::get_if<Ctx_Scene_Tab>(&t))
    return c->scene >= 0 && size_t(c->scene) < s.project.scenes.size();
  return true;
}

// The clicked node becomes primary: kept among the selection when it is
// selected, else the only selected node.
void pickNode(State& s, int64_t node) {
  bool selected = false;
  for (int64_t i : s.selection) selected = selected || i == node;
  if (selected) {
    s.primaryNode = node;
    s.selectionTouched = true;
    return;
  }
  s.selection.clear();
  s.primaryNode = node;
  Selection_Normalize(s);
}

void opened(State& s, const Context_Menu_Opened& m) {
  // No target: a menu that was open stays as it was.
  if (std::holds_alternative<std::monostate>(m.target)) return;
  s.contextMenu = ContextMenuState{true, m.at, m.target};
  if (!targetValid(s, m.target)) {
    s.contextMenu.open = false;
    return;
  }
  if (const auto* n = std::get_if<Ctx_Node>(&m.target)) pickNode(s, n->node);
}

// Copies and shows write no console line of their own; a folder that
// cannot be shown says so (Folder_Open).
void fileCommand(State& s, const File_Command& m) {
  switch (m.op) {
    case FileCommand::Show_In_Folder: Folder_Open(s, File_FolderToShow(s, m.path)); break;
    case FileCommand::Copy_Path: putOnClipboard(projectFilePath(s, m.path)); break;
    case FileCommand::Copy_Relative_Path: putOnClipboard(File_RelativePath(s, m.path)); break;
  }
}

ChangeClass nodeCommandClass(const UndoFrame& f, NodeCommand op) {
  if (f.primary < 0) return {};
  const char* N = f.n();
  std::string counted = f.M();
  const char* M = counted.c_str();
  switch (op) {
    case NodeCommand::Toggle_Visible: return f.sceneKind(labelf("Show or hide %s", M));
    case NodeCommand::Move_Up: return f.sceneKind(labelf("Move %s up", N));
    case NodeCommand::Move_Down: return f.sceneKind(labelf("Move %s down", N));
    case NodeCommand::Reset_Position: return f.sceneKind(labelf("Reset the position of %s", M));
    case NodeCommand::Reset_Rotation: return f.sceneKind(labelf("Reset the rotation of %s", M));
    case NodeCommand::Reset_Scale: return f.sceneKind(labelf("Reset the scale of %s", M));
    case NodeCommand::Reset_Transform: return f.sceneKind(labelf("Reset the transform of %s", M));
    case NodeCommand::Bring_Forward: return f.sceneKind(labelf("Bring %s forward", M));
    case NodeCommand::Send_Backward: return f.sceneKind(labelf("Send %s backward", M));
    case NodeCommand::Animate_Aseprite: return f.sceneKind(labelf("Make %s an AnimatedSprite", N));
    // Selecting and folding rows change no scene content.
    default: return {};
  }
  return {};
}

}  // namespace

std::string Log_CopyText(const State& s, LogCommand op, bool output, int64_t line) {
  const std::vector<LogLine>& list = output ? s.output : s.log;
  switch (op) {
    case LogCommand::Copy_Line:
      if (line < 0 || size_t(line) >= list.size()) return {};
      return list[size_t(line)].text;
    case LogCommand::Copy_All: {
      std::string text;
      for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += '\n';
        text += list[i].text;
      }
      return text;
    }
  }
  return {};
}

std::string projectFilePath(const State& s, std::string_view path) { return Project_FilePath(s.project.folder, path); }

std::string File_FolderToShow(const State& s, std::string_view path) {
  std::string abs = projectFilePath(s, path);
  if (abs.empty()) return ".";
  std::error_code ec;
  if (std::filesystem::is_directory(abs, ec)) return abs;
  std::string parent = std::filesystem::path(abs).parent_path().string();
  return parent.empty() ? "." : parent;
}

std::string File_RelativePath(const State& s, std::string_view path) {
  std::filesystem::path rel =
      std::filesystem::path(projectFilePath(s, path)).lexically_relative(projectFilePath(s, {}));
  return rel.empty() ? std::string(path) : rel.string();
}

void ContextMenu_SetClipboardSink(void (*sink)(std::string_view text)) { g_sink = sink; }

Command ContextMenu_Update(State& s, const ContextMenuFamily& m) {
  // Tab commands and Add to Scene may deliver a further message; the rest
  // act here and now.
  Command out;
  Msg_Visit<void>(m, overloaded{
                         [&](const Context_Menu_Opened& x) { opened(s, x); },
                         [&](const Context_Menu_Closed&) { s.contextMenu.open = false; },
                         [&](const Log_Command& x) {
                           std::string text = Log_CopyText(s, x.op, x.output, x.line);
                           if (!text.empty()) putOnClipboard(text);
                         },
                         [&](const Node_Command& x) { Node_CommandApply(s, x.op, putOnClipboard); },
                         [&](const Add_Node_Here& x) { Node_AddHere(s, x.value); },
                         [&](const Paste_Here& x) { Node_PasteHere(s, x.value); },
                         [&](const Tab_Command& x) { out = Tool_ContextCommand(s, Msg_Make(x)); },
                         [&](const File_Command& x) { fileCommand(s, x); },
                         [&](const Script_Open_External& x) { out = Script_OpenOutside(s, x.file, 1); },
                         [&](const Asset_Add_To_Scene& x) { out = Tool_ContextCommand(s, Msg_Make(x)); },
                         // No item sends a panel command yet: taken, it does nothing.
                         [&](const Graph_Command&) {},
                         // An empty text empties the clipboard, as asked.
                         [&](const Text_Copied& x) { putOnClipboard(x.value); },
                     });
  return out;
}

ChangeClass ContextMenu_Classify(const UndoFrame& f, const ContextMenuFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Paste_Here&) { return f.sceneKind("Paste"); },
                           [&](const Node_Command& x) { return nodeCommandClass(f, x.op); },
                       });
}

}  // namespace ambervane_editor
