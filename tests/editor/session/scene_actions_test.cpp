// Scene actions through the update loop: new, duplicate, copy and paste,
// rename with its references, delete with its refusals and what it moves,
// and the component cases (save a branch, instances, renames, undo).
#include <algorithm>
#include <filesystem>

#include "editor/session/scene_tabs.h"
#include "editor/session/scene_actions.h"
#include "editor/project/component_edit.h"
#include "editor/project/project_save.h"
#include "editor/project/scene_writer.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

std::vector<std::string> sceneNames(const State& s) {
  std::vector<std::string> out;
  for (const SceneDef& sc : s.project.scenes) out.push_back(sc.name);
  return out;
}

bool hasLine(const State& s, LogLevel level, const std::string& text) {
  return std::any_of(s.log.begin(), s.log.end(), [&](const LogLine& l) { return l.level == level && l.text == text; });
}

MenuItemDef item(const std::string& action) {
  MenuItemDef m;
  m.action = action;
  return m;
}

}  // namespace

TEST(SceneActions, NewDuplicateCopyPaste) {
  State s = makeState(2);  // A, B
  s.project.scenes[0].name = "Scene";
  s.project.scenes[1].name = "Scene2";
  openScene(s, 1);
  send(s, Scene_Action{SceneOp::New, 0});
  EXPECT_EQ(sceneNames(s), (std::vector<std::string>{"Scene", "Scene3", "Scene2"}));
  EXPECT_EQ(s.currentScene, 1) << "the new scene is opened";
  EXPECT_TRUE(s.rename.active);
  EXPECT_EQ(s.rename.kind, RenameKind::Scene);
  EXPECT_EQ(s.rename.text, "Scene3");
  EXPECT_EQ(s.chosenItem.kind, ProjectItemKind::Scene);
  EXPECT_EQ(s.chosenItem.index, 1);
  ASSERT_EQ(s.project.scenes[1].nodes.size(), 1u);
  EXPECT_EQ(s.project.scenes[1].nodes[0].name, "World");
  EXPECT_EQ(lastLog(s), "Added scene Scene3");

  // Duplicate: right after its source, not opened; the current scene follows.
  State d = makeState(2);
  d.project.scenes[0].name = "Level1";
  openScene(d, 1);
  send(d, Scene_Action{SceneOp::Duplicate, 0});
  EXPECT_EQ(sceneNames(d), (std::vector<std::string>{"Level1", "Level2", "B"}));
  EXPECT_EQ(d.currentScene, 2);
  EXPECT_EQ(lastLog(d), "Duplicated Level1 as Level2");

  // Pasting twice gives two names; pasting after the source is gone works.
  State p = makeState(2);
  send(p, Scene_Action{SceneOp::Copy, 1});
  EXPECT_EQ(lastLog(p), "Copied scene B");
  send(p, Scene_Action{SceneOp::Paste, 1});
  send(p, Scene_Action{SceneOp::Paste, 1});
  EXPECT_EQ(sceneNames(p), (std::vector<std::string>{"A", "B", "B3", "B2"}));
  send(p, Scene_Action{SceneOp::Delete, 1});
  send(p, Scene_Action{SceneOp::Paste, -1});
  EXPECT_EQ(sceneNames(p).back(), "B");
  EXPECT_EQ(lastLog(p), "Pasted scene B");
}

TEST(SceneActions, APasteBeforeItsSourceLeavesTheSourceItsUndoSteps) {
  State s = makeState(2);
  send(s, Scene_Action{SceneOp::Copy, 1});
  send(s, Scene_Action{SceneOp::Paste, 0});  // the copy lands before B
  ASSERT_EQ(sceneNames(s), (std::vector<std::string>{"A", "B2", "B"}));
  openScene(s, 2);
  const std::string before = SceneToXML(s.project.scenes[2]);
  send(s, Node_Primary_Picked{0});
  act(s, Action::Delete_Node);
  ASSERT_NE(SceneToXML(s.project.scenes[2]), before);
  act(s, Action::Undo);
  EXPECT_EQ(SceneToXML(s.project.scenes[2]), before) << "the undo went to the copy";
  EXPECT_EQ(s.project.scenes[1].nodes.size(), 2u);
  EXPECT_NE(s.project.scenes[1].id, s.project.scenes[2].id);
}

