// The project browser's rows: headings in their fixed order, items in the
// order of their lists under open folders, headings shown by the project's
// lists, the search (case-insensitive, display name or file name), the
// folders' defaults, revealing an asset or a path, and a click on the
// selected row opening its asset's editor again.
#include "editor/store/audio_preview.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/project/tree_rows.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

constexpr const char* kFolderNames[] = {"Scenes",  "Scripts",    "Images",  "Audio",        "Music",      "Fonts",
                                        "Data",    "Components", "Levels",  "Translations", "Animations", "Themes",
                                        "Shaders", "Materials",  "Atlases", "Dialogues"};

// The rows as text: "[Folder]" for a heading, then the scene's name, the
// script's path or the asset's path, separated by single spaces.
std::string rowsText(const State& s) {
  std::string out;
  for (const BrowserRow& r : BrowserRows(s)) {
    std::string t;
    switch (r.kind) {
      case ProjectItemKind::Folder: t = std::string("[") + kFolderNames[size_t(r.folder)] + "]"; break;
      case ProjectItemKind::Scene: t = s.project.scenes[size_t(r.index)].name; break;
      case ProjectItemKind::Script: t = s.scriptFiles[size_t(r.index)]; break;
      case ProjectItemKind::Asset: t = s.project.assets[size_t(r.index)].path; break;
      case ProjectItemKind::None: t = "?"; break;
    }
    out += (out.empty() ? "" : " ") + t;
  }
  return out;
}

// Scenes Main and player_1, a component scene, one script, and assets out
// of folder order.
State sample() {
  State s;
  s.project.scenes.push_back(makeScene("Main", {"n"}));
  s.project.scenes.push_back(makeScene("player_1", {"n"}));
  SceneDef comp = makeScene("Enemy", {"n"});
  comp.component = "components/enemy.component.xml";
  s.project.scenes.push_back(std::move(comp));
  s.scriptFiles = {"scripts/PlayerMove.odin", "scripts/hud.odin"};
  s.project.assets = {
      {"sounds/jump.wav", AssetKind::Audio},
      {"art/hero.png", AssetKind::Image},
      {"components/enemy.component.xml", AssetKind::Component},
      {"art/Player.png", AssetKind::Image},
      {"materials/ice.material.xml", AssetKind::PhysicsMaterial},
      {"fonts/ui.ttf", AssetKind::Font},
  };
  return s;
}

// A resource record of the file at `path`, the rest as a new one's.
template <class Record>
Record recordAt(std::string path) {
  Record r;
  r.path = std::move(path);
  return r;
}

const std::string kTen =
    "[Scenes] [Scripts] [Images] [Audio] [Music] [Fonts] [Data] [Components] [Levels] [Translations]";

}  // namespace

