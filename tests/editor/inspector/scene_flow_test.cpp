// Scene transition settings in the Project Settings working copy, the
// messages number targets turn into, and script field values set in the
// list their target names (typed, or chosen).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/inspector/inspector_edit.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;
using ambervane::TransitionKind;

TEST(SceneFlowEdit, TransitionFieldsAndTheirChecks) {
  struct Case {
    const char* what;
    TransitionField field;
    // Kind and Color rows carry their input here; Duration rows leave it empty and use `value`.
    const char* text;
    double value;
    TransitionKind kind;
    float duration;
    // Two hexadecimal digits make one channel: "#ff880080" gives ff = 255, 88 = 136, 00 = 0 and 80
    // = 128. Without the last pair, alpha is 255.
    ambervane::Color color;
  };
  const ambervane::Color black{0, 0, 0, 255};
  const Case cases[] = {
      {"kind by its exact name", TransitionField::Kind, "Fade", 0, TransitionKind::Fade, 0.5f, black},
      {"lower case names nothing", TransitionField::Kind, "fade", 0, TransitionKind::None, 0.5f, black},
      {"Wipe_Left", TransitionField::Kind, "Wipe_Left", 0, TransitionKind::Wipe_Left, 0.5f, black},
      {"duration clamps to 10", TransitionField::Duration, "", 12.5, TransitionKind::None, 10, black},
      {"duration clamps to 0", TransitionField::Duration, "", -1, TransitionKind::None, 0, black},
      {"NaN duration takes 0", TransitionField::Duration, "", std::nan(""), TransitionKind::None, 0, black},
      {"six digits: alpha 255", TransitionField::Color, "#ff8800", 0, TransitionKind::None, 0.5f, {255, 136, 0, 255}},
      {"eight digits keep alpha",
       TransitionField::Color,
       "#ff880080",
       0,
       TransitionKind::None,
       0.5f,
       {255, 136, 0, 128}},
      {"no hash", TransitionField::Color, "ff8800", 0, TransitionKind::None, 0.5f, black},
      {"five digits", TransitionField::Color, "#ff880", 0, TransitionKind::None, 0.5f, black},
      {"not hexadecimal", TransitionField::Color, "#gg8800", 0, TransitionKind::None, 0.5f, black},
      {"an underscore is no digit", TransitionField::Color, "#ff_880", 0, TransitionKind::None, 0.5f, black},
      {"a plus sign is no digit", TransitionField::Color, "#+f8800", 0, TransitionKind::None, 0.5f, black},
  };
  for (const Case& c : cases) {
    // A new state for each row keeps a value accepted by one row from showing up in the next,
    // where it would hide a refusal.
    State s = makeState(1);
    send(s, Project_Settings_Transition_Changed{c.field, c.text, c.value});
    const ambervane::Transition& t = s.projectSettingsWork.transition;
    EXPECT_EQ(t.kind, c.kind) << c.what;
    EXPECT_FLOAT_EQ(t.duration, c.duration) << c.what;
    EXPECT_EQ(t.color, c.color) << c.what;
    EXPECT_EQ(s.project.transition.kind, TransitionKind::None) << c.what << ": the project waits for Apply";
    EXPECT_TRUE(s.log.empty()) << c.what << ": a rejected value is ignored without a message";
  }
}

// One state runs through all three steps. The "(none: ...)" label comes last, after a name has
// been stored, so the empty result shows that the label clears the scene and isn't itself kept as
// a name.
TEST(SceneFlowEdit, LoadingScene) {
  State s = makeState(1);
  send(s, Project_Settings_Loading_Changed{"Loading"});
  EXPECT_EQ(s.projectSettingsWork.loadingScene, "Loading");
  send(s, Project_Settings_Loading_Changed{"NoSuchScene"});
  EXPECT_EQ(s.projectSettingsWork.loadingScene, "NoSuchScene") << "any other text is stored as given";
  send(s, Project_Settings_Loading_Changed{"(none: every scene is built at the start)"});
  EXPECT_EQ(s.projectSettingsWork.loadingScene, "");
}

