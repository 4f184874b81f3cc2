// The update's own way for a message that changes one field of one node (a
// rename) against the general way every message can take: over random
// message sequences, two states, one updated each way, must stay the same in
// everything the update keeps (nodes, selection, the editors' follow-ups,
// undo and redo lists, edit versions, console lines) and in the modified
// mark, which must also agree with the hash of the scene's text.
#include <random>

#include "editor/project/modified_mark.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// Node 0 is an Animator the timeline edits, 1 a state machine the
// state-machine editor edits, 2 a body that joint 3 names, 4 a body no joint
// names, 5 and 6 plain nodes (6 a child of 5): renaming each of them takes
// either way, and the follow-ups have something to keep pointed at.
State fieldEditState() {
  State s;
  s.project.name = "Test";
  s.project.folder = "/nonexistent";
  SceneDef sc;
  sc.name = "Main";
  Scene_InsertNode(sc, "Anim", K::Animator, -1);
  Scene_InsertNode(sc, "Machine", K::StateMachine, -1);
  Scene_InsertNode(sc, "Body", K::DynamicBody, -1);
  Scene_InsertNode(sc, "Hinge", K::Joint, -1);
  sc.nodes[3].bodyAMut() = "Body";
  Scene_InsertNode(sc, "Floor", K::StaticBody, -1);
  Scene_InsertNode(sc, "Hero", K::Sprite, -1);
  Scene_InsertNode(sc, "Hat", K::Sprite, 5);
  s.project.scenes.push_back(std::move(sc));
  s.project.scenes.push_back(makeScene("Other", {"o0", "o1"}));
  SceneDef_AssignIds(s.project.scenes);
  for (SceneDef& scene : s.project.scenes) Scene_MarkSaved(scene);
  s.settings.undo_merge_ms = 500;
  s.settings.undo_group_max_ms = 3000;
  s.settings.undo_limit = 6;  // small, so that old steps are dropped too
  s.primaryNode = 5;
  s.timeline.node = 0;
  s.timeline.scene = 0;
  s.states.node = 1;
  s.states.scene = 0;
  return s;
}

void describeNodes(std::string& out, const NodeList& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    const NodeDef& n = nodes[i];
    out += " [" + n.name + " " + std::to_string(n.parent) + " " + std::to_string(int(n.kind)) + " " +
           std::to_string(n.visible) + " " + std::to_string(n.restitution()) + " " + std::to_string(n.expanded) + "]";
  }
}

// Everything the update keeps that a node message or its follow-ups can
// change, as text. Scene identities are unique in the process, so steps
// name their scene by its place here.
std::string describe(State& s) {
  std::string out;
  for (size_t i = 0; i < s.project.scenes.size(); ++i) {
    out += "scene " + s.project.scenes[i].name + ":";
    describeNodes(out, s.project.scenes[i].nodes);
    out += "\n";
  }
  auto num = [&](const char* what, auto v) { out += std::string(what) + "=" + std::to_string(v) + " "; };
  out += "start=" + s.project.startScene + " ";
  num("current", s.currentScene);
  num("primary", s.primaryNode);
  out += "selection=";
  for (int64_t i : s.selection) num("", i);
  num("touched", s.selectionTouched);
  num("edit", s.editVersion);
  num("saved", s.savedVersion);
  out += "\n";
  // The follow-ups' fields.
  num("timeline.node", s.timeline.node);
  num("scene", s.timeline.scene);
  num("clip", s.timeline.clip);
  num("track", s.timeline.track);
  num("key", s.timeline.key);
  num("time", s.timeline.time);
  num("playing", s.timeline.playing);
  num("preview", s.timeline.preview);
  num("states.node", s.states.node);
  num("scene", s.states.scene);
  num("state", s.states.selectedState);
  num("transition", s.states.transition);
  num("data", s.dataEdit.selection);
  num("theme", s.theme.selection);
  num("material", s.material.selection);
  out += "atlas=" + s.atlas.path + " ";
  num("bus", s.mixer.bus);
  num("code", s.code.active);
  out += "\n";
  for (const auto& line : s.log) out += "log: " + line.text + "\n";
  for (const UndoList* list : {&s.undoStack, &s.redoStack}) {
    out += list == &s.undoStack ? "undo:\n" : "redo:\n";
    for (const UndoCommand& e : *list) {
      out += "  " + e.label + " ";
      num("scene", Project_SceneIndex(s.project, e.scene));
      num("primary", e.primaryBefore);
      num("after", e.primaryAfter);
      num("key", e.key);
      num("continuing", e.continuing);
      num("first", e.firstTime);
      num("last", e.lastTime);
      num("kind", e.change.index());
      if (const auto* nc = std::get_if<NodeChange>(&e.change)) {
        num("node", nc->index);
        if (nc->keptName()) out += "name=" + *nc->keptName();
        if (nc->keptNode()) out += "record=" + nc->keptNode()->name;
      } else if (const auto* sc = std::get_if<SceneChange>(&e.change)) {
        describeNodes(out, sc->before.list());
        out += " ->";
        describeNodes(out, sc->after.list());
      }
      out += "\n";
    }
  }
  // The modified mark, which must be what the hash of the text says.
  for (size_t i = 0; i < s.project.scenes.size(); ++i) {
    const bool marked = Scene_IsDirty(s.project, int64_t(i), s.editVersion);
    EXPECT_EQ(marked, Scene_IsDirtyByHash(s.project.scenes[i])) << "scene " << i << "\n" << out;
    num("modified", marked);
  }
  return out;
}