TEST(SceneActions, RenameRewritesReferences) {
  State s = makeState(2);
  s.project.scenes[0].name = "Menu";
  s.project.startScene = "Menu";
  NodeDef& n = s.project.scenes[1].nodes[0];
  n.itemsMut() = {item("scene:Menu"), item("push:Menu"), item("scene:Menus")};
  send(s, Scene_Action{SceneOp::Rename, 0});
  send(s, Rename_Text_Changed{" Title "});
  send(s, Rename_Committed{true});
  EXPECT_EQ(s.project.scenes[0].name, "Title");
  EXPECT_EQ(s.project.startScene, "Title");
  const NodeDef& m = s.project.scenes[1].nodes[0];
  EXPECT_EQ(m.items()[0].action, "scene:Title");
  EXPECT_EQ(m.items()[1].action, "push:Title");
  EXPECT_EQ(m.items()[2].action, "scene:Menus");
  EXPECT_EQ(lastLog(s), "Renamed Menu to Title (3 references updated)");
  EXPECT_FALSE(s.rename.active);

  struct Case {
    const char* what;
    const char* text;
    const char* line;  // nullptr: nothing logged
  } cases[] = {
      {"its own name with spaces", "  Title ", nullptr},
      {"its own name with a no-break and an ideographic space", "\xC2\xA0Title\xE3\x80\x80", nullptr},
      {"a byte that is not UTF-8", "Ti\xFFtle", "Can't rename Title: the name isn't valid UTF-8 text"},
      {"another scene's name in other case", "b", "Can't rename Title: there's already a scene named B"},
      {"a slash", "a/b", "Can't rename Title: the name can't contain / \\ : * ? \" < > |"},
  };
  for (const auto& c : cases) {
    size_t lines = s.log.size();
    send(s, Scene_Action{SceneOp::Rename, 0});
    send(s, Rename_Text_Changed{c.text});
    send(s, Rename_Committed{false});
    EXPECT_EQ(s.project.scenes[0].name, "Title") << c.what;
    if (c.line)
      EXPECT_TRUE(hasLine(s, LogLevel::Error, c.line)) << c.what << ": " << lastLog(s);
    else
      EXPECT_EQ(s.log.size(), lines) << c.what;
  }
}

// A script property names a scene when the catalog shows its field as the
// scene choice (text with the scene hint); only those follow a rename, in
// the node's script, its further scripts and its node type's properties.
TEST(SceneActions, RenameRewritesScriptPropertiesOfSceneFields) {
  State s = makeState(2);
  s.project.scenes[0].name = "PlayScene";
  ScriptFieldDesc next{.name = "next", .type = ScriptFieldType::String, .hint = "scene"};
  ScriptFieldDesc label{.name = "label", .type = ScriptFieldType::String};
  s.scriptCatalog.scripts.push_back(ScriptDesc{.name = "Hero", .fields = {next, label}});
  s.scriptCatalog.nodeTypes.push_back(ScriptDesc{.name = "Portal", .fields = {next}});
  NodeDef& n = s.project.scenes[1].nodes[0];
  n.scriptMut() = "Hero";
  n.propsMut() = {{"next", "PlayScene"}, {"label", "PlayScene"}};
  n.moreScriptsMut() = {{"Hero", {{"next", "PlayScene"}}}, {"Unknown", {{"next", "PlayScene"}}}};
  n.customKindMut() = "Portal";
  n.customPropsMut() = {{"next", "PlayScene"}, {"label", "PlayScene"}};
  send(s, Scene_Action{SceneOp::Rename, 0});
  send(s, Rename_Text_Changed{"Level1"});
  send(s, Rename_Committed{true});
  const NodeDef& m = s.project.scenes[1].nodes[0];
  EXPECT_EQ(m.props()[0].value, "Level1") << "a scene field of the script";
  EXPECT_EQ(m.props()[1].value, "PlayScene") << "a text field with the same text";
  EXPECT_EQ(m.moreScripts()[0].props[0].value, "Level1") << "a further script's scene field";
  EXPECT_EQ(m.moreScripts()[1].props[0].value, "PlayScene") << "a script the catalog doesn't know";
  EXPECT_EQ(m.customProps()[0].value, "Level1") << "the node type's scene field";
  EXPECT_EQ(m.customProps()[1].value, "PlayScene") << "a field the node type doesn't have";
  EXPECT_EQ(lastLog(s), "Renamed PlayScene to Level1 (3 references updated)");
}

