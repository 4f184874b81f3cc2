// The browser's context menu: the rows of the item chosen in it (a folder,
// a scene, an asset or a script file), or of the empty space below its rows.
#include "editor/browser/view/browser_menu.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "editor/project/project_save.h"
#include "editor/store/state.h"
#include "engine/core/join_path.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/scene_menus.h"
#include "editor/main_view/tool_views.h"

namespace ambervane_editor::browser_tool {

using namespace menu_rows;

namespace {

// Where a browser heading's files live, relative to the project folder.
std::string_view folderDirectory(ProjectFolder f) {
  // Images, audio, music and fonts have no case here and share the assets folder, and shaders sit
  // one level below it. A heading given a directory of its own needs a case, or Show in File
  // Manager opens assets for it.
  switch (f) {
    case ProjectFolder::Scenes: return "scenes";
    case ProjectFolder::Scripts: return "scripts";
    case ProjectFolder::Data: return "data";
    case ProjectFolder::Components: return "components";
    case ProjectFolder::Animations: return "animations";
    case ProjectFolder::Themes: return "themes";
    case ProjectFolder::Shaders: return "assets/shaders";
    case ProjectFolder::Materials: return "materials";
    case ProjectFolder::Atlases: return "atlases";
    case ProjectFolder::Dialogues: return "dialogues";
    default: return "assets";
  }
}

// The folder and empty-space rows pass -1 as the scene, since no scene was clicked; a scene's own
// rows pass its index.
Msg sceneAction(SceneOp op, int64_t scene) { return Msg_Make(Scene_Action{op, scene}); }

// A folder row's own items, each group ended by a separator.
void folderItems(const State& s, ProjectFolder f, std::vector<Item>& out) {
  // A tool's record for this folder wins over the switch below. The first match adds its row and
  // returns, so a second record for the same folder adds nothing here, though emptyItems still
  // lists it under New.
  for (const ToolNewAsset* n : Tool_NewAssets())
    if (n->folder == f) {
      out.push_back(msgItem(n->item, n->make()));
      out.push_back(separator());
      return;
    }
  switch (f) {
    case ProjectFolder::Scenes:
      out.push_back(msgItem("New Scene", sceneAction(SceneOp::New, -1)));
      // This row is added whether or not a scene is copied, with the flag telling which;
      // emptyItems instead leaves its own paste row out until there is a copy.
      out.push_back(actionItem(s, "Paste Scene", Action::Paste_Node, !s.sceneCopied));
      break;
    case ProjectFolder::Scripts: out.push_back(actionItem(s, "Build Scripts", Action::Build_Scripts)); break;
    case ProjectFolder::Data: out.push_back(msgItem("New Data Resource...", Msg_Make(New_Data_Opened{}))); break;
    case ProjectFolder::Themes: out.push_back(msgItem("New Theme", Msg_Make(Theme_Created{false}))); break;
    case ProjectFolder::Materials: out.push_back(msgItem("New Material", Msg_Make(Material_Created{false}))); break;
    // Returning, not breaking, skips the separator below: a folder with no rows of its own would
    // otherwise start its menu with one.
    default: return;
  }
  out.push_back(separator());
}

// Serves both the empty space and, after folderItems, a folder's row; sel tells the two apart.
void emptyItems(const State& s, const ProjectItem& sel, std::vector<Item>& out) {
  out.push_back(actionItem(s, "Import Asset...", Action::Import_Asset));
  std::vector<Item> made{msgItem("Scene", sceneAction(SceneOp::New, -1)),
                         msgItem("Data Resource...", Msg_Make(New_Data_Opened{})),
                         msgItem("UI Theme", Msg_Make(Theme_Created{false})),
                         msgItem("Physics Material", Msg_Make(Material_Created{false}))};
  // The tools' assets, each before the item its record names.
  for (const ToolNewAsset* n : Tool_NewAssets()) {
    // The search runs afresh for each record because insert invalidates iterators. With no name in
    // before, or one that matches no label, it ends at made.end() and the item is appended. Two
    // records naming "UI Theme" end up in their own order, both ahead of it. The match is on the
    // visible label, so rewording a label above also moves the tools' items.
    auto at = std::ranges::find_if(made, [&](const Item& it) { return !n->before.empty() && it.label == n->before; });
    made.insert(at, msgItem(n->name, n->make()));
  }
  out.push_back(submenuItem("New", std::move(made)));
  // The Scenes case of folderItems has its own Paste Scene row, so a second one is kept out of
  // that folder's menu.
  bool scenesFolder = sel.kind == ProjectItemKind::Folder && sel.folder == ProjectFolder::Scenes;
  if (s.sceneCopied && !scenesFolder) out.push_back(actionItem(s, "Paste Scene", Action::Paste_Node));
  out.push_back(separator());
  // Nothing selected shows the project folder itself.
  std::string_view dir = sel.kind == ProjectItemKind::Folder ? folderDirectory(sel.folder) : "";
  out.push_back(msgItem("Show in File Manager", Msg_Make(File_Command{FileCommand::Show_In_Folder, std::string(dir)})));
}

// Needs a valid scene index, which BrowserMenu_Items checks before calling. Open, Play and Set as
// Start carry i in their messages, while Rename to Delete carry only an action.
void sceneItems(const State& s, int64_t i, std::vector<Item>& out) {
  // The project stores its start scene by name, not by index, so the comparison is between names.
  bool start = s.project.scenes[size_t(i)].name == s.project.startScene;
  out.push_back(msgItem("Open", sceneAction(SceneOp::Open, i)));
  out.push_back(msgItem("Play Scene", sceneAction(SceneOp::Play, i)));
  out.push_back(msgItem("Set as Start Scene", sceneAction(SceneOp::Set_Start, i), start));
  out.push_back(separator());
  out.push_back(actionItem(s, "Rename", Action::Rename_Node));
  out.push_back(actionItem(s, "Duplicate", Action::Duplicate_Node));
  out.push_back(actionItem(s, "Copy", Action::Copy_Node));
  out.push_back(actionItem(s, "Cut", Action::Cut_Node));
  out.push_back(actionItem(s, "Paste", Action::Paste_Node, !s.sceneCopied));
  out.push_back(actionItem(s, "Delete", Action::Delete_Node));
  out.push_back(separator());
  // Unlike the folder's New Scene, this one passes the clicked scene's index along instead of -1.
  out.push_back(msgItem("New Scene", sceneAction(SceneOp::New, i)));
  out.push_back(separator());
  fileItems(out, Scene_FilePath(s.project.scenes[size_t(i)]));
}

void soundItems(const State& s, int64_t i, bool music, std::vector<Item>& out) {
  out.push_back(actionItem(s, "Play", Action::Play_Audio_Preview));
  out.push_back(actionItem(s, "Stop", Action::Stop_Audio_Preview));
  // Only the opposite kind is offered: music can become a sound and a sound can become music. The
  // message changes the asset's kind and keeps its index.
  out.push_back(music ? msgItem("Use as a Sound", Msg_Make(Asset_Kind_Changed{i, AssetKind::Audio}))
                      : msgItem("Use as Music (streamed)", Msg_Make(Asset_Kind_Changed{i, AssetKind::Music})));
  out.push_back(msgItem("Convert to Ogg Vorbis", Msg_Make(Audio_Convert_Requested{i})));
}

void assetItems(const State& s, int64_t i, std::vector<Item>& out) {
  const AssetDef& a = s.project.assets[size_t(i)];
  // Lowercased for the extension test in the Font case, so "Title.FNT" counts as ".fnt". Only A to
  // Z change, which leaves the bytes of other UTF-8 letters as they are.
  std::string lower = a.path;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  switch (a.kind) {
    case AssetKind::Image:
      out.push_back(msgItem("Add to Scene as a Sprite", Msg_Make(Asset_Add_To_Scene{i})));
      // A tool's image files (Aseprite's): its rows.
      if (const ToolAsset* tool = Tool_AssetViewOf(a); tool && tool->menuItems) tool->menuItems(s, i, out);
      break;
    case AssetKind::Audio: soundItems(s, i, false, out); break;
    case AssetKind::Music: soundItems(s, i, true, out); break;
    case AssetKind::Font: {
      if (lower.ends_with(".fnt")) break;
      // The tick shows the present setting while the message carries the one wanted, so choosing a
      // ticked row sends false.
      out.push_back(checked(msgItem("Sharp at Any Size (MSDF)", Msg_Make(Asset_MSDF_Changed{i, !a.msdf})), a.msdf));
      break;
    }
    case AssetKind::Data: out.push_back(msgItem("New Data Resource...", Msg_Make(New_Data_Opened{}))); break;
    case AssetKind::Theme: out.push_back(msgItem("New Theme", Msg_Make(Theme_Created{false}))); break;
    case AssetKind::PhysicsMaterial: out.push_back(msgItem("New Material", Msg_Make(Material_Created{false}))); break;
    default:
      // A kind a tool edits: the tool's rows, then its New item.
      if (const ToolAsset* tool = Tool_AssetView(a.kind)) {
        // The two additions are independent: a tool without menuItems can still offer its New row,
        // and a kind no tool handles goes straight on to the shared file rows.
        if (tool->menuItems) tool->menuItems(s, i, out);
        if (const ToolNewAsset* n = Tool_NewAssetOf(a.kind)) out.push_back(msgItem(n->item, n->make()));
      }
      break;
  }
  out.push_back(separator());
  fileItems(out, a.path);
  out.push_back(separator());
  out.push_back(actionItem(s, "Remove from Project...", Action::Remove_Asset));
}

void scriptItems(const State& s, int64_t i, std::vector<Item>& out) {
  // Entries of scriptFiles are relative to the project folder. The two open messages take the
  // joined path, while fileItems gets the relative one, as it does for scenes and assets.
  std::string abs = ambervane::JoinPath(s.project.folder, s.scriptFiles[size_t(i)]);
  out.push_back(msgItem("Open", Msg_Make(Script_Open_File{abs, 1})));
  out.push_back(msgItem("Open in External Editor", Msg_Make(Script_Open_External{abs})));
  out.push_back(actionItem(s, "Build Scripts", Action::Build_Scripts));
  out.push_back(separator());
  fileItems(out, s.scriptFiles[size_t(i)]);
}

}  // namespace

// The chosen item decides; an index outside its list gives nothing.
void BrowserMenu_Items(const State& s, const ContextTarget& t, std::vector<Item>& out) {
  if (!std::holds_alternative<Ctx_Browser>(t)) return;
  // The rows follow the chosen item and not the target, which only says that the browser was
  // clicked. This is why the panel sends its right-click message before the one that opens the
  // menu.
  const ProjectItem& sel = s.chosenItem;
  // The size is turned into a signed number before comparing, so -1 stays below zero. With three
  // scenes, 0 to 2 pass, and -1 and 3 give no rows.
  auto within = [](int64_t i, size_t n) { return i >= 0 && i < int64_t(n); };
  switch (sel.kind) {
    case ProjectItemKind::None: emptyItems(s, sel, out); break;
    case ProjectItemKind::Folder:
      // The folder is checked as a number too, before it is used to pick rows.
      if (!within(int64_t(sel.folder), size_t(kProjectFolderCount))) return;
      folderItems(s, sel.folder, out);
      // A folder's menu is its own rows followed by those of the empty space, so Import, New and
      // Show in File Manager are there as well.
      emptyItems(s, sel, out);
      break;
    case ProjectItemKind::Scene:
      if (within(sel.index, s.project.scenes.size())) sceneItems(s, sel.index, out);
      break;
    case ProjectItemKind::Asset:
      if (within(sel.index, s.project.assets.size())) assetItems(s, sel.index, out);
      break;
    case ProjectItemKind::Script:
      if (within(sel.index, s.scriptFiles.size())) scriptItems(s, sel.index, out);
      break;
    default: break;
  }
}

}  // namespace ambervane_editor::browser_tool