TEST(BrowserRows, Table) {
  struct Case {
    const char* what;
    void (*setUp)(State&);
    std::string rows;
  } cases[] = {
      {"a fresh project: the ten headings that are always shown, nothing else", [](State& s) { s = State{}; }, kTen},
      {"defaults: Audio, Music and Fonts closed; a component scene is never under Scenes; items keep their list "
       "order under folders in folder order; no Materials heading without a material record",
       [](State&) {},
       "[Scenes] Main player_1 [Scripts] scripts/PlayerMove.odin scripts/hud.odin [Images] art/hero.png "
       "art/Player.png [Audio] [Music] [Fonts] [Data] [Components] components/enemy.component.xml [Levels] "
       "[Translations]"},
      {"a closed folder keeps its heading and hides its items",
       [](State& s) {
         s.browser.expanded[size_t(ProjectFolder::Images)] = false;
         s.browser.expanded[size_t(ProjectFolder::Audio)] = true;
       },
       "[Scenes] Main player_1 [Scripts] scripts/PlayerMove.odin scripts/hud.odin [Images] [Audio] sounds/jump.wav "
       "[Music] [Fonts] [Data] [Components] components/enemy.component.xml [Levels] [Translations]"},
      {"a material record shows Materials with its asset",
       [](State& s) {
         s.project.materials.push_back(MaterialDef{"materials/ice.material.xml", {}, {}, {}});
       },
       "[Scenes] Main player_1 [Scripts] scripts/PlayerMove.odin scripts/hud.odin [Images] art/hero.png "
       "art/Player.png [Audio] [Music] [Fonts] [Data] [Components] components/enemy.component.xml [Levels] "
       "[Translations] [Materials] materials/ice.material.xml"},
      {"a search matches in any case, opens closed folders and drops folders without a match",
       [](State& s) {
         s.browser.search = "PLAYER";
         s.browser.expanded.fill(false);
       },
       "[Scenes] player_1 [Scripts] scripts/PlayerMove.odin [Images] art/Player.png"},
      {"a search finds an asset through its file name when the display name lacks it",
       [](State& s) {
         s.project.materials.push_back(MaterialDef{"materials/ice.material.xml", {}, {}, {}});
         s.browser.search = ".material";
       },
       "[Materials] materials/ice.material.xml"},
      {"a search never reaches the folders of a path, only its last element",
       [](State& s) { s.browser.search = "art/"; }, ""},
      {"a shader asset shows Shaders; Shaders has no heading without one",
       [](State& s) {
         s.project.assets.push_back({"shaders/glow.glsl", AssetKind::Shader});
       },
       "[Scenes] Main player_1 [Scripts] scripts/PlayerMove.odin scripts/hud.odin [Images] art/hero.png "
       "art/Player.png [Audio] [Music] [Fonts] [Data] [Components] components/enemy.component.xml [Levels] "
       "[Translations] [Shaders] shaders/glow.glsl"},
      {"searching shows an atlas asset without atlas records, but an animation asset needs a set",
       [](State& s) {
         s.project.assets.push_back({"atlases/tiles.atlas.xml", AssetKind::Atlas});
         s.project.assets.push_back({"anims/tiles.anim.xml", AssetKind::Animation});
         s.browser.search = "tiles";
       },
       "[Atlases] atlases/tiles.atlas.xml"},
      {"without a search, atlases and dialogues need their records",
       [](State& s) {
         s.project.assets = {{"atlases/tiles.atlas.xml", AssetKind::Atlas},
                             {"talk/a.dialogue.xml", AssetKind::Dialogue}};
         s.project.dialogues.push_back(DialogueDef{"talk/a.dialogue.xml"});
         s.scriptFiles.clear();
         s.project.scenes.resize(1);
       },
       "[Scenes] Main [Scripts] [Images] [Audio] [Music] [Fonts] [Data] [Components] [Levels] [Translations] "
       "[Dialogues] talk/a.dialogue.xml"},
      {"letter case is ignored beyond ASCII",
       [](State& s) {
         s.project.scenes.push_back(makeScene("\xC3\xA9t\xC3\xA9_level", {"n"}));  // "été_level"
         s.browser.search = "\xC3\x89T\xC3\x89";                                   // "ÉTÉ"
       },
       "[Scenes] \xC3\xA9t\xC3\xA9_level"},
      {"a byte that is not UTF-8 matches only itself",
       [](State& s) {
         s.project.scenes.push_back(makeScene("bad\xC3name", {"n"}));
         s.project.scenes.push_back(makeScene("bad\xC3\xA3name", {"n"}));
         s.browser.search = "\xC3n";
       },
       "[Scenes] bad\xC3name"},
      {"an empty script path is matched as \".\"",
       [](State& s) {
         s.scriptFiles = {""};
         s.project.assets.clear();
         s.browser.search = ".";
       },
       "[Scripts] "},
  };
  for (const Case& c : cases) {
    State s = sample();
    c.setUp(s);
    EXPECT_EQ(rowsText(s), c.rows) << c.what;
  }
}

// Rows address their records by index and kind, as the selection keeps them.
TEST(BrowserRows, RowsCarryKindFolderAndIndex) {
  State s = sample();
  std::vector<BrowserRow> rows = BrowserRows(s);
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[0], (BrowserRow{ProjectItemKind::Folder, ProjectFolder::Scenes, 0}));
  EXPECT_EQ(rows[2], (BrowserRow{ProjectItemKind::Scene, ProjectFolder::Scenes, 1}));
  EXPECT_EQ(rows[4], (BrowserRow{ProjectItemKind::Script, ProjectFolder::Scripts, 0}));
  EXPECT_EQ(rows[7], (BrowserRow{ProjectItemKind::Asset, ProjectFolder::Images, 1})) << "hero.png, asset 1";
  EXPECT_EQ(BrowserRow_Depth(rows[0]), 0);
  EXPECT_EQ(BrowserRow_Depth(rows[7]), 1);
  EXPECT_EQ(BrowserRows_Find(rows, ProjectItemKind::Asset, 3), 8) << "Player.png";
  EXPECT_EQ(BrowserRows_Find(rows, ProjectItemKind::Folder, int64_t(ProjectFolder::Audio)), 9);
  EXPECT_EQ(BrowserRows_Find(rows, ProjectItemKind::Asset, 0), -1) << "jump.wav sits in the closed Audio folder";
  EXPECT_EQ(BrowserRow_Selection(rows[7]), (ProjectItem{ProjectItemKind::Asset, ProjectFolder::Images, 1}));
  // The row under a point is row arithmetic on the list's length.
  EXPECT_EQ(TreeRows_Hit(7 * 20 + 5, 0, 20, int64_t(rows.size())), 7);
}

