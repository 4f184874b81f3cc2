// Files changed on disk under an open project: a save that would write over
// a file another program changed since the editor read or wrote it stops
// before writing anything and names the files; overwriting writes them; the
// editor's own writes, a file rewritten with the same bytes and a file that
// is gone are no reason to stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "editor/project/data_resources.h"
#include "editor/project/dialogue_files.h"
#include "editor/project/new_project.h"
#include "editor/project/node_list.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "editor/project/theme_file.h"
#include "project_files.h"

namespace fs = std::filesystem;
using namespace project_files;
using namespace ambervane_editor;

namespace {

constexpr const char* kScene = "scenes/Main.scene.xml";
constexpr const char* kDialogue = "dialogues/talk.dialogue.xml";
constexpr const char* kData = "data/stats.data.json";

// A project with a scene, a dialogue and a data resource, saved into the
// folder and opened from it.
Project openedProject(const fs::path& dir) {
  Project made = Project_CreateEmpty(dir.string(), "Game");
  EXPECT_EQ(dialogueAdd(made, kDialogue, Dialogue_NewData()).problem, "");
  std::string problem;
  EXPECT_GE(Project_CreateData(made, "stats", "Stats", problem), 0) << problem;
  EXPECT_EQ(Project_Save(made), "");
  ProjectLoadResult r = Project_Load(dir.string());
  EXPECT_EQ(r.error, "");
  return std::move(r.project);
}

void editScene(Project& p) {
  Scene_InsertNode(p.scenes[0], "edited", ambervane::SceneNodeKind::Node2D, -1);
  SceneDef_AssignIds(p.scenes);
}
void editDialogue(Project& p) { p.dialogues[0].data.nodes.push_back({"More", {60, 20}, {}}); }
void editData(Project& p) { p.data[0].values.push_back({"hp", "3"}); }

// Another program writing the file: through a new file renamed over it,
// as editors and git do, with other bytes.
void outsideWrite(const fs::path& dir, const char* rel, std::string_view text) {
  writeAll(dir / (std::string(rel) + ".tmp"), text);
  fs::rename(dir / (std::string(rel) + ".tmp"), dir / rel);
}

}  // namespace

TEST(DiskChanged, ASaveStopsForFilesChangedOnDisk) {
  struct Case {
    const char* what;
    std::function<void(Project&)> edit;
    std::function<void(const fs::path&)> outside;
    std::vector<std::string> changed;
  };
  auto none = [](const fs::path&) {};
  const Case cases[] = {
      {"nothing changed on disk: saved as before", editScene, none, {}},
      {"the edited scene's file changed",
       editScene,
       [](const fs::path& d) { outsideWrite(d, kScene, "<scene name=\"Main\">theirs</scene>\n"); },
       {kScene}},
      {"project.xml changed (every save writes it)",
       [](Project&) {},
       [](const fs::path& d) { outsideWrite(d, "project.xml", "<project name=\"Theirs\"/>\n"); },
       {"project.xml"}},
      {"a dialogue changed",
       editDialogue,
       [](const fs::path& d) { outsideWrite(d, kDialogue, "<dialogue>theirs</dialogue>\n"); },
       {kDialogue}},
      {"a data resource changed",
       editData,
       [](const fs::path& d) { outsideWrite(d, kData, "{\"theirs\": 1}\n"); },
       {kData}},
      {"several, in the save's order",
       [](Project& p) {
         editScene(p);
         editDialogue(p);
         editData(p);
       },
       [](const fs::path& d) {
         outsideWrite(d, "project.xml", "<project name=\"Theirs\"/>\n");
         outsideWrite(d, kDialogue, "<dialogue>theirs</dialogue>\n");
         outsideWrite(d, kData, "{\"theirs\": 1}\n");
         outsideWrite(d, kScene, "<scene name=\"Main\">theirs</scene>\n");
       },
       {kScene, kData, kDialogue, "project.xml"}},
      {"rewritten with the same bytes: nothing is lost",
       editScene,
       [](const fs::path& d) {
         outsideWrite(d, kData, readAll(d / kData));
         outsideWrite(d, "project.xml", readAll(d / "project.xml"));
       },
       {}},
      {"a file that is gone is written again", editDialogue, [](const fs::path& d) { fs::remove(d / kDialogue); }, {}},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir dir("disk_changed");
    Project p = openedProject(dir.path);
    c.edit(p);
    c.outside(dir.path);
    const auto before = snapshot(dir.path);
    std::vector<std::string> changed;
    std::string problem = Project_Save(p, {.changedOnDisk = &changed});
    EXPECT_EQ(changed, c.changed) << c.what;
    if (c.changed.empty()) {
      EXPECT_EQ(problem, "") << c.what;
      continue;
    }
    EXPECT_EQ(problem, DiskChanged_Problem(c.changed)) << c.what;
    EXPECT_EQ(snapshot(dir.path), before) << c.what << ": a stopped save writes nothing";
    EXPECT_EQ(Project_ChangedOnDisk(p), c.changed) << c.what;
  }
}

