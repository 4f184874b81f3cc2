// Dialogue editing: new node names, renames that carry links, the start and
// the DialogueBoxes that start there, removals that leave links alone, step
// insertion, moves and fields ("(None)" empties), options, the view's
// selection and drags, the undo steps and their merging, new dialogues on
// disk, and the dialogue box's settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/dialogue/update/dialogue_edit.h"
#include "editor/project/dialogue_files.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;
using ambervane::DialogueData;
using ambervane::DialogueStep;
using EK = ambervane::DialogueStepKind;

// Sets only the kind and the target, and leaves the other fields at their defaults.
DialogueStep jumpTo(std::string to) {
  DialogueStep st;
  st.kind = EK::Jump;
  st.target = std::move(to);
  return st;
}

// A shown dialogue "d.dialogue.xml": Start (a jump and options to Start) and Shop.
State rig() {
  // The dialogue is put into the project directly, with no file and no undo step. Start holds both
  // kinds of link, a jump and an option, and both point back at Start, so one rename has to carry
  // both.
  State s = makeState(1);
  DialogueData d;
  d.start = "Start";
  DialogueStep opts;
  opts.kind = EK::Options;
  opts.options = {{"again", "Start", ""}};
  d.nodes.push_back({"Start", {0, 0}, {jumpTo("Start"), opts}});
  d.nodes.push_back({"Shop", {300, 0}, {}});
  s.project.dialogues.push_back({"dialogues/d.dialogue.xml", d, {}});
  s.project.assets.push_back({"dialogues/d.dialogue.xml", AssetKind::Dialogue});
  // Edits go to the shown dialogue, found by its path. Without this message they would have
  // nothing to work on.
  send(s, Dialogue_View{DialogueViewOp::Show, 0, "dialogues/d.dialogue.xml", {}});
  return s;
}
// Reads the project's first dialogue anew on each call, which in these tests is also the one being
// edited.
const DialogueData& data(const State& s) { return s.project.dialogues[0].data; }
// The order of these parameters is not the order of the message's fields: kind comes last here but
// before the text there. The defaults let a call give only what its operation needs. The node is
// not among them, as most operations here act on the selected one.
void edit(State& s, DialogueOp op, std::string text = {}, int64_t step = 0, int64_t option = 0,
          DialogueField field = DialogueField::Text, Vec2 at = {}, int64_t delta = 0,
          DialogueStepKind kind = DialogueStepKind::Line) {
  send(s, Dialogue_Changed{op, step, option, field, kind, std::move(text), at, delta});
}
void selectNode(State& s, int64_t i) { send(s, Dialogue_View{DialogueViewOp::Select_Node, i, {}, {}}); }

}  // namespace

TEST(DialogueEdit, NewNodesTakeFreeNames) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    const char* next;
  } cases[] = {
      {"none taken", {}, "Node"},
      {"Node and Node2", {"Node", "Node2"}, "Node3"},
      {"only Node3", {"Node3"}, "Node"},
      {"Node and Node3", {"Node", "Node3"}, "Node2"},
  };
  // The plain name is tried first, then numbers from 2 upwards, and the first free one wins. With
  // Node and Node3 taken the result is Node2, so gaps are filled and the count of nodes plays no
  // part.
  for (const Case& c : cases) {
    DialogueData d;
    for (const std::string& n : c.names) d.nodes.push_back({n, {}, {}});
    EXPECT_EQ(Dialogue_NewNodeName(d), c.next) << c.what;
  }
  State s = rig();
  // Emptied by hand, since with a start already set the new node would not take it over.
  s.project.dialogues[0].data.start.clear();
  edit(s, DialogueOp::Node_Added, {}, 0, 0, DialogueField::Text, Vec2{-10, 35});
  EXPECT_EQ(data(s).nodes.back().position, (Vec2{-10, 35})) << "adding does not clamp";
  EXPECT_EQ(data(s).start, "Node") << "an empty start takes the new node";
  // The new node follows the two from the rig, so index 2 is selected, and -1 means that no step
  // of it is.
  EXPECT_EQ(s.dialogue.node, 2);
  EXPECT_EQ(s.dialogue.step, -1);
  // The same position as before, sent as a move, is limited at 0: x goes from -10 to 0 while y
  // stays 35.
  edit(s, DialogueOp::Node_Moved, {}, 0, 0, DialogueField::Text, Vec2{-10, 35});
  EXPECT_EQ(data(s).nodes.back().position, (Vec2{0, 35}));
}

