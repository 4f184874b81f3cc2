// The Project Settings rows with builders of their own: the texts a pick
// turns into (stick directions, gamepads, renderers), the placeholders of
// empty export fields, the language help's count, and which rows each tab
// lays out for the working copy it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/project_settings/view/project_settings_export.h"
#include "editor/project_settings/view/project_settings_general.h"
#include "editor/project_settings/view/project_settings_input.h"
#include "editor/project_settings/view/project_settings_view.h"
#include "engine/core/input.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"

using namespace core_test;

namespace {

// Each frame's build lays out the body of the tab chosen in s, and each message the widgets send
// goes through update into the same s, so a test can edit s directly or send a message and see the
// effect in the next layout. The constructor opens the settings first, which gives the body a
// working copy to show. Both callbacks capture this, so a Dialog must stay where it was built: a
// copy would keep drawing and updating the original's state.
struct Dialog : test_support::Editor_Window {
  State s = makeState(1);
  Dialog() : Editor_Window(900, 3000) {
    act(s, Action::Open_Project_Settings);
    build = [this] { return ProjectSettings_TabBody(s, &ctx, {860, 2800}); };
    on_msg = [this](const Msg& m) { update(s, m); };
  }
};

// Axis and sign are read independently: "Tail −" falls back to LeftX yet still gives -1. Only the
// Unicode minus U+2212, the bytes E2 88 92, makes the direction negative; an ASCII hyphen or no
// sign at all gives 1. The texts offered by the select and the parser must therefore use the same
// character.
TEST(ProjectSettingsRows, PickedTextsBecomeBindingsAndDevices) {
  struct Case {
    const char* what;
    const char* option;
    ambervane::GamepadAxis axis;
    float direction;
  } cases[] = {
      {"minus sign", "LeftY \xE2\x88\x92", ambervane::GamepadAxis::LeftY, -1},
      {"plus", "RightTrigger +", ambervane::GamepadAxis::RightTrigger, 1},
      {"a hyphen is no minus sign", "LeftX -", ambervane::GamepadAxis::LeftX, 1},
      {"no blank", "RightX", ambervane::GamepadAxis::RightX, 1},
      {"an unknown axis is LeftX", "Tail \xE2\x88\x92", ambervane::GamepadAxis::LeftX, -1},
  };
  for (const Case& c : cases) {
    ambervane::GamepadAxisBinding b = ProjectSettings_AxisOption(c.option, 1);
    EXPECT_EQ(b.axis, c.axis) << c.what;
    EXPECT_EQ(b.direction, c.direction) << c.what;
    // The second argument of the call above passes through as the binding's device, whatever the
    // text says.
    EXPECT_EQ(b.device, 1) << c.what;
  }
  // Starts at 7, which neither accepted pick produces, so the checks below prove that the call
  // wrote to d. Labels count from one and stored devices from zero, so "Gamepad 4" becomes 3,
  // while -1 stands for any gamepad.
  int64_t d = 7;
  EXPECT_TRUE(ProjectSettings_DeviceOption("Any gamepad", &d));
  EXPECT_EQ(d, -1);
  EXPECT_TRUE(ProjectSettings_DeviceOption("Gamepad 4", &d));
  EXPECT_EQ(d, 3);
  EXPECT_FALSE(ProjectSettings_DeviceOption("Gamepad 5", &d));
  EXPECT_EQ(d, 3) << "an unknown text changes nothing";
}

// A label may carry more than the backend's own name, so it only has to start with that name, but
// the whole label must read back to the same backend.
TEST(ProjectSettingsRows, RendererLabelsReadBack) {
  EXPECT_EQ(rendererLabel(ambervane::RenderBackend::Auto), "Auto (SDL's choice)");
  // Casting the index relies on the enumerators running without gaps from 0 to Software; a backend
  // placed after Software would not be visited.
  for (int i = 0; i <= int(ambervane::RenderBackend::Software); ++i) {
    ambervane::RenderBackend b = ambervane::RenderBackend(i), back{};
    std::string label = rendererLabel(b);
    EXPECT_TRUE(label.starts_with(RenderBackend_Info(b).label)) << label;
    ASSERT_TRUE(ProjectSettings_RendererFromLabel(label, &back)) << label;
    EXPECT_EQ(back, b) << label;
  }
  ambervane::RenderBackend none{};
  EXPECT_FALSE(ProjectSettings_RendererFromLabel("Glide", &none));
}

// These helpers need only the state, so no dialog is opened. The executable name is derived from
// the project name with the space and the exclamation mark each turned into an underscore, while
// the page title keeps the name as typed.
TEST(ProjectSettingsRows, ExportPlaceholdersAndLanguageHelp) {
  State s = makeState(1);
  s.project.name = "Space Game!";
  EXPECT_EQ(ProjectSettings_ExportPlaceholder(s, ExportTarget::Web, ExportField::Output_Folder), "export/web");
  EXPECT_EQ(ProjectSettings_ExportPlaceholder(s, ExportTarget::Linux_x64, ExportField::Output_Folder),
            "export/linux_x64");
  EXPECT_EQ(ProjectSettings_ExportPlaceholder(s, ExportTarget::Linux_x64, ExportField::Executable_Name), "Space_Game_");
  EXPECT_EQ(ProjectSettings_ExportPlaceholder(s, ExportTarget::Web, ExportField::Page_Title), "Space Game!");
  EXPECT_EQ(ProjectSettings_ExportPlaceholder(s, ExportTarget::Steam, ExportField::Steam_Depot_ID), "");
  EXPECT_TRUE(ProjectSettings_ExportAvailable(ExportTarget::Web));
  EXPECT_FALSE(ProjectSettings_ExportAvailable(ExportTarget::Nintendo_Switch));
  // With no translation asset the text has no count at all, rather than "(0 tables".
  EXPECT_EQ(ProjectSettings_LanguageHelp(s),
            "The language the game starts in, from its translation tables (CSV assets: import one). Empty: the "
            "player's system language.");
  s.project.assets.push_back({"lang/a.csv", AssetKind::Translation, {}, false});
  EXPECT_NE(ProjectSettings_LanguageHelp(s).find("(1 table in the project)"), std::string::npos);
  // Two more tables take the count from 1 to 3 and switch the wording from singular to plural.
  s.project.assets.push_back({"lang/b.csv", AssetKind::Translation, {}, false});
  s.project.assets.push_back({"lang/c.csv", AssetKind::Translation, {}, false});
  EXPECT_NE(ProjectSettings_LanguageHelp(s).find("(3 tables in the project)"), std::string::npos);
}

// Rows are looked up by key. A case passes only if every key in shown was laid out and no key in
// hidden was; an empty hidden list checks nothing.
TEST(ProjectSettingsRows, EachTabLaysOutItsRows) {
  struct Case {
    const char* what;
    ProjectSettingsTab tab;
    ExportTarget target;
    ambervane::TransitionKind transition;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {"General without a scene change",
       ProjectSettingsTab::General,
       ExportTarget::Linux_x64,
       ambervane::TransitionKind::None,
       {"project-settings-renderer", "project-settings-texture-filter", "project-settings-audio-rate",
        "project-settings-audio-channels", "project-settings-background", "project-settings-icon",
        "project-settings-transition", "project-settings-loading"},
       {"project-settings-transition-time", "project-settings-transition-color"}},
      {"General with a fade",
       ProjectSettingsTab::General,
       ExportTarget::Linux_x64,
       ambervane::TransitionKind::Fade,
       {"project-settings-transition-time", "project-settings-transition-color"},
       {}},
      {"Input",
       ProjectSettingsTab::Input,
       ExportTarget::Linux_x64,
       ambervane::TransitionKind::None,
       {"input-deadzone", "input-add-key", "input-add-mouse", "input-add-gamepad", "input-add-axis", "input-device",
        "input-players-max", "input-players-keyboard", "input-players-join"},
       {}},
      {"Linux export",
       ProjectSettingsTab::Export,
       ExportTarget::Linux_x64,
       ambervane::TransitionKind::None,
       {"export-field-Output_Folder", "export-field-Executable_Name", "export-field-Optimize",
        "export-field-Bundle_Libraries", "export-field-Single_File", "export-field-Archive"},
       {"export-field-Page_Title", "export-field-Steam_Depot_ID"}},
      {"web export",
       ProjectSettingsTab::Export,
       ExportTarget::Web,
       ambervane::TransitionKind::None,
       {"export-field-Output_Folder", "export-field-Page_Title", "export-field-Optimize", "export-field-Archive"},
       {"export-field-Executable_Name", "export-field-Single_File"}},
      {"Steam export",
       ProjectSettingsTab::Export,
       ExportTarget::Steam,
       ambervane::TransitionKind::None,
       {"export-field-Output_Folder", "export-field-Steam_App_ID", "export-field-Steam_Depot_ID"},
       {"export-field-Optimize"}},
  };
  for (const Case& c : cases) {
    // A new dialog for each case keeps one case's tab, target and transition out of the next.
    Dialog d;
    d.s.project.actions.push_back({"jump", 0.5f, {}});
    // The constructor has already opened the settings, before "jump" existed. Opening them again
    // brings the action into the working copy, which is what the rows show.
    act(d.s, Action::Open_Project_Settings);
    // The choices go into the working copy after the last open, so that opening cannot replace
    // them.
    d.s.projectSettingsWork.tab = c.tab;
    d.s.projectSettingsWork.exportTarget = c.target;
    d.s.projectSettingsWork.transition.kind = c.transition;
    // Edits to s reach the layout only when build runs again, so the frames must come before the
    // lookups.
    d.two_frames();
    for (const char* k : c.shown) EXPECT_TRUE(d.laid_out(k)) << c.what << ": " << k;
    for (const char* k : c.hidden) EXPECT_FALSE(d.laid_out(k)) << c.what << ": " << k;
  }
}

TEST(ProjectSettingsRows, TheSelectsAddBindingsForTheChosenGamepad) {
  Dialog d;
  d.s.project.actions.push_back({"jump", 0.5f, {}});
  act(d.s, Action::Open_Project_Settings);
  d.s.projectSettingsWork.tab = ProjectSettingsTab::Input;
  d.s.projectSettingsWork.selectedAction = 0;
  update(d.s, Msg_Make(Input_Device_Changed{1}));
  d.two_frames();
  ASSERT_TRUE(d.laid_out("input-add-axis"));
  // The message carries a finished binding, and its device is the 1 given here. It is added to the
  // action that selectedAction points at.
  update(d.s, Msg_Make(Input_Binding_Added{ProjectSettings_AxisOption("LeftY \xE2\x88\x92", 1)}));
  // Stops the test if nothing was added, since the next check indexes the first binding.
  ASSERT_EQ(d.s.projectSettingsWork.actions[0].bindings.size(), 1u);
  // Device 1 is described as "Gamepad 2", the same shift by one as in the device select.
  EXPECT_EQ(ambervane::InputBinding_Describe(d.s.projectSettingsWork.actions[0].bindings[0]),
            "Gamepad 2 LeftY \xE2\x88\x92");
}

}  // namespace
