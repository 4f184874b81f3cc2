// Listeners whose event is gone or renamed: the Events section lists them
// as broken (until the scripts are described, script and global events are
// given the benefit of the doubt), and saving keeps every one of them.
#include "editor/inspector_view/events_section.h"

#include <gtest/gtest.h>

#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/scene_writer.h"

using namespace ambervane_editor;

namespace {

// A scene of Node2D nodes, each (name, parent index) inserted in turn.
SceneDef sceneOf(std::initializer_list<std::pair<const char*, int64_t>> nodes) {
  SceneDef scene;
  for (const auto& [name, parent] : nodes) Scene_InsertNode(scene, name, ambervane::SceneNodeKind::Node2D, parent);
  return scene;
}

State stateWith(std::vector<ambervane::NodeListenerData> listeners, ScriptCatalogStatus status) {
  State s;
  SceneDef scene;
  scene.name = "Main";
  Scene_InsertNode(scene, "Door", ambervane::SceneNodeKind::Node2D, -1);
  scene.nodes.mut()[0].scriptMut() = "Door";
  scene.nodes.mut()[0].listenersMut() = std::move(listeners);
  s.project.scenes.push_back(std::move(scene));
  ScriptDesc door;
  door.name = "Door";
  door.events.push_back({"script.onOpened", "It opened", ""});
  s.scriptCatalog.scripts.push_back(door);
  s.scriptCatalog.status = status;
  s.project.globals.push_back(GlobalDef{"Door", {}});
  return s;
}

}  // namespace

TEST(EventsSection, BrokenListenersAreFoundAndKept) {
  struct Case {
    const char* what;
    ambervane::NodeListenerData listener;
    ScriptCatalogStatus status;
    bool broken;
  } cases[] = {
      {"an engine event of the kind", {"onEnter", ".", "h", ""}, ScriptCatalogStatus::Ready, false},
      {"an engine event the kind does not offer", {"onHitEnter", ".", "h", ""}, ScriptCatalogStatus::Ready, true},
      {"a script event the catalog lists", {"script.onOpened", ".", "h", ""}, ScriptCatalogStatus::Ready, false},
      {"a renamed script event", {"script.onOpen", ".", "h", ""}, ScriptCatalogStatus::Ready, true},
      {"a renamed script event before a build", {"script.onOpen", ".", "h", ""}, ScriptCatalogStatus::Unknown, false},
      {"a global's event", {"script.onOpened", ".", "h", "Door"}, ScriptCatalogStatus::Ready, false},
      {"a global that is gone", {"script.onOpened", ".", "h", "Gone"}, ScriptCatalogStatus::Ready, true},
  };
  for (const Case& c : cases) {
    State s = stateWith({c.listener}, c.status);
    const NodeDef& n = s.project.scenes[0].nodes[0];
    EXPECT_EQ(Events_BrokenListeners(s, n).size(), c.broken ? 1u : 0u) << c.what;
    std::string xml = SceneToXML(s.project.scenes[0]);
    EXPECT_NE(xml.find("handler=\"h\""), std::string::npos) << c.what << ": saved whatever its state\n" << xml;
  }
}

