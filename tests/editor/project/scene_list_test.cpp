// Scene list operations: free names, copies, renames and scene settings.
#include "editor/project/scene_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/project/project_paths.h"
#include "editor/project/project_save.h"
#include "support/files.h"

using namespace ambervane_editor;

static Project projectWith(std::initializer_list<const char*> names) {
  Project p;
  for (const char* n : names) {
    SceneDef s;
    s.name = n;
    p.scenes.push_back(std::move(s));
  }
  return p;
}

TEST(SceneList, UniqueSceneName) {
  struct Row {
    std::initializer_list<const char*> scenes;
    const char* wanted;
    const char* expected;
  };
  const Row rows[] = {
      {{"Level"}, "Level", "Level2"},
      {{"Level", "Level2"}, "Level2", "Level3"},
      {{"2"}, "2", "22"},
      {{"Level"}, "level", "level2"},  // the duplicate test ignores case
      {{}, "Free", "Free"},
      // Names that numbering could never cure are cleaned first (this used
      // to loop forever): forbidden characters, spaces at the ends, blanks.
      {{}, "a/b", "a_b"},
      {{"a_b"}, "a/b", "a_b2"},
      {{}, " Level", "Level"},
      {{"Level"}, "Level ", "Level2"},
      {{}, "   ", "Scene"},
      {{"Scene"}, "", "Scene2"},
      {{}, "..", "Scene"},
      // The same white space, decoding and folding as the name check.
      {{}, "\xC2\xA0Level", "Level"},
      {{"Level"}, "\xE3\x80\x80Level\xE3\x80\x80", "Level2"},
      {{},
       "Lev\xFF"
       "el",
       "Lev_el"},
      {{}, "\xC3", "_"},
      {{"\xC3\x84rger"}, "\xC3\xA4rger", "\xC3\xA4rger2"},  // Ärger, ärger
  };
  for (const auto& r : rows) {
    Project p = projectWith(r.scenes);
    EXPECT_EQ(Project_UniqueSceneName(p, r.wanted), r.expected) << r.wanted;
  }
}

TEST(SceneList, NameProblems) {
  Project p = projectWith({"Level"});
  EXPECT_EQ(SceneNameProblem(p, "", -1), "give the scene a name");
  EXPECT_EQ(SceneNameProblem(p, " x", -1), "the name can't start or end with spaces");
  EXPECT_EQ(SceneNameProblem(p, "a:b", -1), "the name can't contain / \\ : * ? \" < > |");
  EXPECT_EQ(SceneNameProblem(p, ".", -1), "that name is reserved");
  EXPECT_EQ(SceneNameProblem(p, "LEVEL", -1), "there's already a scene named Level");
  EXPECT_EQ(SceneNameProblem(p, "LEVEL", 0), "");
}

