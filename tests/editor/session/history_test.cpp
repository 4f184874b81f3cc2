// The update cycle and undo history: labels, merge rules with a clock the
// test moves, undo and redo, the undo limit, and the faults the history must
// not have (steps landing in the wrong scene, undo reverting what it does
// not own, unsaved changes that nobody is asked about).
#include <cmath>

#include "editor/store/snapshot.h"
#include "editor/project/scene_writer.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

void select(State& s, int64_t node) { send(s, Node_Primary_Picked{node}); }

std::vector<std::string> labels(const UndoList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.label);
  return out;
}

// Plays the steps of a modified-mark case on node 1: "rename" (a step of
// its own each), "undo", "redo", "save" and "outside" (a change the
// history does not keep).
void playSteps(State& s, const std::vector<const char*>& steps) {
  select(s, 1);
  int n = 0;
  for (std::string_view step : steps) {
    advanceMs(2000);  // each rename a step of its own
    if (step == "rename") send(s, Node_Renamed{"name" + std::to_string(++n)});
    if (step == "undo") act(s, Action::Undo);
    if (step == "redo") act(s, Action::Redo);
    if (step == "save") s.savedVersion = s.editVersion;
    if (step == "outside") s.changedOutsideHistory = true;
  }
}

}  // namespace

TEST(History, LabelsOfNodeEdits) {
  FakeClock clock;
  struct Case {
    const char* what;
    Msg msg;
    const char* label;
  } cases[] = {
      {"rename", Msg_Make(Node_Renamed{"Hero"}), "Rename a1"},
      {"field", Msg_Make(Node_Field_Changed{NodeField::Restitution, 0.5}), "Change bounce of a1"},
      {"field label", Msg_Make(Node_Field_Changed{NodeField::Hertz, 2}), "Change spring stiffness of a1"},
      {"visibility", Msg_Make(Node_Visibility_Changed{false}), "Hide a1"},
      {"flag", Msg_Make(Node_Flag_Changed{NodeFlag::Y_Sort, true}), "Change Y_Sort of a1"},
      {"layer", Msg_Make(Node_Layer_Toggled{true, 3}), "Change collision mask of a1"},
      {"nudge", Msg_Make(Action_Msg{Action::Nudge_Right}), "Nudge a1"},
      {"delete", Msg_Make(Action_Msg{Action::Delete_Node}), "Delete a1"},
  };
  for (const auto& c : cases) {
    State s = makeState();
    select(s, 1);
    update(s, c.msg);
    ASSERT_EQ(s.undoStack.size(), 1u) << c.what;
    EXPECT_EQ(s.undoStack[0].label, c.label) << c.what;
    EXPECT_EQ(s.editVersion, 1) << c.what;
  }
}

// The node commands of the context menu (not carried out yet) already have
// their undo labels: each names its own direction and what it does.
TEST(History, LabelsOfNodeCommands) {
  struct Case {
    const char* what;
    Msg msg;
    const char* label;
  } cases[] = {
      {"move up", Msg_Make(Node_Command{NodeCommand::Move_Up}), "Move a1 up"},
      {"move down", Msg_Make(Node_Command{NodeCommand::Move_Down}), "Move a1 down"},
      {"show or hide", Msg_Make(Node_Command{NodeCommand::Toggle_Visible}), "Show or hide a1"},
      {"reset position", Msg_Make(Node_Command{NodeCommand::Reset_Position}), "Reset the position of a1"},
      {"reset rotation", Msg_Make(Node_Command{NodeCommand::Reset_Rotation}), "Reset the rotation of a1"},
      {"reset scale", Msg_Make(Node_Command{NodeCommand::Reset_Scale}), "Reset the scale of a1"},
      {"reset transform", Msg_Make(Node_Command{NodeCommand::Reset_Transform}), "Reset the transform of a1"},
      {"bring forward", Msg_Make(Node_Command{NodeCommand::Bring_Forward}), "Bring a1 forward"},
      {"send backward", Msg_Make(Node_Command{NodeCommand::Send_Backward}), "Send a1 backward"},
  };
  for (const auto& c : cases) {
    State s = makeState();
    select(s, 1);
    ChangeClass k = History_Classify(s, c.msg);
    EXPECT_EQ(k.kind, ChangeKind::Scene) << c.what;
    EXPECT_EQ(k.label, c.label) << c.what;
  }
}