// A listener's target is a path from the node that fires: one that names
// no node (renamed or removed since) is told apart from one that does.
TEST(EventsSection, ListenerTargetsThatNameNoNode) {
  SceneDef scene = sceneOf({{"World", -1}, {"Door", 0}, {"Menu", 0}});
  struct Case {
    const char* what;
    ambervane::NodeListenerData listener;
    bool found;
  } cases[] = {
      {"the node itself", {"onEnter", ".", "h", ""}, true},
      {"a sibling", {"onEnter", "../Menu", "h", ""}, true},
      {"the parent", {"onEnter", "..", "h", ""}, true},
      {"a sibling renamed since", {"onEnter", "../MainMenu", "h", ""}, false},
      {"a child that isn't there", {"onEnter", "Menu", "h", ""}, false},
      {"a global's listener", {"script.onScored", ".", "h", "Game"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Listener_TargetFound(scene, 1, c.listener), c.found) << c.what;
}

// The answers are kept between frames: every edit of the scene that changes
// what a path names is seen at the next question, in the scene asked about
// and not in a copy of it made before.
TEST(EventsSection, ListenerTargetsFollowEditsOfTheScene) {
  SceneDef scene = sceneOf({{"World", -1}, {"Door", 0}, {"Menu", 0}, {"Button", 2}});
  const ambervane::NodeListenerData toMenu{"onEnter", "../Menu", "h", ""};
  const ambervane::NodeListenerData toButton{"onEnter", "../Menu/Button", "h", ""};
  const ambervane::NodeListenerData toMainMenu{"onEnter", "../MainMenu", "h", ""};
  ASSERT_TRUE(Listener_TargetFound(scene, 1, toMenu));
  ASSERT_TRUE(Listener_TargetFound(scene, 1, toButton));
  ASSERT_FALSE(Listener_TargetFound(scene, 1, toMainMenu));
  const SceneDef before = scene;

  scene.nodes.mut()[2].name = "MainMenu";
  EXPECT_FALSE(Listener_TargetFound(scene, 1, toMenu)) << "renamed away";
  EXPECT_FALSE(Listener_TargetFound(scene, 1, toButton)) << "below the renamed node";
  EXPECT_TRUE(Listener_TargetFound(scene, 1, toMainMenu)) << "renamed to";
  EXPECT_TRUE(Listener_TargetFound(before, 1, toMenu)) << "the copy made before the rename";

  scene.nodes.mut()[2].name = "Menu";
  EXPECT_TRUE(Listener_TargetFound(scene, 1, toButton)) << "renamed back";
  scene.nodes.mut()[2].name = "Manu";
  EXPECT_FALSE(Listener_TargetFound(scene, 1, toMenu)) << "renamed to a name as long";
  scene.nodes.mut()[2].name = "Menu";
  scene.nodes.mut()[2].expanded = false;
  EXPECT_TRUE(Listener_TargetFound(scene, 1, toMenu)) << "changed in a way no path sees";
  int64_t moved = -1;
  ASSERT_TRUE(Scene_MoveNode(scene, 3, 1, DropPosition::Inside, &moved));
  EXPECT_FALSE(Listener_TargetFound(scene, 1, toButton)) << "moved away";
  EXPECT_TRUE(Listener_TargetFound(scene, 1, {"onEnter", "Button", "h", ""})) << "moved under the node";
  ASSERT_EQ(scene.nodes[3].name, "Menu");
  ASSERT_TRUE(Scene_MoveNode(scene, moved, 3, DropPosition::Inside, &moved));
  EXPECT_TRUE(Listener_TargetFound(scene, 1, toButton)) << "moved back";
  Scene_RemoveNode(scene, 3);
  EXPECT_FALSE(Listener_TargetFound(scene, 1, toButton)) << "removed";
  EXPECT_TRUE(Listener_TargetFound(scene, 1, toMenu)) << "its parent, kept";
  EXPECT_TRUE(Listener_TargetFound(before, 1, toButton)) << "the copy made before the removal";

  // The same path from another node names another one.
  EXPECT_FALSE(Listener_TargetFound(scene, 0, toMenu)) << "from the root";
  EXPECT_TRUE(Listener_TargetFound(scene, 0, {"onEnter", "Menu", "h", ""})) << "a child of the root";
}

// Names are matched whole, as the path writes them: a name holding "/" or
// made of dots, two siblings of one name, and a node out of the tree.
TEST(EventsSection, ListenerTargetsWithAwkwardNames) {
  SceneDef scene = sceneOf(
      {{"World", -1}, {"Door", 0}, {"a/b", 0}, {"Twin", 0}, {"Twin", 0}, {"Leaf", 4}, {"..", 1}, {"Other", -1}});
  struct Case {
    const char* what;
    std::string target;
    bool found;
  } cases[] = {
      {"a name holding a slash", "../a/b", true},
      {"half of that name", "../a", false},
      {"the second of two twins' child", "../Twin/Leaf", true},
      {"a child named ..", "..", true},
      {"the parent's parent, above the root", "../..", false},
      {"another root", "../../Other", true},
      {"written another way", "./../Twin", false},
      {"from the scene's root", "/World/Door", false},
      {"empty", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Listener_TargetFound(scene, 1, {"onEnter", c.target, "h", ""}), c.found) << c.what;
  // Each answer is the one a path built for every node gives.
  for (const Case& c : cases) {
    bool any = false;
    for (int64_t t = 0; t < int64_t(scene.nodes.size()); ++t) any = any || Scene_NodePath(scene, 1, t) == c.target;
    EXPECT_EQ(any, c.found) << c.what;
  }
}
