// The viewport's camera, drags, picking, guides, alignment and the bounds of
// its grid and ruler loops.
#include <cmath>
#include <limits>

#include "editor/store/selection.h"
#include "editor/viewport/viewport_grid.h"
#include "editor/viewport/viewport_math.h"
#include "editor/viewport/viewport_tools.h"
#include "support/editor/core_fixture.h"

namespace core_test {
namespace {

// The pan is the world point in the middle of the view, and the zoom is pixels per world unit.
ViewportState camera(Vec2 size, float zoom, Vec2 pan = {0, 0}) {
  ViewportState v;
  v.size = size;
  v.zoom = zoom;
  v.pan = pan;
  return v;
}

TEST(ViewportCamera, FitsZoomsAndMapsBack) {
  ViewportState v = camera({800, 600}, 1);
  Viewport_FitRect(v, {0, 0}, {10, 10});
  // The fit leaves a tenth free: 0.9 * 600 / 128 = 4.21875 by height, which wins over 0.9 * 800 /
  // 128 = 5.625 by width.
  EXPECT_FLOAT_EQ(v.zoom, 4.21875f) << "extents below 128 count as 128";
  EXPECT_FLOAT_EQ(v.pan.x, 5);

  // Zoom limits are 32 and 0.05. A pointer that moves one pixel each way still counts as a click,
  // which doubles the zoom; one long side is enough for a box. The 3 by 100 box is below 128 in
  // both extents, so it ends at the same 4.21875 as the fit above.
  struct Case {
    const char* what;
    float zoom;
    Vec2 a, b;
    bool additive;
    float zoomAfter;
  } cases[] = {
      {"click at the maximum stays", 32, {10, 10}, {10, 10}, false, 32},
      {"alt-click at the minimum stays", 0.05f, {10, 10}, {10, 10}, true, 0.05f},
      {"click doubles", 1, {10, 10}, {11, 11}, false, 2},
      {"3 by 100 pixels is a box, not a click", 1, {0, 0}, {3, 100}, false, 0.9f * 600 / 128},
  };
  for (const Case& c : cases) {
    ViewportState w = camera({800, 600}, c.zoom, {5, 5});
    ViewportDrag d;
    d.mode = DragMode::Zoom_Box;
    d.startMouse = c.a;
    d.mouse = c.b;
    d.additive = c.additive;
    ViewportTools_ZoomBox(w, d);
    EXPECT_FLOAT_EQ(w.zoom, c.zoomAfter) << c.what;
    // Only the two rows at a zoom limit are checked for the pan: a click that can't change the
    // zoom must not shift the view either. Comparing floats with == is exact here, as both sides
    // come from the same literals.
    if (c.a == c.b && (c.zoom == 32 || c.zoom == 0.05f)) { EXPECT_EQ(w.pan, (Vec2{5, 5})) << c.what; }
  }
  // The round trip is tried at both zoom limits and between them, with a pan that isn't whole, so
  // a wrong order of scaling and shifting in either function would show.
  for (float z : {0.05f, 0.3f, 1.0f, 7.5f, 32.0f}) {
    ViewportState w = camera({640, 480}, z, {123.5f, -40});
    Vec2 p{17.25f, 300};
    Vec2 back = Viewport_LocalToWorld(w, Viewport_WorldToLocal(w, p));
    EXPECT_NEAR(back.x, p.x, 1e-3) << z;
    EXPECT_NEAR(back.y, p.y, 1e-3) << z;
  }
}

TEST(ViewportCamera, MessagesMeasurePanZoomAndTabsRefit) {
  State s = makeState();
  send(s, Viewport_Measured{{0, 0}});
  EXPECT_FLOAT_EQ(s.viewport.zoom, 1) << "a zero-sized first measurement fits at zoom 1";
  // With the zoom back at 0, the next measurement fits the view again: 1280 by 720 gives 0.9 with
  // the scene's middle at (640, 360).
  s.viewport.zoom = 0;
  send(s, Viewport_Measured{{1280, 720}});
  EXPECT_FLOAT_EQ(s.viewport.zoom, 0.9f);
  EXPECT_EQ(s.viewport.pan, (Vec2{640, 360}));
  // A pan message is in pixels and moves the view against the pointer: 640 - 90 / 0.9 = 540.
  send(s, Viewport_Panned{{90, 0}});
  EXPECT_FLOAT_EQ(s.viewport.pan.x, 540);
  // A huge step ends at the upper limit. It also leaves zoom and pan far from the fitted values,
  // so the tab change below has something to reset.
  send(s, Viewport_Zoomed{1000, {0, 0}});
  EXPECT_FLOAT_EQ(s.viewport.zoom, 32);
  send(s, Scene_Tab_Changed{1});
  EXPECT_EQ(s.currentScene, 1);
  EXPECT_FLOAT_EQ(s.viewport.zoom, 0.9f) << "opening another scene refits";
  EXPECT_EQ(s.viewport.pan, (Vec2{640, 360}));
}

// A root node at (10, 10) dragged with the Move mode.
ViewportDrag moveDrag(const NodeDef& n, DragMode mode) {
  ViewportDrag d;
  d.mode = mode;
  d.startMouse = {100, 100};
  d.startPosition = n.position;
  d.startRotation = n.rotation;
  d.startScale = n.scale;
  // The world origin equals the node's own position only because the node has no parent; a drag on
  // a child would need the parent's transform here.
  d.startWorld.origin = n.position;
  return d;
}

// Snapping works on the resulting position, not on the distance moved. From 10, a move of 5 gives
// 15, nearer to 0 than to 32; a move of 7 gives 17 and goes to 32. The y in that row goes from 10
// to 0 though the pointer didn't move along y. With shift the larger of the two distances picks
// the axis, and a tie picks x.
TEST(ViewportDrag, StepsFollowTheirModeSnapAndConstraint) {
  struct Case {
    const char* what;
    DragMode mode;
    Vec2 delta;
    bool constrain;
    Vec2 grid;
    Vec2 position;
  } cases[] = {
      {"grid snaps both", DragMode::Move, {5, 3}, false, {32, 32}, {0, 0}},
      {"grid snaps x to the next line", DragMode::Move, {7, 0}, false, {32, 32}, {32, 0}},
      {"no grid moves freely", DragMode::Move, {5, 3}, false, {0, 0}, {15, 13}},
      {"x arrow moves only x", DragMode::Move_X, {5, 30}, false, {0, 0}, {15, 10}},
      {"y arrow moves only y", DragMode::Move_Y, {5, 30}, false, {0, 0}, {10, 40}},
      {"shift sideways locks y", DragMode::Move, {9, 4}, true, {0, 0}, {19, 10}},
      {"shift diagonal counts as sideways", DragMode::Move, {6, 6}, true, {0, 0}, {16, 10}},
  };
  for (const Case& c : cases) {
    NodeDef n;
    n.position = {10, 10};
    ViewportDrag d = moveDrag(n, c.mode);
    // The pointer is given as a place, not a distance, so the drag's start of (100, 100) is added.
    // A grid of {0, 0} means no snapping.
    Viewport_ApplyDrag(n, d, c.constrain, {100 + c.delta.x, 100 + c.delta.y}, c.grid, 15, 0.1f);
    EXPECT_NEAR(n.position.x, c.position.x, 1e-4) << c.what;
    EXPECT_NEAR(n.position.y, c.position.y, 1e-4) << c.what;
  }
}

TEST(ViewportDrag, RotationWrapsAndSnapsScaleMirrors) {
  NodeDef n;
  ViewportDrag d = moveDrag(n, DragMode::Rotate);
  d.startWorld.origin = {0, 0};
  d.startMouse = {10, 0};
  d.startRotation = 170;
  float a = 20 * 3.14159265f / 180;
  // The pointer turns 20 degrees around the world origin, from 170 to 190, which is stored as
  // -170. Without a grid the step of 15 is not used; it would have given 195.
  Viewport_ApplyDrag(n, d, false, {10 * std::cos(a), 10 * std::sin(a)}, {0, 0}, 15, 0.1f);
  EXPECT_NEAR(n.rotation, -170, 1e-3) << "190 degrees wraps to -170";
  d.startRotation = 0;
  a = 44 * 3.14159265f / 180;
  // For a rotation the grid only turns snapping on, its size doesn't matter: 44 is nearest to 45,
  // the third step of 15.
  Viewport_ApplyDrag(n, d, false, {10 * std::cos(a), 10 * std::sin(a)}, {32, 32}, 15, 0.1f);
  EXPECT_NEAR(n.rotation, 45, 1e-3) << "with snapping a swept 44 degrees becomes 45";

  d.mode = DragMode::Scale_X;
  d.startScale = {1, 1};
  d.startMouse = {10, 0};
  // The factor is the pointer's distance from the origin now over that at the start, with its
  // sign: -20 / 10 = -2.
  Viewport_ApplyDrag(n, d, false, {-20, 0}, {0, 0}, 15, 0.1f);
  EXPECT_NEAR(n.scale.x, -2, 1e-4) << "a side handle past the origin mirrors";
  EXPECT_NEAR(n.scale.y, 1, 1e-4);
  d.mode = DragMode::Scale;
  d.startMouse = {0, 0};
  // The start scale is still {1, 1}, so the 3 tells "left alone" from "put back to the start".
  // With the press on the origin the starting distance is 0 and there is no factor to compute.
  n.scale = {3, 3};
  Viewport_ApplyDrag(n, d, false, {50, 50}, {0, 0}, 15, 0.1f);
  EXPECT_EQ(n.scale, (Vec2{3, 3})) << "a press on the origin leaves uniform scale alone";
}

TEST(ViewportDrag, ChildOfScaledParentMovesHalfAsFarAndFollowersMatchInWorld) {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  sc.nodes[0].scale = {2, 2};
  int64_t child = Scene_InsertNode(sc, "child", K::Node2D, 0);
  sc.nodes[1].rotation = 90;
  int64_t other = Scene_InsertNode(sc, "other", K::Node2D, 1);
  // The child is the primary node and the other one follows. Their parents differ, one scaled by 2
  // and one turned by 90 degrees, so copying the child's local move of 10 to the follower would be
  // wrong in both length and direction.
  Selection_Set(s, std::vector<int64_t>{child, other}, child);
  send(s, Viewport_Drag_Begin{DragMode::Move, child, {0, 0}, false, false});
  send(s, Viewport_Drag_Move{{20, 0}, false});
  EXPECT_NEAR(sc.nodes[size_t(child)].position.x, 10, 1e-4) << "half of 20 under a parent scaled by 2";
  std::vector<Transform2D> w = Scene_WorldTransforms(sc);
  EXPECT_NEAR(w[size_t(other)].origin.x, 20, 1e-3) << "the follower under a turned parent moved 20 in the world";
  EXPECT_NEAR(w[size_t(other)].origin.y, 0, 1e-3);
}

// A scene of a0, a1 and Props (640, 360) > Balloon (-340, -60) > String
// (0, 40), Props > Light (20, 0): Balloon sits at (300, 300) in the world.
State propsState() {
  // Each position is relative to the parent, so String is at (300, 340) and Light at (660, 360) in
  // the world. The indices come from Scene_InsertNode and are used as returned.
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  int64_t props = Scene_InsertNode(sc, "Props", K::Node2D, -1);
  sc.nodes[size_t(props)].position = {640, 360};
  int64_t balloon = Scene_InsertNode(sc, "Balloon", K::Node2D, props);
  sc.nodes[size_t(balloon)].position = {-340, -60};
  int64_t string = Scene_InsertNode(sc, "String", K::Node2D, balloon);
  sc.nodes[size_t(string)].position = {0, 40};
  int64_t light = Scene_InsertNode(sc, "Light", K::Node2D, props);
  sc.nodes[size_t(light)].position = {20, 0};
  return s;
}

int64_t nodeNamed(const SceneDef& sc, std::string_view name) {
  for (size_t i = 0; i < sc.nodes.size(); ++i)
    if (sc.nodes[i].name == name) return int64_t(i);
  // An unknown name fails the test but still returns a valid index, so the caller can go on
  // without reading past the list. With equal names the first one wins.
  ADD_FAILURE() << "no node " << name;
  return 0;
}

// The rule tested: a selected node whose ancestor is also selected gets no move of its own. If
// Props and Balloon both took the 100, Balloon would go 200 in the world. The moved lists also
// name nodes that aren't selected, such as String and Light, which are carried by a parent.
TEST(ViewportDrag, NodesUnderASelectedAncestorFollowItOnce) {
  struct Case {
    const char* what;
    std::vector<const char*> selected;
    const char* dragged;
    float guide;  // a vertical guide's x with snapping on, or 0
    std::vector<const char*> moved;
    float shift;  // how far the moved nodes go along x in the world
  } cases[] = {
      {"parent and child, the child dragged",
       {"Props", "Balloon"},
       "Balloon",
       0,
       {"Props", "Balloon", "String", "Light"},
       100},
      {"parent and child, the parent dragged",
       {"Props", "Balloon"},
       "Props",
       0,
       {"Props", "Balloon", "String", "Light"},
       100},
      {"the child alone", {"Balloon"}, "Balloon", 0, {"Balloon", "String"}, 100},
      {"two siblings", {"Balloon", "Light"}, "Balloon", 0, {"Balloon", "String", "Light"}, 100},
      {"grandparent and grandchild, the grandchild dragged",
       {"Props", "String"},
       "String",
       0,
       {"Props", "Balloon", "String", "Light"},
       100},
      {"parent and child, the child snapped to a guide",
       {"Props", "Balloon"},
       "Balloon",
       405,
       {"Props", "Balloon", "String", "Light"},
       105},
  };
  for (const Case& c : cases) {
    State s = propsState();
    const SceneDef& sc = s.project.scenes[0];
    if (c.guide != 0) {
      // Balloon would land at 300 + 100 = 400 and the guide at 405 pulls it 5 further. The whole
      // selection takes the snapped 105, Props included, though Props itself is nowhere near the
      // guide. The grid is set to 0 so that only the guide snaps.
      s.project.scenes[0].guides.push_back(Guide{true, c.guide});
      s.project.grid.size[0] = s.project.grid.size[1] = 0;
      s.viewport.snap = true;
      s.viewport.zoom = 1;
    }
    std::vector<int64_t> selected;
    for (const char* name : c.selected) selected.push_back(nodeNamed(sc, name));
    int64_t dragged = nodeNamed(sc, c.dragged);
    Selection_Set(s, selected, dragged);
    // Copies taken before the drag; sc refers to the live scene and changes with each message.
    const std::vector<NodeDef> start(sc.nodes.begin(), sc.nodes.end());
    const std::vector<Transform2D> world0 = Scene_WorldTransforms(sc);
    Vec2 from = world0[size_t(dragged)].origin;
    send(s, Viewport_Drag_Begin{DragMode::Move, dragged, from, false, false});
    // Two moves before the end show that each is measured from the press, not added to the last:
    // the nodes end 100 away, not 140. This first one is also what a second step in the history
    // would come from.
    send(s, Viewport_Drag_Move{{from.x + 40, from.y}, false});
    send(s, Viewport_Drag_Move{{from.x + 100, from.y}, false});
    send(s, Viewport_Drag_End{});

    const std::vector<Transform2D> world = Scene_WorldTransforms(sc);
    // Goes through all nodes, so those that should stay, such as a0 and a1, are checked as well.
    for (size_t i = 0; i < sc.nodes.size(); ++i) {
      bool moves = false;
      for (const char* name : c.moved) moves = moves || sc.nodes[i].name == name;
      EXPECT_NEAR(world[i].origin.x, world0[i].origin.x + (moves ? c.shift : 0), 1e-3)
          << c.what << ": " << sc.nodes[i].name << (moves ? " moves once" : " stays");
      EXPECT_NEAR(world[i].origin.y, world0[i].origin.y, 1e-3) << c.what << ": " << sc.nodes[i].name;
    }
    // Takes the roots out of the local list, leaving the nodes that have a selected ancestor. For
    // Props and Balloon that leaves Balloon, which must still be at (-340, -60) in Props. The find
    // must succeed, since erasing end() is undefined; roots are themselves selected nodes.
    for (int64_t i : Selection_Roots(s)) selected.erase(std::find(selected.begin(), selected.end(), i));
    for (int64_t i : selected)
      EXPECT_EQ(sc.nodes[size_t(i)].position, start[size_t(i)].position)
          << c.what << ": " << sc.nodes[size_t(i)].name << " keeps its place in its parent";

    ASSERT_EQ(s.undoStack.size(), 1u) << c.what << ": the drag is one step";
    act(s, Action::Undo);
    // Compared exactly, not within a tolerance: undo restores the stored positions and doesn't
    // compute them by moving back.
    for (size_t i = 0; i < sc.nodes.size(); ++i)
      EXPECT_EQ(sc.nodes[i].position, start[i].position) << c.what << ": undo puts " << sc.nodes[i].name << " back";
  }
}

TEST(ViewportDrag, TurningOrScalingAChildWithItsParentActsOnce) {
  struct Case {
    const char* what;
    DragMode mode;
    Vec2 to;  // the pointer's end, from (310, 300): 10 right of Balloon
    float rotation;
    Vec2 scale;
  } cases[] = {
      {"a quarter turn", DragMode::Rotate, {300, 310}, 90, {1, 1}},
      {"twice the size", DragMode::Scale, {320, 300}, 0, {2, 2}},
  };
  for (const Case& c : cases) {
    State s = propsState();
    const SceneDef& sc = s.project.scenes[0];
    int64_t props = nodeNamed(sc, "Props"), balloon = nodeNamed(sc, "Balloon");
    // Balloon is the dragged node and gives the centre, but the change is written to Props, the
    // root of the selection. If both took it, Balloon would turn by 180 degrees or grow to four
    // times its size in the world.
    Selection_Set(s, std::vector<int64_t>{props, balloon}, balloon);
    send(s, Viewport_Drag_Begin{c.mode, balloon, {310, 300}, false, false});
    send(s, Viewport_Drag_Move{c.to, false});
    send(s, Viewport_Drag_End{});
    const NodeDef& p = sc.nodes[size_t(props)];
    const NodeDef& b = sc.nodes[size_t(balloon)];
    EXPECT_NEAR(p.rotation, c.rotation, 1e-3) << c.what << ": the parent turns";
    EXPECT_NEAR(p.scale.x, c.scale.x, 1e-4) << c.what << ": the parent scales";
    EXPECT_NEAR(p.scale.y, c.scale.y, 1e-4) << c.what;
    EXPECT_EQ(b.rotation, 0) << c.what << ": the child turns only with its parent";
    EXPECT_EQ(b.scale, (Vec2{1, 1})) << c.what << ": the child scales only with its parent";
    EXPECT_EQ(b.position, (Vec2{-340, -60})) << c.what;
  }
}

// A drag holds the index of its node. After a paste, an undo or a reorder that index may stand for
// another node, so a drag that went on would move the wrong one.
TEST(ViewportDrag, OtherChangesOfTheNodeListCancelTheDrag) {
  struct Case {
    const char* what;
    void (*change)(State&);
  } cases[] = {
      {"paste",
       [](State& s) {
         act(s, Action::Copy_Node);
         act(s, Action::Paste_Node);
       }},
      {"added node", [](State& s) { send(s, Add_Node_Kind_Chosen{K::Sprite}); }},
      {"undo", [](State& s) { act(s, Action::Undo); }},
      {"tree drop",
       [](State& s) {
         send(s, Tree_Drag_Pressed{1, {0, 0}});
         send(s, Tree_Drag_Dropped{0, DropPosition::Before});
       }},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    SceneDef& sc = s.project.scenes[0];
    send(s, Node_Picked{0});
    send(s, Viewport_Drag_Begin{DragMode::Move, 0, {0, 0}, false, false});
    // Gives the undo row a step to take back, and makes sure the drag is under way when the change
    // comes.
    send(s, Viewport_Drag_Move{{5, 0}, false});
    send(s, Node_Picked{0});
    c.change(s);
    // Recorded after the change, so what the change itself did to the positions is accepted and
    // only the later move message is tested. The const view keeps this read from asking for write
    // access to the nodes.
    std::vector<Vec2> before;
    for (const NodeDef& n : std::as_const(sc).nodes) before.push_back(n.position);
    send(s, Viewport_Drag_Move{{50, 70}, false});
    send(s, Viewport_Drag_End{});
    EXPECT_EQ(s.viewport.drag.mode, DragMode::None) << c.what;
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(std::as_const(sc).nodes[i].position, before[i]) << c.what << ": node " << i << " moved";
  }
}

// The fault this guards: a project opened after the editor started holds
// scenes without an identity until the first step hands them one; the
// first drag's first move did that, found "its" scene changed and ended the
// drag, so the first drag after opening a project moved nothing.
TEST(ViewportDrag, TheFirstDragInASceneWithoutAnIdentityMovesTheNode) {
  State s = makeState(2);
  for (SceneDef& sc : s.project.scenes) sc.id = 0;  // as a project just opened
  send(s, Node_Picked{1});
  send(s, Viewport_Drag_Begin{DragMode::Move, 1, {0, 0}, false, false});
  send(s, Viewport_Drag_Move{{30, 10}, false});
  send(s, Viewport_Drag_End{});
  EXPECT_EQ(s.project.scenes[0].nodes[1].position, (Vec2{30, 10}));
  // Shows that the scene did get its identity in the course of the drag, so the case described
  // above really took place.
  EXPECT_NE(s.project.scenes[0].id, 0u);
  EXPECT_EQ(s.undoStack.size(), 1u) << "one step, undone as one";
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].position, (Vec2{0, 0}));
}