TEST(NumberTargetMsg, TargetAndValueToMessage) {
  // Gives the value text of the message made for a target, or "(none)" when there is no message or
  // it has another type. A wrong result then fails as a readable text mismatch and no null pointer
  // is read.
  auto propText = [](const NumberTarget& t, double v) {
    std::optional<Msg> m = NumberTarget_Msg(t, v);
    const auto* x = m ? Msg_Get<Script_Prop_Changed>(*m) : nullptr;
    return x ? x->value : std::string("(none)");
  };
  struct Case {
    const char* what;
    // In order: the field's name, whose list it belongs to, its default text, whether it is an
    // integer, the vector axis being edited (-1 for a plain number) and the vector's other
    // component. With axis 1 and other component 1.5, the value 3 becomes "1.5, 3".
    ScriptPropTarget target;
    double value;
    // The exact text to be stored. 0.1 narrowed to a float must still print as "0.1", without the
    // extra digits of the widened float. The huge integer is 2^63 - 1024, because doubles just
    // below 2^63 lie 1024 apart.
    const char* want;
  };
  const Case cases[] = {
      {"float", {"speed", SelectedNodeTarget{}, "1", false, -1, 0}, 2.5, "2.5"},
      {"float narrowed to 32 bits", {"speed", SelectedNodeTarget{}, "1", false, -1, 0}, 0.1, "0.1"},
      {"integer truncates", {"hp", SelectedNodeTarget{}, "0", true, -1, 0}, 2.9, "2"},
      {"negative integer truncates toward zero", {"hp", SelectedNodeTarget{}, "0", true, -1, 0}, -2.9, "-2"},
      // The largest double below 2^63: the conversion stays defined.
      {"huge integer clamps", {"hp", SelectedNodeTarget{}, "0", true, -1, 0}, 1e300, "9223372036854774784"},
      {"y of a vector: x first", {"at", SelectedNodeTarget{}, "", false, 1, 1.5}, 3, "1.5, 3"},
      {"x of a vector", {"at", SelectedNodeTarget{}, "", false, 0, -2}, 4, "4, -2"},
  };
  for (const Case& c : cases) EXPECT_EQ(propText(NumberTarget{c.target}, c.value), c.want) << c.what;

  std::optional<Msg> d = NumberTarget_Msg(NumberTarget{TransitionTimeTarget{}}, 3.5);
  ASSERT_TRUE(d);
  const auto* t = Msg_Get<Project_Settings_Transition_Changed>(*d);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->field, TransitionField::Duration);
  EXPECT_EQ(t->text, "");
  EXPECT_DOUBLE_EQ(t->value, 3.5);
  // A default-made variant holds its first alternative, which here means no target.
  EXPECT_FALSE(NumberTarget_Msg(NumberTarget{}, 1)) << "the empty target makes no message";
}

