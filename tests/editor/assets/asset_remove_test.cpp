// Asset removal: records, the records loaded from the same file, the file
// itself only when asked and only inside the project.
#include "editor/assets/asset_remove.h"
#include "support/editor/core_fixture.h"

using namespace core_test;
namespace fs = std::filesystem;

TEST(AssetRemove, RecordsAndFiles) {
  Temp_Dir d;
  struct Case {
    const char* what;
    int64_t index;
    bool del;
    std::string result;
    std::vector<std::string> assetsLeft;
    bool heroOnDisk, dataOnDisk;
    size_t dataLeft;
  } cases[] = {
      {"out of range",
       9,
       true,
       "No such asset",
       {"assets/hero.png", "data/e.data.json", "../outside.png", "assets/gone.png"},
       true,
       true,
       1},
      {"remove only", 0, false, "", {"data/e.data.json", "../outside.png", "assets/gone.png"}, true, true, 1},
      {"delete the file", 0, true, "", {"data/e.data.json", "../outside.png", "assets/gone.png"}, false, true, 1},
      {"a data asset takes its resource",
       1,
       true,
       "",
       {"assets/hero.png", "../outside.png", "assets/gone.png"},
       true,
       false,
       0},
      {"a path leading out is never deleted",
       2,
       true,
       "Removed from the project, but didn't delete ../outside.png: it doesn't lie inside the project folder",
       {"assets/hero.png", "data/e.data.json", "assets/gone.png"},
       true,
       true,
       1},
      {"a missing file deletes quietly",
       3,
       true,
       "",
       {"assets/hero.png", "data/e.data.json", "../outside.png"},
       true,
       true,
       1},
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path root = d.path / std::to_string(n++);
    fs::path game = root / "game";
    writeFile(game / "assets/hero.png", "H");
    writeFile(game / "data/e.data.json", "{}");
    writeFile(root / "outside.png", "O");
    Project p;
    p.folder = game.string();
    p.assets = {{"assets/hero.png", AssetKind::Image},
                {"data/e.data.json", AssetKind::Data},
                {"../outside.png", AssetKind::Image},
                {"assets/gone.png", AssetKind::Image}};
    DataDef data;
    data.path = "data/e.data.json";
    p.data.push_back(data);
    EXPECT_EQ(Project_RemoveAsset(p, c.index, c.del), c.result) << c.what;
    std::vector<std::string> left;
    for (const AssetDef& a : p.assets) left.push_back(a.path);
    EXPECT_EQ(left, c.assetsLeft) << c.what;
    EXPECT_EQ(fs::exists(game / "assets/hero.png"), c.heroOnDisk) << c.what;
    EXPECT_EQ(fs::exists(game / "data/e.data.json"), c.dataOnDisk) << c.what;
    EXPECT_TRUE(fs::exists(root / "outside.png")) << c.what;
    EXPECT_EQ(p.data.size(), c.dataLeft) << c.what;
  }
}

TEST(AssetRemove, AComponentTakesItsScene) {
  State s = makeState(2);
  s.project.scenes[1].component = "components/boss.component.xml";
  s.project.assets = {{"components/boss.component.xml", AssetKind::Component}};
  EXPECT_EQ(Project_RemoveAsset(s.project, 0, false), "");
  ASSERT_EQ(s.project.scenes.size(), 1u);
  EXPECT_EQ(s.project.scenes[0].name, "A");
}