TEST(SceneActions, DeleteRefusesAndMovesReferences) {
  // The only ordinary scene stays, even beside a component scene.
  State one = makeState(1);
  SceneDef comp = makeScene("Enemy", {"Root"});
  comp.component = "components/Enemy.component.xml";
  one.project.scenes.push_back(comp);
  send(one, Scene_Action{SceneOp::Delete, 0});
  EXPECT_EQ(one.project.scenes.size(), 2u);
  EXPECT_TRUE(hasLine(one, LogLevel::Error, "Can't delete A: a project needs at least one scene"));
  send(one, Scene_Action{SceneOp::Delete, 1});
  EXPECT_EQ(one.project.scenes.size(), 2u);
  EXPECT_TRUE(hasLine(one, LogLevel::Error,
                      "Can't delete Enemy: that's a component: remove it in the browser's Components folder"));

  // Start and loading scenes, and the menu buttons still switching to it.
  State s = makeState(3);
  s.project.startScene = "B";
  s.project.loadingScene = "B";
  s.project.scenes[0].nodes[0].itemsMut() = {item("scene:B"), item("push:B")};
  s.project.scenes[2].nodes[1].itemsMut() = {item("scene:B")};
  send(s, Scene_Action{SceneOp::Delete, 1});
  EXPECT_EQ(sceneNames(s), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(s.project.startScene, "A");
  EXPECT_EQ(s.project.loadingScene, "");
  EXPECT_TRUE(hasLine(s, LogLevel::Warning, "Deleted scene B; 2 menu buttons still switch to it"));
  s.project.scenes[1].nodes[0].itemsMut() = {item("scene:A")};
  send(s, Scene_Action{SceneOp::Delete, 0});
  EXPECT_TRUE(hasLine(s, LogLevel::Warning, "Deleted scene A; 1 menu button still switches to it"));

  // Deleting the current scene opens the one before it (the first when it was the first).
  State c = makeState(3);
  openScene(c, 2);
  send(c, Scene_Action{SceneOp::Delete, 2});
  EXPECT_EQ(c.currentScene, 1);
  openScene(c, 0);
  send(c, Scene_Action{SceneOp::Delete, 0});
  EXPECT_EQ(c.currentScene, 0);
  EXPECT_EQ(c.project.scenes[0].name, "B");
  // A scene before the current one moves it down by one.
  State b = makeState(3);
  openScene(b, 2);
  send(b, Scene_Action{SceneOp::Delete, 0});
  EXPECT_EQ(b.currentScene, 1);
  EXPECT_EQ(b.project.scenes[1].name, "C");
}

// Moving the start scene by Cut and Paste keeps it the start scene, as long
// as the start the cut handed over has not been changed in between. Delete
// hands the start over for good.
TEST(SceneActions, CutAndPasteOfTheStartSceneKeepsItTheStart) {
  struct Case {
    const char* what;
    SceneOp first;       // Cut or Delete of A, the start scene
    bool setStartFirst;  // C made the start between the cut and the paste
    bool copyBetween;    // another scene copied between the cut and the paste
    const char* startAfterPaste;
  } cases[] = {
      {"cut then paste: A is the start again", SceneOp::Cut, false, false, "A"},
      {"the start was set after the cut: it stays", SceneOp::Cut, true, false, "C"},
      {"the clipboard holds another scene now: B stays", SceneOp::Cut, false, true, "B"},
      {"delete hands the start over for good", SceneOp::Delete, false, false, "B"},
  };
  for (const Case& c : cases) {
    State s = makeState(3);  // A, B, C
    s.project.startScene = "A";
    if (c.first == SceneOp::Delete) send(s, Scene_Action{SceneOp::Copy, 0});
    send(s, Scene_Action{c.first, 0});
    ASSERT_EQ(sceneNames(s), (std::vector<std::string>{"B", "C"})) << c.what;
    EXPECT_EQ(s.project.startScene, "B") << c.what << ": the start is handed over meanwhile";
    if (c.first == SceneOp::Cut) {
      EXPECT_TRUE(hasLine(s, LogLevel::Info, "Cut scene A")) << c.what;
      EXPECT_FALSE(hasLine(s, LogLevel::Info, "Deleted scene A")) << c.what;
      EXPECT_TRUE(hasLine(s, LogLevel::Info, "B is the start scene until A is pasted")) << c.what;
    } else {
      EXPECT_TRUE(hasLine(s, LogLevel::Info, "Deleted scene A")) << c.what;
    }
    if (c.setStartFirst) send(s, Scene_Action{SceneOp::Set_Start, 1});
    if (c.copyBetween) {
      send(s, Scene_Action{SceneOp::Copy, 0});
      send(s, Scene_Action{SceneOp::Delete, 0});  // the copied scene is B itself
      s.project.startScene = "B";
      send(s, Scene_Action{SceneOp::Paste, 0});  // B back
      EXPECT_EQ(s.project.startScene, "B") << c.what;
      continue;
    }
    send(s, Scene_Action{SceneOp::Paste, 1});
    ASSERT_EQ(sceneNames(s), (std::vector<std::string>{"B", "C", "A"})) << c.what;
    EXPECT_EQ(s.project.startScene, c.startAfterPaste) << c.what;
    // A second paste is a copy: the start stays where the first put it.
    send(s, Scene_Action{SceneOp::Paste, 2});
    EXPECT_EQ(s.project.startScene, c.startAfterPaste) << c.what << ": after a second paste";
  }
}

TEST(SceneActions, ComponentScenesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    SceneOp op;
    const char* line;
  } cases[] = {
      {"renamed as a scene", SceneOp::Rename,
       "Can't rename Enemy: that's a component: rename it in the browser's Components folder"},
      {"made the start scene", SceneOp::Set_Start,
       "Can't start with Enemy: that's a component: a game starts with a scene"},
      {"played", SceneOp::Play, "Can't play Enemy: that's a component: a game starts with a scene"},
      {"deleted from the scene list", SceneOp::Delete,
       "Can't delete Enemy: that's a component: remove it in the browser's Components folder"},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    SceneDef comp = makeScene("Enemy", {"Root"});
    comp.component = "components/Enemy.component.xml";
    s.project.scenes.push_back(comp);
    send(s, Scene_Action{c.op, 1});
    EXPECT_EQ(s.project.scenes.size(), 2u) << c.what;
    EXPECT_FALSE(s.rename.active) << c.what;
    EXPECT_EQ(s.project.startScene, "") << c.what;
    EXPECT_TRUE(hasLine(s, LogLevel::Error, c.line)) << c.what << ": " << lastLog(s);
  }
}