TEST(DialogueEdit, RenamesCarryLinksAndStart) {
  State s = rig();
  selectNode(s, 0);
  // Blanks around the typed name are dropped before it is used, in the node and in everything that
  // points at it.
  edit(s, DialogueOp::Node_Renamed, " Intro ");
  EXPECT_EQ(data(s).nodes[0].name, "Intro");
  EXPECT_EQ(data(s).start, "Intro");
  EXPECT_EQ(data(s).nodes[0].steps[0].target, "Intro");
  EXPECT_EQ(data(s).nodes[0].steps[1].options[0].target, "Intro");
  // Shop is the other node's name. Two nodes with one name would make links by name ambiguous, so
  // the rename is refused. The blank name below is refused too, as nothing is left after trimming.
  edit(s, DialogueOp::Node_Renamed, "Shop");
  EXPECT_EQ(data(s).nodes[0].name, "Intro") << "a name in use changes nothing";
  edit(s, DialogueOp::Node_Renamed, "  ");
  EXPECT_EQ(data(s).nodes[0].name, "Intro");
}

// DialogueBoxes in every scene that start at the renamed node of the shown
// dialogue follow the rename, in the rename's undo step; boxes of another
// dialogue or node, and nodes of other kinds, keep their start.
TEST(DialogueEdit, RenamesCarryTheBoxesThatStartThere) {
  FakeClock clock;
  State s = rig();
  s.project.scenes.push_back(makeScene("B", {"b0", "b1", "b2"}));
  s.project.scenes.push_back(makeScene("C", {"c0"}));
  // The two scenes were pushed straight into the project, so their nodes are given ids here,
  // before any message is sent.
  SceneDef_AssignIds(s.project.scenes);
  const std::string shown = "dialogues/d.dialogue.xml";
  // One row for each reason to follow the rename or not. start is also what undo must bring back,
  // and after is what must hold after both the rename and the redo.
  struct Box {
    const char* what;
    size_t scene, node;
    K kind;
    std::string dialogue, start, after;
  } boxes[] = {
      {"a box of this scene at the node", 0, 0, K::DialogueBox, shown, "Start", "Intro"},
      {"a box of another scene at the node", 1, 0, K::DialogueBox, shown, "Start", "Intro"},
      {"a box at another node", 0, 1, K::DialogueBox, shown, "Shop", "Shop"},
      {"a box at the dialogue's start", 1, 1, K::DialogueBox, shown, "", ""},
      {"a box of another dialogue", 1, 2, K::DialogueBox, "dialogues/e.dialogue.xml", "Start", "Start"},
      {"not a box", 2, 0, K::Node2D, shown, "Start", "Start"},
  };
  for (const Box& b : boxes) {
    NodeDef& n = s.project.scenes[b.scene].nodes.mut()[b.node];
    n.kind = b.kind;
    n.dialogueMut() = b.dialogue;
    n.dialogueStartMut() = b.start;
  }
  // Looks the node up on each call, so no reference to it is kept across an edit, an undo or a
  // redo.
  auto startOf = [&](const Box& b) { return s.project.scenes[b.scene].nodes[b.node].dialogueStart(); };
  selectNode(s, 0);
  // Counted after the boxes were set up, so the difference below comes from the renames alone.
  const size_t steps = s.undoStack.size();
  for (const char* typed : {"I", "In", "Intro"}) edit(s, DialogueOp::Node_Renamed, typed);
  ASSERT_EQ(data(s).nodes[0].name, "Intro");
  for (const Box& b : boxes) EXPECT_EQ(startOf(b), b.after) << b.what;
  EXPECT_EQ(s.undoStack.size(), steps + 1) << "the typing and the boxes are one step";
  EXPECT_EQ(test_support::last_undo_label(s), "Edit the dialogue d.dialogue.xml (Node_Renamed)");
  // One undo goes back to Start and not to In, in the dialogue and in the scenes together, because
  // both belong to the same step.
  act(s, Action::Undo);
  EXPECT_EQ(data(s).nodes[0].name, "Start");
  for (const Box& b : boxes) EXPECT_EQ(startOf(b), b.start) << b.what << ", after undo";
  act(s, Action::Redo);
  for (const Box& b : boxes) EXPECT_EQ(startOf(b), b.after) << b.what << ", after redo";
  edit(s, DialogueOp::Node_Renamed, "Shop");
  EXPECT_EQ(startOf(boxes[0]), "Intro") << "a refused rename moves no box";
}

