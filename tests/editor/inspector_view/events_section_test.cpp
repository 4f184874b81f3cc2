// Listeners whose event is gone or renamed: the Events section lists them
// as broken (until the scripts are described, script and global events are
// given the benefit of the doubt), and saving keeps every one of them.
#include "editor/inspector_view/events_section.h"

#include <gtest/gtest.h>

#include "editor/project/node_list.h"
#include "editor/project/scene_writer.h"

using namespace ambervane_editor;

namespace {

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
  SceneDef scene;
  Scene_InsertNode(scene, "World", ambervane::SceneNodeKind::Node2D, -1);
  Scene_InsertNode(scene, "Door", ambervane::SceneNodeKind::Node2D, 0);
  Scene_InsertNode(scene, "Menu", ambervane::SceneNodeKind::Node2D, 0);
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
