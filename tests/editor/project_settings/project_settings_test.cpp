// The Project Settings working copy: opened from the project, edited by its
// messages with every number finite and in range, applied as one undo step,
// cancelled without a trace, and closed when another project opens.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/project_settings/update/project_settings_update.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// NaN fails every ordered comparison, so a clamp built from comparisons can let it through. The
// cases below expect it to leave the old value, while infinity goes to the nearest bound.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The copy is opened through the same action the editor uses, so it is filled from the project and
// not built by hand.
State opened() {
  State s = makeState();
  act(s, Action::Open_Project_Settings);
  return s;
}

TEST(ProjectSettings, OpensOnACopyOfTheProject) {
  State s = makeState();
  // Set before the dialog opens and different from the usual 1280 width, so the 640 found in the
  // copy can only have come from the project.
  s.project.gameSize = {640, 360};
  act(s, Action::Open_Project_Settings);
  const ProjectSettingsWork& w = s.projectSettingsWork;
  EXPECT_TRUE(w.open);
  EXPECT_FALSE(w.embedded);
  EXPECT_EQ(w.tab, ProjectSettingsTab::General);
  EXPECT_EQ(w.name, "Test");
  EXPECT_EQ(w.gameSize.x, 640);
  EXPECT_TRUE(s.log.empty());
  // Sent while the copy is already open: it only has to switch the tab to Grid.
  send(s, Open_Grid_Settings{});
  EXPECT_EQ(s.projectSettingsWork.tab, ProjectSettingsTab::Grid);
}

// Each case sends one message to a newly opened copy. Numbers out of range go to the nearest bound
// (width 5 becomes 16, height 20000 becomes 16384), while NaN, unreadable text and an unknown
// field keep the old value. A gravity of -1e300 doesn't fit in a float, so it has to be limited
// while it is still a double.
TEST(ProjectSettings, NumbersAreFiniteAndInRange) {
  struct Case {
    const char* what;
    Msg msg;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    bool (*holds)(const ProjectSettingsWork&);
  } cases[] = {
      {"width below", Msg_Make(Project_Settings_Size_Changed{0, 5}),
       [](const ProjectSettingsWork& w) { return w.gameSize.x == 16; }},
      {"height above", Msg_Make(Project_Settings_Size_Changed{1, 20000}),
       [](const ProjectSettingsWork& w) { return w.gameSize.y == 16384; }},
      {"NaN width", Msg_Make(Project_Settings_Size_Changed{0, kNaN}),
       [](const ProjectSettingsWork& w) { return w.gameSize.x == 1280; }},
      {"pixels per meter", Msg_Make(Project_Settings_Physics_Changed{PhysicsTarget::Pixels_Per_Meter, 0.5}),
       [](const ProjectSettingsWork& w) { return w.physics.pixelsPerMeter == 1; }},
      {"infinite gravity", Msg_Make(Project_Settings_Physics_Changed{PhysicsTarget::Gravity_Y, kInf}),
       [](const ProjectSettingsWork& w) { return std::isfinite(w.physics.gravity.y) && w.physics.gravity.y == 1e6f; }},
      {"NaN gravity", Msg_Make(Project_Settings_Physics_Changed{PhysicsTarget::Gravity_X, kNaN}),
       [](const ProjectSettingsWork& w) { return w.physics.gravity.x == 0; }},
      {"gravity past a float", Msg_Make(Project_Settings_Physics_Changed{PhysicsTarget::Gravity_X, -1e300}),
       [](const ProjectSettingsWork& w) { return w.physics.gravity.x == -1e6f; }},
      {"grid width", Msg_Make(Project_Settings_Grid_Changed{GridTarget::Width, 1}),
       [](const ProjectSettingsWork& w) { return w.grid.size[0] == 2; }},
      {"grid huge", Msg_Make(Project_Settings_Grid_Changed{GridTarget::Height, 1e300}),
       [](const ProjectSettingsWork& w) { return w.grid.size[1] == 1024; }},
      {"grid opacity", Msg_Make(Project_Settings_Grid_Changed{GridTarget::Opacity, -3}),
       [](const ProjectSettingsWork& w) { return w.grid.opacity == 0; }},
      {"unknown grid field", Msg_Make(Project_Settings_Grid_Changed{GridTarget(9), 5}),
       [](const ProjectSettingsWork& w) { return w.grid.size[0] == 32; }},
      {"app id in hex", Msg_Make(Steam_Setting_Changed{SteamField::App_ID, -1, "0x10", false}),
       [](const ProjectSettingsWork& w) { return w.steam.appId == 16; }},
      {"app id of 2^32", Msg_Make(Steam_Setting_Changed{SteamField::App_ID, -1, "4294967296", false}),
       [](const ProjectSettingsWork& w) { return w.steam.appId == 0; }},
      {"max players", Msg_Make(Players_Setting_Changed{PlayersField::Max_Players, "12", false}),
       [](const ProjectSettingsWork& w) { return w.players.maxPlayers == 8; }},
      {"max players unreadable", Msg_Make(Players_Setting_Changed{PlayersField::Max_Players, "abc", false}),
       [](const ProjectSettingsWork& w) { return w.players.maxPlayers == 4; }},
      {"channels", Msg_Make(Project_Settings_Audio_Changed{true, 99}),
       [](const ProjectSettingsWork& w) { return w.audioOutput.channels == 8; }},
  };
  // A new state for each case keeps one result from leaking into the next: the unknown grid field
  // expects the untouched width 32, which the earlier grid width case would have left at 2.
  for (const Case& c : cases) {
    State s = opened();
    update(s, c.msg);
    EXPECT_TRUE(c.holds(s.projectSettingsWork)) << c.what;
  }
}