// Names compared as Unicode text: white space is Unicode white space at
// either end, letter case is simple case folding, and bytes that are not
// UTF-8 are refused before any other rule reads them.
TEST(SceneList, NameProblemsAsUnicodeText) {
  Project p = projectWith({"Main", "\xC3\x84rger", "\xCE\xA3\xCE\x91\xCE\xA3",
                           "Stra\xC3\x9F"
                           "e",
                           "Kind", "Level"});
  SceneDef comp;
  comp.name = "Enemy";
  comp.component = "components/enemy.component.xml";
  p.scenes.push_back(comp);
  const std::string edge = "the name can't start or end with spaces";
  struct Case {
    const char* what;
    std::string name;
    int64_t except;
    std::string problem;
  } cases[] = {
      {"only spaces: no name, not the edge-space message", "   ", -1, "give the scene a name"},
      {"only no-break and ideographic spaces", "\xC2\xA0\xE3\x80\x80", -1, "give the scene a name"},
      {"leading space", " Level1", -1, edge},
      {"trailing tab", "Level1\t", -1, edge},
      {"trailing no-break space", "Level1\xC2\xA0", -1, edge},
      {"leading ideographic space", "\xE3\x80\x80Level1", -1, edge},
      {"trailing next line U+0085", "Level1\xC2\x85", -1, edge},
      {"trailing narrow no-break space", "Level1\xE2\x80\xAF", -1, edge},
      {"a no-break space inside is fine",
       "Level\xC2\xA0"
       "1",
       -1, ""},
      {"a zero width space is not white space", "Level1\xE2\x80\x8B", -1, ""},
      {"a slash", "a/b", -1, "the name can't contain / \\ : * ? \" < > |"},
      {"a colon", "a:b", -1, "the name can't contain / \\ : * ? \" < > |"},
      {"three dots are a name", "...", -1, ""},
      {"two dots are reserved", "..", -1, "that name is reserved"},
      {"ASCII case", "main", -1, "there's already a scene named Main"},
      {"its own name in other case is its own", "MAIN", 0, ""},
      {"A with diaeresis, small for capital", "\xC3\xA4RGER", -1, "there's already a scene named \xC3\x84rger"},
      {"sigma: small and final for capitals", "\xCF\x83\xCE\xB1\xCF\x82", -1,
       "there's already a scene named \xCE\xA3\xCE\x91\xCE\xA3"},
      {"capital sharp s folds to sharp s",
       "STRA\xE1\xBA\x9E"
       "E",
       -1,
       "there's already a scene named Stra\xC3\x9F"
       "e"},
      {"sharp s is not ss (no full folding)", "STRASSE", -1, ""},
      {"Kelvin sign is k",
       "\xE2\x84\xAA"
       "ind",
       -1, "there's already a scene named Kind"},
      {"dotless i is not i", "K\xC4\xB1nd", -1, ""},
      {"I with dot above is not i", "K\xC4\xB0nd", -1, ""},
      {"a component scene's name does not block", "ENEMY", -1, ""},
      {"an index that is no scene excepts none", "main", 99, "there's already a scene named Main"},
      {"a bad byte",
       "Lev\xFF"
       "el",
       -1, "the name isn't valid UTF-8 text"},
      {"an overlong slash cannot slip past the slash rule",
       "a\xC0\xAF"
       "b",
       -1, "the name isn't valid UTF-8 text"},
      {"a sequence cut at the end", "Level\xC3", -1, "the name isn't valid UTF-8 text"},
      {"a surrogate", "\xED\xA0\x80", -1, "the name isn't valid UTF-8 text"},
  };
  for (const Case& c : cases) EXPECT_EQ(SceneNameProblem(p, c.name, c.except), c.problem) << c.what;
}

TEST(SceneList, ComponentNamesDoNotBlock) {
  Project p = projectWith({"Main"});
  SceneDef c;
  c.name = "Enemy";
  c.component = "components/Enemy.component.xml";
  p.scenes.push_back(c);
  EXPECT_EQ(Project_UniqueSceneName(p, "Enemy"), "Enemy") << "a component's name is free for a scene";
  // A component scene is not copied as a scene: the copy would save to the
  // component's own file.
  EXPECT_EQ(Project_AddSceneCopy(p, p.scenes[1], -1), -1);
  EXPECT_EQ(p.scenes.size(), 2u);
  p.scenes[0].tabClosed = true;
  p.scenes[0].dirtyKnown = true;
  EXPECT_EQ(Project_AddSceneCopy(p, p.scenes[0], 99), 2);
  EXPECT_EQ(p.scenes[2].name, "Main2");
  EXPECT_FALSE(p.scenes[2].tabClosed);
  EXPECT_FALSE(p.scenes[2].dirtyKnown);
  auto names = Project_SceneNames(p);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "Main2");
}

static bool sceneFieldCatalog(void*, std::string_view owner, bool nodeType, std::string_view field) {
  return (owner == "door" && !nodeType && field == "next") || (owner == "Portal" && nodeType && field == "to");
}

TEST(SceneList, RenameUpdatesReferences) {
  Project p = projectWith({"Level", "Other"});
  p.startScene = "Level";
  p.loadingScene = "Level";
  auto& nodes = p.scenes[1].nodes;
  nodes.push_back(NodeDef_Make("Menu", ambervane::SceneNodeKind::Menu, -1));
  nodes[0].itemsMut() = {
      {"a", "scene:Level"}, {"b", "push:Level"}, {"c", "scene:Level2"}, {"d", "Level"}, {"e", "replace:Level"}};
  nodes.push_back(NodeDef_Make("Btn", ambervane::SceneNodeKind::Button, -1));
  nodes[1].uiMut().action = "scene:Level";
  nodes[1].scriptMut() = "door";
  nodes[1].propsMut() = {{"next", "Level"}, {"other", "Level"}};
  nodes[1].customKindMut() = "Portal";
  nodes[1].customPropsMut() = {{"to", "Level"}};
  nodes[1].moreScriptsMut() = {{"unknown", {{"next", "Level"}}}};
  auto r = Project_RenameScene(p, 0, "Stage", {sceneFieldCatalog, nullptr});
  EXPECT_EQ(r.problem, "");
  EXPECT_EQ(r.count, 2 + 2 + 1 + 1 + 1);
  EXPECT_EQ(p.startScene, "Stage");
  EXPECT_EQ(nodes[0].items()[0].action, "scene:Stage");
  EXPECT_EQ(nodes[0].items()[1].action, "push:Stage");
  EXPECT_EQ(nodes[0].items()[2].action, "scene:Level2");
  EXPECT_EQ(nodes[0].items()[3].action, "Level");
  EXPECT_EQ(nodes[0].items()[4].action, "replace:Level");
  EXPECT_EQ(nodes[1].props()[0].value, "Stage");
  EXPECT_EQ(nodes[1].props()[1].value, "Level");
  EXPECT_EQ(nodes[1].moreScripts()[0].props[0].value, "Level");

  EXPECT_EQ(Project_RenameScene(p, 0, "OTHER").problem, "there's already a scene named Other");
  EXPECT_EQ(Project_RenameScene(p, 5, "X").problem, "no such scene");
  EXPECT_EQ(Project_RenameScene(p, 0, "Stage").count, 0);
  Project q = projectWith({"A"});
  q.startScene = "A";
  EXPECT_EQ(Project_RenameScene(q, 0, "B").count, 1);
}