namespace {

// Every component path that some scene record saves to, and whether two
// records share one.
bool twoRecordsShareAFile(const State& s) {
  std::vector<std::string> paths;
  for (const SceneDef& sc : s.project.scenes)
    if (!sc.component.empty()) paths.push_back(sc.component);
  std::sort(paths.begin(), paths.end());
  return std::adjacent_find(paths.begin(), paths.end()) != paths.end();
}

}  // namespace

// A duplicate or a paste of a component scene is a new component with a path
// of its own, past every asset and every file already in the folder; a
// second record of the source's file (which the next save would write twice,
// the copy over the source) is never made.
TEST(SceneActions, ComponentCopiesGetAFileOfTheirOwn) {
  Temp_Dir dir;
  State s = makeState(1);
  s.project.folder = dir.str();
  SceneDef comp = makeScene("enemy", {"Root", "Gun"});
  comp.component = "components/enemy.component.xml";
  ASSERT_EQ(addComponent(s.project, std::move(comp)).error, "");
  const std::string sourceText = readFile(dir.path / "components/enemy.component.xml");
  // A file no asset lists: a copy must not take its path.
  writeFile(dir.path / "components/enemy_2.component.xml", "mine");

  send(s, Scene_Action{SceneOp::Duplicate, 1});
  ASSERT_EQ(s.project.scenes.size(), 3u);
  const SceneDef& dup = s.project.scenes[2];
  EXPECT_EQ(dup.component, "components/enemy_3.component.xml");
  EXPECT_EQ(dup.name, "enemy_3");
  EXPECT_EQ(dup.nodes, s.project.scenes[1].nodes) << "a copy of the whole scene";
  EXPECT_NE(dup.id, s.project.scenes[1].id);
  EXPECT_FALSE(dup.opened);
  EXPECT_EQ(lastLog(s), "Duplicated enemy as enemy_3");
  EXPECT_EQ(s.project.assets.back().path, "components/enemy_3.component.xml");
  EXPECT_EQ(s.chosenItem,
            (ProjectItem{ProjectItemKind::Asset, ProjectFolder::Components, int64_t(s.project.assets.size()) - 1}));
  EXPECT_TRUE(s.changedOutsideHistory);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "components/enemy_3.component.xml")) << "written at once";

  // Copy, then paste twice: two more components, the clipboard kept.
  send(s, Scene_Action{SceneOp::Copy, 1});
  EXPECT_EQ(lastLog(s), "Copied scene enemy");
  send(s, Scene_Action{SceneOp::Paste, 0});
  EXPECT_EQ(lastLog(s), "Pasted scene enemy_4");
  send(s, Scene_Action{SceneOp::Paste, -1});
  EXPECT_EQ(lastLog(s), "Pasted scene enemy_5");
  EXPECT_TRUE(s.sceneCopied);
  // Cut copies, then meets the refusal to delete a component.
  send(s, Scene_Action{SceneOp::Cut, 2});
  EXPECT_EQ(lastLog(s), "Can't delete enemy_3: that's a component: remove it in the browser's Components folder");
  EXPECT_EQ(s.sceneClipboard.name, "enemy_3");
  ASSERT_EQ(s.project.scenes.size(), 5u);
  EXPECT_FALSE(twoRecordsShareAFile(s));

  // Component copies, like every new component, are outside the undo
  // history: an undo takes no record away and touches no file.
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes.size(), 5u);

  // Saving writes each record to its own file; the source's file keeps its
  // text even though its copy was changed, and the stranger's file is kept.
  s.project.scenes[2].nodes[1].name = "Cannon";
  std::vector<std::string> notes;
  ASSERT_EQ(Project_Save(s.project, {.notes = &notes}), "");
  EXPECT_EQ(readFile(dir.path / "components/enemy.component.xml"), sourceText);
  EXPECT_NE(readFile(dir.path / "components/enemy_3.component.xml").find("Cannon"), std::string::npos);
  EXPECT_EQ(readFile(dir.path / "components/enemy_2.component.xml"), "mine");
  for (const char* f : {"enemy_4", "enemy_5"}) {
    const std::string text = readFile(dir.path / "components" / (std::string(f) + ".component.xml"));
    EXPECT_NE(text.find(std::string("name=\"") + f + "\""), std::string::npos) << f << ": " << text;
    EXPECT_NE(text.find("name=\"Gun\""), std::string::npos) << f << ": " << text;
  }
}