TEST(History, ClassifyKindsAndKeys) {
  State s = makeState();
  s.primaryNode = 1;
  ChangeClass rename = History_Classify(s, Msg_Make(Node_Renamed{"x"}));
  EXPECT_EQ(rename.kind, ChangeKind::Node);
  EXPECT_EQ(rename.key, History_Key("rename", int64_t(0), int64_t(1)));
  EXPECT_EQ(History_Classify(s, Msg_Make(Light_Setting_Changed{LightField::Color, 0, "", false})).key, 0u);
  EXPECT_NE(History_Classify(s, Msg_Make(Light_Setting_Changed{LightField::Energy, 1, "", false})).key, 0u);
  EXPECT_EQ(History_Classify(s, Msg_Make(Scene_Action{SceneOp::Open, 0})).kind, ChangeKind::None);
  EXPECT_EQ(History_Classify(s, Msg_Make(Scene_Action{SceneOp::Play, 0})).kind, ChangeKind::None);
  ChangeClass del = History_Classify(s, Msg_Make(Scene_Action{SceneOp::Delete, 1}));
  EXPECT_EQ(del.kind, ChangeKind::Project);
  EXPECT_EQ(del.label, "Delete scene B");
  // The Delete action with the browser focused on a scene row deletes the scene.
  s.browser.focused = true;
  s.chosenItem = {ProjectItemKind::Scene, ProjectFolder::Scenes, 2};
  ChangeClass routed = History_Classify(s, Msg_Make(Action_Msg{Action::Delete_Node}));
  EXPECT_EQ(routed.kind, ChangeKind::Project);
  EXPECT_EQ(routed.label, "Delete scene C");
  s.browser.focused = false;
  s.selection = {0, 1};
  ChangeClass many = History_Classify(s, Msg_Make(Action_Msg{Action::Delete_Node}));
  EXPECT_EQ(many.kind, ChangeKind::Scene);
  EXPECT_EQ(many.label, "Delete 2 nodes");
  // The key text: parts printed and joined by one space, FNV-1a 64.
  EXPECT_EQ(History_KeyOfText(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(History_Key("field", NodeField::Rotation, int64_t(0), int64_t(3)), History_KeyOfText("field Rotation 0 3"));
  EXPECT_EQ(History_Key("x", true), History_KeyOfText("x true"));
  EXPECT_EQ(History_Key("n", uint64_t(18446744073709551615ull), int64_t(-5)),
            History_KeyOfText("n 18446744073709551615 -5"));
  // Without a valid current scene every message is None.
  s.currentScene = 7;
  EXPECT_EQ(History_Classify(s, Msg_Make(Node_Renamed{"x"})).kind, ChangeKind::None);
}

TEST(History, TypingMergesWithinTheWindow) {
  FakeClock clock;
  struct Case {
    const char* what;
    std::vector<int> gapsMs;  // before each keystroke after the first
    int64_t groupMax;
    size_t steps;
  } cases[] = {
      {"200 ms apart merge", {200, 200, 200}, 3000, 1},
      {"a 600 ms pause starts a step", {200, 600, 200}, 3000, 2},
      {"3 s of typing starts a step", std::vector<int>(20, 200), 3000, 2},
      {"no group limit", std::vector<int>(20, 200), 0, 1},
      {"just under the window", {499}, 3000, 1},
      {"at the window", {500}, 3000, 2},
  };
  for (const auto& c : cases) {
    State s = makeState();
    s.settings.undo_group_max_ms = c.groupMax;
    select(s, 0);
    std::string name = "n";
    send(s, Node_Renamed{name});
    for (int gap : c.gapsMs) {
      advanceMs(gap);
      name += "x";
      send(s, Node_Renamed{name});
    }
    EXPECT_EQ(s.undoStack.size(), c.steps) << c.what;
    EXPECT_EQ(s.editVersion, int64_t(1 + c.gapsMs.size())) << c.what << ": every merged change counts";
  }
}

TEST(History, DifferentKeysDoNotMerge) {
  FakeClock clock;
  State s = makeState();
  select(s, 0);
  send(s, Node_Field_Changed{NodeField::Position_X, 5});
  advanceMs(100);
  send(s, Node_Field_Changed{NodeField::Rotation, 5});
  EXPECT_EQ(s.undoStack.size(), 2u);
  // A typed number and a slider on the same field share the key and merge.
  advanceMs(100);
  send(s, Number_Text_Changed{NodeField::Rotation, 1, "7", -1e9, 1e9});
  EXPECT_EQ(s.undoStack.size(), 2u);
  EXPECT_EQ(s.project.scenes[0].nodes[0].rotation, 7.0f);
}

TEST(History, UndoRedoRestoreAndNeverMergeAgain) {
  FakeClock clock;
  State s = makeState();
  select(s, 1);
  send(s, Node_Renamed{"first"});
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "a1");
  EXPECT_EQ(lastLog(s), "Undo: Rename a1");
  EXPECT_EQ(s.primaryNode, 1);
  EXPECT_TRUE(s.selection.empty() || s.selection == std::vector<int64_t>{1});
  act(s, Action::Redo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "first");
  EXPECT_EQ(lastLog(s), "Redo: Rename a1");
  // The redone step's key is 0: an edit right after makes a new step.
  advanceMs(10);
  send(s, Node_Renamed{"second"});
  EXPECT_EQ(s.undoStack.size(), 2u);
  // Undo, then edit: pushed, and the redo list is emptied.
  act(s, Action::Undo);
  ASSERT_EQ(s.redoStack.size(), 1u);
  advanceMs(10);
  send(s, Node_Renamed{"third"});
  EXPECT_TRUE(s.redoStack.empty());
  EXPECT_EQ(labels(s.undoStack), (std::vector<std::string>{"Rename a1", "Rename first"}));
  act(s, Action::Undo);
  act(s, Action::Undo);
  act(s, Action::Undo);
  EXPECT_EQ(lastLog(s), "Nothing to undo");
  act(s, Action::Redo);
  act(s, Action::Redo);
  act(s, Action::Redo);
  EXPECT_EQ(lastLog(s), "Nothing to redo");
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "third");
}

TEST(History, UndoListKeepsItsConfiguredLength) {
  FakeClock clock;
  struct Case {
    const char* what;
    int64_t limit;
    size_t kept;
  } cases[] = {{"zero counts as one", 0, 1}, {"one", 1, 1}, {"three", 3, 3}, {"default", 200, 5}};
  for (const auto& c : cases) {
    State s = makeState();
    s.settings.undo_limit = c.limit;
    select(s, 0);
    for (int i = 0; i < 5; ++i) {
      advanceMs(1000);
      send(s, Node_Renamed{"n" + std::to_string(i)});
    }
    EXPECT_EQ(s.undoStack.size(), c.kept) << c.what;
    // The newest steps are kept.
    EXPECT_EQ(test_support::last_undo_label(s), "Rename n3") << c.what;
  }
}

TEST(History, NothingChangedRecordsNothing) {
  State s = makeState();
  select(s, 0);
  send(s, Node_Renamed{"a0"});
  send(s, Node_Field_Changed{NodeField::Rotation, 0});
  send(s, Node_Toggled{0});  // only the tree's open flag: not undoable
  EXPECT_TRUE(s.undoStack.empty());
  EXPECT_EQ(s.editVersion, 0);
}

TEST(History, NodeUndoKeepsTheTreeOpenFlagAndReturnsToItsScene) {
  FakeClock clock;
  State s = makeState();
  s.viewport.size = {800, 600};
  s.project.gameSize = {1600, 1200};
  select(s, 1);
  send(s, Node_Field_Changed{NodeField::Position_X, 42});
  s.project.scenes[0].nodes[1].expanded = false;
  send(s, Scene_Tab_Changed{2});
  ASSERT_EQ(s.currentScene, 2);
  act(s, Action::Undo);
  EXPECT_EQ(s.currentScene, 0);
  EXPECT_EQ(s.project.scenes[0].nodes[1].position.x, 0.0f);
  EXPECT_FALSE(s.project.scenes[0].nodes[1].expanded);
  EXPECT_EQ(s.primaryNode, 1);
  EXPECT_FLOAT_EQ(s.viewport.zoom, 0.45f);
  EXPECT_FLOAT_EQ(s.viewport.pan.x, 800);
}