TEST(DialogueEdit, RemovingNodesLeavesLinks) {
  State s = rig();
  // Shop is the last node. Once it is removed the selection falls back to index 0, and once that
  // node is removed too, to -1 for none.
  selectNode(s, 1);
  edit(s, DialogueOp::Node_Removed);
  EXPECT_EQ(s.dialogue.node, 0) << "the new last node";
  edit(s, DialogueOp::Node_Removed);
  EXPECT_EQ(s.dialogue.node, -1);
  EXPECT_EQ(data(s).start, "Start") << "the start keeps the removed name";
}

TEST(DialogueEdit, StepsAndOptions) {
  State s = rig();
  // Shop has no steps at first, so each index below comes from this test alone.
  selectNode(s, 1);
  edit(s, DialogueOp::Step_Added, {}, 0, 0, DialogueField::Text, {}, 0, DialogueStepKind::Options);
  ASSERT_EQ(data(s).nodes[1].steps.size(), 1u);
  EXPECT_EQ(data(s).nodes[1].steps[0].options.size(), 2u);
  EXPECT_EQ(data(s).nodes[1].steps[0].options[0].text, "Yes");
  EXPECT_EQ(s.dialogue.step, 0);
  // A new step goes in after the selected one and is then selected itself, so these two follow the
  // options as steps 1 and 2 without any selecting in between.
  edit(s, DialogueOp::Step_Added, {}, 0, 0, DialogueField::Text, {}, 0, DialogueStepKind::Command);
  edit(s, DialogueOp::Step_Added, {}, 0, 0, DialogueField::Text, {}, 0, DialogueStepKind::Set);
  // Back to step 0, so that the line is put in the middle. The order is then Options, Line,
  // Command, Set.
  send(s, Dialogue_View{DialogueViewOp::Select_Step, 0, {}, {}});
  edit(s, DialogueOp::Step_Added, {}, 0, 0, DialogueField::Text, {}, 0, DialogueStepKind::Line);
  // A reference to the node's own list, not a copy, so the checks after each later edit see its
  // result.
  const auto& st = data(s).nodes[1].steps;
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[1].text, "...") << "inserted after the selected step";
  EXPECT_EQ(st[2].command, "wait 1");
  EXPECT_EQ(st[3].variable, "$flag");
  // Step 0 can't move up. The selection stays on 1, the line added last, and does not jump to the
  // step named in the message.
  edit(s, DialogueOp::Step_Moved, {}, 0, 0, DialogueField::Text, {}, -1);
  EXPECT_EQ(s.dialogue.step, 1) << "a move off the list does nothing";
  // The step to move comes from the message, not from the selection. Set goes from 3 to 2, changes
  // places with the command, and the selection goes with it.
  edit(s, DialogueOp::Step_Moved, {}, 3, 0, DialogueField::Text, {}, -1);
  EXPECT_EQ(st[2].variable, "$flag");
  EXPECT_EQ(s.dialogue.step, 2);
  edit(s, DialogueOp::Step_Field, "Bob", 1, 0, DialogueField::Speaker);
  EXPECT_EQ(st[1].speaker, "Bob");
  edit(s, DialogueOp::Step_Field, "(None)", 1, 0, DialogueField::Speaker);
  EXPECT_EQ(st[1].speaker, "");
  edit(s, DialogueOp::Option_Added, {}, 0);
  EXPECT_EQ(st[0].options.back().text, "Option");
  // Index 2 is the option just added, behind the two the step was made with.
  edit(s, DialogueOp::Option_Field, "Shop", 0, 2, DialogueField::Target);
  EXPECT_EQ(st[0].options[2].target, "Shop");
  // The edit must be dropped and not land in another field, so the text is checked for its old
  // value.
  edit(s, DialogueOp::Option_Field, "x", 0, 2, DialogueField::Speaker);
  EXPECT_EQ(st[0].options[2].text, "Option") << "an option has no speaker";
  edit(s, DialogueOp::Option_Removed, {}, 0, 0);
  EXPECT_EQ(st[0].options.size(), 2u);
  // An index past the end removes nothing. It is not limited to the last step.
  edit(s, DialogueOp::Step_Removed, {}, 9);
  EXPECT_EQ(st.size(), 4u);
  // With the step gone no other one is selected in its place, so the selection becomes -1.
  edit(s, DialogueOp::Step_Removed, {}, 0);
  EXPECT_EQ(st.size(), 3u);
  EXPECT_EQ(s.dialogue.step, -1);
}