TEST(SceneActions, AComponentCopyThatCannotBeWrittenChangesNothing) {
  Temp_Dir dir;
  State s = makeState(1);
  s.project.folder = dir.str();
  SceneDef comp = makeScene("enemy", {"Root"});
  comp.component = "components/enemy.component.xml";
  ASSERT_EQ(addComponent(s.project, std::move(comp)).error, "");
  s.project.folder = (dir.path / "gone").string();
  const size_t assets = s.project.assets.size();
  send(s, Scene_Action{SceneOp::Duplicate, 1});
  EXPECT_EQ(s.project.scenes.size(), 2u);
  EXPECT_EQ(s.project.assets.size(), assets);
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  EXPECT_EQ(lastLog(s).rfind("Can't duplicate enemy: Couldn't write components/enemy_2.component.xml: ", 0), 0u)
      << lastLog(s);
  EXPECT_FALSE(s.changedOutsideHistory);
}

TEST(SceneActions, SaveBranchAsComponentThenUndo) {
  Temp_Dir dir;
  State s = makeState(1);
  s.project.folder = dir.str();
  SceneDef& a = s.project.scenes[0];
  Scene_InsertNode(a, "Gun", K::Sprite, 1);
  const std::string before = SceneToXML(a);
  send(s, Node_Primary_Picked{1});
  act(s, Action::Save_As_Component);
  EXPECT_EQ(lastLog(s), "Saved a1 as component components/a1.component.xml; it's an instance of it now");
  EXPECT_TRUE(std::filesystem::exists(dir.path / "components/a1.component.xml"));
  const SceneDef& now = s.project.scenes[0];
  ASSERT_EQ(now.nodes.size(), 2u);
  EXPECT_EQ(now.nodes[1].kind, K::Component);
  EXPECT_EQ(now.nodes[1].component(), "components/a1.component.xml");
  EXPECT_TRUE(s.changedOutsideHistory);
  EXPECT_EQ(test_support::last_undo_label(s), "Save a1 as a component");
  act(s, Action::Undo);
  EXPECT_EQ(SceneToXML(s.project.scenes[0]), before) << "undo gives back the branch byte for byte";
  act(s, Action::Redo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].kind, K::Component);
  // An instance is not saved again.
  send(s, Node_Primary_Picked{1});
  act(s, Action::Save_As_Component);
  EXPECT_EQ(lastLog(s), "Can't save as a component: a1 is a component instance already");
}