// Scenes named by index would send the redone edit of C into the component:
// deleting B moves C down one place, and undoing the deletion moves the
// component after the scenes again.
TEST(History, StepsFindTheirSceneAfterScenesMove) {
  FakeClock clock;
  State s = makeState();
  SceneDef comp = makeScene("Comp", {"k0"});
  comp.component = "components/comp.component.xml";
  s.project.scenes.insert(s.project.scenes.begin() + 2, comp);  // A B Comp C
  s.project.scenes.push_back(makeScene("D", {"d0"}));
  SceneDef_AssignIds(s.project.scenes);
  auto xmlOf = [](const State& st) {
    std::map<std::string, std::string> out;
    for (const auto& sc : st.project.scenes) out[sc.name] = SceneToXML(sc);
    return out;
  };
  auto original = xmlOf(s);

  send(s, Scene_Action{SceneOp::Delete, 1});  // delete B: A Comp C D
  ASSERT_EQ(s.project.scenes.size(), 4u);
  send(s, Scene_Tab_Changed{2});  // tabs: A C D (the component's tab is closed)
  ASSERT_EQ(s.project.scenes[size_t(s.currentScene)].name, "D");
  select(s, 0);
  send(s, Node_Renamed{"edited"});
  auto edited = xmlOf(s);

  act(s, Action::Undo);
  act(s, Action::Undo);
  EXPECT_EQ(xmlOf(s), original);
  act(s, Action::Redo);
  act(s, Action::Redo);
  EXPECT_EQ(xmlOf(s), edited);
  act(s, Action::Undo);
  act(s, Action::Undo);
  EXPECT_EQ(xmlOf(s), original);
}

TEST(History, ProjectUndoRestoresContentNotTheWholeScene) {
  FakeClock clock;
  State s = makeState();
  send(s, Scene_Action{SceneOp::Set_Start, 1});
  ASSERT_EQ(s.undoStack.size(), 1u);
  // Guides and tab flags change after the step and are not undoable.
  send(s, Scene_Tab_Changed{1});
  send(s, Guide_Added{true, -2.346f});
  s.project.scenes[2].tabClosed = true;
  act(s, Action::Undo);
  EXPECT_EQ(s.project.startScene, "");
  ASSERT_EQ(s.project.scenes[1].guides.size(), 1u);
  EXPECT_FLOAT_EQ(s.project.scenes[1].guides[0].at, -2.35f);
  EXPECT_TRUE(s.project.scenes[2].tabClosed);
}

TEST(History, UnsavedChangesOutsideTheHistoryCount) {
  State s = makeState();
  EXPECT_FALSE(State_Modified(s));
  send(s, Guide_Added{false, 0.004f});
  EXPECT_FLOAT_EQ(s.project.scenes[0].guides[0].at, 0.0f);
  EXPECT_TRUE(s.undoStack.empty());
  EXPECT_TRUE(State_Modified(s));
  EXPECT_EQ(act(s, Action::Quit).kind, orvel::Command_Kind::None);  // asks first
  // Saving clears it; moving a guide to where it is changes nothing.
  State t = makeState();
  send(t, Guide_Added{true, 5});
  t.changedOutsideHistory = false;
  send(t, Guide_Moved{0, 5.001f});
  EXPECT_FALSE(State_Modified(t));
  send(t, Guide_Moved{0, 7});
  EXPECT_TRUE(State_Modified(t));
  EXPECT_FLOAT_EQ(t.project.scenes[0].guides[0].at, 7);
}

TEST(History, ResourcesAddedSinceAreReportedAsPartlyUndone) {
  FakeClock clock;
  State s = makeState();
  auto data = [](const char* path) {
    DataDef d;
    d.path = path;
    d.type = "Item";
    return d;
  };
  s.project.data.push_back(data("data/a.data.json"));
  send(s, Scene_Action{SceneOp::Set_Start, 2});
  s.project.data.push_back(data("data/b.data.json"));  // an import: outside the history
  act(s, Action::Undo);
  EXPECT_EQ(s.project.startScene, "");
  EXPECT_EQ(s.project.data.size(), 2u);
  EXPECT_EQ(lastLog(s).rfind("Partly undone: Make C the start scene", 0), 0u) << lastLog(s);
  act(s, Action::Redo);
  EXPECT_EQ(lastLog(s).rfind("Partly redone: ", 0), 0u) << lastLog(s);
}

TEST(Snapshot, Comparisons) {
  State s = makeState();
  SceneDef comp = makeScene("Comp", {"k0"});
  comp.component = "c.component.xml";
  s.project.scenes.push_back(comp);
  SceneDef unread = makeScene("Unread", {});
  unread.component = "u.component.xml";
  unread.unread = true;
  s.project.scenes.push_back(unread);
  SceneDef_AssignIds(s.project.scenes);
  ProjectSnapshot a = takeProjectSnapshot(s);
  EXPECT_EQ(a.scenes.size(), 3u) << "the regular scenes";
  ASSERT_EQ(a.components.size(), 1u) << "a component's nodes, not one that holds nothing of its file";
  EXPECT_TRUE(a.components[0].nodes.sharesWith(s.project.scenes[3].nodes)) << "shared, not copied";
  EXPECT_TRUE(Snapshot_ProjectsEqual(a, takeProjectSnapshot(s)));
  // A project change that reaches into a component (a renamed animation its
  // sprite starts with) is seen, so its step takes the component back too.
  s.project.scenes[3].nodes[0].name = "changed";
  EXPECT_FALSE(Snapshot_ProjectsEqual(a, takeProjectSnapshot(s)));
  // Node lists of an unchanged project are shared, not copied.
  EXPECT_TRUE(a.scenes[0].nodes.sharesWith(s.project.scenes[0].nodes));

  NodeDef n = s.project.scenes[0].nodes[0];
  NodeDef m = n;
  m.expanded = !n.expanded;
  EXPECT_TRUE(NodeDef_Equal(n, m)) << "the tree's open flag is not compared";
  n.rotation = m.rotation = std::nanf("");
  EXPECT_FALSE(NodeDef_Equal(n, m)) << "NaN never equals NaN";
  NodeList one{n}, two{n, n};
  EXPECT_FALSE(nodesEqual(one, two));
  EXPECT_TRUE(nodesEqual(NodeList{}, NodeList{}));
}

