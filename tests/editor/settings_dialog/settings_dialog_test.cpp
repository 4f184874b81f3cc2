// The Settings dialog's update: opening on a draft, edits of the draft with
// the look previewed, key capture, the reset of a tab, Apply (which writes
// editor.ini) and Cancel (which puts the applied look back).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "editor/settings_dialog/update/settings_dialog.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;
using orvel::Key;

// Takes the theme out of a command: a Set_Theme gives its own pointer, a batch is followed through
// its first entry only, however deeply nested, and anything else, an empty batch included, gives
// null. A non-null result therefore also means that the theme came first in its batch.
const orvel::Theme* themeOf(const Command& c) {
  if (c.kind == orvel::Command_Kind::Set_Theme) return c.theme;
  if (c.kind == orvel::Command_Kind::Batch && c.batch_len > 0) return themeOf(c.batch[0]);
  return nullptr;
}

// The draft is taken when the dialog opens, so a test that needs other applied settings must
// change them before Open_Settings and builds its state by hand instead.
State openState() {
  State s = makeState();
  act(s, Action::Open_Settings);
  return s;
}

TEST(SettingsDialog, OpensOnADraftOfTheAppliedSettings) {
  State s = makeState();
  // Moved off the usual 13 before opening, so a draft filled from defaults instead of the applied
  // settings would fail the comparison.
  s.settings.font_size = 16;
  act(s, Action::Open_Settings);
  EXPECT_TRUE(s.settingsDialog.open);
  EXPECT_EQ(s.settingsDialog.draft, s.settings);
  EXPECT_TRUE(s.log.empty()) << "nothing says the dialog is not built";
  send(s, Open_Keyboard_Settings{});
  EXPECT_EQ(s.settingsDialog.tab, SettingsTab::Keyboard);
}

TEST(SettingsDialog, LookEditsPreviewAtOnceAndCancelRestores) {
  State s = openState();
  Command c = send(s, Settings_Value_Changed{SettingsField::Font_Size, 18});
  ASSERT_NE(themeOf(c), nullptr) << "the text size shows at once";
  EXPECT_EQ(themeOf(c)->font_base, 18);
  EXPECT_EQ(s.settings.font_size, 13) << "not applied yet";
  c = send(s, Settings_Value_Changed{SettingsField::Row_Height, 40});
  EXPECT_EQ(themeOf(c), nullptr) << "the row height shows on Apply";
  // The preview has already sent out a theme with size 18, so closing alone would leave it
  // showing; Cancel has to send the applied theme again. The row height of 40 was only ever in the
  // draft, so the applied 26 needs no restoring.
  c = send(s, Settings_Cancelled{});
  EXPECT_FALSE(s.settingsDialog.open);
  ASSERT_NE(themeOf(c), nullptr);
  EXPECT_EQ(themeOf(c)->font_base, 13) << "the applied look comes back";
  EXPECT_EQ(s.settings.row_height, 26);
}

// Each case sends one raw double and checks the draft through a captureless lambda, which converts
// to the plain function pointer in the table. Out-of-range input lands on the nearest bound (100
// gives 24, infinity gives 10000, -1e300 gives 0), while NaN has no nearest bound and leaves the
// old 75. A double too large for an integer, or NaN, is undefined to cast in C++, so the limits
// have to be dealt with before any such conversion.
TEST(SettingsDialog, NumbersAreFiniteAndInRange) {
  struct Case {
    const char* what;
    SettingsField field;
    double value;
    bool (*holds)(const Settings&);
  } cases[] = {
      {"text size above", SettingsField::Font_Size, 100, [](const Settings& d) { return d.font_size == 24; }},
      {"NaN changes nothing", SettingsField::Spacing, std::nan(""), [](const Settings& d) { return d.spacing == 75; }},
      {"infinite limit", SettingsField::Undo_Limit, std::numeric_limits<double>::infinity(),
       [](const Settings& d) { return d.undo_limit == 10000; }},
      {"huge negative merge", SettingsField::Undo_Merge_Ms, -1e300,
       [](const Settings& d) { return d.undo_merge_ms == 0; }},
      {"truncated toward zero", SettingsField::Undo_Group_Max_Ms, 99.9,
       [](const Settings& d) { return d.undo_group_max_ms == 99; }},
      {"scale snap", SettingsField::Scale_Snap, 0, [](const Settings& d) { return d.scale_snap == 0.01f; }},
      {"an unknown field", SettingsField(12), 5, [](const Settings& d) { return d == Settings{}; }},
  };
  // A fresh state for each case keeps one edit from showing in the next; the unknown-field case
  // compares the whole draft with the defaults and would fail otherwise.
  for (const Case& c : cases) {
    State s = openState();
    send(s, Settings_Value_Changed{c.field, c.value});
    EXPECT_TRUE(c.holds(s.settingsDialog.draft)) << c.what;
  }
}