// A rename reaches the instances the history and the clipboard keep:
// undo, redo and paste never bring back the old path, which no component
// of the project has any more.
TEST(SceneActions, AComponentRenameReachesUndoStepsAndTheClipboard) {
  Temp_Dir dir;
  State s = makeState(1);
  s.project.folder = dir.str();
  send(s, Node_Primary_Picked{1});
  act(s, Action::Save_As_Component);  // a scene step: the branch becomes an instance
  const std::string oldPath = "components/a1.component.xml", newPath = "components/Hero.component.xml";
  send(s, Node_Primary_Picked{1});
  act(s, Action::Copy_Node);
  act(s, Action::Duplicate_Node);                         // another scene step, with two instances after it
  send(s, Node_Field_Changed{NodeField::Position_X, 5});  // a node step keeping the instance before it
  send(s, Scene_Action{SceneOp::Duplicate, 0});           // a project step, whose scenes hold them
  const size_t steps = s.undoStack.size();
  ASSERT_GE(steps, 4u);
  ASSERT_EQ(s.project.assets.size(), 1u);

  send(s, Component_Rename_Started{0});
  send(s, Rename_Text_Changed{"Hero"});
  send(s, Rename_Committed{false});
  ASSERT_EQ(lastLog(s).rfind("Renamed component a1 to Hero", 0), 0u) << lastLog(s);
  EXPECT_EQ(s.undoStack.size(), steps) << "the rename is no step of its own";

  auto instancePaths = [&] {
    std::vector<std::string> out;
    for (const SceneDef& sc : s.project.scenes)
      for (const NodeDef& n : sc.nodes)
        if (n.kind == K::Component) out.push_back(sc.name + ":" + n.component());
    return out;
  };
  auto noOldPath = [&](const char* when) {
    for (const std::string& p : instancePaths()) EXPECT_EQ(p.find(oldPath), std::string::npos) << when << ": " << p;
  };
  noOldPath("after the rename");
  const std::vector<std::string> renamed = instancePaths();
  for (size_t i = 0; i < steps; ++i) {
    act(s, Action::Undo);
    noOldPath("undo");
  }
  for (size_t i = 0; i < steps; ++i) {
    act(s, Action::Redo);
    noOldPath("redo");
  }
  EXPECT_EQ(instancePaths(), renamed) << "redo gives back the renamed project";
  openScene(s, 0);
  act(s, Action::Paste_Node);
  noOldPath("paste");
  EXPECT_NE(std::find(instancePaths().begin(), instancePaths().end(), "a:" + newPath), instancePaths().end());
}

// Scenes A (current) and B in `dir`, A's node a1 saved as a component.
State withSavedComponent(const Temp_Dir& dir) {
  State s = makeState(2);
  s.project.folder = dir.str();
  s.project.startScene = "A";
  send(s, Node_Primary_Picked{1});
  act(s, Action::Save_As_Component);
  return s;
}

