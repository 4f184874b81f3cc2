// The export's input: the file list a game carries (refusing paths that
// leave the project), the build folder's name and the shipped project.xml.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/build_run/export_plan.h"
#include "editor/build_run/player_build.h"
#include "editor/project/node_def.h"
#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

TEST(ExportInput, TheFileListFollowsTheProjectAndRefusesPathsThatLeaveIt) {
  test_support::Temp_Dir tmp{"export_input"};
  std::string dir = tmp.str();
  fs::create_directories(tmp.path / "levels/tiles");
  test_support::write_file(dir + "/levels/tiles/set.png", "png");
  test_support::write_file(dir + "/levels/world.ldtk",
                           R"({"defs":{"tilesets":[{"relPath":"tiles\\set.png"},{"relPath":"../../etc/passwd"},)"
                           R"({"relPath":"/etc/hosts"},{"relPath":"missing.png"}]},"levels":[]})");
  Project p;
  p.folder = dir;
  SceneDef main, comp;
  main.name = "main";
  comp.name = "button";
  comp.component = "assets/button.scene.xml";
  p.scenes = {main, comp};
  p.assets = {{"assets/a.png", AssetKind::Image},
              {"/etc/shadow", AssetKind::Image},
              {"assets/../../outside.png", AssetKind::Image},
              {"shaders/glow.frag", AssetKind::Shader},
              {"fonts/sharp.ttf", AssetKind::Font, ambervane::TextureFilter::Default, true},
              {"levels/world.ldtk", AssetKind::LDtk}};
  std::vector<std::string> refused;
  std::vector<std::string> files = Export_ProjectFiles(p, &refused);
  EXPECT_EQ(files,
            (std::vector<std::string>{"scenes/main.scene.xml", "assets/a.png", "shaders/glow.frag", "fonts/sharp.ttf",
                                      "levels/world.ldtk", "shaders/glow.frag.shader", "fonts/sharp.ttf.msdf.json",
                                      "fonts/sharp.ttf.msdf.bmp", "levels/tiles/set.png"}));
  EXPECT_EQ(refused, (std::vector<std::string>{"/etc/shadow", "assets/../../outside.png"}));
}

// Asset paths the editor keeps as written ("assets//ship.png") are listed
// cleaned: the data folder and the pack then hold the name the game asks for.
TEST(ExportInput, TheFileListHoldsCleanedNames) {
  test_support::Temp_Dir tmp{"export_input"};
  std::string dir = tmp.str();
  fs::create_directories(tmp.path / "levels/tiles");
  test_support::write_file(dir + "/levels/tiles/set.png", "png");
  test_support::write_file(dir + "/levels/world.ldtk", R"({"defs":{"tilesets":[{"relPath":"tiles/set.png"}]}})");
  Project p;
  p.folder = dir;
  p.assets = {{"assets//ship.png", AssetKind::Image},
              {"./assets/light.png", AssetKind::Image},
              {"./shaders//glow.frag", AssetKind::Shader},
              {"./levels/tiles/set.png", AssetKind::Image},
              {"levels/./world.ldtk", AssetKind::LDtk}};
  std::vector<std::string> refused;
  EXPECT_EQ(Export_ProjectFiles(p, &refused),
            (std::vector<std::string>{"assets/ship.png", "assets/light.png", "shaders/glow.frag",
                                      "levels/tiles/set.png", "levels/world.ldtk", "shaders/glow.frag.shader"}))
      << "the LDtk tileset is the image asset already listed";
  EXPECT_TRUE(refused.empty());
}