TEST(BrowserRows, FoldersAreInTheirDefaultStateOnAFreshEditor) {
  State s;
  for (size_t f = 0; f < size_t(kProjectFolderCount); ++f) {
    bool closed =
        f == size_t(ProjectFolder::Audio) || f == size_t(ProjectFolder::Music) || f == size_t(ProjectFolder::Fonts);
    EXPECT_EQ(s.browser.expanded[f], !closed) << kFolderNames[f];
  }
}

TEST(BrowserRows, AssetKindsMapToTheirFolders) {
  struct Case {
    AssetKind kind;
    ProjectFolder folder;
  } cases[] = {
      {AssetKind::Image, ProjectFolder::Images},
      {AssetKind::Audio, ProjectFolder::Audio},
      {AssetKind::Font, ProjectFolder::Fonts},
      {AssetKind::Data, ProjectFolder::Data},
      {AssetKind::Music, ProjectFolder::Music},
      {AssetKind::Component, ProjectFolder::Components},
      {AssetKind::LDtk, ProjectFolder::Levels},
      {AssetKind::Translation, ProjectFolder::Translations},
      {AssetKind::Animation, ProjectFolder::Animations},
      {AssetKind::Theme, ProjectFolder::Themes},
      {AssetKind::PhysicsMaterial, ProjectFolder::Materials},
      {AssetKind::Shader, ProjectFolder::Shaders},
      {AssetKind::Atlas, ProjectFolder::Atlases},
      {AssetKind::Dialogue, ProjectFolder::Dialogues},
  };
  for (const Case& c : cases) EXPECT_EQ(AssetFolder(c.kind), c.folder) << AssetKind_Name(c.kind);
}

// Revealing opens the folder, selects the row, and the row is then listed.
TEST(BrowserRows, RevealPathTable) {
  struct Case {
    const char* what;
    std::string path;
    bool found;
    ProjectItem selected;
    int64_t openFolder;  // -1: none opened
  } cases[] = {
      {"an asset in a closed folder", "sounds/jump.wav", true, {ProjectItemKind::Asset, ProjectFolder::Audio, 0}, 3},
      {"an asset by its path inside the project folder",
       "/proj/fonts/ui.ttf",
       true,
       {ProjectItemKind::Asset, ProjectFolder::Fonts, 5},
       5},
      {"a script file", "scripts/hud.odin", true, {ProjectItemKind::Script, ProjectFolder::Scripts, 1}, 1},
      {"a script file by its path inside the project folder",
       "/proj/scripts/PlayerMove.odin",
       true,
       {ProjectItemKind::Script, ProjectFolder::Scripts, 0},
       1},
      {"a path the project does not list", "art/missing.png", false, {}, -1},
      {"a folder of the project is no asset", "/proj/art", false, {}, -1},
  };
  for (const Case& c : cases) {
    State s = sample();
    s.project.folder = "/proj";
    s.browser.expanded.fill(false);
    EXPECT_EQ(Browser_RevealPath(s, c.path), c.found) << c.what;
    EXPECT_EQ(s.chosenItem, c.selected) << c.what;
    for (size_t f = 0; f < size_t(kProjectFolderCount); ++f)
      EXPECT_EQ(s.browser.expanded[f], int64_t(f) == c.openFolder) << c.what << ", folder " << kFolderNames[f];
    if (c.found) {
      EXPECT_GE(BrowserRows_Find(BrowserRows(s), ProjectItemKind(c.selected.kind), c.selected.index), 0) << c.what;
    }
  }
  State s = sample();
  EXPECT_FALSE(Browser_RevealAsset(s, 6));
  EXPECT_FALSE(Browser_RevealAsset(s, -1));
  EXPECT_EQ(s.chosenItem, ProjectItem{});
}