// Labels of texts and whole numbers are put together without printf; they
// must read as printf writes them, and anything else still goes to printf.
template <class... A>
std::string viaPrintf(const char* f, A... a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

TEST(History, LabelsReadAsPrintfWritesThem) {
  const char* none = nullptr;
  struct Row {
    const char* what;
    std::string got, expected;
  };
  const Row rows[] = {
      {"texts", labelf("Change %s of %s", "Rotation", "Player"), "Change Rotation of Player"},
      {"a number", labelf("Delete %d nodes", 12), viaPrintf("Delete %d nodes", 12)},
      {"a negative number last", labelf("%s %d", "at", -3), viaPrintf("%s %d", "at", -3)},
      {"a percent sign", labelf("100%% of %s", "x"), "100% of x"},
      {"no conversion", labelf("Paste"), "Paste"},
      {"a missing text", labelf("Rename %s", none), "Rename (null)"},
      {"a width (printf's own)", labelf("[%4d]", 7), "[   7]"},
      {"a fraction (printf's own)", labelf("%.2f s", 1.5), "1.50 s"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;
}

// Undo and redo that come back to where the project was saved leave it
// unmodified; anywhere else it is modified, and a change made outside the
// history keeps it so.
TEST(History, UndoBackToTheSavedPlaceIsNotModified) {
  FakeClock clock;
  struct Case {
    const char* what;
    std::vector<const char*> steps;  // "rename", "undo", "redo", "save", "outside"
    bool modified;
  } cases[] = {
      {"an edit", {"rename"}, true},
      {"an edit undone", {"rename", "undo"}, false},
      {"undone and redone", {"rename", "undo", "redo"}, true},
      {"saved after an edit, undone", {"rename", "save", "undo"}, true},
      {"saved after an edit, undone and redone", {"rename", "save", "undo", "redo"}, false},
      {"saved after two edits, both undone, one redone", {"rename", "rename", "save", "undo", "undo", "redo"}, true},
      {"undone past the save, then another edit", {"rename", "save", "undo", "rename"}, true},
      {"that edit undone too", {"rename", "save", "undo", "rename", "undo"}, true},
      {"an edit undone after a change outside the history", {"outside", "rename", "undo"}, true},
  };
  for (const Case& c : cases) {
    State s = makeState();
    playSteps(s, c.steps);
    EXPECT_EQ(State_Modified(s), c.modified) << c.what;
  }
}

// Labels of texts alone are put together inline and the others by
// Label_Format's buffer; both must read as printf writes them, at any length.
TEST(History, LabelsWithoutPrintfAtAnyLength) {
  const std::string longName(300, 'n');  // past Label_Format's buffer
  const char* ln = longName.c_str();
  struct Row {
    const char* what;
    std::string got, expected;
  };
  const Row rows[] = {
      {"one text", labelf("Rename %s", "Node7"), viaPrintf("Rename %s", "Node7")},
      {"an empty text", labelf("Rename %s", ""), "Rename "},
      {"texts side by side", labelf("%s%s", "ab", "cd"), "abcd"},
      {"a text first", labelf("%s moved", "x"), "x moved"},
      {"a long text", labelf("Rename %s", ln), "Rename " + longName},
      {"two long texts", labelf("%s of %s", ln, ln), longName + " of " + longName},
      {"a long text and a number", labelf("%s has %d keys", ln, 42), longName + " has 42 keys"},
      {"a number after a long text", labelf("%d: %s", -7, ln), "-7: " + longName},
      {"a percent sign and a long text", labelf("100%% of %s", ln), "100% of " + longName},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;
}

// The first word of a key is hashed when compiling, the other parts when
// the key is made: the same key as of the joined text either way.
TEST(History, KeysOfAWordInTheSourceAndOfATextAgree) {
  const std::string word = "rename";
  EXPECT_EQ(History_Key("rename", int64_t(0), int64_t(7)), History_KeyOfText("rename 0 7"));
  EXPECT_EQ(History_Key(word, int64_t(0), int64_t(7)), History_KeyOfText("rename 0 7"));
  EXPECT_EQ(History_Key(word.c_str(), int64_t(0), int64_t(7)), History_KeyOfText("rename 0 7"));
  EXPECT_EQ(History_Key("particle", "colorRamp", int64_t(2), int64_t(-1)),
            History_KeyOfText("particle colorRamp 2 -1"));
  EXPECT_EQ(History_Key("i", int64_t(9), int64_t(10), uint8_t(3), -1, 0u), History_KeyOfText("i 9 10 3 -1 0"));
  EXPECT_EQ(History_Key("word"), History_KeyOfText("word"));
  EXPECT_EQ(History_Key(""), History_KeyOfText(""));
  EXPECT_NE(History_Key("rename", int64_t(0), int64_t(7)), History_Key("rename", int64_t(0), int64_t(8)));
}

// The lists keep their entries in a ring of slots: trimming the oldest and
// adding the newest, across the ring's end and while it grows, keeps the
// order; removing keeps the others' order.
TEST(History, UndoListKeepsOrderAcrossItsRing) {
  auto entry = [](int i) {
    UndoCommand e;
    e.label = "step " + std::to_string(i);
    e.key = uint64_t(i);
    return e;
  };
  auto labelsOf = [](const UndoList& l) {
    std::vector<std::string> out;
    for (const UndoCommand& e : l) out.push_back(e.label);
    return out;
  };
  UndoList list;
  for (int i = 0; i < 40; ++i) {
    list.emplace_back() = entry(i);
    while (list.size() > 5) list.pop_front();
  }
  EXPECT_EQ(labelsOf(list), (std::vector<std::string>{"step 35", "step 36", "step 37", "step 38", "step 39"}));
  EXPECT_EQ(list.front().key, 35u);
  EXPECT_EQ(list.back().key, 39u);
  // Growing while the entries wrap round the ring's end.
  for (int i = 40; i < 60; ++i) list.push_back(entry(i));
  ASSERT_EQ(list.size(), 25u);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].key, 35u + i) << i;
  size_t removed = list.remove_if([](const UndoCommand& e) { return e.key % 2 == 0; });
  EXPECT_EQ(removed, 12u);
  ASSERT_EQ(list.size(), 13u);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].key, 35u + 2 * i) << i;
  UndoList copy = list;
  UndoCommand top = list.take_back();
  EXPECT_EQ(top.label, "step 59");
  EXPECT_EQ(list.size(), 12u);
  EXPECT_EQ(copy.size(), 13u);
  EXPECT_EQ(copy.back().label, "step 59");
  // A new entry at the end starts empty, also in a slot an entry has left.
  UndoCommand& fresh = list.emplace_back();
  EXPECT_TRUE(fresh.label.empty());
  EXPECT_EQ(fresh.key, 0u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(fresh.change));
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.emplace_back().label.empty());
}

