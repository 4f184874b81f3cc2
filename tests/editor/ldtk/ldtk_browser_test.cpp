// What the browser does for an LDtk project through the LDtk tool's view
// record: its context menu's rows, Open in LDtk on a double click, and the
// level node the project becomes when it is dropped into the viewport (the
// tool's update record); other kinds stay the editor's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/tool_views.h"
#include "editor/store/tool_updates.h"
#include "orvel/core/temp_arena.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace ambervane_editor;

// A project whose assets are an LDtk project and a picture.
State levelsState() {
  State s = core_test::makeState(1);
  s.project.folder = "/games/demo";
  s.project.assets = {{"levels/world.ldtk", AssetKind::LDtk}, {"assets/ship.png", AssetKind::Image}};
  return s;
}

// The open browser menu's rows by label ("-" for a separator).
std::vector<std::string> menuLabels(const State& s) {
  std::vector<std::string> out;
  for (const orvel::Menu_Item<Msg>& it : ContextMenu_Items(s))
    out.push_back(it.separator ? std::string("-") : std::string(it.label));
  orvel::temp_reset();
  return out;
}

TEST(LDtkBrowser, AnLDtkProjectsMenuStartsWithTheToolsRows) {
  State s = levelsState();
  s.chosenItem = {ProjectItemKind::Asset, ProjectFolder::Levels, 0};
  s.contextMenu = {true, {10, 10}, Ctx_Browser{}};
  const std::vector<std::string> want{"Add to Scene", "Open in LDtk",       "-", "Show in File Manager",
                                      "Copy Path",    "Copy Relative Path", "-", "Remove from Project..."};
  EXPECT_EQ(menuLabels(s), want);
}

TEST(LDtkBrowser, OnlyLDtkProjectsHaveTheToolsBrowserPart) {
  const ToolAsset* ldtk = Tool_AssetView(AssetKind::LDtk);
  ASSERT_NE(ldtk, nullptr);
  EXPECT_NE(ldtk->preview, nullptr);
  EXPECT_EQ(Tool_AssetView(AssetKind::Translation), nullptr) << "a kind no tool edits";
  // A double click asks for the LDtk program on that asset.
  std::vector<Msg> sent;
  orvel::Ctx<Msg> ctx;
  ctx.msgs = &sent;
  State s = levelsState();
  ASSERT_NE(ldtk->opened, nullptr);
  ldtk->opened(&ctx, s, 0);
  ASSERT_EQ(sent.size(), 1u);
  const auto* open = Msg_Get<LDtk_Asset_Open_Requested>(sent[0]);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->value, 0);
}

TEST(LDtkBrowser, ADroppedLDtkProjectBecomesALevelNodeAndAPictureIsNotTaken) {
  State s = levelsState();
  struct Case {
    const char* what;
    size_t asset;
    int64_t taken;  // how many tools add a node for it
    std::string said;
  } cases[] = {
      {"an LDtk project: a level of it", 0, 1, ", a level of world.ldtk"},
      {"a picture: none of the LDtk tool's", 1, 0, ""},
  };
  for (const Case& c : cases) {
    SceneDef scene = s.project.scenes[0];
    const size_t before = scene.nodes.size();
    int64_t taken = 0, at = -1;
    std::string said;
    const AssetDef& a = s.project.assets[c.asset];
    const std::string base = a.path.substr(a.path.find_last_of('/') + 1);
    for (const ToolUpdate* tool : Tool_Updates())
      if (tool->assetDropped)
        if (int64_t node = tool->assetDropped(s, scene, a, base, {32, 48}, &said); node >= 0) {
          at = node;
          ++taken;
        }
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_EQ(said, c.said) << c.what;
    EXPECT_EQ(scene.nodes.size(), before + size_t(c.taken)) << c.what;
    if (at >= 0) {
      EXPECT_EQ(scene.nodes[size_t(at)].kind, ambervane::SceneNodeKind::LDtkLevel) << c.what;
      EXPECT_EQ(scene.nodes[size_t(at)].ldtk().file, a.path) << c.what;
    }
  }
}

}  // namespace