// A theme or data file nobody edited is not written by a save, but is still
// the editor's: changed on disk afterwards, a save of the user's edit to it
// stops instead of writing over the other program's change.
TEST(DiskChanged, AFileTheSaveLeftAloneIsStillWatched) {
  test_support::Temp_Dir dir("disk_changed_untouched");
  {
    Project made = Project_CreateEmpty(dir.path.string(), "Game");
    std::string problem;
    ASSERT_EQ(Project_CreateTheme(made, "look", problem), 0) << problem;
    ASSERT_GE(Project_CreateData(made, "stats", "Stats", problem), 0) << problem;
    ASSERT_EQ(Project_Save(made), "");
  }
  ProjectLoadResult r = Project_Load(dir.path.string());
  ASSERT_EQ(r.error, "");
  Project p = std::move(r.project);
  ASSERT_EQ(p.themes.size(), 1u);
  const std::string theme = p.themes[0].path;
  // The opened project stamps what a save would write; an untouched save
  // then leaves both files as they are.
  Project_StampFiles(p);
  ASSERT_EQ(Project_Save(p), "");
  outsideWrite(dir.path, theme.c_str(), readAll(dir.path / theme) + "<!-- theirs -->\n");
  outsideWrite(dir.path, kData, readAll(dir.path / kData) + "// theirs\n");
  p.themes[0].theme.textSize += 1;
  editData(p);
  std::vector<std::string> changed;
  EXPECT_EQ(Project_Save(p, {.changedOnDisk = &changed}), DiskChanged_Problem({kData, theme}));
  EXPECT_EQ(changed, (std::vector<std::string>{kData, theme}));
  EXPECT_NE(readAll(dir.path / theme).find("theirs"), std::string::npos) << "the other program's change is kept";
}

TEST(DiskChanged, TheProblemNamesAFewFiles) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    const char* problem;
  } cases[] = {
      {"one", {"a"}, "a changed on disk since the editor last read or saved it"},
      {"two", {"a", "b"}, "a and b changed on disk since the editor last read or saved them"},
      {"three", {"a", "b", "c"}, "a, b and c changed on disk since the editor last read or saved them"},
      {"four", {"a", "b", "c", "d"}, "a, b, c and 1 more changed on disk since the editor last read or saved them"},
      {"six",
       {"a", "b", "c", "d", "e", "f"},
       "a, b, c and 3 more changed on disk since the editor last read or saved them"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiskChanged_Problem(c.files), c.problem) << c.what;
}