TEST(SettingsDialog, SelectionOpacityAndColours) {
  State s = openState();
  // Opacity is given in percent and becomes the colour's alpha: 35 is stored as 0.35, and 0.35 *
  // 255 = 89.25 is written as 89, hex 59, at the end of the colour's text.
  send(s, Settings_Value_Changed{SettingsField::Selection_Opacity, 35});
  // A reference into the state, so the checks below see the effect of each later message.
  const Settings& d = s.settingsDialog.draft;
  EXPECT_EQ(ThemeColor_Format(Settings_Color(d, ThemeColor::Selection)), "#3B82F659");
  EXPECT_FLOAT_EQ(Settings_Color(d, ThemeColor::Selection)[3], 0.35f);
  // The 0.2 alpha sent here is dropped. Had it been taken, the text would end in 33 (0.2 * 255 =
  // 51) instead of stopping after six digits.
  send(s, Settings_Theme_Color_Changed{ThemeColor::Primary, Float4{1, 0, 0, 0.2f}});
  EXPECT_EQ(ThemeColor_Format(Settings_Color(d, ThemeColor::Primary)), "#FF0000") << "the colour keeps its alpha";
  EXPECT_EQ(Settings_PresetName(d), "Custom");
  send(s, Settings_Theme_Color_Reset{ThemeColor::Primary});
  send(s, Settings_Theme_Preset_Chosen{"Paper"});
  EXPECT_EQ(Settings_PresetName(d), "Paper");
  send(s, Settings_Tab_Reset{});
  EXPECT_EQ(Settings_PresetName(d), "Dark") << "the Appearance tab's reset: the dark base without overrides";
}

TEST(SettingsDialog, KeyCapture) {
  State s = openState();
  constexpr orvel::Modifiers kCtrl = orvel::mod_bit(orvel::Modifier::Ctrl);
  // The second value is the chord's slot, counted from 0: slot 1 leaves Ctrl+S in place and puts
  // the captured chord after it.
  send(s, Settings_Capture_Started{Action::Save_Project, 1});
  EXPECT_TRUE(s.settingsDialog.capturing);
  send(s, Settings_Key_Captured{Key::K, kCtrl});
  EXPECT_FALSE(s.settingsDialog.capturing);
  EXPECT_EQ(Keymap_FormatChords(s.settingsDialog.draft.keymap[size_t(Action::Save_Project)]), "Ctrl+S | Ctrl+K");
  send(s, Settings_Key_Captured{Key::J, kCtrl});
  EXPECT_EQ(Keymap_FormatChords(s.settingsDialog.draft.keymap[size_t(Action::Save_Project)]), "Ctrl+S | Ctrl+K")
      << "a key while nothing waits changes nothing";
  send(s, Settings_Capture_Started{Action::Undo, 0});
  send(s, Settings_Tab_Changed{int64_t(SettingsTab::Editor)});
  send(s, Settings_Key_Captured{Key::U, kCtrl});
  EXPECT_EQ(Keymap_FormatChords(s.settingsDialog.draft.keymap[size_t(Action::Undo)]), "Ctrl+Z")
      << "switching tabs ends the capture";
  // The keymap is indexed by the action's number, so valid actions run from 0 to 67 and 68 is the
  // first one past the end.
  send(s, Settings_Capture_Started{Action(68), 0});
  EXPECT_FALSE(s.settingsDialog.capturing) << "an action outside the 68";
  send(s, Settings_Key_Cleared{Action::Undo, 0});
  EXPECT_EQ(Keymap_FormatChords(s.settingsDialog.draft.keymap[size_t(Action::Undo)]), "");
  send(s, Settings_Key_Reset{Action::Undo});
  EXPECT_EQ(Keymap_FormatChords(s.settingsDialog.draft.keymap[size_t(Action::Undo)]), "Ctrl+Z");
}