TEST(SceneList, SceneSettings) {
  Project p = projectWith({"A"});
  p.physics.gravity = {0, 980};
  auto& st = p.scenes[0].settings;
  EXPECT_TRUE(SceneSettings_Update(p, Scene_Gravity_Changed{0, 1, 5.0}));
  EXPECT_FALSE(st.hasGravity);
  EXPECT_EQ(st.gravity.y, 0);
  SceneSettings_Update(p, Scene_Gravity_Toggled{0, true});
  EXPECT_EQ(st.gravity.y, 980);
  SceneSettings_Update(p, Scene_Gravity_Changed{0, 0, 3.5});
  EXPECT_EQ(st.gravity.x, 3.5f);
  SceneSettings_Update(p, Scene_Gravity_Toggled{0, false});
  SceneSettings_Update(p, Scene_Gravity_Toggled{0, true});
  EXPECT_EQ(st.gravity.x, 3.5f);  // a non-zero gravity is kept
  auto layers = st.screenLayers;
  SceneSettings_Update(p, Scene_Screen_Layer_Toggled{0, ambervane::RenderLayer::Layer3});
  EXPECT_NE(st.screenLayers, layers);
  SceneSettings_Update(p, Scene_Screen_Layer_Toggled{0, ambervane::RenderLayer::Layer3});
  EXPECT_EQ(st.screenLayers, layers);
  p.background = {1, 2, 3, 255};
  SceneSettings_Update(p, Scene_Background_Changed{0, true, {9, 9, 9, 255}, true});
  EXPECT_TRUE(st.hasBackground);
  EXPECT_EQ(st.background, (ambervane::Color{1, 2, 3, 255}));
  EXPECT_TRUE(SceneSettings_Update(p, Scene_Gravity_Toggled{7, true}));  // out of range: handled, no change
}

// A scene's file is scenes/NAME.scene.xml: a file there that the project
// doesn't list (put there by hand, or left by another project), or a
// component's file, is never taken by a rename or a new name.
TEST(SceneList, FilesTheProjectDoesNotListAreNotTaken) {
  test_support::Temp_Dir dir("scene_list_unlisted");
  std::filesystem::create_directories(dir.path / "scenes");
  const std::string mine = "<scene formatVersion=\"13\" name=\"Play\"/>\n";
  const std::string theirs = "the user's own file";
  test_support::write_file((dir.path / "scenes/Play.scene.xml").string(), mine);
  test_support::write_file((dir.path / "scenes/Arena.scene.xml").string(), theirs);
  Project p = projectWith({"Play"});
  p.folder = dir.str();
  p.sceneFiles = {"scenes/Play.scene.xml"};
  SceneDef component;
  component.name = "Enemy";
  component.component = "scenes/Enemy.scene.xml";
  p.scenes.push_back(std::move(component));
  struct Row {
    const char* what;
    const char* name;
    const char* problem;
  } rows[] = {
      {"an unlisted file", "Arena", "there's already a file scenes/Arena.scene.xml that the project doesn't list"},
      {"a component's file", "Enemy", "scenes/Enemy.scene.xml is the file of the component Enemy"},
      {"no file", "Free", ""},
      {"the scene's own file, back", "Play", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SceneRenameProblem(p, 0, r.name), r.problem) << r.what << ": the field shows what the rename says";
    EXPECT_EQ(Project_RenameScene(p, 0, r.name).problem, r.problem) << r.what;
  }
  EXPECT_EQ(p.scenes[0].name, "Play");
  EXPECT_EQ(Project_UniqueSceneName(p, "Arena"), "Arena2");
  EXPECT_EQ(Project_UniqueSceneName(p, "Free"), "Free");
  EXPECT_EQ(Project_UniqueSceneName(p, "Enemy"), "Enemy2");
  // A save writes the scene's file under its name and makes it the
  // project's own: the scene can take that name again later.
  ASSERT_EQ(Project_RenameScene(p, 0, "Free").problem, "");
  EXPECT_EQ(Project_Save(p, SaveOptions{}), "");
  EXPECT_TRUE(std::filesystem::exists(dir.path / "scenes/Free.scene.xml"));
  EXPECT_EQ(test_support::read_file((dir.path / "scenes/Arena.scene.xml").string()), theirs);
  EXPECT_EQ(Project_RenameScene(p, 0, "Play").problem, "");
  EXPECT_EQ(Project_RenameScene(p, 0, "Free").problem, "");
}

