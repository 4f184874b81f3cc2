// Components: names from paths, free paths for new components, the name
// check, saving a branch as a component, unique copies of an instance and
// renames, with the faults a rename must not have (replacing a file, a
// failed write reported as done, references left pointing at no file).
#include "editor/project/component_edit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/project/asset_usage.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_load.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_save.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/scene_reader.h"
#include "project_files.h"

using namespace ambervane_editor;
using namespace project_files;
using K = ambervane::SceneNodeKind;

namespace {

struct Fixture {
  test_support::Temp_Dir dir{"ambervane_components"};
  Project p;
  Fixture() {
    p.folder = dir.path.string();
    SceneDef main;
    main.name = "Main";
    int64_t ship = Scene_InsertNode(main, "Player Ship", K::Sprite, -1);
    NodeDef& s = main.nodes[size_t(ship)];
    s.position = {10, 20};
    s.rotation = 30;
    s.scale = {2, 2};
    s.layer = 3;
    s.visible = false;
    Scene_InsertNode(main, "Gun", K::Sprite, ship);
    Scene_InsertNode(main, "Barrel", K::Node2D, 1);
    Scene_InsertNode(main, "After", K::Node2D, -1);
    p.scenes.push_back(std::move(main));
  }
  SceneDef& main() { return p.scenes[0]; }
  std::string file(std::string_view rel) const { return (dir.path / std::string(rel)).string(); }
};

std::string shape(const SceneDef& s) {
  std::string out;
  for (const NodeDef& n : s.nodes) out += (out.empty() ? "" : " ") + n.name + ":" + std::to_string(n.parent);
  return out;
}

}  // namespace

