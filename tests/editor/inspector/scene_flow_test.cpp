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
    const char* text;
    double value;
    TransitionKind kind;
    float duration;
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
  auto propText = [](const NumberTarget& t, double v) {
    std::optional<Msg> m = NumberTarget_Msg(t, v);
    const auto* x = m ? Msg_Get<Script_Prop_Changed>(*m) : nullptr;
    return x ? x->value : std::string("(none)");
  };
  struct Case {
    const char* what;
    ScriptPropTarget target;
    double value;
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
  EXPECT_FALSE(NumberTarget_Msg(NumberTarget{}, 1)) << "the empty target makes no message";
}

TEST(NumberEdit, TypedTextReachesEveryTarget) {
  State s = makeState(1);
  s.primaryNode = 0;
  // The transition's duration: typed text is parsed and clamped by the field's bounds.
  send(s, Number_Text_Changed{TransitionTimeTarget{}, 7, " 12.5 ", 0, 10});
  EXPECT_FLOAT_EQ(s.projectSettingsWork.transition.duration, 10);
  EXPECT_EQ(s.inspector.numberEdit.text, " 12.5 ") << "the field keeps what was typed";
  // A script field: the integer part, stored in the node's main script values.
  ScriptPropTarget hp{"hp", SelectedNodeTarget{}, "10", true, -1, 0};
  send(s, Number_Text_Changed{hp, 8, "2.9", -1e308, 1e308});
  EXPECT_EQ(Props_Value(s.project.scenes[0].nodes[0].props, "hp", "?"), "2");
  send(s, Number_Text_Changed{hp, 8, "abc", -1e308, 1e308});
  EXPECT_EQ(Props_Value(s.project.scenes[0].nodes[0].props, "hp", "?"), "2") << "letters send nothing";
  send(s, Number_Text_Changed{hp, 8, "10", -1e308, 1e308});
  EXPECT_TRUE(s.project.scenes[0].nodes[0].props.empty()) << "typing the default removes the entry";
  ScriptPropTarget speed{"speed", SelectedNodeTarget{}, "1", false, -1, 0};
  send(s, Number_Text_Changed{speed, 9, "1e39", -1e308, 1e308});
  EXPECT_TRUE(s.project.scenes[0].nodes[0].props.empty()) << "a float field refuses values beyond the float range";
}

TEST(ScriptProp, ValueGoesToTheTargetsList) {
  struct Case {
    const char* what;
    PropTarget target;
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
    n.moreScripts = {NodeScriptDef{"a", {}}, NodeScriptDef{"b", {}}};
    s.project.data.push_back(DataDef{"data/x.data.json", "Item", {}, {}});
    s.primaryNode = c.node ? 0 : -1;
    send(s, Script_Prop_Changed{"speed", "3", "1", c.target});
    const NodeDef& m = s.project.scenes[0].nodes[0];
    int stored = int(m.props.size() + m.customProps.size() + m.moreScripts[0].props.size() +
                     m.moreScripts[1].props.size() + s.project.data[0].values.size());
    bool wantStored =
        std::string(c.what).find("past the end") == std::string::npos && std::string(c.what) != "no node selected";
    EXPECT_EQ(stored, wantStored ? 1 : 0) << c.what;
  }
  State s = makeState(1);
  s.primaryNode = 0;
  send(s, Script_Prop_Changed{"speed", "3", "1", SelectedNodeTarget{}});
  send(s, Script_Prop_Changed{"speed", "4", "1", SelectedNodeTarget{}});
  EXPECT_EQ(s.project.scenes[0].nodes[0].props.size(), 1u) << "a second value replaces the first";
  EXPECT_EQ(Props_Value(s.project.scenes[0].nodes[0].props, "speed", ""), "4");
}

}  // namespace