// Every kind of number target makes its own tool's message, the value
// narrowed or truncated as that message stores it.
TEST(NumberTargetMsg, EachTargetMakesItsToolsMessage) {
  struct Case {
    const char* what;
    NumberTarget target;
    // The message type expected for the target. The loop compares this tag alone; the stored
    // values of some targets are checked after it.
    uint16_t tag;
  };
  const Case cases[] = {
      {"a node field", NodeField::Position_X, kTagOf<Node_Field_Changed>},
      {"an editor setting", SettingsField(3), kTagOf<Settings_Value_Changed>},
      {"a script field", ScriptPropTarget{"hp", SelectedNodeTarget{}, "0", true, -1, 0}, kTagOf<Script_Prop_Changed>},
      {"the game's window size", GameSizeTarget{1}, kTagOf<Project_Settings_Size_Changed>},
      {"physics", PhysicsTarget(2), kTagOf<Project_Settings_Physics_Changed>},
      {"the grid", GridTarget(0), kTagOf<Project_Settings_Grid_Changed>},
      {"a scene's gravity", SceneGravityTarget{2, 1}, kTagOf<Scene_Gravity_Changed>},
      {"an animation", AnimField::FPS, kTagOf<Anim_Field_Changed>},
      {"a tile map's frame", TileMapFrameTarget{}, kTagOf<TileMap_Setting_Changed>},
      {"the timeline", TimelineNumber::Speed, kTagOf<Timeline_Changed>},
      {"a UI control", UINumberTarget{UIField::Height}, kTagOf<UI_Setting_Changed>},
      {"navigation", NavNumberTarget{NavField(3)}, kTagOf<Nav_Setting_Changed>},
      {"the scene transition", TransitionTimeTarget{}, kTagOf<Project_Settings_Transition_Changed>},
      {"a transition's wait", SMAfterTarget{}, kTagOf<SM_Changed>},
      {"camera tools", CameraToolNumber{CameraToolField::Factor_Y}, kTagOf<Camera_Tool_Changed>},
      {"collision tracing", TraceNumber::Detail, kTagOf<Trace_Setting_Changed>},
      {"an atlas's padding", AtlasPaddingTarget{}, kTagOf<Atlas_Padding_Changed>},
  };
  for (const Case& c : cases) {
    std::optional<Msg> m = NumberTarget_Msg(c.target, 2.75);
    ASSERT_TRUE(m) << c.what;
    EXPECT_EQ(m->tag, c.tag) << c.what;
  }
  // A guard for the table above: its 17 rows plus the empty target make 18. A new alternative in
  // the variant fails here until the count is changed, which is the moment to add its row.
  EXPECT_EQ(std::variant_size_v<NumberTarget>, 18u) << "seventeen targets and none";
  // Scene 2 and axis 1 differ on purpose of the check: if the two were swapped on the way into the
  // message, both comparisons below would fail.
  std::optional<Msg> m = NumberTarget_Msg(SceneGravityTarget{2, 1}, -9.5);
  const auto* g = Msg_Get<Scene_Gravity_Changed>(*m);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->scene, 2);
  EXPECT_EQ(g->axis, 1);
  EXPECT_DOUBLE_EQ(g->value, -9.5);
  // `g` came from the message `m` held until now, so it must not be read after this assignment.
  // The same goes for `tl` at the next one.
  m = NumberTarget_Msg(TimelineNumber::Length, 1.5);
  const auto* tl = Msg_Get<Timeline_Changed>(*m);
  ASSERT_NE(tl, nullptr);
  EXPECT_EQ(tl->op, TimelineOp::Clip_Length);
  EXPECT_FLOAT_EQ(tl->number, 1.5f);
  m = NumberTarget_Msg(SMAfterTarget{}, 0.25);
  ASSERT_NE(Msg_Get<SM_Changed>(*m), nullptr);
  EXPECT_EQ(Msg_Get<SM_Changed>(*m)->op, SMOp::Transition_After);
  // A negative number tells truncation from rounding down: -2.9 gives -2, where rounding down
  // would give -3.
  m = NumberTarget_Msg(AtlasPaddingTarget{}, -2.9);
  ASSERT_NE(Msg_Get<Atlas_Padding_Changed>(*m), nullptr);
  EXPECT_EQ(Msg_Get<Atlas_Padding_Changed>(*m)->value, -2) << "truncated toward zero";
  m = NumberTarget_Msg(TraceNumber::Threshold, 0.5);
  EXPECT_EQ(Msg_Get<Trace_Setting_Changed>(*m)->field, TraceNumber::Threshold);
}

// A number typed into the Project Settings dialog lands in its working
// copy, not in the project.
TEST(NumberEdit, ATypedGameWidthLandsInTheWorkingCopy) {
  State s = makeState(1);
  send(s, Action_Msg{Action::Open_Project_Settings});
  // The last two numbers are the field's bounds. 800 lies between 1 and 16384, so it arrives
  // unchanged.
  send(s, Number_Text_Changed{GameSizeTarget{0}, 11, "800", 1, 16384});
  EXPECT_EQ(s.inspector.numberEdit.text, "800");
  EXPECT_EQ(s.projectSettingsWork.gameSize.x, 800);
  EXPECT_EQ(s.project.gameSize.x, 1280);
  EXPECT_TRUE(s.log.empty());
}