// A list that holds at most a limit: a new entry past it drops the oldest
// and takes its slot, as that entry left it (pushWithinAsLeft) or in the
// default state (pushWithin); the order holds across the ring's end, a
// lower limit drops several at once and a higher one lets the list grow.
TEST(History, UndoListPushesWithinALimit) {
  UndoList list;
  auto keys = [&] {
    std::vector<uint64_t> out;
    for (const UndoCommand& e : list) out.push_back(e.key);
    return out;
  };
  auto push = [&](uint64_t key, size_t limit) {
    UndoCommand& e = list.pushWithin(limit);
    EXPECT_TRUE(e.label.empty()) << key;
    EXPECT_EQ(e.key, 0u) << key;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(e.change)) << key;
    e.label = "step " + std::to_string(key);
    e.key = key;
    e.change.emplace<NodeChange>().other = "kept " + std::to_string(key);
  };
  for (uint64_t i = 0; i < 20; ++i) push(i, 5);
  EXPECT_EQ(keys(), (std::vector<uint64_t>{15, 16, 17, 18, 19}));
  // The dropped entry's slot as it was: its kept name is there to reuse.
  UndoCommand& left = list.pushWithinAsLeft(5);
  EXPECT_EQ(left.key, 15u);
  EXPECT_EQ(*std::get<NodeChange>(left.change).keptName(), "kept 15");
  left.key = 20;
  EXPECT_EQ(keys(), (std::vector<uint64_t>{16, 17, 18, 19, 20}));
  push(21, 2);
  EXPECT_EQ(keys(), (std::vector<uint64_t>{20, 21}));
  for (uint64_t i = 22; i < 31; ++i) push(i, 10);
  EXPECT_EQ(keys(), (std::vector<uint64_t>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  // Undone and redone at the limit, then past it again.
  UndoCommand top = list.take_back();
  push(31, 10);
  list.pop_back();
  list.push_back(std::move(top));
  push(32, 10);
  EXPECT_EQ(keys(), (std::vector<uint64_t>{22, 23, 24, 25, 26, 27, 28, 29, 30, 32}));
  EXPECT_EQ(list.front().label, "step 22");
  EXPECT_EQ(*std::get<NodeChange>(list.back().change).keptName(), "kept 32");
  push(33, 1);
  EXPECT_EQ(keys(), (std::vector<uint64_t>{33}));
}

// A node step keeps the node's other side (a rename: the other name) while
// the live node is the side in the scene: a structural step after it
// renumbers the node's parent (a node before it deleted), and undo and redo
// through both steps give back exactly the recorded scenes.
TEST(History, NodeStepsKeepTheirSidesThroughRenumberedParents) {
  FakeClock clock;
  State s = makeState(1);
  SceneDef& scene = s.project.scenes[0];           // a0 a1
  Scene_InsertNode(scene, "child", K::Node2D, 1);  // a0 a1 child(a1)
  ASSERT_EQ(scene.nodes[2].parent, 1);
  auto xml = [&] { return SceneToXML(s.project.scenes[0]); };
  const std::string original = xml();

  select(s, 2);
  send(s, Node_Renamed{"renamed"});
  ASSERT_EQ(s.undoStack.size(), 1u);
  const auto& step = std::get<NodeChange>(s.undoStack.back().change);
  EXPECT_EQ(step.index, 2);
  ASSERT_NE(step.keptName(), nullptr);
  EXPECT_EQ(*step.keptName(), "child");
  EXPECT_EQ(s.project.scenes[0].nodes[2].name, "renamed");
  const std::string renamed = xml();

  advanceMs(1000);
  select(s, 0);
  act(s, Action::Delete_Node);  // a1 renamed(a1): the child's parent is 0 now
  ASSERT_EQ(s.project.scenes[0].nodes.size(), 2u);
  ASSERT_EQ(s.project.scenes[0].nodes[1].parent, 0);
  EXPECT_EQ(*std::get<NodeChange>(s.undoStack[0].change).keptName(), "child");
  const std::string deleted = xml();

  act(s, Action::Undo);
  EXPECT_EQ(xml(), renamed);
  act(s, Action::Undo);
  EXPECT_EQ(xml(), original);
  act(s, Action::Redo);
  EXPECT_EQ(xml(), renamed);
  act(s, Action::Redo);
  EXPECT_EQ(xml(), deleted);
  act(s, Action::Undo);
  act(s, Action::Undo);
  EXPECT_EQ(xml(), original);
}

namespace {

// The scene as undo and redo must give it back: its text and its records
// (fields the text leaves out for the node's kind included).
struct SceneShot {
  std::string xml;
  std::vector<NodeDef> nodes;
};
SceneShot shotOf(const State& s) {
  const SceneDef& sc = s.project.scenes[0];
  return {SceneToXML(sc), std::vector<NodeDef>(sc.nodes.begin(), sc.nodes.end())};
}
void expectShot(const State& s, const SceneShot& want, const std::string& what) {
  SceneShot got = shotOf(s);
  EXPECT_EQ(got.xml, want.xml) << what;
  ASSERT_EQ(got.nodes.size(), want.nodes.size()) << what;
  for (size_t i = 0; i < got.nodes.size(); ++i) EXPECT_TRUE(NodeDef_Equal(got.nodes[i], want.nodes[i])) << what << i;
}

// One message of a sequence, sent that long after the one before.
struct Timed {
  int gapMs;
  Msg msg;
};

// Sends the messages, noting the scene at the end of every step; then walks
// the history back to the start, forth to the end and back again, checking
// the scene at every step.
void expectExactSteps(State& s, const std::vector<Timed>& msgs, size_t wantSteps, const std::string& what) {
  std::vector<SceneShot> shots{shotOf(s)};
  for (const Timed& t : msgs) {
    advanceMs(t.gapMs);
    size_t before = s.undoStack.size();
    update(s, t.msg);
    if (s.undoStack.size() > before) {
      shots.push_back(shotOf(s));
    } else {
      // A step merged back to where it began does nothing and goes away.
      if (s.undoStack.size() < before) shots.pop_back();
      shots.back() = shotOf(s);
    }
  }
  ASSERT_EQ(s.undoStack.size(), wantSteps) << what;
  ASSERT_EQ(shots.size(), wantSteps + 1) << what;
  for (int pass = 0; pass < 3; ++pass) {
    const bool undo = pass != 1;
    for (size_t k = 0; k < wantSteps; ++k) {
      act(s, undo ? Action::Undo : Action::Redo);
      size_t at = undo ? wantSteps - 1 - k : k + 1;
      expectShot(s, shots[at], what + (undo ? " undo to " : " redo to ") + std::to_string(at));
    }
  }
}

Msg field(NodeField f, double v) { return Msg_Make(Node_Field_Changed{f, v}); }
Msg renamed(const char* name) { return Msg_Make(Node_Renamed{name}); }

}  // namespace

// Node steps keep one side and trade it with the live node: undo and redo
// through merged edits of the name, of inline fields and of fields held in
// the record's parts give back every step's scene exactly.
TEST(History, NodeStepsUndoAndRedoExactlyAcrossMergedEdits) {
  FakeClock clock;
  struct Case {
    const char* what;
    std::vector<Timed> msgs;
    size_t steps;
  } cases[] = {
      {"renames typed, then another",
       {{0, renamed("H")}, {100, renamed("He")}, {100, renamed("Hero")}, {1000, renamed("Villain")}},
       2},
      {"inline fields",
       {{0, field(NodeField::Position_X, 1)},
        {100, field(NodeField::Position_X, 2)},
        {100, field(NodeField::Position_X, 3)},
        {100, field(NodeField::Rotation, 10)},
        {100, Msg_Make(Node_Visibility_Changed{false})},
        {100, field(NodeField::Z_Index, 4)}},
       4},
      {"fields of parts",
       {{0, field(NodeField::Friction, 0.5)},
        {100, field(NodeField::Friction, 0.7)},
        {100, field(NodeField::Font_Size, 20)},
        {100, Msg_Make(Node_Text_Changed{NodeTextField::Text, "hi"})},
        {100, Msg_Make(Node_Text_Changed{NodeTextField::Text, "hello"})},
        {100, Msg_Make(Node_Flag_Changed{NodeFlag::Bullet, true})}},
       4},
      {"names and fields in turn",
       {{0, renamed("X")},
        {100, field(NodeField::Position_Y, 5)},
        {100, renamed("XY")},
        {100, field(NodeField::Friction, 2)},
        {100, renamed("XYZ")},
        {100, renamed("XYZW")}},
       5},
      {"an edit back to where the step began: no step",
       {{0, field(NodeField::Rotation, 30)}, {100, field(NodeField::Rotation, 0)}, {1000, renamed("a1")}},
       0},
      {"back to where the step began, then on",
       {{0, field(NodeField::Rotation, 30)},
        {100, field(NodeField::Rotation, 0)},
        {100, field(NodeField::Rotation, 5)}},
       1},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    select(s, 1);
    expectExactSteps(s, c.msgs, c.steps, c.what);
  }
}

// A rename keeps the other name alone; any other node edit keeps the other
// record. Each keeps the side the next step through it puts back.
TEST(History, NodeStepsKeepTheOtherSide) {
  FakeClock clock;
  State s = makeState(1);
  select(s, 1);
  send(s, Node_Renamed{"named"});
  advanceMs(1000);
  send(s, Node_Field_Changed{NodeField::Friction, 0.25});
  ASSERT_EQ(s.undoStack.size(), 2u);
  const auto& rename = std::get<NodeChange>(s.undoStack[0].change);
  ASSERT_NE(rename.keptName(), nullptr);
  EXPECT_EQ(*rename.keptName(), "a1");
  const auto& friction = std::get<NodeChange>(s.undoStack[1].change);
  ASSERT_NE(friction.keptNode(), nullptr);
  EXPECT_EQ(friction.keptNode()->friction(), NodeDef{}.friction());
  EXPECT_EQ(friction.keptNode()->name, "named");
  act(s, Action::Undo);
  act(s, Action::Undo);
  ASSERT_EQ(s.redoStack.size(), 2u);
  EXPECT_EQ(*std::get<NodeChange>(s.redoStack[1].change).keptName(), "named");
  EXPECT_FLOAT_EQ(std::get<NodeChange>(s.redoStack[0].change).keptNode()->friction(), 0.25f);
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "a1");
}