// A rename right after a save rewrites instances in scenes with no other
// unsaved edit: the Save writes them (before, their cached "unmodified"
// answer kept them from it and they named a file the save deleted).
TEST(SceneActions, TheSaveAfterAComponentRenameWritesTheScenesItRewrote) {
  Temp_Dir dir;
  State s = withSavedComponent(dir);
  const std::string oldPath = "components/a1.component.xml", newPath = "components/Hero.component.xml";
  // An instance in the other scene too.
  openScene(s, 1);
  send(s, Component_Instance_Added{0});
  openScene(s, 0);
  act(s, Action::Save_Project);
  ASSERT_EQ(lastLog(s), "Saved to " + dir.str());
  ASSERT_FALSE(State_Modified(s));
  const auto sceneFile = [&](const char* name) { return readFile(dir.path / "scenes" / name); };
  ASSERT_NE(sceneFile("B.scene.xml").find(oldPath), std::string::npos);

  send(s, Component_Rename_Started{0});
  send(s, Rename_Text_Changed{"Hero"});
  send(s, Rename_Committed{false});
  ASSERT_EQ(lastLog(s), "Renamed component a1 to Hero (2 instances updated)");
  EXPECT_TRUE(State_Modified(s));
  act(s, Action::Save_Project);
  ASSERT_EQ(lastLog(s), "Saved to " + dir.str());
  for (const char* name : {"A.scene.xml", "B.scene.xml"}) {
    EXPECT_NE(sceneFile(name).find("component=\"" + newPath + "\""), std::string::npos) << name;
    EXPECT_EQ(sceneFile(name).find(oldPath), std::string::npos) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path / oldPath)) << "the old file goes with the last scene naming it";
  EXPECT_FALSE(State_Modified(s));
}

// The fault this guards: the rename rewrote Component nodes only, so an
// LDtk level whose entity "Becomes" the component kept the old path, and
// once the save deleted the old file the level lost those entities (after a
// reopen, in Play and in the export). The rule follows the rename in a scene
// that isn't the current one, the log counts it, undo and redo never bring
// the old path back, and the save writes the scene.
TEST(SceneActions, AComponentRenameReachesLDtkEntityRules) {
  Temp_Dir dir;
  State s = withSavedComponent(dir);
  const std::string oldPath = "components/a1.component.xml", newPath = "components/Hero.component.xml";
  openScene(s, 1);
  const int64_t level = Scene_InsertNode(s.project.scenes[1], "Level", K::LDtkLevel, -1);
  send(s, Node_Primary_Picked{level});
  send(s, LDtk_Setting_Changed{LDtkSettingField::Entity_Make, oldPath, false, "Coin"});
  auto rule = [&]() -> std::string {
    const auto& rules = s.project.scenes[1].nodes[size_t(level)].ldtk().entityComponents;
    return rules.empty() ? std::string("(no rule)") : rules[0].component;
  };
  ASSERT_EQ(rule(), oldPath);
  openScene(s, 0);
  act(s, Action::Save_Project);
  ASSERT_EQ(lastLog(s), "Saved to " + dir.str());
  const auto sceneB = [&] { return readFile(dir.path / "scenes" / "B.scene.xml"); };
  ASSERT_NE(sceneB().find(oldPath), std::string::npos);

  send(s, Component_Rename_Started{0});
  send(s, Rename_Text_Changed{"Hero"});
  send(s, Rename_Committed{false});
  EXPECT_EQ(lastLog(s), "Renamed component a1 to Hero (1 instance and 1 LDtk entity rule updated)");
  EXPECT_EQ(rule(), newPath);
  act(s, Action::Save_Project);
  ASSERT_EQ(lastLog(s), "Saved to " + dir.str());
  EXPECT_NE(sceneB().find("component=\"" + newPath + "\""), std::string::npos) << sceneB();
  EXPECT_EQ(sceneB().find(oldPath), std::string::npos) << sceneB();
  EXPECT_FALSE(std::filesystem::exists(dir.path / oldPath));

  // The step that chose the component: undo takes the rule away, redo gives
  // back the renamed one.
  act(s, Action::Undo);
  EXPECT_EQ(rule(), "(no rule)");
  act(s, Action::Redo);
  EXPECT_EQ(rule(), newPath);
}