TEST(DialogueEdit, UndoStepsAndMerging) {
  FakeClock clock;
  State s = rig();
  size_t before = s.undoStack.size();
  edit(s, DialogueOp::Step_Field, "a", 0, 0, DialogueField::Condition);
  edit(s, DialogueOp::Step_Field, "ab", 0, 0, DialogueField::Condition);
  EXPECT_EQ(s.undoStack.size(), before + 1) << "typing into one field is one step";
  // Drag_Begin and Drag_End enclose the moves, and those between them share one undo step. The
  // move to (10, 10) is therefore never a state that undo stops at.
  send(s, Dialogue_View{DialogueViewOp::Drag_Begin, 0, {}, Vec2{5, 5}});
  edit(s, DialogueOp::Node_Moved, {}, 0, 0, DialogueField::Text, Vec2{10, 10});
  edit(s, DialogueOp::Node_Moved, {}, 0, 0, DialogueField::Text, Vec2{20, 10});
  send(s, Dialogue_View{DialogueViewOp::Drag_End, 0, {}, {}});
  // Counted from the start of the test: one step for the typing and one for the drag. The drag
  // must not merge into the typing before it, though both change the same dialogue.
  EXPECT_EQ(s.undoStack.size(), before + 2) << "one drag is one step";
  EXPECT_EQ(test_support::last_undo_label(s), "Edit the dialogue d.dialogue.xml (Node_Moved)");
  act(s, Action::Undo);
  EXPECT_EQ(data(s).nodes[0].position, (Vec2{0, 0}));
  act(s, Action::Undo);
  EXPECT_EQ(data(s).nodes[0].steps[0].condition, "");
  // With a path that no dialogue has, an edit finds nothing to change. The count stays at the
  // rig's two nodes.
  s.dialogue.path = "nothing shown";
  edit(s, DialogueOp::Node_Added);
  EXPECT_EQ(data(s).nodes.size(), 2u);
}