// Follows typed text all the way to the stored value. The steps share one state and their order
// matters: each "hp" step starts from the entry the one before it left.
TEST(NumberEdit, TypedTextReachesEveryTarget) {
  State s = makeState(1);
  // SelectedNodeTarget stores into the selected node, so without a selection the script values
  // below would go nowhere.
  s.primaryNode = 0;
  // The transition's duration: typed text is parsed and clamped by the field's bounds.
  send(s, Number_Text_Changed{TransitionTimeTarget{}, 7, " 12.5 ", 0, 10});
  // The blanks are skipped, 12.5 is parsed, and the upper bound of 10 replaces it.
  EXPECT_FLOAT_EQ(s.projectSettingsWork.transition.duration, 10);
  EXPECT_EQ(s.inspector.numberEdit.text, " 12.5 ") << "the field keeps what was typed";
  // A script field: the integer part, stored in the node's main script values.
  ScriptPropTarget hp{"hp", SelectedNodeTarget{}, "10", true, -1, 0};
  // Bounds this wide don't limit the number, so 2.9 becomes 2 through the integer flag alone.
  send(s, Number_Text_Changed{hp, 8, "2.9", -1e308, 1e308});
  // The "?" is the fallback for a missing entry, which keeps "nothing stored" apart from a wrong
  // value.
  EXPECT_EQ(Props_Value(s.project.scenes[0].nodes[0].props(), "hp", "?"), "2");
  send(s, Number_Text_Changed{hp, 8, "abc", -1e308, 1e308});
  EXPECT_EQ(Props_Value(s.project.scenes[0].nodes[0].props(), "hp", "?"), "2") << "letters send nothing";
  // "10" is the default given in `hp`. A value equal to its default is not kept in the list, so
  // the list ends up empty.
  send(s, Number_Text_Changed{hp, 8, "10", -1e308, 1e308});
  EXPECT_TRUE(s.project.scenes[0].nodes[0].props().empty()) << "typing the default removes the entry";
  ScriptPropTarget speed{"speed", SelectedNodeTarget{}, "1", false, -1, 0};
  // 1e39 is beyond the largest float, about 3.4e38. Clamping has to come before narrowing: it
  // gives 10, while narrowing first would go out of range.
  send(s, Number_Text_Changed{speed, 9, "1e39", 0, 10});
  EXPECT_EQ(Props_Value(s.project.scenes[0].nodes[0].props(), "speed", "?"), "10")
      << "a value past the field's bound is the bound, never refused";
}

TEST(ScriptProp, ValueGoesToTheTargetsList) {
  struct Case {
    const char* what;
    PropTarget target;
    // The data resource rows leave this false, which shows that their target works without a
    // selected node.
    bool node;  // a node is selected
  };
  const Case cases[] = {
      {"main script", SelectedNodeTarget{}, true},       {"node type", NodeCustomTarget{}, true},
      {"further script 1", NodeScriptTarget{1}, true},   {"further script past the end", NodeScriptTarget{5}, true},
      {"data resource 0", DataTarget{0}, false},         {"data resource past the end", DataTarget{3}, false},
      {"no node selected", SelectedNodeTarget{}, false},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    NodeDef& n = s.project.scenes[0].nodes.mut()[0];
    // Two further scripts make index 1 the last valid one and index 5 past the end.
    n.moreScriptsMut() = {NodeScriptDef{"a", {}}, NodeScriptDef{"b", {}}};
    s.project.data.push_back(DataDef{"data/x.data.json", "Item", {}, {}, {}, {}});
    s.primaryNode = c.node ? 0 : -1;
    // The new value "3" differs from the default "1"; an equal value would leave no entry to
    // count.
    send(s, Script_Prop_Changed{"speed", "3", "1", c.target});
    // Fetched again after the message, because an edit may replace parts of the node that the undo
    // snapshot shares. `n` is not used past that point.
    const NodeDef& m = s.project.scenes[0].nodes[0];
    // Adds up the entries of all five lists a value could land in, so a value stored in two of
    // them gives 2 and fails.
    int stored = int(m.props().size() + m.customProps().size() + m.moreScripts()[0].props.size() +
                     m.moreScripts()[1].props.size() + s.project.data[0].values.size());
    // The expectation is read from the row's description: "past the end" anywhere in it, or
    // exactly "no node selected", means nothing is stored. Rewording a row can therefore change
    // what it expects.
    bool wantStored =
        std::string(c.what).find("past the end") == std::string::npos && std::string(c.what) != "no node selected";
    EXPECT_EQ(stored, wantStored ? 1 : 0) << c.what;
  }
  State s = makeState(1);
  s.primaryNode = 0;
  send(s, Script_Prop_Changed{"speed", "3", "1", SelectedNodeTarget{}});
  // Same field, new value. The size check rules out a second "speed" entry, and the lookup after
  // it shows that the later value, 4, is the one kept.
  send(s, Script_Prop_Changed{"speed", "4", "1", SelectedNodeTarget{}});
  EXPECT_EQ(s.project.scenes[0].nodes[0].props().size(), 1u) << "a second value replaces the first";
  EXPECT_EQ(Props_Value(s.project.scenes[0].nodes[0].props(), "speed", ""), "4");
}

}  // namespace
