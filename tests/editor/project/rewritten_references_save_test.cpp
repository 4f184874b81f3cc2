// Operations the undo history doesn't record that rewrite what other scenes
// and component files refer to (a component renamed, an instance made
// unique, a sound converted, a bus renamed, a scene renamed): the next save,
// with the edit version the scenes were last judged clean for, writes every
// scene they changed, so that a reopen finds what the editor showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/assets/sound_convert.h"
#include "editor/project/buses.h"
#include "editor/project/component_edit.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "editor/project/scene_list.h"
#include "project_files.h"

using namespace ambervane_editor;
using namespace project_files;
using K = ambervane::SceneNodeKind;

namespace {

constexpr const char* kMenuPath = "components/menu.component.xml";
constexpr const char* kTitlePath = "components/title.component.xml";

// Main holds an instance of menu, a sound node on the bus Sfx playing
// sounds/beep.wav and a menu button switching to Other; the menu component
// holds an instance of title. Saved, then read back: every scene is known
// clean for edit version 0, as in an editor that just opened the project.
struct Fixture {
  test_support::Temp_Dir dir{"ambervane_rewritten_refs"};
  Project p;
  Fixture() {
    Project made;
    made.folder = dir.path.string();
    made.name = "Refs";
    made.startScene = "Main";
    BusDef sfx;
    sfx.name = "Sfx";
    made.buses.push_back(BusDef{});
    made.buses[0].name = "Master";
    made.buses.push_back(sfx);
    SceneDef main;
    main.name = "Main";
    int64_t root = Scene_InsertNode(main, "World", K::Node2D, -1);
    int64_t menu = Scene_InsertNode(main, "Menu", K::Component, root);
    main.nodes[size_t(menu)].componentMut() = kMenuPath;
    int64_t beep = Scene_InsertNode(main, "Beep", K::AudioPlayer, root);
    main.nodes[size_t(beep)].soundMut() = "sounds/beep.wav";
    main.nodes[size_t(beep)].busMut() = "Sfx";
    int64_t go = Scene_InsertNode(main, "Go", K::Button, root);
    main.nodes[size_t(go)].uiMut().action = "scene:Other";
    made.scenes.push_back(std::move(main));
    SceneDef other;
    other.name = "Other";
    Scene_InsertNode(other, "World", K::Node2D, -1);
    made.scenes.push_back(std::move(other));

    SceneDef title;
    title.name = "title";
    title.component = kTitlePath;
    Scene_InsertNode(title, "Title", K::Label, -1);
    EXPECT_EQ(addComponent(made, std::move(title)).error, "");
    SceneDef menuScene;
    menuScene.name = "menu";
    menuScene.component = kMenuPath;
    Scene_InsertNode(menuScene, "Menu", K::Node2D, -1);
    int64_t inner = Scene_InsertNode(menuScene, "Title", K::Component, 0);
    menuScene.nodes[size_t(inner)].componentMut() = kTitlePath;
    EXPECT_EQ(addComponent(made, std::move(menuScene)).error, "");
    EXPECT_EQ(Project_Save(made, {}), "");

    ProjectLoadResult r = Project_Load(made.folder);
    EXPECT_EQ(r.error, "");
    p = std::move(r.project);
    for (size_t i = 0; i < p.scenes.size(); ++i) EXPECT_FALSE(Scene_IsDirty(p, int64_t(i), 0)) << p.scenes[i].name;
  }
  std::string text(std::string_view rel) const { return readAll((dir.path / std::string(rel)).string()); }
  int64_t asset(std::string_view path) const {
    for (size_t i = 0; i < p.assets.size(); ++i)
      if (p.assets[i].path == path) return int64_t(i);
    return -1;
  }
  int64_t scene(std::string_view name) const {
    for (size_t i = 0; i < p.scenes.size(); ++i)
      if (p.scenes[i].name == name) return int64_t(i);
    return -1;
  }
  int64_t node(int64_t sceneIndex, std::string_view name) const {
    const NodeList& nodes = p.scenes[size_t(sceneIndex)].nodes;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].name == name) return int64_t(i);
    return -1;
  }
};

}  // namespace

