// New and demo projects: their records, and that they are written, reopen and
// survive a save and reopen unchanged. The demo's pictures are real PNGs of
// the frame layout its sprites expect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "editor/project/new_project.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "project_files.h"

namespace fs = std::filesystem;
using namespace project_files;
using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

namespace {

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {be(16), be(20)};
}

}  // namespace

TEST(NewProject, EmptyProjectHasOneSceneAndWritesOnlyItsFiles) {
  test_support::Temp_Dir d("ambervane_empty");
  Project p = Project_CreateEmpty(d.path.string(), "Game");
  ASSERT_EQ(p.scenes.size(), 1u);
  EXPECT_EQ(p.scenes[0].name, p.startScene);
  ASSERT_EQ(p.scenes[0].nodes.size(), 1u);
  EXPECT_EQ(p.scenes[0].nodes[0].name, "World");
  EXPECT_EQ(p.transition.duration, 0.0f);
  EXPECT_EQ(p.actions.size(), 6u);
  EXPECT_EQ(p.actions[4].name, "ui_accept");
  ASSERT_EQ(Project_Save(p), "");
  auto files = snapshot(d.path);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_TRUE(files.count("project.xml"));
  EXPECT_TRUE(files.count("scenes/Main.scene.xml"));
}

TEST(NewProject, DemoIsDepthFirstAndSurvivesSaveAndReopen) {
  test_support::Temp_Dir d("ambervane_demo");
  Project p = Project_CreateDemo(d.path.string());
  ASSERT_EQ(p.scenes.size(), 3u);
  const SceneDef& play = p.scenes[1];
  std::vector<std::string> names;
  for (const NodeDef& n : play.nodes) names.push_back(n.name);
  EXPECT_EQ(names, (std::vector<std::string>{"World", "Camera", "Spaceship", "ShipLight", "Props", "Balloon",
                                             "BalloonPingPong", "WarningLight", "WarningLight2", "HUD", "BackMenu"}));
  EXPECT_EQ(play.nodes[3].parent, 2) << "ShipLight under Spaceship";
  EXPECT_EQ(play.nodes[6].animations()[0].playMode, ambervane::AnimationPlayMode::PingPong);
  ASSERT_EQ(p.scenes[0].nodes[1].items().size(), 3u) << "only the listed menu items";
  EXPECT_EQ(p.scenes[0].nodes[1].items()[2].action, "quit");

  ASSERT_EQ(Project_Save(p), "");
  ASSERT_EQ(Demo_WritePictures(d.path.string()), "");
  auto first = snapshot(d.path);
  EXPECT_EQ(pngSize(first["assets/ship.png"]), (std::pair<uint32_t, uint32_t>{64, 64}));
  EXPECT_EQ(pngSize(first["assets/balloons.png"]), (std::pair<uint32_t, uint32_t>{4 * 48, 64})) << "4 frames";
  EXPECT_EQ(pngSize(first["assets/light.png"]), (std::pair<uint32_t, uint32_t>{2 * 32, 32})) << "2 frames";
  ProjectLoadResult r = Project_Load(d.path.string());
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.project.scenes.size(), 3u);
  EXPECT_EQ(r.project.startScene, "MenuScene");
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(snapshot(d.path), first);
}

// A demo written again over an older one in the same folder: the project made
// in memory owns no files until it says which are its own, and the save
// refuses to replace files it doesn't own.
TEST(NewProject, DemoIsWrittenOverAnOlderDemo) {
  test_support::Temp_Dir d("ambervane_demo_again");
  Project first = Project_CreateDemo(d.path.string());
  ASSERT_EQ(Project_Save(first), "");
  const auto fresh = snapshot(d.path);
  writeAll(d.path / "scenes/MenuScene.scene.xml", "<scene formatVersion=\"13\" name=\"MenuScene\"/>\n");
  const auto older = snapshot(d.path);
  Project unowned = Project_CreateDemo(d.path.string());
  EXPECT_EQ(Project_Save(unowned),
            "Couldn't save the scene MenuScene: there's already a file scenes/MenuScene.scene.xml that the project "
            "doesn't list");
  EXPECT_EQ(snapshot(d.path), older);
  Project again = Project_CreateDemo(d.path.string());
  Project_OwnSceneFiles(again);
  ASSERT_EQ(Project_Save(again), "");
  EXPECT_EQ(snapshot(d.path), fresh);
}