TEST(ViewportDrag, AltDragDuplicatesAndMovesTheCopy) {
  State s = makeState(1);
  // The last flag asks for a copy, which is made at the press and not at the first move: the list
  // has three nodes before the pointer goes anywhere, and the drag now belongs to node 2.
  send(s, Viewport_Drag_Begin{DragMode::Move, 1, {0, 0}, false, true});
  const SceneDef& sc = s.project.scenes[0];
  ASSERT_EQ(sc.nodes.size(), 3u);
  EXPECT_EQ(s.primaryNode, 2);
  EXPECT_TRUE(s.viewport.drag.duplicated);
  send(s, Viewport_Drag_Move{{30, 0}, false});
  EXPECT_EQ(sc.nodes[1].position, (Vec2{0, 0})) << "the original stays";
  EXPECT_EQ(sc.nodes[2].position, (Vec2{30, 0}));
  send(s, Viewport_Drag_Move{{40, 10}, false});
  send(s, Viewport_Drag_End{});
  // The copy and its moves are one step of the history: one undo takes the
  // copy away and leaves the original where it was.
  ASSERT_EQ(s.undoStack.size(), 1u) << "duplicate and drag merge into one entry";
  act(s, Action::Undo);
  ASSERT_EQ(sc.nodes.size(), 2u);
  EXPECT_EQ(sc.nodes[1].position, (Vec2{0, 0}));
  EXPECT_TRUE(s.undoStack.empty());
}