TEST(DiskChanged, OverwritingWritesTheEditorsVersion) {
  test_support::Temp_Dir dir("disk_overwrite");
  Project p = openedProject(dir.path);
  editScene(p);
  editDialogue(p);
  outsideWrite(dir.path, kScene, "<scene name=\"Main\">theirs</scene>\n");
  outsideWrite(dir.path, kDialogue, "<dialogue>theirs</dialogue>\n");
  ASSERT_NE(Project_Save(p), "");
  ASSERT_EQ(Project_Save(p, {.overwriteChanged = true}), "");
  EXPECT_NE(readAll(dir.path / kScene).find("name=\"edited\""), std::string::npos);
  EXPECT_NE(readAll(dir.path / kDialogue).find("More"), std::string::npos);
  // What the overwrite wrote is the editor's own: the next save goes ahead.
  editScene(p);
  EXPECT_EQ(Project_Save(p), "");
  EXPECT_EQ(Project_ChangedOnDisk(p), std::vector<std::string>{});
}

TEST(DiskChanged, TheEditorsOwnWritesAreNotChanges) {
  test_support::Temp_Dir dir("disk_own");
  Project p = openedProject(dir.path);
  for (int round = 0; round < 3; ++round) {
    editScene(p);
    editDialogue(p);
    editData(p);
    p.name = "Game " + std::to_string(round);
    EXPECT_EQ(Project_Save(p), "") << "round " << round;
  }
  // A dialogue and a data resource made after the open are written at once;
  // their next save goes ahead too.
  ASSERT_EQ(dialogueAdd(p, "dialogues/more.dialogue.xml", Dialogue_NewData()).problem, "");
  std::string problem;
  ASSERT_GE(Project_CreateData(p, "more", "Stats", problem), 0) << problem;
  p.dialogues.back().data.nodes.push_back({"More", {60, 20}, {}});
  p.data.back().values.push_back({"hp", "4"});
  EXPECT_EQ(Project_Save(p), "");
  // Saved into another folder (Save As), the old folder's stamps don't
  // count: the new folder's files are written.
  test_support::Temp_Dir other("disk_other");
  writeAll(other.path / "project.xml", "<project name=\"Old\"/>\n");
  p.folder = other.str();
  EXPECT_EQ(Project_Save(p), "");
  EXPECT_NE(readAll(other.path / "project.xml").find("Game 2"), std::string::npos);
}

// The open project's folder moved, renamed or deleted by another program: a
// save stops and names the folder, instead of making a new folder at the old
// place that holds only the files the save writes.
TEST(DiskChanged, ASaveStopsWhenTheProjectFolderIsGone) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> outside;
  } cases[] = {
      {"moved", [](const fs::path& d) { fs::rename(d, d.string() + "-moved"); }},
      {"deleted", [](const fs::path& d) { fs::remove_all(d); }},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir dir("disk_folder_gone");
    const fs::path folder = dir.path / "game";
    Project p = openedProject(folder);
    editScene(p);
    c.outside(folder);
    EXPECT_EQ(Project_Save(p), "The project folder " + folder.string() +
                                   " is no longer there (moved, renamed or deleted): nothing was saved; Save As "
                                   "saves the project in another folder")
        << c.what;
    EXPECT_FALSE(fs::exists(folder)) << c.what << ": no folder is made at the old place";
    // Once the folder is back, the save goes ahead there.
    fs::create_directories(folder);
    if (fs::exists(folder.string() + "-moved")) {
      fs::remove(folder);
      fs::rename(folder.string() + "-moved", folder);
    }
    EXPECT_EQ(Project_Save(p, {.overwriteChanged = true}), "") << c.what;
    EXPECT_NE(readAll(folder / kScene).find("name=\"edited\""), std::string::npos) << c.what;
  }
}

// A new project's folder does not exist yet: its first save makes it.
TEST(DiskChanged, ANewProjectsFirstSaveMakesItsFolder) {
  test_support::Temp_Dir dir("disk_new_folder");
  Project made = Project_CreateEmpty((dir.path / "new").string(), "Game");
  EXPECT_EQ(Project_Save(made), "");
  EXPECT_TRUE(fs::is_regular_file(dir.path / "new" / "project.xml"));
}