// A file the project names several times is listed once: each copy or pack
// of a repeat would write the same bytes again (a BMFont naming one page
// picture for each of its 4096 pages made a 100 KB picture a 400 MB game).
TEST(ExportInput, EachFileIsListedOnce) {
  test_support::Temp_Dir tmp{"export_input"};
  std::string dir = tmp.str();
  fs::create_directories(tmp.path / "fonts");
  std::string fnt = "info face=\"x\" size=32\ncommon lineHeight=32 base=26 scaleW=64 scaleH=64 pages=4096\n";
  for (int i = 0; i < 4095; ++i) fnt += "page id=" + std::to_string(i) + " file=\"page.png\"\n";
  fnt += "page id=4095 file=\"./page.png\"\n";
  fnt += "chars count=1\nchar id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n";
  test_support::write_file(dir + "/fonts/ui.fnt", fnt);
  test_support::write_file(dir + "/fonts/page.png", "png");
  Project p;
  p.folder = dir;
  p.assets = {{"fonts/ui.fnt", AssetKind::Font}, {"assets/sheet.png", AssetKind::Image}};
  AtlasDef atlas;
  atlas.data.image = "assets/./sheet.png";
  p.atlases = {atlas, atlas};
  std::vector<std::string> refused;
  EXPECT_EQ(Export_ProjectFiles(p, &refused),
            (std::vector<std::string>{"fonts/ui.fnt", "assets/sheet.png", "fonts/page.png"}))
      << "the page once, however spelled; the atlas image that is an asset once";
}

// The headless export ships the project as its files on disk hold it: a
// scene whose file isn't named after it is listed by its own file, and the
// shipped project.xml names that file.
TEST(ExportInput, AScenesOwnFileIsListedAndShipped) {
  test_support::Temp_Dir tmp{"export_input"};
  Project p;
  p.folder = tmp.str();
  p.name = "Hop";
  SceneDef options, fresh, outside;
  options.name = "OptionsScene";
  options.savedFile = "scenes/opts.scene.xml";
  fresh.name = "New";  // never saved: the file its name gives
  outside.name = "Far";
  outside.savedFile = "../far.scene.xml";  // refused at load; the name's file
  p.scenes = {options, fresh, outside};
  std::vector<std::string> refused;
  EXPECT_EQ(Export_ProjectFiles(p, &refused),
            (std::vector<std::string>{"scenes/opts.scene.xml", "scenes/New.scene.xml", "scenes/Far.scene.xml"}));
  EXPECT_TRUE(refused.empty());
  ExportInput in = Export_Input(p, ExportTarget::Linux_x64, "", tmp.str());
  EXPECT_NE(in.projectXml.find("<scene name=\"OptionsScene\" path=\"scenes/opts.scene.xml\"/>"), std::string::npos)
      << in.projectXml;
  EXPECT_NE(ProjectToXML(p).find("path=\"scenes/OptionsScene.scene.xml\""), std::string::npos)
      << "a save still writes the scene to the file its name gives";
}

// The fault this guards: a dialogue taken out of the project with "Remove
// from Project" stayed in its folder, so Play showed it, while the export,
// whose list holds the project's own files, left it out and reported a
// success; the exported game then had no conversation. Every node field
// that names a file of the folder the game won't carry is one line; a text
// naming no file there is none.
TEST(ExportInput, NodesNamingAFileTheGameWontCarryAreListed) {
  test_support::Temp_Dir tmp{"export_input"};
  std::string dir = tmp.str();
  for (const char* f : {"dialogues/elder.dialogue.xml", "assets/ship.png", "assets/old.png",
                        "components/crate.component.xml", "themes/ui.theme.xml"}) {
    fs::create_directories((tmp.path / f).parent_path());
    test_support::write_file(dir + "/" + f, "x");
  }
  Project p;
  p.folder = dir;
  p.assets = {{"assets/ship.png", AssetKind::Image}, {"components/crate.component.xml", AssetKind::Component}};
  SceneDef town;
  town.name = "Town";
  NodeDef talk = NodeDef_Make("Talk", ambervane::SceneNodeKind::DialogueBox, -1);
  talk.dialogueMut() = "dialogues/elder.dialogue.xml";
  NodeDef ship = NodeDef_Make("Ship", ambervane::SceneNodeKind::Sprite, -1);
  ship.texture = "./assets//ship.png";  // listed, spelt otherwise
  NodeDef old = NodeDef_Make("Old", ambervane::SceneNodeKind::Sprite, -1);
  old.texture = "assets/old.png";
  old.propsMut().push_back({"greeting", "hello"});            // names no file
  old.propsMut().push_back({"art", "assets/missing.png"});    // missing for Play as well
  old.propsMut().push_back({"outside", "../elsewhere.png"});  // never a project file
  town.nodes.push_back(talk);
  town.nodes.push_back(ship);
  town.nodes.push_back(old);
  SceneDef crate;
  crate.name = "crate";
  crate.component = "components/crate.component.xml";
  NodeDef inner = NodeDef_Make("Talk", ambervane::SceneNodeKind::DialogueBox, -1);
  inner.dialogueMut() = "dialogues/elder.dialogue.xml";
  crate.nodes.push_back(inner);
  p.scenes = {town, crate};
  p.uiTheme = "themes/ui.theme.xml";

  std::vector<std::string> refused;
  const std::vector<std::string> files = Export_ProjectFiles(p, &refused);
  EXPECT_EQ(Export_UnlistedUses(p, files),
            (std::vector<std::string>{
                "The project's UI theme themes/ui.theme.xml isn't in the project's assets",
                "Scene Town: the DialogueBox Talk uses dialogues/elder.dialogue.xml, which isn't in the project's "
                "assets",
                "Scene Town: the Sprite Old uses assets/old.png, which isn't in the project's assets",
                "Component crate: the DialogueBox Talk uses dialogues/elder.dialogue.xml, which isn't in the "
                "project's assets"}));
  // Listed again, the dialogue and the picture leave nothing to say.
  p.assets.push_back({"dialogues/elder.dialogue.xml", AssetKind::Dialogue});
  p.assets.push_back({"assets/old.png", AssetKind::Image});
  p.assets.push_back({"themes/ui.theme.xml", AssetKind::Theme});
  EXPECT_TRUE(Export_UnlistedUses(p, Export_ProjectFiles(p, &refused)).empty());
}