TEST(ViewportTools, PicksByLayerThenOrderAndSkipsHidden) {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  s.viewport = camera({400, 400}, 1, {0, 0});
  int64_t cam = Scene_InsertNode(sc, "cam", K::Camera, -1);
  sc.nodes[size_t(cam)].position = {100, 0};
  // Made after the camera is inserted, so that shape i belongs to node i. Changing the list later
  // would need new shapes.
  std::vector<NodeShape> shapes = Viewport_NodeShapes(s.project, sc);
  for (int i = 0; i < 2; ++i) {
    shapes[size_t(i)].hasBounds = true;
    // The first two nodes get the same box around the origin, so position can't decide between
    // them and only layer, order and visibility do.
    Vec2 c[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    std::copy(c, c + 4, shapes[size_t(i)].corners);
  }
  // The same point is passed in view and in world coordinates; deriving one from the other keeps
  // the two in step.
  auto pick = [&](Vec2 world) { return pickNode(s, shapes, Viewport_WorldToLocal(s.viewport, world), world); };
  EXPECT_EQ(pick({0, 0}), 1) << "equal layers: the later one";
  // The shapes aren't made again after this, so the pick has to read the layer from the scene,
  // while the visibility below is read from the shape.
  sc.nodes[0].layer = 2;
  EXPECT_EQ(pick({0, 0}), 0) << "the higher layer wins";
  shapes[0].visible = false;
  EXPECT_EQ(pick({0, 0}), 1) << "hidden nodes are not picked";
  // The camera is at (100, 0) and has no box set here: 108 is 8 away and hits, 112 is 12 away and
  // picks nothing.
  EXPECT_EQ(pick({108, 0}), cam) << "a camera is picked within 10 pixels";
  EXPECT_EQ(pick({112, 0}), -1);
}

TEST(ViewportTools, GuidesRoundSnapAndAlignmentMoves) {
  State s = makeState(1);
  send(s, Guide_Added{true, 12.345f});
  send(s, Guide_Added{false, -0.126f});
  const SceneDef& sc = s.project.scenes[0];
  // Guides are kept to two decimals; a negative one rounds to the nearest as well, -0.126 to
  // -0.13.
  ASSERT_EQ(sc.guides.size(), 2u);
  EXPECT_FLOAT_EQ(sc.guides[0].at, 12.35f);
  EXPECT_FLOAT_EQ(sc.guides[1].at, -0.13f);

  SceneDef snap = makeScene("S", {"n"});
  snap.nodes[0].position = {100, 50};
  // From x = 100 both vertical guides are within the reach of 8, 103 at 3 and 95 at 5. The
  // horizontal guide at 52 is only 2 away from y, so it would win if Move_X didn't shut it out.
  snap.guides = {{true, 103}, {true, 95}, {false, 52}};
  Guides_SnapNode(snap, 0, DragMode::Move_X, 8);
  EXPECT_EQ(snap.nodes[0].position, (Vec2{103, 50})) << "nearer guide; Move_X keeps y";
  snap.nodes[0].position = {100, 50};
  snap.guides = {{true, 104}, {true, 96}};
  Guides_SnapNode(snap, 0, DragMode::Move, 8);
  EXPECT_EQ(snap.nodes[0].position.x, 96) << "equally near: the later guide";

  // The boxes are out of order on purpose: the one in the middle is the last. Between 0 and 60 the
  // widths take 30, leaving two gaps of 15, so it starts at 25 instead of 20. The moves come back
  // in the order of the input.
  AlignBox boxes[] = {{{0, 0}, {10, 0}}, {{50, 0}, {60, 0}}, {{20, 0}, {30, 0}}};
  std::vector<Vec2> m = Align_Moves(boxes, AlignOp::Distribute_Horizontally);
  EXPECT_FLOAT_EQ(m[2].x, 5) << "the middle one moves to [25, 35]";
  EXPECT_FLOAT_EQ(m[0].x, 0);
  EXPECT_FLOAT_EQ(m[1].x, 0);
  // With two boxes there is nothing between the ends to distribute.
  EXPECT_TRUE(Align_Moves(std::span(boxes, 2), AlignOp::Distribute_Horizontally)[1] == (Vec2{0, 0}));
  // The second box has no size, yet it counts as the leftmost edge and pulls the first one by -5.
  AlignBox pointAndBox[] = {{{0, 0}, {20, 20}}, {{-5, 3}, {-5, 3}}};
  m = Align_Moves(pointAndBox, AlignOp::Left);
  EXPECT_FLOAT_EQ(m[0].x, -5);
  EXPECT_FLOAT_EQ(m[1].x, 0);
}

TEST(ViewportGrid, StepsRulersAndBoundedLoops) {
  float sx = 0, sy = 0;
  // Both steps double together until the finer one is wide enough: 16 is 4 pixels at this zoom and
  // 32 is 8. The 64 was already 16 pixels, but becomes 128 to keep the cells' proportions.
  ASSERT_TRUE(Viewport_GridStep(0.25f, 16, 64, &sx, &sy));
  EXPECT_EQ(sx, 32);
  EXPECT_EQ(sy, 128);
  EXPECT_EQ(Viewport_RulerMajor(1), 100);
  EXPECT_EQ(Viewport_RulerMajor(2), 50);

  std::vector<GridLine> lines;
  Viewport_GridLines(0, 800, 800, 1, 32, 4, lines);
  ASSERT_FALSE(lines.empty());
  for (const GridLine& l : lines) {
    // Line places are in pixels of the view. One step of 32 beyond each edge of 0 to 800 is
    // allowed.
    EXPECT_GE(l.at, -32);
    EXPECT_LE(l.at, 832);
  }
  int axis = 0;
  // Kind 0 is the line through the world's zero, which is in view here as the pan is 0.
  for (const GridLine& l : lines) axis += l.kind == 0;
  EXPECT_EQ(axis, 1);

  // At 1e30 neighbouring floats lie much further apart than 32, so adding a step changes nothing
  // and a loop that counts that way would not end.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float pan, size, zoom, step;
  } cases[] = {
      {"pan at 1e30", 1e30f, 800, 1, 32}, {"pan at -1e38", -1e38f, 800, 0.05f, 32},
      {"infinite pan", inf, 800, 1, 32},  {"NaN pan", nan, 800, 1, 32},
      {"NaN size", 0, nan, 1, 32},        {"infinite step", 0, 800, 1, inf},
  };
  std::vector<RulerTick> ticks;
  for (const Case& c : cases) {
    Viewport_GridLines(c.pan, c.size, 800, c.zoom, c.step, 4, lines);
    // The vector still holds lines from the call above at the first case, so this also shows that
    // the function empties it before giving up.
    EXPECT_TRUE(lines.empty()) << c.what;
    Viewport_RulerTicks(c.pan, c.size, 800, c.zoom, ticks);
    // The rulers have no step of their own to break.
    EXPECT_EQ(ticks.empty(), std::isfinite(c.step) || !std::isfinite(c.pan)) << c.what;
  }
}

TEST(ViewportGrid, FrameSelectedOnAFarNodeFinishesAndDrawsNothing) {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  sc.nodes[0].position = {1e30f, 1e30f};
  send(s, Viewport_Measured{{800, 600}});
  send(s, Node_Picked{0});
  act(s, Action::Frame_Selected);
  // The node's position is taken over as the pan without a limit, so the grid and ruler functions
  // have to cope with it themselves.
  EXPECT_EQ(s.viewport.pan.x, 1e30f);
  float sx = 0, sy = 0;
  // The step depends on the zoom, not on the pan, so it is still found here; it is the line loop
  // that must refuse the range.
  ASSERT_TRUE(Viewport_GridStep(s.viewport.zoom, 32, 32, &sx, &sy));
  std::vector<GridLine> lines;
  Viewport_GridLines(s.viewport.pan.x, s.viewport.size.x, 800, s.viewport.zoom, sx, 4, lines);
  EXPECT_TRUE(lines.empty());
  std::vector<RulerTick> ticks;
  Viewport_RulerTicks(s.viewport.pan.y, s.viewport.size.y, 600, s.viewport.zoom, ticks);
  EXPECT_TRUE(ticks.empty());
}

}  // namespace
}  // namespace core_test