TEST(ProjectSettings, InputActionsAndBindings) {
  State s = opened();
  // A reference into the state, so each check below reads what the latest message left there.
  ProjectSettingsWork& w = s.projectSettingsWork;
  // The leading space makes the name invalid, so the add that follows has to leave the list empty.
  send(s, Input_New_Name_Changed{" jump"});
  send(s, Input_Action_Added{});
  EXPECT_TRUE(w.actions.empty()) << "No spaces at the ends";
  EXPECT_EQ(ActionNameProblem(w.actions, -1, " jump"), "No spaces at the ends");
  send(s, Input_New_Name_Changed{"jump"});
  send(s, Input_Action_Added{});
  // Stops the test here if the action is missing, since the lines below index the first one.
  ASSERT_EQ(w.actions.size(), 1u);
  EXPECT_EQ(w.newActionName, "");
  EXPECT_EQ(ActionNameProblem(w.actions, -1, "jump"), "There's already an action with that name");
  send(s, Input_Capture_Started{0});
  EXPECT_TRUE(w.capturing);
  // The binding messages carry no action index, so the action they go to comes from the state.
  // Three are sent, two of them the same Space key, and two bindings remain.
  send(s, Input_Binding_Added{ambervane::KeyBinding{ambervane::Key::Space}});
  send(s, Input_Binding_Added{ambervane::KeyBinding{ambervane::Key::Space}});
  send(s, Input_Binding_Added{ambervane::MouseBinding{ambervane::MouseButton::WheelDown}});
  EXPECT_FALSE(w.capturing);
  ASSERT_EQ(w.actions[0].bindings.size(), 2u) << "the same binding is added once";
  // The join action is stored as a name and not as an index, so a rename or removal in the list
  // has to update it as well.
  send(s, Players_Setting_Changed{PlayersField::Join_Action, "jump", false});
  send(s, Input_Action_Renamed{"leap"});
  EXPECT_EQ(w.actions[0].name, "leap");
  EXPECT_EQ(w.players.joinAction, "leap") << "the join action follows the rename";
  send(s, Input_Defaults_Added{});
  send(s, Input_Defaults_Added{});
  // Seven is "leap" plus six defaults; adding the defaults a second time without a check would
  // give thirteen.
  EXPECT_EQ(w.actions.size(), 7u) << "the default actions are added once";
  // Index 0 is "leap", the join action. With it gone the six defaults remain and "ui_left" comes
  // first.
  send(s, Input_Action_Removed{0});
  EXPECT_EQ(w.players.joinAction, "") << "removing the join action clears it";
  send(s, Input_Action_Moved{0, 100});
  EXPECT_EQ(w.actions[0].name, "ui_left") << "a move out of the list is ignored";
  send(s, Input_Deadzone_Changed{std::numeric_limits<float>::quiet_NaN()});
  // selectedAction must still name an action after the removal, because a negative value cast to
  // size_t would index far outside the list.
  EXPECT_EQ(w.actions[size_t(w.selectedAction)].deadzone, 0.5f);
}