TEST(Components, NamesFromPaths) {
  struct Case {
    const char* what;
    const char* path;
    const char* name;
  } cases[] = {
      {"usual path", "components/Enemy.component.xml", "Enemy"},
      {"other extension", "components/Enemy.xml", "Enemy"},
      {"no extension", "Enemy", "Enemy"},
      {"only the suffix", "components/.component.xml", ""},
      {"suffix in other case is an extension", "components/Enemy.Component.xml", "Enemy.Component"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ComponentName(c.path), c.name) << c.what;
}

TEST(Components, PathsForNewComponents) {
  Fixture f;
  f.p.assets.push_back({"components/player_ship.component.xml", AssetKind::Component});
  writeAll(f.file("components/enemy.component.xml"), "<component/>");  // a leftover no asset lists
  struct Case {
    const char* what;
    const char* wanted;
    const char* path;
  } cases[] = {
      {"spaces and case", "Boss Ship", "components/boss_ship.component.xml"},
      {"taken by an asset (ignoring case)", "Player Ship", "components/player_ship_2.component.xml"},
      {"taken by a file on disk", "Enemy", "components/enemy_2.component.xml"},
      {"empty", "", "components/component.component.xml"},
      {"only spaces", "   ", "components/component.component.xml"},
      {"a non-ASCII letter is one _", "Caf\xc3\xa9", "components/caf_.component.xml"},
      {"path characters", "../x/y", "components/___x_y.component.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComponentPathFor(f.p, c.wanted), c.path) << c.what;
}

TEST(Components, NameCheck) {
  Project p;
  p.assets = {{"components/Enemy.component.xml", AssetKind::Component},
              {"components/Boss.component.xml", AssetKind::Component}};
  struct Case {
    const char* what;
    int64_t own;
    const char* name;
    const char* problem;
  } cases[] = {
      {"empty", -1, "  ", "Give it a name"},
      {"space inside", -1, "Big Boss", "Letters, digits and _ only"},
      {"hyphen", -1, "big-boss", "Letters, digits and _ only"},
      {"accented letter", -1, "Caf\xc3\xa9", "Letters, digits and _ only"},
      {"quote (would reach code)", -1, "a\"b", "Letters, digits and _ only"},
      {"another's name in other case", 0, "boss", "There's already a component with that name"},
      {"its own name in other case", 0, "ENEMY", ""},
      {"trimmed", -1, " Hero_2 ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ComponentNameProblem(p, c.own, c.name), c.problem) << c.what;
}

TEST(Components, SaveBranchAsComponent) {
  Fixture f;
  const std::string before = SceneToXML(f.main());
  ComponentResult r = Scene_SaveBranchAsComponent(f.p, 0, 0);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.path, "components/player_ship.component.xml");
  ASSERT_EQ(r.index, 1);
  const SceneDef& comp = f.p.scenes[1];
  EXPECT_EQ(comp.name, "player_ship");
  EXPECT_EQ(comp.component, r.path);
  EXPECT_EQ(shape(comp), "Player Ship:-1 Gun:0 Barrel:1");
  EXPECT_EQ(comp.nodes[0].position.x, 0);
  EXPECT_EQ(comp.nodes[0].rotation, 0);
  EXPECT_EQ(comp.nodes[0].scale.x, 1);
  EXPECT_EQ(comp.nodes[0].layer, 3) << "every other setting of the root is kept";
  ASSERT_EQ(f.p.assets.size(), 1u);
  EXPECT_EQ(f.p.assets[0].path, r.path);
  EXPECT_EQ(f.p.assets[0].kind, AssetKind::Component);
  EXPECT_EQ(readAll(f.file(r.path)), SceneToXML(comp)) << "the file is written at once";
  // The scene keeps the node's place, name and transform as an instance.
  const SceneDef& m = f.main();
  EXPECT_EQ(shape(m), "Player Ship:-1 After:-1");
  const NodeDef& inst = m.nodes[0];
  EXPECT_EQ(inst.kind, K::Component);
  EXPECT_EQ(inst.component(), r.path);
  EXPECT_EQ(inst.position.x, 10);
  EXPECT_EQ(inst.rotation, 30);
  EXPECT_EQ(inst.scale.y, 2);
  EXPECT_EQ(inst.layer, 3);
  EXPECT_FALSE(inst.visible);
  EXPECT_NE(SceneToXML(m), before);
  // A component loaded back from its file is the same scene.
  SceneDef loaded;
  EXPECT_EQ(Project_LoadComponent(f.p.folder, r.path, loaded), "");
  EXPECT_EQ(SceneToXML(loaded), SceneToXML(comp));

  // Refusals change nothing.
  struct Case {
    const char* what;
    int64_t scene, node;
    const char* error;
  } refusals[] = {
      {"no scene", 5, 0, "no such scene"},
      {"no node", 0, 7, "select a node first"},
      {"an instance", 0, 0, "Player Ship is a component instance already"},
  };
  for (const auto& c : refusals) {
    ComponentResult x = Scene_SaveBranchAsComponent(f.p, c.scene, c.node);
    EXPECT_EQ(x.error, c.error) << c.what;
    EXPECT_EQ(f.p.scenes.size(), 2u) << c.what;
  }
}

TEST(Components, AFailedWriteChangesNothing) {
  Fixture f;
  writeAll(f.file("components"), "not a folder");  // the folder cannot be made
  const std::string before = SceneToXML(f.main());
  ComponentResult r = Scene_SaveBranchAsComponent(f.p, 0, 0);
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.index, -1);
  EXPECT_EQ(f.p.scenes.size(), 1u);
  EXPECT_TRUE(f.p.assets.empty());
  EXPECT_EQ(SceneToXML(f.main()), before);
}

// A component file nested deeper than a scene file holds would be written
// and then refused by every reader, and keep the project's saves from going
// through: each way of adding or writing a component refuses it, writing
// nothing. A chain exactly as deep as the bound is written.
TEST(Components, NodesNestedDeeperThanASceneFileHoldsAreNotWritten) {
  struct Case {
    const char* what;
    int64_t levels;
    std::string error;  // empty: written
  } cases[] = {
      {"as deep as a scene file holds", ambervane::kSceneMaxNodeDepth, ""},
      {"one level more", ambervane::kSceneMaxNodeDepth + 1,
       "Couldn't write components/deep.component.xml: it holds nodes nested 4097 deep, more than the 4096 a scene file "
       "holds"},
  };
  for (const Case& c : cases) {
    Fixture f;
    SceneDef deep;
    deep.name = "deep";
    deep.component = "components/deep.component.xml";
    for (int64_t level = 1; level <= c.levels; ++level)
      Scene_InsertNode(deep, "D" + std::to_string(level), K::Node2D, level - 2);
    ASSERT_EQ(Scene_DeepestLevel(deep), c.levels) << c.what;
    EXPECT_EQ(Component_WriteProblem(deep), c.error) << c.what;
    SceneDef written = SceneDef_Clone(deep);
    EXPECT_EQ(Project_WriteComponent(f.p, written), c.error) << c.what;
    EXPECT_EQ(std::filesystem::exists(f.file(deep.component)), c.error.empty()) << c.what;
    std::filesystem::remove(f.file(deep.component));
    ComponentResult added = addComponent(f.p, SceneDef_Clone(deep));
    EXPECT_EQ(added.error, c.error) << c.what;
    EXPECT_EQ(f.p.scenes.size(), c.error.empty() ? 2u : 1u) << c.what << ": the scene is added only when written";
    EXPECT_EQ(f.p.assets.size(), c.error.empty() ? 1u : 0u) << c.what;
    if (!c.error.empty()) {
      f.p.scenes.push_back(SceneDef_Clone(deep));
      EXPECT_NE(Project_CopyComponent(f.p, f.p.scenes.back()).error.find("it holds nodes nested 4097 deep"),
                std::string::npos)
          << c.what << ": a copy of it is refused too";
      EXPECT_FALSE(std::filesystem::exists(f.file("components/deep_2.component.xml"))) << c.what;
    }
  }
}

// A group of `children` sprites (node 0) and one node after it, built
// straight into the list: inserting one by one would look for the group's
// end each time.
static SceneDef bigGroup(int64_t children) {
  SceneDef s;
  s.name = "Crowd";
  std::vector<NodeDef> nodes;
  nodes.reserve(size_t(children) + 2);
  nodes.push_back(NodeDef_Make("Forest", K::Node2D, -1));
  for (int64_t i = 0; i < children; ++i) nodes.push_back(NodeDef_Make("Tree" + std::to_string(i), K::Sprite, 0));
  nodes.push_back(NodeDef_Make("After", K::Node2D, -1));
  s.nodes = std::move(nodes);
  return s;
}

// A branch whose file the component reader would refuse is not saved as a
// component: no file, no asset, the scene as it was; the message names the
// node and the bound. One node fewer goes through.
TEST(Components, ABranchOverTheReadersBoundsIsNotSaved) {
  struct Case {
    const char* what;
    int64_t children;
    const char* error;
  } cases[] = {
      {"as many nodes as a file holds", int64_t(ambervane::kMaxSceneNodes) - 1, ""},
      {"one node more", int64_t(ambervane::kMaxSceneNodes),
       "Forest holds 100001 nodes, more than the 100000 a scene file holds"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.p.scenes[0] = bigGroup(c.children);
    const std::string before = SceneToXML(f.main());
    ComponentResult r = Scene_SaveBranchAsComponent(f.p, 0, 0);
    EXPECT_EQ(r.error, c.error) << c.what;
    if (*c.error) {
      EXPECT_EQ(f.p.scenes.size(), 1u) << c.what;
      EXPECT_TRUE(f.p.assets.empty()) << c.what;
      EXPECT_FALSE(std::filesystem::exists(f.file("components/forest.component.xml"))) << c.what;
      EXPECT_EQ(SceneToXML(f.main()), before) << c.what;
      continue;
    }
    ASSERT_EQ(f.p.scenes.size(), 2u) << c.what;
    EXPECT_EQ(f.main().nodes.size(), 2u) << c.what << ": the group became one instance";
    SceneDef loaded;
    EXPECT_EQ(Project_LoadComponent(f.p.folder, r.path, loaded), "") << c.what << ": the file opens again";
    EXPECT_EQ(loaded.nodes.size(), size_t(c.children) + 1) << c.what;
  }
}

// The branch leaves the scene in one step (a group of 60,000 took seconds
// when its children went one at a time; bench_editor_project times it),
// leaving the nodes after it in place under their parents.
TEST(Components, ALargeBranchLeavesItsSceneWhole) {
  Fixture f;
  f.p.scenes[0] = bigGroup(60000);
  ComponentResult r = Scene_SaveBranchAsComponent(f.p, 0, 0);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(shape(f.main()), "Forest:-1 After:-1");
  EXPECT_EQ(f.p.scenes[1].nodes.size(), 60001u);
}

TEST(Components, MakeInstanceUnique) {
  Fixture f;
  ASSERT_EQ(Scene_SaveBranchAsComponent(f.p, 0, 0).error, "");
  // A second instance of the same component.
  int64_t second = Scene_InsertNode(f.main(), "Wingman", K::Component, -1);
  f.main().nodes[size_t(second)].componentMut() = "components/player_ship.component.xml";
  SceneDef_AssignIds(f.p.scenes);
  ComponentResult r = Scene_MakeInstanceUnique(f.p, 0, second);
  ASSERT_EQ(r.error, "");
  SceneDef_AssignIds(f.p.scenes);
  EXPECT_EQ(r.path, "components/player_ship_2.component.xml");
  EXPECT_EQ(f.main().nodes[size_t(second)].component(), r.path);
  EXPECT_EQ(f.main().nodes[0].component(), "components/player_ship.component.xml") << "the other keeps the old one";
  const SceneDef& copy = f.p.scenes[size_t(r.index)];
  EXPECT_EQ(copy.name, "player_ship_2");
  EXPECT_NE(copy.id, f.p.scenes[1].id);
  EXPECT_TRUE(copy.nodes == f.p.scenes[1].nodes) << "an exact copy";
  EXPECT_TRUE(std::filesystem::exists(f.file(r.path)));
  EXPECT_EQ(Scene_MakeInstanceUnique(f.p, 0, 1).error, "select a component instance");
  f.main().nodes[size_t(second)].componentMut() = "components/gone.component.xml";
  EXPECT_EQ(Scene_MakeInstanceUnique(f.p, 0, second).error, "components/gone.component.xml isn't in the project");
}

TEST(Components, Rename) {
  Fixture f;
  ASSERT_EQ(Scene_SaveBranchAsComponent(f.p, 0, 0).error, "");  // asset 0, scene 1
  SceneDef other;
  other.name = "Holder";
  other.component = "components/holder.component.xml";
  Scene_InsertNode(other, "Root", K::Node2D, -1);
  int64_t in = Scene_InsertNode(other, "Inner", K::Component, 0);
  other.nodes[size_t(in)].componentMut() = "components/player_ship.component.xml";
  ASSERT_EQ(addComponent(f.p, std::move(other)).error, "");  // asset 1
  const std::string oldFile = f.file("components/player_ship.component.xml");
  const std::string oldBytes = readAll(oldFile);

  struct Refusal {
    const char* what;
    int64_t asset;
    const char* name;
    const char* error;
  } refusals[] = {
      {"not a component asset", 9, "X", "no such component"},
      {"a space", 0, "Big Ship", "Letters, digits and _ only"},
      {"another component's name in other case", 0, "HOLDER", "There's already a component with that name"},
  };
  for (const auto& c : refusals) {
    ComponentRename r = Project_RenameComponent(f.p, c.asset, c.name);
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(f.p.assets[0].path, "components/player_ship.component.xml") << c.what;
  }
  // A file that no asset lists is never replaced.
  writeAll(f.file("components/Ship.component.xml"), "keep me");
  EXPECT_EQ(Project_RenameComponent(f.p, 0, "Ship").error, "there's already a file components/Ship.component.xml");
  EXPECT_EQ(readAll(f.file("components/Ship.component.xml")), "keep me");
  EXPECT_EQ(f.p.assets[0].path, "components/player_ship.component.xml");

  // The rename: new file first, then the asset, the scene and every instance.
  ComponentRename r = Project_RenameComponent(f.p, 0, " Hero ");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, 2) << "the instance in Main and the one inside Holder";
  EXPECT_EQ(f.p.assets[0].path, "components/Hero.component.xml");
  EXPECT_EQ(f.p.scenes[1].component, "components/Hero.component.xml");
  EXPECT_EQ(f.p.scenes[1].name, "Hero");
  EXPECT_EQ(f.main().nodes[0].component(), "components/Hero.component.xml");
  EXPECT_EQ(f.p.scenes[2].nodes[1].component(), "components/Hero.component.xml");
  EXPECT_EQ(readAll(f.file("components/Hero.component.xml")), oldBytes);
  // Saved scenes (and undo) may still name the old path: its file stays.
  EXPECT_EQ(readAll(oldFile), oldBytes);
  // Its own name in other case is accepted; the same name changes nothing.
  EXPECT_EQ(Project_RenameComponent(f.p, 0, "hero").error, "");
  EXPECT_EQ(f.p.assets[0].path, "components/hero.component.xml");
  ComponentRename same = Project_RenameComponent(f.p, 0, "hero");
  EXPECT_EQ(same.error, "");
  EXPECT_EQ(same.count, 0);
}

// Every use the Remove dialog counts follows the rename: LDtk entity rules
// in scenes and inside other components (a rule left on the old path makes
// its entities vanish once that file goes), and a script property naming
// the file. A rule naming another component stays.
TEST(Components, RenameRewritesEntityRulesAndOtherUses) {
  Fixture f;
  ASSERT_EQ(Scene_SaveBranchAsComponent(f.p, 0, 0).error, "");  // asset 0, scene 1
  const std::string oldPath = "components/player_ship.component.xml", newPath = "components/Hero.component.xml";
  auto rule = [](const char* entity, const std::string& component) {
    ambervane::LDtkEntityComponent e;
    e.entity = entity;
    e.component = component;
    e.make = ambervane::LDtkEntityMake::Component;
    return e;
  };
  int64_t level = Scene_InsertNode(f.main(), "Level", K::LDtkLevel, -1);
  f.main().nodes[size_t(level)].ldtkMut().entityComponents = {rule("Enemy", oldPath), rule("Coin", oldPath),
                                                              rule("Spike", "components/spike.component.xml")};
  int64_t spawner = Scene_InsertNode(f.main(), "Spawner", K::Node2D, -1);
  f.main().nodes[size_t(spawner)].propsMut().push_back({"spawns", oldPath});
  SceneDef holder;
  holder.name = "holder";
  holder.component = "components/holder.component.xml";
  Scene_InsertNode(holder, "Root", K::Node2D, -1);
  int64_t inner = Scene_InsertNode(holder, "Inner", K::LDtkLevel, 0);
  holder.nodes[size_t(inner)].ldtkMut().entityComponents = {rule("Enemy", oldPath)};
  ASSERT_EQ(addComponent(f.p, std::move(holder)).error, "");
  ASSERT_EQ(AssetUsage(f.p, oldPath), 4) << "the instance, the two levels and the spawner";

  ComponentRename r = Project_RenameComponent(f.p, 0, "Hero");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.entityRules, 3);
  EXPECT_EQ(r.others, 1);
  EXPECT_EQ(AssetUsage(f.p, oldPath), 0);
  EXPECT_EQ(AssetUsage(f.p, newPath), 4);
  const auto& rules = f.main().nodes[size_t(level)].ldtk().entityComponents;
  EXPECT_EQ(rules[0].component, newPath);
  EXPECT_EQ(rules[1].component, newPath);
  EXPECT_EQ(rules[2].component, "components/spike.component.xml") << "another component's rule";
  EXPECT_EQ(f.p.scenes[2].nodes[size_t(inner)].ldtk().entityComponents[0].component, newPath);
  EXPECT_EQ(f.main().nodes[size_t(spawner)].props()[0].value, newPath);
}

TEST(Components, RenameWithoutItsFileWritesTheScene) {
  Fixture f;
  ASSERT_EQ(Scene_SaveBranchAsComponent(f.p, 0, 0).error, "");
  std::filesystem::remove(f.file("components/player_ship.component.xml"));
  ComponentRename r = Project_RenameComponent(f.p, 0, "Hero");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(readAll(f.file("components/Hero.component.xml")), SceneToXML(f.p.scenes[1]));
  // A write that fails is reported and leaves every record as it was.
  std::filesystem::remove(f.file("components/Hero.component.xml"));
  std::filesystem::remove_all(f.file("components"));
  writeAll(f.file("components"), "not a folder");
  ComponentRename bad = Project_RenameComponent(f.p, 0, "Villain");
  EXPECT_NE(bad.error, "");
  EXPECT_EQ(f.p.assets[0].path, "components/Hero.component.xml");
  EXPECT_EQ(f.p.scenes[1].component, "components/Hero.component.xml");
  EXPECT_EQ(f.main().nodes[0].component(), "components/Hero.component.xml");
}

// The file a rename moves away from stays while saved scenes may name it,
// and the next save that writes every scene deletes it; until then the
// name may be taken back.
TEST(Components, RenameLeavesTheOldFileUntilEveryScenesSaved) {
  Fixture f;
  ASSERT_EQ(Scene_SaveBranchAsComponent(f.p, 0, 0).error, "");
  const std::string oldFile = f.file("components/player_ship.component.xml");
  ASSERT_EQ(Project_RenameComponent(f.p, 0, "Hero").error, "");
  EXPECT_TRUE(std::filesystem::exists(oldFile));
  // Back to the name it left: its file is the component's own again.
  ASSERT_EQ(Project_RenameComponent(f.p, 0, "player_ship").error, "");
  EXPECT_EQ(f.main().nodes[0].component(), "components/player_ship.component.xml");
  ASSERT_EQ(Project_RenameComponent(f.p, 0, "Hero").error, "");

  // A scene that can't be saved may still name the old file on disk.
  f.main().notSaved = "it didn't load";
  ASSERT_EQ(Project_Save(f.p, {}), "");
  EXPECT_TRUE(std::filesystem::exists(oldFile));
  f.main().notSaved.clear();
  ASSERT_EQ(Project_Save(f.p, {}), "");
  EXPECT_FALSE(std::filesystem::exists(oldFile));
  EXPECT_TRUE(std::filesystem::exists(f.file("components/Hero.component.xml")));
  EXPECT_TRUE(f.p.componentFilesLeft.empty());

  // Only a file the rename left: one put there later under that name by
  // another component, or a left path outside the folder, is never touched.
  ASSERT_EQ(Project_RenameComponent(f.p, 0, "Villain").error, "");
  SceneDef other;
  other.name = "Hero";
  other.component = "components/Hero.component.xml";
  Scene_InsertNode(other, "Root", K::Node2D, -1);
  f.p.scenes.push_back(std::move(other));
  f.p.componentFilesLeft.push_back("components/../project.xml");
  ASSERT_EQ(Project_Save(f.p, {}), "");
  EXPECT_TRUE(std::filesystem::exists(f.file("components/Hero.component.xml")));
  EXPECT_TRUE(std::filesystem::exists(f.file("components/Villain.component.xml")));
  EXPECT_TRUE(std::filesystem::exists(f.file("project.xml")));
}

// A component's file is NAME.component.xml, and a file name holds at most 255
// bytes. A name the editor makes (from a node's name, numbered past a taken
// one) is cut to fit, the number taking the last letters; a rename to a name
// too long is refused before anything is written.
TEST(Components, NamesFitInAFileName) {
  Fixture f;
  const size_t max = kFileNameMaxBytes - kComponentSuffix.size();
  const std::string longest(max, 'q');
  const std::string tooLong(300, 'q');
  EXPECT_EQ(ComponentPathFor(f.p, tooLong), "components/" + longest + ".component.xml") << "cut to fit";
  EXPECT_EQ(ComponentPathFor(f.p, longest), "components/" + longest + ".component.xml") << "fits as it is";
  f.p.assets.push_back({"components/" + longest + ".component.xml", AssetKind::Component});
  EXPECT_EQ(ComponentPathFor(f.p, tooLong), "components/" + std::string(max - 2, 'q') + "_2.component.xml")
      << "the number replaces the last letters";

  // Save as Component of a node with a 300-letter name: written, named to fit.
  Fixture g;
  g.main().nodes[0].name = tooLong;
  ComponentResult r = Scene_SaveBranchAsComponent(g.p, 0, 0);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.path, "components/" + longest + ".component.xml");
  EXPECT_TRUE(std::filesystem::exists(g.file(r.path)));
  EXPECT_EQ(g.main().nodes[0].name, tooLong) << "the node keeps its name";

  // A rename: the longest name that fits is taken, one more letter is refused.
  const std::string problem = "the name is too long for a file name (at most 241 bytes)";
  EXPECT_EQ(ComponentNameProblem(g.p, -1, std::string(max + 1, 'W')), problem);
  EXPECT_EQ(ComponentNameProblem(g.p, -1, std::string(max, 'W')), "");
  const int64_t asset = int64_t(g.p.assets.size()) - 1;
  ComponentRename refused = Project_RenameComponent(g.p, asset, tooLong + "x");
  EXPECT_EQ(refused.error, problem);
  EXPECT_EQ(g.p.assets[size_t(asset)].path, r.path) << "nothing changed";
  ComponentRename taken = Project_RenameComponent(g.p, asset, std::string(max, 'Z'));
  EXPECT_EQ(taken.error, "");
  EXPECT_TRUE(std::filesystem::exists(g.file("components/" + std::string(max, 'Z') + ".component.xml")));
}

// project.xml names a component's file: one that is a scene's file or a
// script is never written, by the component's own write or by the save
// (which refuses a scene's file whole, and leaves a script alone with a
// note); its own file is.
TEST(Components, AComponentFileThatIsAnotherProjectFileIsNotWritten) {
  const struct {
    const char* what;
    std::string path;
    std::string error;      // empty: written
    std::string saveError;  // the save's
  } cases[] = {
      {"a scene's file", "scenes/Main.scene.xml",
       "The Component file, scenes/Main.scene.xml, is the scene Main's file, which writing there would replace: "
       "nothing was written",
       "Couldn't save the scene Main: scenes/Main.scene.xml is the file of the component own"},
      {"a script", "scripts/player.odin",
       "The Component file, scripts/player.odin, is the script scripts/player.odin, which writing there would "
       "replace: nothing was written",
       ""},
      {"its own file", "components/own.component.xml", "", ""},
  };
  for (const auto& c : cases) {
    Fixture f;
    writeAll(f.file("scenes/Main.scene.xml"), "<scene precious/>");
    f.p.sceneFiles.push_back("scenes/Main.scene.xml");
    writeAll(f.file("scripts/player.odin"), "package game\n");
    SceneDef comp;
    comp.name = "own";
    comp.component = c.path;
    Scene_InsertNode(comp, "Root", K::Node2D, -1);
    f.p.assets.push_back({c.path, AssetKind::Component});
    f.p.scenes.push_back(SceneDef_Clone(comp));
    EXPECT_EQ(Project_WriteComponent(f.p, f.p.scenes.back()), c.error) << c.what;
    std::vector<std::string> notes;
    EXPECT_EQ(Project_Save(f.p, {.notes = &notes}), c.saveError) << c.what;
    if (c.error.empty()) {
      EXPECT_NE(readAll(f.file(c.path)).find("Root"), std::string::npos) << c.what;
      continue;
    }
    EXPECT_EQ(readAll(f.file("scripts/player.odin")), "package game\n") << c.what;
    EXPECT_EQ(readAll(f.file("scenes/Main.scene.xml")).find("Root"), std::string::npos) << c.what;
    if (c.saveError.empty())
      EXPECT_NE(std::find(notes.begin(), notes.end(), c.path + " was not saved: " + c.error), notes.end())
          << c.what << ": the save says why";
  }
}