// The fault this guards: the rename rewrote the instance in Main, the save
// wrote Hero's file and deleted menu's, but skipped Main (cached clean), so
// the reopened scene named a file that was gone.
TEST(RewrittenReferences, AComponentRenameIsSavedInTheScenesItRewrote) {
  Fixture f;
  ComponentRename r = Project_RenameComponent(f.p, f.asset(kMenuPath), "Hero");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, 1);
  EXPECT_TRUE(Scene_IsDirty(f.p, f.scene("Main"), 0)) << "the scene counts as modified";
  ASSERT_EQ(Project_Save(f.p, {.editVersion = 0}), "");
  EXPECT_NE(f.text("scenes/Main.scene.xml").find("component=\"components/Hero.component.xml\""), std::string::npos);
  EXPECT_EQ(f.text("scenes/Main.scene.xml").find("menu.component.xml"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(f.dir.path / kMenuPath));
  EXPECT_FALSE(Scene_IsDirty(f.p, f.scene("Main"), 0)) << "clean again once written";

  ProjectLoadResult again = Project_Load(f.p.folder);
  ASSERT_EQ(again.error, "");
  const SceneDef& main = again.project.scenes[0];
  ASSERT_EQ(main.name, "Main");
  EXPECT_EQ(main.nodes[1].component(), "components/Hero.component.xml");
  const int64_t hero = Project_FindComponentIndex(again.project, "components/Hero.component.xml");
  ASSERT_GE(hero, 0) << "the instance's component is read";
  EXPECT_FALSE(again.project.scenes[size_t(hero)].unread);
  EXPECT_EQ(again.project.scenes[size_t(hero)].nodes[0].name, "Menu");
}

TEST(RewrittenReferences, EveryOperationThatRewritesReferencesLeavesItsScenesToSave) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> op;
    const char* file;
    const char* has;
    const char* lacks;
  } cases[] = {
      {"component renamed: its instance in a component file",
       [](Fixture& f) { ASSERT_EQ(Project_RenameComponent(f.p, f.asset(kTitlePath), "Heading").error, ""); }, kMenuPath,
       "component=\"components/Heading.component.xml\"", "title.component.xml"},
      {"instance made unique",
       [](Fixture& f) {
         const int64_t main = f.scene("Main");
         ASSERT_EQ(Scene_MakeInstanceUnique(f.p, main, f.node(main, "Menu")).error, "");
       },
       "scenes/Main.scene.xml", "component=\"components/menu_2.component.xml\"", "components/menu.component.xml"},
      {"sound converted",
       [](Fixture& f) { EXPECT_EQ(AudioReplace_Uses(f.p, "sounds/beep.wav", "sounds/beep.ogg"), 1); },
       "scenes/Main.scene.xml", "sounds/beep.ogg", "sounds/beep.wav"},
      {"bus renamed", [](Fixture& f) { EXPECT_EQ(Bus_RetargetNodes(f.p, "Sfx", "Effects"), 1); },
       "scenes/Main.scene.xml", "\"Effects\"", "\"Sfx\""},
      {"scene renamed: the button switching to it",
       [](Fixture& f) { ASSERT_EQ(Project_RenameScene(f.p, f.scene("Other"), "Stage").problem, ""); },
       "scenes/Main.scene.xml", "scene:Stage", "scene:Other"},
  };
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_NE(f.text(c.file).find(c.lacks), std::string::npos) << c.what << ": the fixture's file";
    c.op(f);
    ASSERT_EQ(Project_Save(f.p, {.editVersion = 0}), "") << c.what;
    const std::string text = f.text(c.file);
    EXPECT_NE(text.find(c.has), std::string::npos) << c.what << "\n" << text;
    EXPECT_EQ(text.find(c.lacks), std::string::npos) << c.what << "\n" << text;
  }
}

// A scene nobody changed keeps its cached answer and its file is not
// written again.
TEST(RewrittenReferences, AnUnchangedSceneIsNotWritten) {
  Fixture f;
  const auto file = f.dir.path / "scenes" / "Other.scene.xml";
  const auto before = std::filesystem::last_write_time(file);
  ASSERT_EQ(Project_RenameComponent(f.p, f.asset(kMenuPath), "Hero").error, "");
  ASSERT_EQ(Project_Save(f.p, {.editVersion = 0}), "");
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
  EXPECT_FALSE(Scene_IsDirty(f.p, f.scene("Other"), 0));
}