TEST(ExportInput, BuildFoldersDifferForTheSameBaseNameAndStayForTheSameProject) {
  std::string a = Export_BuildFolderName("/home/u/one/game"), b = Export_BuildFolderName("/home/u/two/game");
  EXPECT_NE(a, b);
  EXPECT_EQ(a, Export_BuildFolderName("/home/u/one/game"));
  EXPECT_TRUE(a.starts_with("game-"));
  // FNV-1a of the empty text is the offset basis itself.
  EXPECT_EQ(Export_BuildFolderName("/My Game").substr(0, 8), "My_Game-");
  // A project folder named with the longest file name (255 bytes) gets a
  // build folder name that is itself a file name.
  const std::string longest = "/home/u/" + std::string(255, 'L');
  std::string named = Export_BuildFolderName(longest);
  EXPECT_LE(named.size(), 255u);
  EXPECT_TRUE(named.starts_with(std::string(kBuildFolderStemMax, 'L') + "-")) << named;
  EXPECT_NE(named, Export_BuildFolderName(longest.substr(0, longest.size() - 1)));
}

TEST(ExportInput, TheShippedProjectNeverDrawsPhysicsDebugShapes) {
  test_support::Temp_Dir tmp{"export_input"};
  Project p;
  p.folder = tmp.str();
  p.name = "Hop";
  p.physics.debugDraw = true;
  ExportInput in = Export_Input(p, ExportTarget::Linux_x64, "", tmp.str());
  EXPECT_EQ(in.projectXml.find("physicsDebug"), std::string::npos);
  EXPECT_NE(ProjectToXML(p).find("physicsDebug"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(in.buildDir));
  EXPECT_TRUE(in.buildDir.starts_with(tmp.str() + "/build/exports/"));
  EXPECT_EQ(in.webBuildDir, tmp.str() + "/build/web");
}

// The project's files the game doesn't carry are the input's too, so the
// plan never writes over them: project.xml, export.ini, the guides and
// every script.
TEST(ExportInput, TheProjectsOwnFilesBesideTheGamesAreKept) {
  test_support::Temp_Dir tmp{"export_input"};
  fs::create_directories(tmp.path / "scripts");
  test_support::write_file(tmp / "scripts/player.odin", "package game\n");
  Project p;
  p.folder = tmp.str();
  p.name = "Hop";
  ExportInput in = Export_Input(p, ExportTarget::Linux_x64, "", tmp.str());
  EXPECT_EQ(in.keptFiles,
            (std::vector<std::string>{"project.xml", "export.ini", ".editor/guides.ini", "scripts/player.odin"}));
}

}  // namespace