// The oldest steps dropped past the limit take nothing with them: the steps
// kept undo and redo exactly, and undo stops at the oldest kept.
TEST(History, NodeStepsTrimmedPastTheLimit) {
  FakeClock clock;
  State s = makeState(1);
  s.settings.undo_limit = 3;
  select(s, 0);
  std::vector<SceneShot> shots;
  const Msg msgs[] = {renamed("p"), field(NodeField::Rotation, 5),  renamed("q"), field(NodeField::Friction, 1),
                      renamed("r"), field(NodeField::Position_X, 9)};
  for (const Msg& m : msgs) {
    advanceMs(1000);
    update(s, m);
    shots.push_back(shotOf(s));
  }
  ASSERT_EQ(s.undoStack.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    act(s, Action::Undo);
    expectShot(s, shots[size_t(4 - k)], "undo " + std::to_string(k));
  }
  act(s, Action::Undo);
  EXPECT_EQ(lastLog(s), "Nothing to undo");
  expectShot(s, shots[2], "past the oldest kept");
  for (int k = 0; k < 3; ++k) {
    act(s, Action::Redo);
    expectShot(s, shots[size_t(3 + k)], "redo " + std::to_string(k));
  }
}

namespace {

// Sends the messages under an undo limit of `limit`, noting the scene after
// every step; the newest `limit` steps are kept: undo walks them back
// exactly and stops at the oldest kept, and redo walks them forth again.
void expectNewestStepsKept(State& s, const std::vector<Timed>& msgs, int64_t limit, size_t wantSteps,
                           const std::string& what) {
  s.settings.undo_limit = limit;
  std::vector<SceneShot> shots{shotOf(s)};
  size_t steps = 0;
  for (const Timed& t : msgs) {
    advanceMs(t.gapMs);
    const int64_t before = s.editVersion;
    const UndoCommand* topBefore = s.undoStack.empty() ? nullptr : &s.undoStack.back();
    const int64_t firstBefore = topBefore ? topBefore->firstTime : -1;
    update(s, t.msg);
    // A new step has a new first time; a merged one keeps the top's.
    const bool newStep = s.editVersion != before && (s.undoStack.back().firstTime != firstBefore);
    if (newStep) {
      ++steps;
      shots.push_back(shotOf(s));
    } else {
      shots.back() = shotOf(s);
    }
  }
  ASSERT_EQ(steps, wantSteps) << what;
  const size_t kept = std::min<size_t>(steps, size_t(std::max<int64_t>(limit, 1)));
  ASSERT_EQ(s.undoStack.size(), kept) << what;
  for (size_t k = 0; k < kept; ++k) {
    act(s, Action::Undo);
    expectShot(s, shots[steps - 1 - k], what + " undo " + std::to_string(k));
  }
  act(s, Action::Undo);
  EXPECT_EQ(lastLog(s), "Nothing to undo") << what;
  expectShot(s, shots[steps - kept], what + " past the oldest kept");
  for (size_t k = 0; k < kept; ++k) {
    act(s, Action::Redo);
    expectShot(s, shots[steps - kept + 1 + k], what + " redo " + std::to_string(k));
  }
}

}  // namespace