TEST(SceneActions, ComponentMessages) {
  Temp_Dir dir;
  State s = makeState(1);
  s.project.folder = dir.str();
  send(s, Component_New{});
  EXPECT_TRUE(s.addNode.open);
  EXPECT_TRUE(s.addNode.newComponent);
  send(s, Add_Node_Kind_Chosen{K::Sprite});
  EXPECT_FALSE(s.addNode.open);
  ASSERT_EQ(s.project.scenes.size(), 2u);
  EXPECT_EQ(s.project.scenes[1].component, "components/sprite.component.xml");
  EXPECT_EQ(s.currentScene, 1);
  EXPECT_EQ(s.primaryNode, 0);
  EXPECT_EQ(lastLog(s), "Made component sprite (components/sprite.component.xml)");
  send(s, Component_New{});
  send(s, Add_Node_Kind_Chosen{K::Node2D});
  ASSERT_EQ(s.project.scenes.size(), 3u);  // asset 1: node2d
  // node2d holds an instance of sprite.
  openScene(s, 2);
  send(s, Component_Instance_Added{0});
  EXPECT_EQ(lastLog(s), "Added sprite");
  EXPECT_EQ(s.project.scenes[2].nodes[1].component(), "components/sprite.component.xml");
  EXPECT_EQ(s.project.scenes[2].nodes[1].parent, 0) << "under the component's root";
  // sprite may not take an instance of node2d: node2d holds sprite.
  openScene(s, 1);
  send(s, Component_Instance_Added{1});
  EXPECT_EQ(lastLog(s), "Can't add it here: node2d holds sprite: it can't go inside it");
  EXPECT_EQ(s.project.scenes[1].nodes.size(), 1u);

  // Rename through the browser's rename field.
  send(s, Component_Rename_Started{0});
  EXPECT_TRUE(s.rename.active);
  EXPECT_EQ(s.rename.kind, RenameKind::Component);
  EXPECT_EQ(s.rename.text, "sprite");
  send(s, Rename_Text_Changed{"Hero"});
  send(s, Rename_Committed{false});
  EXPECT_EQ(lastLog(s), "Renamed component sprite to Hero (1 instance updated)");
  EXPECT_EQ(s.project.scenes[2].nodes[1].component(), "components/Hero.component.xml");
  send(s, Component_Rename_Started{0});
  send(s, Rename_Text_Changed{"no good"});
  send(s, Rename_Committed{false});
  EXPECT_TRUE(hasLine(s, LogLevel::Error, "Can't rename Hero: Letters, digits and _ only"));

  // Make the instance in node2d unique.
  openScene(s, 2);
  send(s, Node_Primary_Picked{1});
  send(s, Component_Made_Unique{});
  EXPECT_EQ(lastLog(s), "This instance has its own copy of Hero now: components/hero_2.component.xml");
  EXPECT_EQ(s.project.scenes[2].nodes[1].component(), "components/hero_2.component.xml");
}

// A component whose file didn't load holds nothing of it: it is not opened
// for editing (edits would have no file to go to), and the console says why.
TEST(SceneActions, AComponentThatDidNotLoadIsNotEdited) {
  State s = makeState(1);
  SceneDef broken;
  broken.name = "broken";
  broken.component = "components/broken.component.xml";
  broken.notSaved = "it isn't a component (Invalid_XML)";
  broken.unread = true;
  s.project.scenes.push_back(std::move(broken));
  send(s, Component_Opened{1});
  EXPECT_EQ(s.currentScene, 0);
  EXPECT_FALSE(s.project.scenes[1].opened);
  EXPECT_TRUE(
      hasLine(s, LogLevel::Warning, "Can't edit components/broken.component.xml: it isn't a component (Invalid_XML)"));
  // One outside the folder was read: it opens (it is only never saved).
  s.project.scenes[1].unread = false;
  s.project.scenes[1].notSaved = "it is outside the project folder";
  send(s, Component_Opened{1});
  EXPECT_EQ(s.currentScene, 1);
}