// The browser's messages name rows of the list as it stands: a heading
// flips its folder, a scene opens, an asset is selected, a right click
// selects or clears; a row outside the list changes nothing.
TEST(BrowserRows, MessagesActOnTheirRows) {
  // sample(): 0 [Scenes], 1 Main, 2 player_1, 3 [Scripts], 4 PlayerMove,
  // 5 hud, 6 [Images], 7 hero.png, 8 Player.png, 9 [Audio], ...
  struct Case {
    const char* what;
    Msg msg;
    ProjectItem selected;
    int64_t current;
    bool imagesOpen;
    std::string log;  // the last console line, "" for none
  } cases[] = {
      {"selecting a heading flips its folder",
       Msg_Make(Browser_Selected{6}),
       {ProjectItemKind::Folder, ProjectFolder::Images, 0},
       0,
       false,
       ""},
      {"toggling a heading flips its folder and keeps the selection", Msg_Make(Browser_Toggled{6}), {}, 0, false, ""},
      {"toggling an item does nothing", Msg_Make(Browser_Toggled{7}), {}, 0, true, ""},
      {"selecting a scene opens it",
       Msg_Make(Browser_Selected{2}),
       {ProjectItemKind::Scene, ProjectFolder::Scenes, 1},
       1,
       true,
       ""},
      {"selecting a script only selects it",
       Msg_Make(Browser_Selected{5}),
       {ProjectItemKind::Script, ProjectFolder::Scripts, 1},
       0,
       true,
       ""},
      {"selecting an image selects the asset",
       Msg_Make(Browser_Selected{7}),
       {ProjectItemKind::Asset, ProjectFolder::Images, 1},
       0,
       true,
       ""},
      {"a row past the list is ignored", Msg_Make(Browser_Selected{99}), {}, 0, true, ""},
      {"a right click selects without acting",
       Msg_Make(Browser_Right_Clicked{6}),
       {ProjectItemKind::Folder, ProjectFolder::Images, 0},
       0,
       true,
       ""},
      {"a right click past the list clears the selection", Msg_Make(Browser_Right_Clicked{-1}), {}, 0, true, ""},
  };
  for (const Case& c : cases) {
    State s = sample();
    s.chosenItem = ProjectItem{};
    update(s, c.msg);
    EXPECT_EQ(s.chosenItem, c.selected) << c.what;
    EXPECT_EQ(s.currentScene, c.current) << c.what;
    EXPECT_EQ(s.browser.expanded[size_t(ProjectFolder::Images)], c.imagesOpen) << c.what;
    EXPECT_EQ(lastLog(s), c.log) << c.what;
  }
  // A sound selected is loaded into the audio preview player; a file that
  // cannot be loaded says why.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  State s = sample();
  s.browser.expanded[size_t(ProjectFolder::Audio)] = true;
  int64_t row = BrowserRows_Find(BrowserRows(s), ProjectItemKind::Asset, 0);
  ASSERT_GE(row, 0);
  update(s, Msg_Make(Browser_Selected{row}));
  EXPECT_EQ(s.chosenItem, (ProjectItem{ProjectItemKind::Asset, ProjectFolder::Audio, 0}));
  EXPECT_EQ(lastLog(s).rfind("Couldn't load sounds/jump.wav: ", 0), 0u) << lastLog(s);
  // The player's device goes before the process does.
  AudioPreview_Shutdown();
  EXPECT_EQ(s.log.size(), 1u);
}