// Once the undo list holds its limit, every new step takes the slot the
// dropped oldest one leaves, with what that one kept (a name, a record, a
// scene's lists): the steps kept still undo and redo exactly, merges into
// the top go on across the ring's end, and labels name the names before.
TEST(History, StepsPastTheLimitTakeTheDroppedSlots) {
  FakeClock clock;
  struct Case {
    const char* what;
    int64_t limit;
    std::vector<Timed> msgs;
    size_t steps;
  } cases[] = {
      {"renames, each its own step",
       3,
       {{0, renamed("p")}, {1000, renamed("q")}, {1000, renamed("r")}, {1000, renamed("s")}, {1000, renamed("t")}},
       5},
      {"renames merged into the top of a full list",
       3,
       {{0, renamed("p")},
        {1000, renamed("q")},
        {1000, renamed("r")},
        {1000, renamed("s")},
        {100, renamed("st")},
        {100, renamed("stu")},
        {1000, renamed("v")},
        {100, renamed("vw")}},
       5},
      {"renames and record steps in each other's slots",
       3,
       {{0, renamed("p")},
        {1000, field(NodeField::Rotation, 5)},
        {1000, renamed("a long name that does not fit in a short string")},
        {1000, field(NodeField::Friction, 1)},
        {1000, renamed("q")},
        {1000, renamed("another long name, longer than the short buffer")},
        {1000, field(NodeField::Position_X, 9)},
        {1000, renamed("r")},
        {1000, renamed("s")}},
       9},
      {"renames and scene steps",
       2,
       {{0, renamed("p")},
        {1000, Msg_Make(Action_Msg{Action::Duplicate_Node})},
        {1000, renamed("q")},
        {1000, renamed("r")},
        {1000, Msg_Make(Action_Msg{Action::Duplicate_Node})},
        {1000, renamed("s")}},
       6},
      {"a limit of one",
       1,
       {{0, renamed("p")},
        {1000, renamed("q")},
        {100, renamed("qr")},
        {1000, field(NodeField::Rotation, 5)},
        {1000, renamed("s")}},
       4},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    select(s, 1);
    expectNewestStepsKept(s, c.msgs, c.limit, c.steps, c.what);
  }
  // The labels name each step's name before, also in reused slots.
  State s = makeState(1);
  s.settings.undo_limit = 2;
  select(s, 1);
  for (const char* name : {"p", "q", "r", "s"}) {
    advanceMs(1000);
    send(s, Node_Renamed{name});
  }
  EXPECT_EQ(labels(s.undoStack), (std::vector<std::string>{"Rename q", "Rename r"}));
  act(s, Action::Undo);
  EXPECT_EQ(lastLog(s), "Undo: Rename r");
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "r");
}

// The limit changed in the settings while the list holds steps: a lower
// one drops the oldest at the next step, a higher one lets the list grow
// again; the steps kept undo exactly either way.
TEST(History, UndoLimitChangedWhileStepsAreKept) {
  FakeClock clock;
  State s = makeState(1);
  s.settings.undo_limit = 4;
  select(s, 1);
  auto renameTo = [&](const std::string& name) {
    advanceMs(1000);
    send(s, Node_Renamed{name});
  };
  for (int i = 0; i < 6; ++i) renameTo("n" + std::to_string(i));
  ASSERT_EQ(s.undoStack.size(), 4u);
  s.settings.undo_limit = 2;
  renameTo("low");
  EXPECT_EQ(labels(s.undoStack), (std::vector<std::string>{"Rename n4", "Rename n5"}));
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "n5");
  act(s, Action::Redo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "low");
  s.settings.undo_limit = 5;
  for (int i = 0; i < 4; ++i) renameTo("m" + std::to_string(i));
  EXPECT_EQ(labels(s.undoStack),
            (std::vector<std::string>{"Rename n5", "Rename low", "Rename m0", "Rename m1", "Rename m2"}));
  for (const char* want : {"m2", "m1", "m0", "low", "n5"}) {
    act(s, Action::Undo);
    EXPECT_EQ(s.project.scenes[0].nodes[1].name, want);
  }
  act(s, Action::Undo);
  EXPECT_EQ(lastLog(s), "Nothing to undo");
  s.settings.undo_limit = 1;
  for (int i = 0; i < 5; ++i) act(s, Action::Redo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "m3");
  renameTo("one");
  EXPECT_EQ(labels(s.undoStack), (std::vector<std::string>{"Rename m3"}));
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "m3");
}

// A rename undone and redone, undone again, then a new edit: the redo list
// empties, and the history holds the rename's step no more.
TEST(History, NewEditAfterUndoingARenameClearsRedo) {
  FakeClock clock;
  State s = makeState(1);
  select(s, 1);
  const SceneShot original = shotOf(s);
  send(s, Node_Renamed{"first"});
  const SceneShot renamedShot = shotOf(s);
  act(s, Action::Undo);
  expectShot(s, original, "undo");
  act(s, Action::Redo);
  expectShot(s, renamedShot, "redo");
  act(s, Action::Undo);
  advanceMs(10);
  send(s, Node_Field_Changed{NodeField::Rotation, 45});
  const SceneShot rotated = shotOf(s);
  EXPECT_TRUE(s.redoStack.empty());
  act(s, Action::Redo);
  EXPECT_EQ(lastLog(s), "Nothing to redo");
  expectShot(s, rotated, "nothing redone");
  act(s, Action::Undo);
  expectShot(s, original, "undo the new edit");
  EXPECT_TRUE(s.undoStack.empty());
  act(s, Action::Redo);
  expectShot(s, rotated, "redo the new edit");
  EXPECT_EQ(s.project.scenes[0].nodes[1].name, "a1");
}

