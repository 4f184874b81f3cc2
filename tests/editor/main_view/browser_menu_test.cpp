// The asset browser's context menu: the items each kind of selected row
// gets, the file items among them (show the file's folder, copy its path or
// its project-relative path) and the path each file item carries, and, in
// the whole window, choosing Copy Path on an asset's menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/main_view/context_menu_view.h"
#include "editor/session/context_menu.h"
#include "editor/store/project_reveal.h"
#include "main_view_fixture.h"
#include "orvel/core/temp_arena.h"

namespace {

using namespace main_view_test;

// A project with a scene A, a script, a picture, a sound, a bitmap font and
// a translation.
State browserState() {
  State s = core_test::makeState(1);
  s.project.folder = "/games/demo";
  s.project.startScene = "A";
  s.scriptFiles = {"scripts/player.odin"};
  s.project.assets = {{"assets/ship.png", AssetKind::Image},
                      {"assets/jump.wav", AssetKind::Audio},
                      {"assets/title.FNT", AssetKind::Font},
                      {"assets/words.csv", AssetKind::Translation}};
  return s;
}

// Each item as a line: "-" for a separator; a file item as its label, its
// command's number and its path; any other item by its label.
std::vector<std::string> lines(const State& s) {
  std::vector<std::string> out;
  for (const orvel::Menu_Item<Msg>& it : ContextMenu_Items(s)) {
    if (it.separator) {
      out.push_back("-");
    } else if (const auto* f = Msg_Get<File_Command>(it.msg)) {
      out.push_back(std::string(it.label) + " [" + std::to_string(int(f->op)) + " " + f->path + "]");
    } else {
      out.push_back(std::string(it.label));
    }
  }
  orvel::temp_reset();
  return out;
}

TEST(BrowserMenu, FileItemsFollowEachKindOfRow) {
  const std::string show = "Show in File Manager [0 ", copy = "Copy Path [1 ", rel = "Copy Relative Path [2 ";
  struct Case {
    const char* what;
    ProjectItem selected;
    std::vector<std::string> want;
  } cases[] = {
      {"nothing selected: the project folder", {}, {"Import Asset...", "New", "-", show + "]"}},
      {"a folder heading: its folder",
       {ProjectItemKind::Folder, ProjectFolder::Dialogues, 0},
       {"New Dialogue", "-", "Import Asset...", "New", "-", show + "dialogues]"}},
      {"the shaders heading: under assets",
       {ProjectItemKind::Folder, ProjectFolder::Shaders, 0},
       {"New Shader", "-", "Import Asset...", "New", "-", show + "assets/shaders]"}},
      {"the images heading: the assets folder",
       {ProjectItemKind::Folder, ProjectFolder::Images, 0},
       {"Import Asset...", "New", "-", show + "assets]"}},
      {"a scene: its scene file",
       {ProjectItemKind::Scene, ProjectFolder::Scenes, 0},
       {"Open", "Play Scene", "Set as Start Scene", "-", "Rename", "Duplicate", "Copy", "Cut", "Paste", "Delete", "-",
        "New Scene", "-", show + "scenes/A.scene.xml]", copy + "scenes/A.scene.xml]", rel + "scenes/A.scene.xml]"}},
      {"a picture: its own items, the file items, then removal",
       {ProjectItemKind::Asset, ProjectFolder::Images, 0},
       {"Add to Scene as a Sprite", "-", show + "assets/ship.png]", copy + "assets/ship.png]", rel + "assets/ship.png]",
        "-", "Remove from Project..."}},
      {"a sound",
       {ProjectItemKind::Asset, ProjectFolder::Audio, 1},
       {"Play", "Stop", "Use as Music (streamed)", "Convert to Ogg Vorbis", "-", show + "assets/jump.wav]",
        copy + "assets/jump.wav]", rel + "assets/jump.wav]", "-", "Remove from Project..."}},
      {"a bitmap font in upper case: only the file items and removal",
       {ProjectItemKind::Asset, ProjectFolder::Fonts, 2},
       {show + "assets/title.FNT]", copy + "assets/title.FNT]", rel + "assets/title.FNT]", "-",
        "Remove from Project..."}},
      {"a translation: the menu begins with the file items",
       {ProjectItemKind::Asset, ProjectFolder::Translations, 3},
       {show + "assets/words.csv]", copy + "assets/words.csv]", rel + "assets/words.csv]", "-",
        "Remove from Project..."}},
      {"a script: its stored path",
       {ProjectItemKind::Script, ProjectFolder::Scripts, 0},
       {"Open", "Open in External Editor", "Build Scripts", "-", show + "scripts/player.odin]",
        copy + "scripts/player.odin]", rel + "scripts/player.odin]"}},
      {"an asset index past the list: nothing", {ProjectItemKind::Asset, ProjectFolder::Images, 4}, {}},
  };
  for (const Case& c : cases) {
    State s = browserState();
    s.chosenItem = c.selected;
    s.contextMenu = {true, {10, 10}, Ctx_Browser{}};
    EXPECT_EQ(lines(s), c.want) << c.what;
  }
}

TEST(BrowserMenu, FileItemsHaveNoShortcutAndAreEnabled) {
  State s = browserState();
  s.chosenItem = {ProjectItemKind::Asset, ProjectFolder::Images, 0};
  s.contextMenu = {true, {10, 10}, Ctx_Browser{}};
  size_t files = 0;
  for (const orvel::Menu_Item<Msg>& it : ContextMenu_Items(s)) {
    if (!Msg_Get<File_Command>(it.msg)) continue;
    ++files;
    EXPECT_FALSE(it.disabled) << it.label;
    EXPECT_FALSE(it.checked) << it.label;
    EXPECT_TRUE(it.shortcut.empty()) << it.label;
  }
  orvel::temp_reset();
  EXPECT_EQ(files, 3u);
}

std::optional<std::string> g_copied;
void sink(std::string_view text) { g_copied = std::string(text); }

// A right click on the picture's row and a click on Copy Path put the
// picture's absolute path on the clipboard and close the menu.
TEST(BrowserMenu, CopyPathInTheWindowCopiesTheAssetsPath) {
  g_copied.reset();
  ContextMenu_SetClipboardSink(sink);
  Window w;
  w.s = browserState();
  w.frame();
  w.frame();
  w.s.chosenItem = {ProjectItemKind::Asset, ProjectFolder::Images, 0};
  update(w.s, Msg_Make(Context_Menu_Opened{Vec2{200, 200}, Ctx_Browser{}}));
  w.frame();
  ASSERT_TRUE(w.s.contextMenu.open);
  std::span<const orvel::Menu_Item<Msg>> items = ContextMenu_Items(w.s);
  orvel::Rect row{};
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].label == "Copy Path")
      row = orvel::popup_menu_row_rect(&w.ctx, orvel::menu_rows(items), {200, 200}, int(i));
  orvel::temp_reset();
  ASSERT_GT(row.w, 0) << "Copy Path is drawn";
  w.click(row);
  EXPECT_EQ(g_copied, "/games/demo/assets/ship.png");
  EXPECT_FALSE(w.s.contextMenu.open) << "choosing an item closes the menu";
  ContextMenu_SetClipboardSink(nullptr);
}

}  // namespace