// An asset whose editor the browser opens (a theme, a data resource, a
// physics material, an atlas) shows again on a click on its row after a
// node or a bus took the inspector, though the row stayed selected; a click
// on another kind's row still closes a material or an atlas, and a message
// that chooses no row leaves the inspector as it is.
TEST(BrowserRows, AClickOnTheSelectedRowShowsItsAssetAgain) {
  struct Case {
    const char* what;
    AssetKind kind;
    const char* path;
    bool byBus;  // the inspector is taken by a bus's effects, not by a node
  } cases[] = {
      {"a theme after a node", AssetKind::Theme, "themes/theme.theme.xml", false},
      {"a theme after a bus", AssetKind::Theme, "themes/theme.theme.xml", true},
      {"a data resource after a node", AssetKind::Data, "data/loot.data.xml", false},
      {"a data resource after a bus", AssetKind::Data, "data/loot.data.xml", true},
      {"a material after a node", AssetKind::PhysicsMaterial, "materials/ice.material.xml", false},
      {"a material after a bus", AssetKind::PhysicsMaterial, "materials/ice.material.xml", true},
      {"an atlas after a node", AssetKind::Atlas, "atlases/ui.atlas.xml", false},
      {"an atlas after a bus", AssetKind::Atlas, "atlases/ui.atlas.xml", true},
  };
  // Whether the asset's editor has it open (the inspector shows it unless a
  // bus is inspected; a theme shows before a bus).
  auto opened = [](const State& s, AssetKind kind) {
    switch (kind) {
      case AssetKind::Theme: return s.theme.selection == 0;
      case AssetKind::Data: return s.dataEdit.selection == 0 && s.mixer.bus < 0;
      case AssetKind::PhysicsMaterial: return s.material.selection == 0 && s.mixer.bus < 0;
      case AssetKind::Atlas: return s.atlas.path == "atlases/ui.atlas.xml" && s.mixer.bus < 0;
      default: return false;
    }
  };
  for (const Case& c : cases) {
    State s;
    s.project.scenes.push_back(makeScene("Main", {"Title"}));
    s.project.buses = Buses_FromData({});
    s.project.assets = {{c.path, c.kind}, {"art/hero.png", AssetKind::Image}};
    s.project.themes.push_back(recordAt<ThemeDef>("themes/theme.theme.xml"));
    s.project.data.push_back(recordAt<DataDef>("data/loot.data.xml"));
    s.project.materials.push_back(recordAt<MaterialDef>("materials/ice.material.xml"));
    s.project.atlases.push_back({"atlases/ui.atlas.xml"});
    s.browser.expanded.fill(true);
    const std::vector<BrowserRow> rows = BrowserRows(s);
    const int64_t row = BrowserRows_Find(rows, ProjectItemKind::Asset, 0);
    const int64_t image = BrowserRows_Find(rows, ProjectItemKind::Asset, 1);
    ASSERT_GE(row, 0) << c.what;
    update(s, Msg_Make(Browser_Selected{row}));
    ASSERT_TRUE(opened(s, c.kind)) << c.what << ": the first click opens it";
    if (c.byBus)
      update(s, Msg_Make(Bus_Effects_Opened{0}));
    else
      update(s, Msg_Make(Node_Picked{0}));
    ASSERT_FALSE(opened(s, c.kind)) << c.what << ": taken by the " << (c.byBus ? "bus" : "node");
    ASSERT_EQ(s.chosenItem, BrowserRow_Selection(rows[size_t(row)])) << c.what << ": the row stays selected";
    update(s, Msg_Make(Browser_Search_Changed{""}));
    EXPECT_FALSE(opened(s, c.kind)) << c.what << ": a message that chooses no row changes nothing";
    update(s, Msg_Make(Browser_Selected{99}));
    EXPECT_FALSE(opened(s, c.kind)) << c.what << ": nor does a row past the list";
    update(s, Msg_Make(Browser_Selected{row}));
    EXPECT_TRUE(opened(s, c.kind)) << c.what << ": the second click shows it again";
    EXPECT_EQ(s.mixer.bus, -1) << c.what;
    update(s, Msg_Make(Browser_Selected{image}));
    EXPECT_EQ(opened(s, c.kind), c.kind == AssetKind::Theme || c.kind == AssetKind::Data)
        << c.what << ": another kind's row closes a material or an atlas, as it did";
  }
}

// The other way round: after an asset's editor took the inspector, a click
// on the node that is still the current one (in the tree or the viewport)
// shows the node again.
TEST(BrowserRows, AClickOnTheCurrentNodeTakesTheInspectorBack) {
  struct Case {
    const char* what;
    Msg click;
  };
  const Case cases[] = {
      {"its tree row", Msg_Make(Node_Selected{0})},
      {"the node in the viewport", Msg_Make(Node_Picked{0})},
  };
  for (const Case& c : cases) {
    State s;
    s.project.scenes.push_back(makeScene("Main", {"Title"}));
    s.project.assets = {{"themes/theme.theme.xml", AssetKind::Theme}};
    s.project.themes.push_back(recordAt<ThemeDef>("themes/theme.theme.xml"));
    s.browser.expanded.fill(true);
    update(s, Msg_Make(Node_Picked{0}));
    ASSERT_EQ(s.primaryNode, 0) << c.what;
    const int64_t row = BrowserRows_Find(BrowserRows(s), ProjectItemKind::Asset, 0);
    update(s, Msg_Make(Browser_Selected{row}));
    ASSERT_EQ(s.theme.selection, 0) << c.what << ": the theme took the inspector";
    ASSERT_EQ(s.primaryNode, 0) << c.what << ": the node stays the current one";
    update(s, c.click);
    EXPECT_EQ(s.theme.selection, -1) << c.what << ": the node shows again";
    EXPECT_EQ(s.primaryNode, 0) << c.what;
  }
}