// A rename's label is made of the name before its first message when the
// history is read, merged keystrokes and undo and redo notwithstanding.
TEST(History, RenameLabelsNameTheNodeAsItWas) {
  FakeClock clock;
  State s = makeState(1);
  select(s, 1);
  for (const char* name : {"H", "He", "Hero"}) {
    send(s, Node_Renamed{name});
    advanceMs(100);
  }
  advanceMs(1000);
  send(s, Node_Renamed{"Villain"});
  const UndoList copy = s.undoStack;
  EXPECT_EQ(labels(s.undoStack), (std::vector<std::string>{"Rename a1", "Rename Hero"}));
  EXPECT_EQ(labels(copy), labels(s.undoStack));
  act(s, Action::Undo);
  EXPECT_EQ(lastLog(s), "Undo: Rename Hero");
  EXPECT_EQ(s.redoStack.back().label, "Rename Hero");
  act(s, Action::Undo);
  act(s, Action::Redo);
  EXPECT_EQ(lastLog(s), "Redo: Rename a1");
  EXPECT_EQ(labels(s.undoStack), (std::vector<std::string>{"Rename a1"}));
  EXPECT_EQ(labels(s.redoStack), (std::vector<std::string>{"Rename Hero"}));
}

// Edits merged into one step whose sides end up the same (a value typed and
// typed back, a rename and back, a nudge and back): the step did nothing and
// goes away, and the project is where the history stood before it, saved
// or not; the edit counter only grows all the while.
TEST(History, MergedEditsThatChangeNothingLeaveNoStep) {
  FakeClock clock;
  auto typed = [](const char* text) {
    return Msg_Make(Number_Text_Changed{NodeField::Position_X, 1, text, -1e9, 1e9});
  };
  const Msg save;  // an empty message: the project is saved here
  struct Case {
    const char* what;
    std::vector<Timed> msgs;  // all but a save change something
    bool generalWay;          // renames the general way, not the field's own
    size_t steps;
    bool modified;
  } cases[] = {
      {"a field typed and typed back", {{0, typed("300")}, {100, typed("0")}}, false, 0, false},
      {"typed back, then typed again", {{0, typed("300")}, {100, typed("0")}, {100, typed("5")}}, false, 1, true},
      {"typed back after a pause: two steps", {{0, typed("300")}, {1000, typed("0")}}, false, 2, true},
      {"a rename and back", {{0, renamed("a1x")}, {100, renamed("a1")}}, false, 0, false},
      {"a rename and back, the general way", {{0, renamed("a1x")}, {100, renamed("a1")}}, true, 0, false},
      {"a rename and back, and on", {{0, renamed("a1x")}, {100, renamed("a1")}, {100, renamed("a")}}, false, 1, true},
      {"a nudge and back",
       {{0, Msg_Make(Action_Msg{Action::Nudge_Right})}, {100, Msg_Make(Action_Msg{Action::Nudge_Left})}},
       false,
       0,
       false},
      {"typed back above an older step", {{0, renamed("p")}, {1000, typed("300")}, {100, typed("0")}}, false, 1, true},
      {"typed back above a saved step",
       {{0, renamed("p")}, {0, save}, {1000, typed("300")}, {100, typed("0")}},
       false,
       1,
       false},
      {"saved in between, then typed back", {{0, typed("300")}, {0, save}, {100, typed("0")}}, false, 0, true},
      {"renamed back after the save", {{0, renamed("a1x")}, {0, save}, {100, renamed("a1")}}, true, 0, true},
  };
  for (const Case& c : cases) {
    Update_SetFieldEditPath(!c.generalWay);
    State s = makeState(1);
    select(s, 1);
    int64_t changes = 0;
    for (const Timed& m : c.msgs) {
      advanceMs(m.gapMs);
      if (m.msg.empty()) {
        s.savedVersion = s.editVersion;
        continue;
      }
      update(s, m.msg);
      EXPECT_EQ(s.editVersion, ++changes) << c.what << ": every merged change counts";
    }
    EXPECT_EQ(s.undoStack.size(), c.steps) << c.what;
    EXPECT_EQ(State_Modified(s), c.modified) << c.what;
    // An undo and a redo come back to the same mark.
    if (!s.undoStack.empty()) {
      act(s, Action::Undo);
      act(s, Action::Redo);
      EXPECT_EQ(State_Modified(s), c.modified) << c.what << ", undone and redone";
    }
  }
  Update_SetFieldEditPath(true);
}

// At the undo limit the oldest step goes with every new one: undo and redo
// still find the saved place, also once the saved step itself was dropped
// (an empty list is then where it stood), and never find one that was not
// saved.
TEST(History, SavedPlaceFoundAtTheUndoLimit) {
  FakeClock clock;
  struct Case {
    const char* what;
    std::vector<const char*> steps;  // "rename", "undo", "redo", "save"
    bool modified;
  } cases[] = {
      {"saved at the limit, one more step undone", {"rename", "rename", "rename", "save", "rename", "undo"}, false},
      {"two more steps undone", {"rename", "rename", "rename", "save", "rename", "rename", "undo", "undo"}, false},
      {"one more step undone and redone", {"rename", "rename", "rename", "save", "rename", "undo", "redo"}, true},
      {"undone past the saved place", {"rename", "rename", "rename", "save", "rename", "undo", "undo"}, true},
      {"undone past it and redone to it",
       {"rename", "rename", "rename", "save", "rename", "undo", "undo", "redo"},
       false},
      {"the saved step dropped, undone to the bottom",
       {"rename", "save", "rename", "rename", "rename", "undo", "undo", "undo"},
       false},
      {"saved empty, steps dropped, undone to the bottom",
       {"save", "rename", "rename", "rename", "rename", "undo", "undo", "undo"},
       true},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    s.settings.undo_limit = 3;
    playSteps(s, c.steps);
    EXPECT_LE(s.undoStack.size(), 3u) << c.what;
    EXPECT_EQ(State_Modified(s), c.modified) << c.what;
  }
}