TEST(DialogueEdit, ShowKeepsTheSelectionOfTheShownDialogue) {
  State s = rig();
  selectNode(s, 1);
  // Shop has no steps, yet the view keeps the 3 as given: selecting a step does not check it
  // against the list. Code that uses the selected step must be ready for an index past the end.
  send(s, Dialogue_View{DialogueViewOp::Select_Step, 3, {}, {}});
  // Showing the path that is already shown leaves the selection alone. A change of path puts it
  // back to node 0 and no step, as the end of the test checks.
  send(s, Dialogue_View{DialogueViewOp::Show, 0, "dialogues/d.dialogue.xml", {}});
  EXPECT_EQ(s.dialogue.node, 1);
  EXPECT_EQ(s.dialogue.step, 3);
  send(s, Dialogue_View{DialogueViewOp::Show, 0, "", {}});
  EXPECT_EQ(Dialogue_Shown(s), nullptr);
  EXPECT_EQ(s.dialogue.node, 0);
  EXPECT_EQ(s.dialogue.step, -1);
}

TEST(DialogueEdit, NewDialoguesAreWrittenAndShown) {
  Temp_Dir dir("dialogue_new");
  State s = makeState(1);
  s.project.folder = dir.str();
  send(s, Dialogue_Created{});
  // The second one finds the first one's name taken and gets a number, from 2 upwards: dialogue,
  // then dialogue_2. The new dialogue is shown each time and its tab brought to the front.
  send(s, Dialogue_Created{});
  ASSERT_EQ(s.project.dialogues.size(), 2u);
  EXPECT_EQ(s.project.dialogues[1].path, "dialogues/dialogue_2.dialogue.xml");
  EXPECT_EQ(s.dialogue.path, "dialogues/dialogue_2.dialogue.xml");
  EXPECT_EQ(s.layout.bottomTab, BottomTab::Dialogue);
  // The file on disk is outside the undo history, so the change is marked here instead of as an
  // undo step.
  EXPECT_TRUE(s.changedOutsideHistory);
  EXPECT_TRUE(s.undoStack.empty()) << "making a dialogue is no undo step";
  EXPECT_EQ(readFile(dir.path / "dialogues/dialogue.dialogue.xml"), ambervane::FormatDialogue(Dialogue_NewData()));
  EXPECT_NE(s.log.size(), 0u);
}

// A dialogue whose file did not load is held empty and kept off its file;
// the first edit that gives it something makes it the user's, saved from
// then on, and undoing that edit makes it the file's again.
TEST(DialogueEdit, AnEditMakesADialogueThatDidNotLoadTheUsers) {
  Temp_Dir dir("dialogue_not_loaded");
  std::filesystem::create_directories(dir.path / "dialogues");
  // Cut off inside a tag, so it can't be read as XML and loading must report an error.
  const std::string broken = "<dialogue formatVersion=\"1\"><node name=";
  writeFile(dir.path / "dialogues/b.dialogue.xml", broken);
  State s = makeState(1);
  s.project.folder = dir.str();
  s.project.dialogues.push_back({});
  EXPECT_NE(Project_LoadDialogue(dir.str(), "dialogues/b.dialogue.xml", s.project.dialogues[0]), "");
  ASSERT_NE(s.project.dialogues[0].notLoaded, "");
  s.project.assets.push_back({"dialogues/b.dialogue.xml", AssetKind::Dialogue});
  send(s, Dialogue_View{DialogueViewOp::Show, 0, "dialogues/b.dialogue.xml", {}});
  std::vector<std::string> notes;
  // Keeping off the file is not an error: the save returns no problem and leaves a note about the
  // dialogue it skipped.
  EXPECT_EQ(Project_SaveDialogues(s.project, &notes), "");
  EXPECT_EQ(readFile(dir.path / "dialogues/b.dialogue.xml"), broken) << "untouched, it is not saved over";
  ASSERT_EQ(notes.size(), 1u);
  // An edit that changes nothing (no node to rename) leaves it the file's.
  edit(s, DialogueOp::Node_Renamed, "Other");
  EXPECT_NE(s.project.dialogues[0].notLoaded, "");
  // The new node gives the dialogue content of its own, so the mark is cleared and the next save
  // writes over the broken file.
  edit(s, DialogueOp::Node_Added);
  EXPECT_EQ(s.project.dialogues[0].notLoaded, "");
  // Emptied so that the check below sees only what the second save adds.
  notes.clear();
  EXPECT_EQ(Project_SaveDialogues(s.project, &notes), "");
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(readFile(dir.path / "dialogues/b.dialogue.xml"), ambervane::FormatDialogue(data(s)));
  // The mark is part of what the undo step holds, so it comes back together with the empty
  // content. If it stayed cleared, the next save would write an empty dialogue over whatever the
  // file holds.
  act(s, Action::Undo);
  EXPECT_TRUE(data(s).nodes.empty());
  EXPECT_NE(s.project.dialogues[0].notLoaded, "") << "undo gives back the record as it was";
}