// A scene's file is NAME.scene.xml, and a file name holds at most 255 bytes:
// a longer name can't take its file, so every save would fail. The rename
// refuses it, and names the editor makes (copies, cleaned names) are cut to
// fit, between letters.
TEST(SceneList, NamesFitInAFileName) {
  Project p = projectWith({"Level"});
  const std::string longest(kSceneNameMaxBytes, 'Q');
  const std::string tooLong = longest + "Q";
  const std::string problem = "the name is too long for a file name (at most 245 bytes)";
  EXPECT_EQ(kSceneNameMaxBytes + kSceneFileSuffix.size(), size_t{255});
  EXPECT_EQ(SceneNameProblem(p, longest, -1), "");
  EXPECT_EQ(SceneNameProblem(p, tooLong, -1), problem);
  // Letters of three bytes each: 81 fit, 82 don't.
  std::string kanji;
  for (int i = 0; i < 81; ++i) kanji += "\xE6\xBC\xA2";
  EXPECT_EQ(SceneNameProblem(p, kanji, -1), "");
  EXPECT_EQ(SceneNameProblem(p, kanji + "\xE6\xBC\xA2", -1), problem);

  EXPECT_EQ(Project_RenameScene(p, 0, tooLong).problem, problem);
  EXPECT_EQ(p.scenes[0].name, "Level");
  EXPECT_EQ(SceneRenameProblem(p, 0, tooLong), problem) << "the field shows what the rename says";
  ASSERT_EQ(Project_RenameScene(p, 0, longest).problem, "");

  // A copy of the longest name: the number replaces its last letters.
  const std::string copy = Project_UniqueSceneName(p, longest);
  EXPECT_EQ(copy, std::string(kSceneNameMaxBytes - 1, 'Q') + "2");
  EXPECT_EQ(SceneNameProblem(p, copy, -1), "");
  const int64_t at = Project_AddSceneCopy(p, p.scenes[0], -1);
  ASSERT_EQ(at, 1);
  EXPECT_EQ(p.scenes[1].name, copy);
  // A name too long from the start (a project file written by hand) is cut.
  Project empty;
  EXPECT_EQ(Project_UniqueSceneName(empty, tooLong), longest);
  // Cut between letters, never inside one; no space left at the end.
  const std::string cut = Project_UniqueSceneName(empty, kanji + "\xE6\xBC\xA2\xE6\xBC\xA2");
  EXPECT_EQ(cut, kanji);
  const std::string spaced = std::string(kSceneNameMaxBytes - 1, 'a') + " b";
  EXPECT_EQ(Project_UniqueSceneName(empty, spaced), std::string(kSceneNameMaxBytes - 1, 'a'));
  // Numbering long names that share their start still ends, each fitting.
  Project many = projectWith({});
  for (int i = 0; i < 12; ++i) {
    std::string name = Project_UniqueSceneName(many, longest);
    EXPECT_EQ(SceneNameProblem(many, name, -1), "") << name;
    SceneDef s;
    s.name = name;
    many.scenes.push_back(std::move(s));
  }
  EXPECT_EQ(many.scenes.back().name, std::string(kSceneNameMaxBytes - 2, 'Q') + "12");
}

// The longest name a rename accepts saves: its file is written.
TEST(SceneList, LongestNameSaves) {
  test_support::Temp_Dir dir("scene_list_long_name");
  std::filesystem::create_directories(dir.path / "scenes");
  Project p = projectWith({"Play"});
  p.folder = dir.str();
  const std::string longest(kSceneNameMaxBytes, 'Q');
  ASSERT_EQ(Project_RenameScene(p, 0, longest).problem, "");
  EXPECT_EQ(Project_Save(p, SaveOptions{}), "");
  EXPECT_TRUE(std::filesystem::exists(dir.path / "scenes" / (longest + ".scene.xml")));
}
