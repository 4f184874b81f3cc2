// The demo project: one scene with a camera, a title and a player body.
#include "editor/core/demo_project.h"

#include "editor/core/default_actions.h"
#include "editor/project/node_list.h"

namespace ambervane_editor {

// Assembles the demo project in memory, settings first and then its one scene. Each
// Scene_InsertNode call returns the new node's index, which is used at once to fill in that node
// and, for the two bodies, as the parent of their collision shape.
Project Project_CreateDemo(const std::string& folder) {
  using K = ambervane::SceneNodeKind;
  Project p;
  p.name = "Demo";
  p.folder = folder;
  p.gameSize = {1280, 720};
  // Must match the name given to the scene below.
  p.startScene = "Main";
  p.actions = DefaultActions();
  BusDef master;
  master.name = "Master";
  p.buses.push_back(master);

  SceneDef main;
  main.name = "Main";
  int64_t camera = Scene_InsertNode(main, "Camera", K::Camera, -1);
  // Half of the 1280 by 720 game size, its centre.
  main.nodes[size_t(camera)].position = {640, 360};
  int64_t title = Scene_InsertNode(main, "Title", K::Label, -1);
  main.nodes[size_t(title)].text = "Welcome to Ambervane";
  main.nodes[size_t(title)].position = {480, 120};
  int64_t player = Scene_InsertNode(main, "Player", K::CharacterMover, -1);
  main.nodes[size_t(player)].position = {640, 480};
  // Passing the player's index makes the shape its child; -1 gives a node no parent.
  int64_t shape = Scene_InsertNode(main, "Shape", K::CollisionShape, player);
  main.nodes[size_t(shape)].shapeSize = {32, 48};
  int64_t ground = Scene_InsertNode(main, "Ground", K::StaticBody, -1);
  main.nodes[size_t(ground)].position = {640, 600};
  int64_t floor = Scene_InsertNode(main, "Floor", K::CollisionShape, ground);
  main.nodes[size_t(floor)].shapeSize = {1200, 32};
  // The scene is moved into the project, so its nodes must be complete by now.
  p.scenes.push_back(std::move(main));
  return p;
}

}  // namespace ambervane_editor