// The description after each message of a random sequence, every message
// updated through the field's own way or every one the general way.
struct Trace {
  std::vector<std::string> after;
  int renames = 0;  // renames whose step keeps the name alone
};
Trace run(uint32_t seed, bool fieldPath) {
  // Names the writer escapes, the saved names, another body's name (which a
  // body may not take) and the empty name.
  const char* names[] = {"Hero", "Hat", "Body", "Floor", "Alpha", "A&B", "A&amp;B", "", "x y", "Anim"};
  Update_SetFieldEditPath(fieldPath);
  g_fakeNs = 1'000'000'000;
  std::mt19937 rng(seed);
  State s = fieldEditState();
  Trace r;
  for (int step = 0; step < 600; ++step) {
    // Mostly within the merge window, now and then past it or past the
    // group limit.
    advanceMs(rng() % 8 == 0 ? 700 + rng() % 3000 : rng() % 300);
    const int64_t nodes = int64_t(s.project.scenes[size_t(s.currentScene)].nodes.size());
    Msg m;
    switch (rng() % 17) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5: m = Msg_Make(Node_Renamed{names[rng() % std::size(names)]}); break;
      case 6:
      case 7: m = Msg_Make(Node_Primary_Picked{int64_t(rng() % uint32_t(nodes + 1)) - 1}); break;
      case 8: m = Msg_Make(Action_Msg{Action::Undo}); break;
      case 9: m = Msg_Make(Action_Msg{Action::Redo}); break;
      case 10: m = Msg_Make(Node_Visibility_Changed{rng() % 2 == 0}); break;
      case 11: m = Msg_Make(Node_Field_Changed{NodeField::Restitution, double(rng() % 3) / 2}); break;
      case 12:
        m = Msg_Make(Frame_Requested{});
        // Now and then the undo limit changes while the list holds steps
        // (the list drops its oldest, or grows, at the next step).
        if (rng() % 3 == 0) s.settings.undo_limit = 1 + int64_t(rng() % 8);
        break;
      case 13: m = Msg_Make(Scene_Action{SceneOp::Set_Start, int64_t(rng() % 2)}); break;
      case 14:
        if (rng() % 4 == 0) m = Msg_Make(Action_Msg{Action::Delete_Node});
        break;
      case 15:
        // A save: the scenes' text as it is now is the saved text.
        s.savedVersion = s.editVersion;
        for (SceneDef& scene : s.project.scenes) Scene_MarkSaved(scene);
        break;
      case 16:
        // More nodes selected beside the primary one, or fewer: a rename
        // then finds a selection other than the primary node alone. Now and
        // then one set from outside that the rename's update must normalise
        // first (a node that is not there, out of order, twice).
        if (rng() % 2 == 0) {
          m = Msg_Make(Node_Pick_Toggled{int64_t(rng() % uint32_t(nodes + 1)) - 1});
        } else {
          s.selection = {nodes + 2, s.primaryNode, 0, 0};
          m = Msg_Make(Node_Renamed{names[rng() % std::size(names)]});
        }
        break;
    }
    if (!m.empty()) update(s, m);
    r.after.push_back(describe(s));
    if (!s.undoStack.empty())
      if (const auto* nc = std::get_if<NodeChange>(&s.undoStack.back().change); nc && nc->keptName()) ++r.renames;
  }
  Update_SetFieldEditPath(true);
  return r;
}

}  // namespace

TEST(FieldEdit, RenamesMatchTheGeneralWayOnRandomSequences) {
  FakeClock clock;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    const Trace fast = run(seed, true);
    const Trace general = run(seed, false);
    ASSERT_EQ(fast.after.size(), general.after.size());
    for (size_t i = 0; i < fast.after.size(); ++i)
      ASSERT_EQ(fast.after[i], general.after[i]) << "seed " << seed << ", after message " << i;
    // Renames of the name alone came up often enough to prove something.
    EXPECT_GT(fast.renames, 100) << seed;
  }
}
