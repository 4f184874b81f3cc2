// The inspector's fields whose values a tool keeps: a number typed into a
// tool's target applies in the same update with the tool's message, its
// undo step and its command; a global's property in the Project Settings
// dialog's working copy; and the name typed last in the Animation tab, which
// a node's new set of animations ends.
#include <gtest/gtest.h>

#include <string>

#include "editor/project/node_ops.h"
#include "editor/store/undo_class.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// Root ─┬─ Hero
//       └─ Anim (Animator), selected and shown in the Timeline.
State timelineRig() {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  // The fixture's nodes go first, so that the indices are known: Root 0, Hero 1, Anim 2. The tests
  // compare with these numbers.
  sc.nodes.mut().clear();
  int64_t root = Scene_InsertNode(sc, "Root", K::Node2D, -1);
  Scene_InsertNode(sc, "Hero", K::Node2D, root);
  int64_t anim = Scene_InsertNode(sc, "Anim", K::Animator, root);
  // Written straight into the state, so the Timeline has not followed the selection yet; the
  // message after it makes it do so.
  s.primaryNode = anim;
  s.selection = {anim};
  send(s, Timeline_View{TimelineViewOp::Track_Selected, "", 0, -1, 0});  // any message: the Timeline follows
  // Comes after the view message, since the clip goes to the animator the Timeline shows by then.
  send(s, Timeline_Changed{TimelineOp::Clip_Added, "", "", 0, false});
  return s;
}

// Sprite (AnimatedSprite) ─ Brain (StateMachine), selected and shown in the
// States tab.
State statesRig() {
  State s = machineUnderSprite();
  send(s, SM_View{SMViewOp::Select_State, -1, {}});
  return s;
}

// Wraps a text in the message of a typed number. The default range holds every number the tests
// type, so a result never depends on the limits.
Msg typed(NumberTarget target, const char* text, double lo = -1e9, double hi = 1e9) {
  return Msg_Make(Number_Text_Changed{std::move(target), 5, text, lo, hi});
}

TEST(ToolFields, ATypedTimelineNumberIsTheTimelinesStepAndMergesWhileTyped) {
  State s = timelineRig();
  ASSERT_EQ(Timeline_Animator(s), 2);
  // Classified before the update, so that the label of the step pushed below can be compared with
  // this one.
  const ChangeClass cc = History_Classify(s, typed(TimelineNumber::Speed, "2"));
  EXPECT_EQ(cc.kind, ChangeKind::Node);
  EXPECT_EQ(cc.node, 2);
  EXPECT_EQ(cc.label, "Change the " + enumText(TimelineNumber::Speed) + " in the clips of Anim");
  EXPECT_NE(cc.key, 0u) << "the keystrokes of one field merge";
  // The key follows the field and not the text: "2" and "2.5" give one key, so typing on stays one
  // step, while Length gets a key of its own.
  EXPECT_EQ(History_Classify(s, typed(TimelineNumber::Speed, "2.5")).key, cc.key);
  EXPECT_NE(History_Classify(s, typed(TimelineNumber::Length, "2")).key, cc.key) << "another field is another step";

  // Counted after the rig, whose own messages may have left steps: the test asks for one more, not
  // for a total.
  const size_t steps = s.undoStack.size();
  update(s, typed(TimelineNumber::Speed, "2"));
  EXPECT_EQ(s.inspector.numberEdit.text, "2") << "the typed text is kept";
  ASSERT_EQ(s.undoStack.size(), steps + 1);
  EXPECT_EQ(s.undoStack.back().label, cc.label);

  // Set by hand, with no message after it: a message would let the Timeline follow the selected
  // Anim again.
  s.timeline.node = -1;
  ASSERT_LT(Timeline_Animator(s), 0);
  EXPECT_EQ(History_Classify(s, typed(TimelineNumber::Speed, "3")).kind, ChangeKind::None)
      << "no animator shown: no step";
}

TEST(ToolFields, ATypedTransitionWaitIsTheStatesStep) {
  State s = statesRig();
  // The machine is node 1, below its sprite at 0; the class has to name the machine and not the
  // sprite.
  ASSERT_EQ(States_Machine(s), 1);
  const ChangeClass cc = History_Classify(s, typed(SMAfterTarget{}, "0.5"));
  EXPECT_EQ(cc.kind, ChangeKind::Node);
  EXPECT_EQ(cc.node, 1);
  EXPECT_EQ(cc.label, "Change a transition's wait");
  EXPECT_NE(cc.key, 0u);
  // With no machine shown the same message has nothing to change, so its class is None.
  s.states.node = -1;
  ASSERT_LT(States_Machine(s), 0);
  EXPECT_EQ(History_Classify(s, typed(SMAfterTarget{}, "0.5")).kind, ChangeKind::None);
}

TEST(ToolFields, ATypedAnimationFieldTakesTheAnimationTabsStep) {
  State s = withPrimaryKind(K::AnimatedSprite);
  const ChangeClass cc = History_Classify(s, typed(AnimField::FPS, "12"));
  // The tab's own message is the measure here: kind, node, label and key must all agree, although
  // one carries 0 and the other "12".
  const ChangeClass own = History_Classify(s, Msg_Make(Anim_Field_Changed{AnimField::FPS, 0}));
  // Without this check the comparisons below would also hold if neither message made a step.
  EXPECT_NE(cc.kind, ChangeKind::None);
  EXPECT_EQ(cc.kind, own.kind);
  EXPECT_EQ(cc.node, own.node);
  EXPECT_EQ(cc.label, own.label);
  EXPECT_EQ(cc.key, own.key);
}

