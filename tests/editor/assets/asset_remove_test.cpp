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
    // Whether the file is to be deleted as well; the record goes in both cases when the index is
    // valid.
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
    // Cases delete real files, so each one builds its own tree. The outside file sits beside
    // "game", where the record ../outside.png leads when read from the project folder.
    fs::path root = d.path / std::to_string(n++);
    fs::path game = root / "game";
    writeFile(game / "assets/hero.png", "H");
    writeFile(game / "data/e.data.json", "{}");
    writeFile(root / "outside.png", "O");
    Project p;
    p.folder = game.string();
    // The index of a case refers to this order. The last record has no file on disk, which lets
    // case 3 show that deleting a missing file is no error.
    p.assets = {{"assets/hero.png", AssetKind::Image},
                {"data/e.data.json", AssetKind::Data},
                {"../outside.png", AssetKind::Image},
                {"assets/gone.png", AssetKind::Image}};
    DataDef data;
    // The resource is tied to its asset by having the same path. That is how removing index 1 also
    // empties p.data, while removing any other asset leaves it alone.
    data.path = "data/e.data.json";
    p.data.push_back(data);
    // An empty text means that all went as asked. A text doesn't always mean that nothing
    // happened: for ../outside.png the record is removed and the message tells only that the file
    // was kept.
    EXPECT_EQ(Project_RemoveAsset(p, c.index, c.del), c.result) << c.what;
    std::vector<std::string> left;
    for (const AssetDef& a : p.assets) left.push_back(a.path);
    EXPECT_EQ(left, c.assetsLeft) << c.what;
    EXPECT_EQ(fs::exists(game / "assets/hero.png"), c.heroOnDisk) << c.what;
    EXPECT_EQ(fs::exists(game / "data/e.data.json"), c.dataOnDisk) << c.what;
    // Checked in every case, not just the one that names the file, since no removal may reach
    // beyond the project folder.
    EXPECT_TRUE(fs::exists(root / "outside.png")) << c.what;
    EXPECT_EQ(p.data.size(), c.dataLeft) << c.what;
  }
}

// A link in a folder of the project is deleted, and what it leads to stays,
// inside the project or out; in a linked folder that leads out nothing is
// deleted, since the delete would happen out there.
TEST(AssetRemove, ALinkIsDeletedAndWhatItNamesStays) {
  Temp_Dir d;
  fs::path game = d.path / "game";
  writeFile(d.path / "outside/v.png", "V");
  writeFile(game / "assets/hero.png", "H");
  fs::create_symlink(d.path / "outside/v.png", game / "assets/out.png");
  fs::create_symlink(game / "assets/hero.png", game / "assets/in.png");
  fs::create_symlink(d.path / "outside/v.png", game / "top.png");
  // Here the folder is the link, and v.png inside it is the real outside file. Deleting
  // linked/v.png would therefore remove the outside file itself, whereas deleting assets/out.png
  // removes just a link.
  fs::create_symlink(d.path / "outside", game / "linked");
  struct Case {
    const char* what;
    const char* path;
    const char* result;
    bool linkGone;
  } cases[] = {
      {"a link leading out of the project", "assets/out.png", "", true},
      {"a link to a file of the project", "assets/in.png", "", true},
      {"a link at the project's top", "top.png", "", true},
      {"a file in a linked folder leading out", "linked/v.png",
       "Removed from the project, but didn't delete linked/v.png: it doesn't lie inside the project folder", false},
  };
  // The cases share one tree, which works because each names a different entry and the files
  // behind the links must survive all of them.
  for (const Case& c : cases) {
    Project p;
    p.folder = game.string();
    p.assets = {{c.path, AssetKind::Image}};
    EXPECT_EQ(Project_RemoveAsset(p, 0, true), c.result) << c.what;
    // symlink_status asks about the link and not its target. As the targets stay, a plain exists
    // would depend on them as well. For linked/v.png the last part is no link, so this sees the
    // real file, which has to be there still.
    EXPECT_EQ(!fs::exists(fs::symlink_status(game / c.path)), c.linkGone) << c.what;
    EXPECT_EQ(readFile(d.path / "outside/v.png"), "V") << c.what;
    EXPECT_EQ(readFile(game / "assets/hero.png"), "H") << c.what;
  }
}