TEST(ProjectSettings, ApplyIsOneUndoStepAndCancelLeavesTheProject) {
  State s = opened();
  // Spaces around a project name are trimmed on the way to the project, unlike those of an action
  // name, which is refused.
  send(s, Project_Settings_Name_Changed{"  Renamed  "});
  send(s, Project_Settings_Size_Changed{0, 800});
  send(s, Global_Added{"game_state"});
  send(s, Project_Settings_Start_Changed{"NoSuchScene"});
  send(s, Project_Settings_Applied{});
  EXPECT_FALSE(s.projectSettingsWork.open);
  EXPECT_EQ(s.project.name, "Renamed");
  EXPECT_EQ(s.project.gameSize.x, 800);
  ASSERT_EQ(s.project.globals.size(), 1u);
  EXPECT_EQ(s.project.startScene, "") << "a start scene that names no scene is not taken";
  EXPECT_EQ(lastLog(s), "Project settings changed");
  // A single undo has to bring back both the name and the size, which shows that the edits were
  // applied as one step.
  act(s, Action::Undo);
  EXPECT_EQ(s.project.name, "Test");
  EXPECT_EQ(s.project.gameSize.x, 1280);

  act(s, Action::Open_Project_Settings);
  send(s, Project_Settings_Name_Changed{"Other"});
  send(s, Project_Settings_Cancelled{});
  EXPECT_FALSE(s.projectSettingsWork.open);
  EXPECT_EQ(s.project.name, "Test");
  // The copy must be filled from the project again on each opening; if the old one were kept,
  // "Other" would show up here.
  act(s, Action::Open_Project_Settings);
  EXPECT_EQ(s.projectSettingsWork.name, "Test") << "reopening shows the project, not the cancelled edits";
}

TEST(ProjectSettings, AnotherProjectClosesTheWorkingCopy) {
  Temp_Dir d;
  // A minimal project on disk, so that opening it goes through the real loading code.
  writeFile(d.path / "other/project.xml",
            "<project formatVersion=\"13\" name=\"Other\" width=\"640\" height=\"360\"/>\n");
  State s = opened();
  // An edit left unapplied. If the copy outlived the change of project, the Apply at the end would
  // write "Stale" into the new one.
  send(s, Project_Settings_Name_Changed{"Stale"});
  send(s, Open_Project_Chosen{d / "other", false, {}});
  EXPECT_EQ(s.project.name, "Other");
  EXPECT_FALSE(s.projectSettingsWork.open) << "Apply can't write the old project's settings over the new one";
  send(s, Project_Settings_Applied{});
  EXPECT_EQ(s.project.name, "Other");
}

TEST(ProjectSettings, SettingsDialogAppliesTheEmbeddedCopyToo) {
  State s = makeState();
  act(s, Action::Open_Settings);
  send(s, Settings_Tab_Changed{int64_t(SettingsTab::Project)});
  // The copy must exist before the name is edited, and it is the change to the Project tab that
  // opens it as embedded.
  ASSERT_TRUE(s.projectSettingsWork.embedded);
  send(s, Project_Settings_Name_Changed{"FromSettings"});
  // The dialog doesn't apply the project part itself but returns a batch of two commands.
  Command c = send(s, Settings_Applied{false});
  ASSERT_EQ(c.kind, orvel::Command_Kind::Batch);
  ASSERT_EQ(c.batch_len, 2u);
  // No run loop is active in the test, so the batch's second message is passed to update by hand;
  // only then does the project change.
  update(s, c.batch[1].msg);
  EXPECT_EQ(s.project.name, "FromSettings");
  EXPECT_TRUE(s.projectSettingsWork.open && s.projectSettingsWork.embedded) << "reopened for the Project tab";
}

}  // namespace

namespace {

// An export text typed or pasted into the Export tab is stored whole up to
// the length of a path (4096 bytes); past it, it is cut before a character
// that would straddle the limit, never through it.
TEST(ProjectSettings, ExportTextsKeepLongPathsAndNeverHalfACharacter) {
  // "\xC3\xA9" is one character of two UTF-8 bytes. After 4095 bytes it would end at 4097, so it
  // is dropped whole and 4095 remain; after 255 bytes it ends at 257, far below the limit, and is
  // kept.
  const struct {
    const char* what;
    std::string typed, stored;
  } cases[] = {
      {"a 300-byte folder", std::string(300, 'a'), std::string(300, 'a')},
      {"a path of 4096 bytes", std::string(4096, 'a'), std::string(4096, 'a')},
      {"a character across the limit", std::string(4095, 'a') + "\xC3\xA9", std::string(4095, 'a')},
      {"a character at the old 256-byte limit", std::string(255, 'a') + "\xC3\xA9", std::string(255, 'a') + "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    State s = opened();
    send(s, Export_Text_Changed{ExportTarget::Linux_x64, ExportField::Output_Folder, c.typed});
    EXPECT_EQ(s.projectSettingsWork.exports[0].outputFolder, c.stored) << c.what;
  }
}

}  // namespace
