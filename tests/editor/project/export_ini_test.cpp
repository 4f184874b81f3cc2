// export.ini: the text the settings write, the reader's problems entry by
// entry, and the file's life in the project folder (created only when there
// is something to say, never rewritten from entries the reader refused).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <functional>

#include "editor/build_run/export_plan.h"
#include "editor/project/export_settings.h"
#include "editor/project/new_project.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "project_files.h"

namespace fs = std::filesystem;
using namespace project_files;
using namespace ambervane_editor;

namespace {

ExportTargetSettings& at(ExportSettings& s, ExportTarget t) { return s[size_t(t)]; }

// A new project saved into the folder; the save's problem, empty on success.
std::string newProject(const fs::path& dir) {
  Project p = Project_CreateEmpty(dir.string(), "Game");
  return Project_Save(p);
}

}  // namespace

TEST(ExportIni, WritesOnlyTargetsThatDifferWithTheirOwnFields) {
  ExportSettings s{};
  EXPECT_EQ(ExportSettings_ToINI(s), "") << "all defaults: no text";
  at(s, ExportTarget::Linux_x64).enabled = true;
  EXPECT_EQ(ExportSettings_ToINI(s),
            "; Export settings (Project Settings > Export in the editor)\n"
            "\n[Linux_x64]\nenabled = true\noutput_folder = \nexecutable_name = \noptimize = true\n"
            "bundle_libraries = true\nsingle_file = true\narchive = false\n");
  // Web writes its title under page_title and never executable_name; a
  // field the target does not offer is never written, even when set.
  at(s, ExportTarget::Web).name = "My Game!";
  at(s, ExportTarget::Web).hideConsole = true;
  at(s, ExportTarget::PlayStation_5).outputFolder = "ps5";
  std::string text = ExportSettings_ToINI(s);
  EXPECT_NE(text.find("\n[Web]\nenabled = false\noutput_folder = \npage_title = My Game!\noptimize = true\n"
                      "archive = false\n\n[PlayStation_5]\nenabled = false\noutput_folder = ps5\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("hide_console"), std::string::npos);
  // Read back, the text gives the same settings.
  ExportSettings back{};
  EXPECT_TRUE(ExportSettings_Parse(text, back).empty());
  at(s, ExportTarget::Web).hideConsole = false;  // not offered by Web, so not kept
  EXPECT_TRUE(back == s);
}

TEST(ExportIni, ReaderProblemsAndValues) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> problems;
    bool (*check)(const ExportSettings&);
  };
  const std::string longFolder(300, 'a');
  const Case cases[] = {
      {"TRUE in capitals is accepted",
       "[Windows_x64]\nenabled = TRUE\n",
       {},
       [](const ExportSettings& s) { return s[2].enabled; }},
      {"maybe is no bool and keeps the value",
       "[Windows_x64]\noptimize = maybe\n",
       {"[Windows_x64] optimize = maybe: expected true or false"},
       [](const ExportSettings& s) { return s[2].optimize; }},
      {"yes for enabled warns, keeps false",
       "[Linux_x64]\nenabled = yes\n",
       {"[Linux_x64] enabled = yes: expected true or false"},
       [](const ExportSettings& s) { return !s[0].enabled; }},
      {"section in small letters is no target",
       "[linux_x64]\nenabled = true\n",
       {"[linux_x64]: unknown export target"},
       [](const ExportSettings& s) { return !s[0].enabled; }},
      {"Web has no executable_name",
       "[Web]\nexecutable_name = x\n",
       {"[Web] executable_name: unknown setting"},
       [](const ExportSettings& s) { return s[6].name.empty(); }},
      {"later lines win",
       "[Steam]\nsteam_app_id = 1\nsteam_app_id = 2\n",
       {},
       [](const ExportSettings& s) { return s[7].identifier == "2"; }},
      {"comments and blank lines",
       "; note\n\n[Xbox_Series]\n; output_folder = no\noutput_folder = xb\n",
       {},
       [](const ExportSettings& s) { return s[9].outputFolder == "xb"; }},
      {"a merge conflict's lines",
       "[Linux_x64]\n<<<<<<< HEAD\nenabled = true\n=======\n>>>>>>> b\n",
       {"[Linux_x64] : unknown setting"},
       [](const ExportSettings& s) { return s[0].enabled; }},
      {"hide_console only on Windows",
       "[macOS_x64]\nhide_console = true\n",
       {"[macOS_x64] hide_console: unknown setting"},
       [](const ExportSettings& s) { return !s[4].hideConsole; }},
  };
  for (const Case& c : cases) {
    ExportSettings s{};
    EXPECT_EQ(ExportSettings_Parse(c.text, s), c.problems) << c.what;
    EXPECT_TRUE(c.check(s)) << c.what;
  }
  ExportSettings s{};
  EXPECT_TRUE(ExportSettings_Parse("[Linux_x64]\noutput_folder = " + longFolder + "\n", s).empty());
  EXPECT_EQ(s[0].outputFolder, longFolder) << "a 300-byte folder is kept whole";
}