TEST(AssetRemove, AComponentTakesItsScene) {
  State s = makeState(2);
  s.project.scenes[1].component = "components/boss.component.xml";
  // The scene and the asset are matched by the component path. No file exists and none is to be
  // deleted, so the scene must go on the strength of the records alone.
  s.project.assets = {{"components/boss.component.xml", AssetKind::Component}};
  EXPECT_EQ(Project_RemoveAsset(s.project, 0, false), "");
  ASSERT_EQ(s.project.scenes.size(), 1u);
  EXPECT_EQ(s.project.scenes[0].name, "A");
}

// What the Remove dialog says of an asset's users. A theme's users keep
// drawing (they used to be told they would draw nothing), and the project's
// own theme says so, as the project keeps naming it.
TEST(AssetRemove, TheDialogSaysWhatBecomesOfTheUsers) {
  // The lambdas build a node that differs only in the one field under test: a Button names a
  // theme, a Sprite names a texture. An empty theme makes a control with none of its own.
  auto button = [](const std::string& theme) {
    NodeDef n = NodeDef_Make("b", ambervane::SceneNodeKind::Button, -1);
    n.uiMut().theme = theme;
    return n;
  };
  auto sprite = [](const std::string& texture) {
    NodeDef n = NodeDef_Make("s", ambervane::SceneNodeKind::Sprite, -1);
    n.texture = texture;
    return n;
  };
  // Shared pieces of the expected sentences. The first begins with a space and stops before the
  // colon's sequel, because what the users fall back to differs: the project's theme is offered
  // only when the removed theme isn't itself that theme.
  const std::string keeps = " keep its look while its file stays; once the file is deleted";
  const std::string stops = " Removed from the project, an export stops until nothing names it.";
  struct Case {
    const char* what;
    std::vector<NodeDef> nodes;
    std::string projectTheme;
    std::string path;
    std::string want;
  } cases[] = {
      // Removed from the project, the file stays and Play still shows it,
      // so "will draw nothing" was true of Delete File only.
      {"a picture in use",
       {sprite("a.png")},
       "",
       "a.png",
       "1 node uses it. Removed from the project, its file stays and Play still reads it, but an export stops until "
       "nothing names it; deleted, the node draws nothing until changed."},
      {"a picture two sprites use",
       {sprite("a.png"), sprite("a.png")},
       "",
       "a.png",
       "2 nodes use it. Removed from the project, its file stays and Play still reads it, but an export stops until "
       "nothing names it; deleted, the nodes draw nothing until changed."},
      {"a picture nobody uses", {}, "", "a.png", "No nodes use it."},
      {"a theme nobody uses", {button("other.theme.xml")}, "", "t.theme.xml", "No nodes use it."},
      {"a theme one button names",
       {button("t.theme.xml")},
       "",
       "t.theme.xml",
       "1 node names it. It keeps its look while its file stays; once the file is deleted it takes a parent's theme, "
       "the project's theme or the default look." +
           stops},
      {"a theme two buttons name",
       {button("t.theme.xml"), button("t.theme.xml")},
       "",
       "t.theme.xml",
       "2 nodes name it. They" + keeps + " they take a parent's theme, the project's theme or the default look." +
           stops},
      {"the project's theme, named by a button too",
       {button("t.theme.xml")},
       "t.theme.xml",
       "t.theme.xml",
       "1 node names it. It is the whole project's theme and stays so: those nodes and every control without a theme "
       "of its own" +
           keeps + " they take a parent's theme or the default look." + stops},
      {"the project's theme alone",
       {button("")},
       "t.theme.xml",
       "t.theme.xml",
       "It is the whole project's theme and stays so: every control without a theme of its own keeps its look while "
       "its file stays; once the file is deleted they take a parent's theme or the default look." +
           stops},
  };
  for (const Case& c : cases) {
    Project p;
    // Every case has both assets and the theme's record, so the text varies only with the nodes,
    // the project's theme and the path asked about. No file is written for any of them.
    p.assets = {{"a.png", AssetKind::Image, {}, false}, {"t.theme.xml", AssetKind::Theme, {}, false}};
    ThemeDef t;
    t.path = "t.theme.xml";
    p.themes.push_back(t);
    // The project's own theme is not counted as a node: alone it gives a text without a number,
    // and with one button naming it too, the text still says "1 node".
    p.uiTheme = c.projectTheme;
    SceneDef s;
    s.nodes = c.nodes;
    p.scenes.push_back(s);
    EXPECT_EQ(AssetRemove_UsageText(p, c.path), c.want) << c.what;
  }
}