TEST(ToolFields, TargetsWithoutAStepTakeNone) {
  State s = withPrimaryKind(K::Sprite);
  // The last target is a default-made one. A failure prints the index of the alternative the
  // target holds.
  for (const NumberTarget& t :
       {NumberTarget{TileMapFrameTarget{}}, NumberTarget{AtlasPaddingTarget{}}, NumberTarget{SettingsField::Spacing},
        NumberTarget{GameSizeTarget{0}}, NumberTarget{NumberTarget{}}})
    EXPECT_EQ(History_Classify(s, typed(t, "3")).kind, ChangeKind::None) << t.index();
}

// The command of the message the value makes is the typed number's own.
TEST(ToolFields, ATypedNumberReturnsItsValuesCommand) {
  // Two states made alike: a gets the value as a message, b gets it as typed text, and the results
  // are compared.
  State a = makeState(1);
  State b = makeState(1);
  const Command direct = send(a, Settings_Value_Changed{SettingsField::Font_Size, 14});
  // 14 lies within the range 9 to 24 given here, so both ways store the same size.
  const Command typedCmd = update(b, typed(SettingsField::Font_Size, "14", 9, 24));
  // Two commands of kind None would be equal too and prove nothing.
  EXPECT_NE(direct.kind, orvel::Command_Kind::None);
  EXPECT_EQ(typedCmd.kind, direct.kind);
  EXPECT_EQ(b.settingsDialog.draft.font_size, a.settingsDialog.draft.font_size);
  EXPECT_EQ(b.inspector.numberEdit.text, "14");
}

TEST(ToolFields, AGlobalsPropertyInTheProjectSettingsWorkingCopy) {
  State s = makeState(1);
  s.projectSettingsWork.globals = {GlobalDef{"scripts/game.odin", {}}, GlobalDef{"scripts/save.odin", {}}};
  // The target is an index into the working copy's list, so 1 is scripts/save.odin. The value "3"
  // differs from the default "0" given after it, so an entry is stored.
  send(s, Script_Prop_Changed{"lives", "3", "0", DraftGlobalTarget{1}});
  EXPECT_TRUE(s.projectSettingsWork.globals[0].props.empty());
  ASSERT_EQ(s.projectSettingsWork.globals[1].props.size(), 1u);
  EXPECT_EQ(s.projectSettingsWork.globals[1].props[0].name, "lives");
  EXPECT_EQ(s.projectSettingsWork.globals[1].props[0].value, "3");
  // Both the list and the node's properties are kept, to show that a refused index does not land
  // in the node instead.
  const auto before = s.projectSettingsWork.globals;
  const auto node = s.project.scenes[0].nodes[0].props();
  // The list has two globals: 2 is the first index past its end, and -1 lies before its start.
  send(s, Script_Prop_Changed{"lives", "4", "0", DraftGlobalTarget{2}});
  send(s, Script_Prop_Changed{"lives", "4", "0", DraftGlobalTarget{-1}});
  EXPECT_EQ(s.projectSettingsWork.globals, before) << "a global past the list changes nothing";
  EXPECT_EQ(s.project.scenes[0].nodes[0].props(), node) << "nor the node's own";
  // The value equals the default "0", so the "lives" entry stored above is taken out rather than
  // set to "0".
  send(s, Script_Prop_Changed{"lives", "0", "0", DraftGlobalTarget{1}});
  EXPECT_TRUE(s.projectSettingsWork.globals[1].props.empty()) << "the default removes the entry";
}

TEST(ToolFields, ANewSetOfAnimationsEndsTheNameTypedInTheAnimationTab) {
  struct Case {
    const char* what;
    K kind;
    NodeTextField field;
    const char* value;
    // Whether the typed name must be gone after the message. Both the node's kind and the file's
    // ending count: an Aseprite sheet ends it on an AnimatedSprite, a PNG sheet or a Sprite's
    // texture does not.
    bool forgotten;
  } cases[] = {
      {"another animation set", K::AnimatedSprite, NodeTextField::Animation_Set, "anims/hero.anim.xml", true},
      {"its own list again", K::AnimatedSprite, NodeTextField::Animation_Set, "(its own)", true},
      {"an Aseprite file as an AnimatedSprite's sheet", K::AnimatedSprite, NodeTextField::Texture, "art/hero.aseprite",
       true},
      {"an image as an AnimatedSprite's sheet", K::AnimatedSprite, NodeTextField::Texture, "art/hero.png", false},
      {"an Aseprite file as a Sprite's texture", K::Sprite, NodeTextField::Texture, "art/hero.aseprite", false},
      {"another text", K::AnimatedSprite, NodeTextField::Groups, "enemies", false},
  };
  for (const Case& c : cases) {
    // A new state for each case, as an earlier case may have emptied the name.
    State s = withPrimaryKind(c.kind);
    s.anim.nameText = "ru";
    send(s, Node_Text_Changed{c.field, c.value});
    EXPECT_EQ(s.anim.nameText.empty(), c.forgotten) << c.what;
  }
  State none = makeState(1);
  // The message is that of the first case, which empties the name when an AnimatedSprite is
  // selected.
  none.primaryNode = -1;
  none.anim.nameText = "ru";
  send(none, Node_Text_Changed{NodeTextField::Animation_Set, "anims/hero.anim.xml"});
  EXPECT_EQ(none.anim.nameText, "ru") << "no node: nothing changed";
}

}  // namespace