// Paths as long as the system takes (4096 bytes) are kept whole; a longer
// value is refused, never cut: a cut path names another folder, and a save
// would write the cut value back over the user's.
TEST(ExportIni, TextsAreKeptWholeUpToPathMaxAndRefusedPastIt) {
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    std::string ExportTargetSettings::*field;
  };
  const Case cases[] = {
      {"output folder", "Linux_x64", "output_folder", &ExportTargetSettings::outputFolder},
      {"executable name", "Windows_x64", "executable_name", &ExportTargetSettings::name},
      {"page title", "Web", "page_title", &ExportTargetSettings::name},
      {"bundle id", "macOS_ARM64", "bundle_identifier", &ExportTargetSettings::identifier},
      {"app id", "Steam", "steam_app_id", &ExportTargetSettings::identifier},
      {"depot id", "Steam", "steam_depot_id", &ExportTargetSettings::steamDepot},
  };
  // 4094 bytes and a two-byte character ending at the limit; one byte more.
  const std::string atLimit = std::string(4094, 'd') + "\xC3\xA9";
  const std::string pastLimit = std::string(4095, 'd') + "\xC3\xA9";
  ASSERT_EQ(atLimit.size(), kExportTextBytes);
  for (const Case& c : cases) {
    ExportTarget t;
    ASSERT_TRUE(ExportTarget_FromName(c.section, &t)) << c.what;
    ExportSettings s{};
    std::string text = fmt::format("[{}]\n{} = {}\n", c.section, c.key, atLimit);
    EXPECT_TRUE(ExportSettings_Parse(text, s).empty()) << c.what;
    EXPECT_EQ(s[size_t(t)].*c.field, atLimit) << c.what << ": 4096 bytes kept whole";
    text = fmt::format("[{0}]\n{1} = before\n{1} = {2}\n", c.section, c.key, pastLimit);
    EXPECT_EQ(ExportSettings_Parse(text, s),
              std::vector<std::string>{fmt::format("[{}] {}: longer than 4096 bytes, not used", c.section, c.key)})
        << c.what;
    EXPECT_EQ(s[size_t(t)].*c.field, "before") << c.what << ": the refused value changes nothing";
  }
}

TEST(ExportIni, ATextTypedPastTheLimitIsCutAtACharacterBoundary) {
  // 4095 bytes, then a two-byte character straddling the limit.
  const std::string name = std::string(4095, 'a') + "\xC3\xA9" + "tail";
  EXPECT_EQ(ExportText_Cut(name), std::string(4095, 'a')) << "never half a character";
  EXPECT_EQ(ExportText_Cut("short \xC3\xA9"), "short \xC3\xA9");
}

TEST(ExportIni, AFileWithAnOverLongPathIsNotRewritten) {
  test_support::Temp_Dir d("ambervane_export_ini");
  const fs::path dir = d.path / "Game";
  ASSERT_EQ(newProject(dir), "");
  const std::string text = "[Linux_x64]\nenabled = true\noutput_folder = out/" + std::string(5000, 'd') + "\n";
  writeAll(dir / "export.ini", text);
  ProjectLoadResult r = Project_Load(dir.string());
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.warnings,
            std::vector<std::string>{"export.ini: [Linux_x64] output_folder: longer than 4096 bytes, not used"});
  EXPECT_EQ(r.project.exports[0].outputFolder, "") << "the export goes to its default folder, not a cut one";
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(readAll(dir / "export.ini"), text) << "the user's value stays in the file";
}

TEST(ExportIni, TheFileInTheProjectFolder) {
  test_support::Temp_Dir d("ambervane_export_ini");
  const fs::path dir = d.path / "Game";
  ASSERT_EQ(newProject(dir), "");
  EXPECT_FALSE(fs::exists(dir / "export.ini")) << "defaults and no file: none is made";

  // Settings read on load, written back byte-identical, untouched when equal.
  const std::string text =
      "; Export settings (Project Settings > Export in the editor)\n"
      "\n[Linux_x64]\nenabled = true\noutput_folder = out\nexecutable_name = \noptimize = true\n"
      "bundle_libraries = true\nsingle_file = true\narchive = false\n";
  writeAll(dir / "export.ini", text);
  ProjectLoadResult r = Project_Load(dir.string());
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_TRUE(r.project.exports[0].enabled);
  EXPECT_EQ(r.project.exports[0].outputFolder, "out");
  auto stamp = fs::last_write_time(dir / "export.ini");
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(readAll(dir / "export.ini"), text);
  EXPECT_EQ(fs::last_write_time(dir / "export.ini"), stamp) << "an unchanged file is not written";

  // Back to the defaults: the existing file is emptied, not left stale.
  r.project.exports = ExportSettings{};
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_TRUE(fs::exists(dir / "export.ini"));
  EXPECT_EQ(readAll(dir / "export.ini"), "");
}