TEST(SettingsDialog, ApplyWritesTheFileAndResetsKeepOtherTabs) {
  Temp_Dir d;
  State s = makeState();
  s.settingsPath = d / "editor.ini";
  act(s, Action::Open_Settings);
  // One edit that belongs to the Editor tab and one that doesn't: the reset below must take the
  // undo limit from 20 back to 200 and leave the 45 alone.
  send(s, Settings_Value_Changed{SettingsField::Rotate_Snap, 45});
  send(s, Settings_Value_Changed{SettingsField::Undo_Limit, 20});
  send(s, Settings_Tab_Changed{int64_t(SettingsTab::Editor)});
  send(s, Settings_Tab_Reset{});
  EXPECT_EQ(s.settingsDialog.draft.rotate_snap, 45) << "the Editor tab's reset keeps the rotation snap";
  EXPECT_EQ(s.settingsDialog.draft.undo_limit, 200);
  // In a file of one setting per line, a kept line break would turn the rest of this name into an
  // odin_path setting of its own.
  send(s, Settings_Audio_Device_Changed{"Null Output\nodin_path = x"});
  EXPECT_EQ(s.settingsDialog.draft.audio_device.view(), "Null Outputodin_path = x") << "no line break is kept";
  // The flag says whether to close the dialog after applying.
  Command c = send(s, Settings_Applied{false});
  EXPECT_TRUE(s.settingsDialog.open) << "Apply keeps the dialog open";
  EXPECT_NE(themeOf(c), nullptr);
  EXPECT_EQ(s.settings.rotate_snap, 45);
  EXPECT_EQ(lastLog(s), "Saved settings to " + s.settingsPath);
  // Reading the file back checks the whole round trip, including a device name that itself
  // contains " = ".
  SettingsLoad back = Settings_Load(s.settingsPath);
  EXPECT_TRUE(back.problems.empty());
  EXPECT_EQ(back.settings, s.settings);
  send(s, Settings_Audio_Device_Changed{"System default"});
  send(s, Settings_Applied{true});
  EXPECT_FALSE(s.settingsDialog.open);
  EXPECT_EQ(s.settings.audio_device.view(), "");
  s.settingsPath.clear();
  act(s, Action::Open_Settings);
  send(s, Settings_Applied{true});
  EXPECT_EQ(lastLog(s),
            "Settings applied but not saved: No settings file (the editor was started with --settings \"\")");
}

TEST(SettingsDialog, SaveKeepsWhatTheFileGotSinceItWasRead) {
  Temp_Dir d;
  State s = makeState();
  s.settingsPath = d / "editor.ini";
  writeFile(s.settingsPath, "[appearance]\nfont_size = 16\n");
  s.settings = Settings_Load(s.settingsPath).settings;
  // Another editor's Settings (or a hand edit) since the editor read it.
  writeFile(s.settingsPath, "[appearance]\nfont_size = 16\n[keymap]\nUndo = Ctrl+U\n");
  // The draft comes from the settings in memory, where Undo is still Ctrl+Z. Writing all of it out
  // would wipe the Ctrl+U now in the file, so the save may only carry over what was changed here,
  // the undo limit.
  act(s, Action::Open_Settings);
  send(s, Settings_Value_Changed{SettingsField::Undo_Limit, 20});
  send(s, Settings_Applied{true});
  SettingsLoad back = Settings_Load(s.settingsPath);
  EXPECT_EQ(Keymap_FormatChords(back.settings.keymap[size_t(Action::Undo)]), "Ctrl+U") << "the other change stays";
  EXPECT_EQ(back.settings.undo_limit, 20);
  EXPECT_EQ(back.settings.font_size, 16);
  EXPECT_EQ(lastLog(s), "Saved the settings changed here to " + s.settingsPath +
                            ", which had changed since the editor read it: its other changes are kept there");
  EXPECT_EQ(Keymap_FormatChords(s.settings.keymap[size_t(Action::Undo)]), "Ctrl+Z")
      << "the editor goes on with what was applied here";
}

TEST(SettingsDialog, ProjectTabEmbedsTheProjectSettingsAndCancelDropsThem) {
  State s = openState();
  send(s, Settings_Tab_Changed{int64_t(SettingsTab::Project)});
  EXPECT_TRUE(s.projectSettingsWork.open);
  EXPECT_TRUE(s.projectSettingsWork.embedded);
  send(s, Settings_Cancelled{});
  EXPECT_FALSE(s.projectSettingsWork.open);
  EXPECT_FALSE(s.projectSettingsWork.embedded);
  // Cancel closes the dialog but keeps its chosen tab, so no tab message arrives this time and
  // opening itself has to set up the embedded project settings.
  act(s, Action::Open_Settings);
  EXPECT_TRUE(s.projectSettingsWork.open) << "reopening on the Project tab embeds them again";
}

}  // namespace
