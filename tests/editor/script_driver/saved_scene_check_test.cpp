// The saved-scene check: a scene written by the editor reads back equal; a
// node changed after saving is named with its field; a field of another
// kind doesn't count; a file the reader refuses, or one xmllint finds
// broken, fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/project/node_list.h"
#include "editor/project/scene_writer.h"
#include "editor/script_driver/script_check_kit.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace ambervane_editor {
namespace {

using K = ambervane::SceneNodeKind;

TEST(SavedSceneCheck, ReadsBackTheEditorsScene) {
  test_support::Temp_Dir d("ambervane_saved_scene");
  State s;
  s.project.folder = d.path.string();
  SceneDef sc;
  sc.name = "Level";
  Scene_InsertNode(sc, "World", K::Node2D, -1);
  Scene_InsertNode(sc, "Lamp", K::Light2D, 0);
  Scene_InsertNode(sc, "Box", K::Panel, 0);
  sc.nodes.mut()[1].lightMut().energy = 2.5f;
  s.project.scenes.push_back(sc);
  const std::string rel = "scenes/Level.scene.xml";
  std::filesystem::create_directories(d.path / "scenes");
  ASSERT_TRUE(test_support::write_file((d.path / rel).string(), SceneToXML(sc)));
  auto check = [&] { return Check_SavedScene(CheckCtx{s, nullptr, rel, &s.project.scenes[0], nullptr}); };
  std::string probe;
  bool xmllint = test_support::run_tool({"xmllint", "--version"}, probe, true) == 0;
  AMBERVANE_NEED_ORACLE(xmllint, "xmllint");

  Outcome same = check();
  EXPECT_TRUE(same.matched) << same.value;
  // A value changed after saving is named.
  s.project.scenes[0].nodes.mut()[1].lightMut().energy = 3;
  Outcome changed = check();
  EXPECT_FALSE(changed.matched);
  EXPECT_EQ(changed.value, rel + " reads back changed: node 1 (Lamp) differs in light");
  // A field the Panel doesn't own (a shape's size) is not its value.
  s.project.scenes[0].nodes.mut()[1].lightMut().energy = 2.5f;
  s.project.scenes[0].nodes.mut()[2].shapeSizeMut() = {5, 5};
  EXPECT_TRUE(check().matched) << check().value;
  // A file the reader refuses, and a missing file.
  ASSERT_TRUE(test_support::write_file((d.path / rel).string(), "<scene name=\"Level\"><node"));
  EXPECT_FALSE(check().matched);
  EXPECT_EQ(Check_SavedScene(CheckCtx{s, nullptr, "scenes/Gone.scene.xml", nullptr, nullptr}).matched, false);
}

}  // namespace
}  // namespace ambervane_editor