TEST(ExportIni, AFileWithUnusableEntriesIsNotRewrittenUntilTheSettingsChange) {
  test_support::Temp_Dir d("ambervane_export_ini");
  const fs::path dir = d.path / "Game";
  ASSERT_EQ(newProject(dir), "");
  const std::string text = "[Linux_x64]\nenabled = true\n[Future_Console]\noutput_folder = x\n";
  writeAll(dir / "export.ini", text);
  ProjectLoadResult r = Project_Load(dir.string());
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.warnings, std::vector<std::string>{"export.ini: [Future_Console]: unknown export target"});
  std::vector<std::string> notes;
  ASSERT_EQ(Project_Save(r.project, {.notes = &notes}), "");
  EXPECT_EQ(readAll(dir / "export.ini"), text) << "the entries the editor refused are kept";
  EXPECT_EQ(notes, std::vector<std::string>{"export.ini was not saved: it has entries the editor can't use"});
  r.project.exports[0].archive = true;  // the user changed the settings: they are written
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_NE(readAll(dir / "export.ini").find("archive = true"), std::string::npos);
}

// A change of settings in a file with entries the editor can't use is
// written into the file's own text: the other program's sections and keys,
// a value the reader refused, the comments and the order all stay; a
// changed setting replaces the line it was read from (a "\r" kept), or goes
// at the end of its target's section, or into a new section at the end.
TEST(ExportIni, AChangeIsWrittenIntoAFileWithUnusableEntries) {
  const std::string text =
      "; ours\n[Linux_x64]\nenabled = true\n; keep me\narchive = false\r\ncdn = x\n\n"
      "[Android]\nkeystore = k.jks\n[Web]\nenabled = maybe\n";
  ExportSettings read{};
  ASSERT_EQ(ExportSettings_Parse(text, read).size(), 3u);
  struct Row {
    const char* what;
    std::function<void(ExportSettings&)> change;
    std::string want;
  };
  const std::vector<Row> rows = {
      {"nothing changed", [](ExportSettings&) {}, text},
      {"a line replaced, its carriage return kept",
       [](ExportSettings& s) { at(s, ExportTarget::Linux_x64).archive = true; },
       "; ours\n[Linux_x64]\nenabled = true\n; keep me\narchive = true\r\ncdn = x\n\n"
       "[Android]\nkeystore = k.jks\n[Web]\nenabled = maybe\n"},
      {"a key the section lacks goes after its last entry",
       [](ExportSettings& s) { at(s, ExportTarget::Linux_x64).outputFolder = "dist"; },
       "; ours\n[Linux_x64]\nenabled = true\n; keep me\narchive = false\r\ncdn = x\noutput_folder = dist\n\n"
       "[Android]\nkeystore = k.jks\n[Web]\nenabled = maybe\n"},
      {"a refused value's line is the one replaced", [](ExportSettings& s) { at(s, ExportTarget::Web).enabled = true; },
       "; ours\n[Linux_x64]\nenabled = true\n; keep me\narchive = false\r\ncdn = x\n\n"
       "[Android]\nkeystore = k.jks\n[Web]\nenabled = true\n"},
      {"a target without a section gets one at the end",
       [](ExportSettings& s) { at(s, ExportTarget::Windows_x64).hideConsole = true; },
       text + "\n[Windows_x64]\nhide_console = true\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ExportSettings now = read;
    r.change(now);
    const std::string out = ExportSettings_UpdateINI(text, read, now);
    EXPECT_EQ(out, r.want);
    // Read back, it gives the changed settings.
    ExportSettings again{};
    ExportSettings_Parse(out, again);
    EXPECT_TRUE(again == now);
  }
}

// In the project: the save after a change keeps what the editor can't use.
TEST(ExportIni, ASaveAfterAChangeKeepsWhatTheEditorCantUse) {
  test_support::Temp_Dir d("ambervane_export_ini");
  const fs::path dir = d.path / "Game";
  ASSERT_EQ(newProject(dir), "");
  writeAll(dir / "export.ini", "[Linux_x64]\nenabled = true\n[Android]\nkeystore = k.jks\n");
  ProjectLoadResult r = Project_Load(dir.string());
  ASSERT_EQ(r.error, "");
  at(r.project.exports, ExportTarget::Linux_x64).archive = true;
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(readAll(dir / "export.ini"), "[Linux_x64]\nenabled = true\narchive = true\n[Android]\nkeystore = k.jks\n");
  // The change taken back: the next save gives the file its own text again.
  at(r.project.exports, ExportTarget::Linux_x64).archive = false;
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(readAll(dir / "export.ini"), "[Linux_x64]\nenabled = true\n[Android]\nkeystore = k.jks\n");
}

// A byte order mark at the start (as some editors write) is no part of the
// first section's name.
TEST(ExportIni, AByteOrderMarkIsPassedOver) {
  ExportSettings s{};
  EXPECT_EQ(ExportSettings_Parse("\xEF\xBB\xBF[Linux_x64]\nenabled = true\n", s), std::vector<std::string>{});
  EXPECT_TRUE(at(s, ExportTarget::Linux_x64).enabled);
}