TEST(DialogueBoxEdit, SettingsAreLimitedAndColoursRead) {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  // Returns the new node's index, which serves as the selection too: the settings message names no
  // node, so it goes to the selected box.
  int64_t box = Scene_InsertNode(sc, "Box", K::DialogueBox, -1);
  s.primaryNode = box;
  s.selection = {box};
  auto set = [&](DialogueBoxField f, float v, std::string text = {}, bool flag = false) {
    send(s, DialogueBox_Setting_Changed{f, v, std::move(text), flag});
  };
  const NodeDef& n = sc.nodes[size_t(box)];
  set(DialogueBoxField::Width, 8000);
  // Widths are kept within 16 and 4096, so 8000 becomes 4096 and 5 becomes 16. The value is
  // limited, not refused.
  EXPECT_EQ(n.dialogueBox().size.x, 4096);
  set(DialogueBoxField::Width, 5);
  EXPECT_EQ(n.dialogueBox().size.x, 16);
  set(DialogueBoxField::Type_Speed, std::nanf(""));
  // Comparisons with NaN are false, so one can slip through a plain limit. Here it must end up as
  // 0.
  EXPECT_EQ(n.dialogueBox().typeSpeed, 0);
  set(DialogueBoxField::Background, 0, "#FF0000e6");
  // Read as two hexadecimal digits each for red, green, blue and alpha, in capitals or small
  // letters: e6 is 14 * 16 + 6 = 230.
  EXPECT_EQ(n.dialogueBox().background, (ambervane::Color{255, 0, 0, 230}));
  size_t steps = s.undoStack.size();
  set(DialogueBoxField::Background, 0, "red");
  EXPECT_EQ(s.undoStack.size(), steps) << "a colour that doesn't read changes nothing";
  set(DialogueBoxField::Dialogue, 0, "dialogues/x.dialogue.xml");
  // Choosing the box's dialogue also shows it in the dialogue tab. The path is taken as it is,
  // with no such dialogue in this project.
  EXPECT_EQ(s.dialogue.path, "dialogues/x.dialogue.xml");
  set(DialogueBoxField::Dialogue, 0, "(None)");
  EXPECT_EQ(n.dialogue(), "");
  EXPECT_EQ(s.dialogue.path, "dialogues/x.dialogue.xml") << "(None) leaves the tab as it was";
  set(DialogueBoxField::Start, 0, "Shop");
  EXPECT_EQ(n.dialogueStart(), "Shop");
  set(DialogueBoxField::Start, 0, "(the dialogue's start)");
  // The list's entry for the default is stored as an empty start, not as its text, which would
  // otherwise be taken for a node's name.
  EXPECT_EQ(n.dialogueStart(), "");
  set(DialogueBoxField::Hide_When_Done, 0, {}, false);
  EXPECT_FALSE(n.dialogueBox().hideWhenDone);
  EXPECT_EQ(test_support::last_undo_label(s), "Change the Hide_When_Done of Box");
}
