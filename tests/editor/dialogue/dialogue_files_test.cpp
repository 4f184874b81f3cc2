// The project's dialogue files: paths of new dialogues, loading with its
// problems, saving only what changed and never over a file that failed to
// load, paths that would leave the project, and Yarn import.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor/assets/asset_import.h"
#include "editor/assets/yarn_import.h"
#include "editor/project/dialogue_files.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;

// Sets only the folder, in memory: no project file is written, and each test adds the assets and
// dialogues it needs itself.
Project projectIn(const Temp_Dir& dir) {
  Project p;
  p.folder = dir.str();
  return p;
}

}  // namespace

TEST(DialogueFiles, PathsOfNewDialogues) {
  Temp_Dir dir("dialogue_paths");
  Project p = projectIn(dir);
  // The outer spaces are dropped, the letters lowered, and the inner space and the "!" each become
  // an underscore, which is where the trailing one comes from.
  EXPECT_EQ(dialoguePathFor(p, "  My Talk! "), "dialogues/my_talk_.dialogue.xml");
  EXPECT_EQ(dialoguePathFor(p, "   "), "dialogues/dialogue.dialogue.xml");
  // Only the asset list holds this path, in other letter case and with no file on disk; it still
  // counts as taken, so the next name gets _2.
  p.assets.push_back({"Dialogues/Dialogue.dialogue.xml", AssetKind::Dialogue});
  EXPECT_EQ(dialoguePathFor(p, "dialogue"), "dialogues/dialogue_2.dialogue.xml");
  // The reverse case: a file on disk that no asset lists also blocks its name, so the number moves
  // on to _3.
  writeFile(dir.path / "dialogues/dialogue_2.dialogue.xml", "x");
  EXPECT_EQ(dialoguePathFor(p, "dialogue"), "dialogues/dialogue_3.dialogue.xml");
}

TEST(DialogueFiles, LoadingReportsProblemsAndKeepsTheEntry) {
  Temp_Dir dir("dialogue_load");
  writeFile(dir.path / "dialogues/bad.dialogue.xml", "<scene/>");
  writeFile(dir.path / "dialogues/ok.dialogue.xml", "<dialogue><node name=\"A\"/></dialogue>");
  struct Case {
    const char* what;
    const char* path;
    const char* problem;
  } cases[] = {
      {"missing", "dialogues/x.dialogue.xml", "Couldn't read dialogues/x.dialogue.xml"},
      {"not a dialogue", "dialogues/bad.dialogue.xml", "dialogues/bad.dialogue.xml isn't a dialogue (Wrong_Root)"},
      {"outside the project", "../elsewhere.dialogue.xml",
       "../elsewhere.dialogue.xml is outside the project folder: the dialogue was not loaded"},
      {"a dialogue", "dialogues/ok.dialogue.xml", ""},
  };
  for (const Case& c : cases) {
    DialogueDef d;
    EXPECT_EQ(Project_LoadDialogue(dir.str(), c.path, d), c.problem) << c.what;
    // The path is set even when loading fails, so the entry can still be listed and found by it.
    EXPECT_EQ(d.path, c.path) << c.what;
    // notLoaded is filled exactly when a problem was returned; saving relies on it to leave such a
    // file alone.
    EXPECT_EQ(d.notLoaded.empty(), std::string(c.problem).empty()) << c.what;
  }
}

TEST(DialogueFiles, SavingWritesOnlyChangesAndNeverOverAFailedLoad) {
  Temp_Dir dir("dialogue_save");
  // The text ends inside a tag, so it can't be parsed; it is compared whole after the save.
  const std::string bad = "<dialogue><node name=\"Kept\" x=\"oops\"";
  writeFile(dir.path / "dialogues/broken.dialogue.xml", bad);
  Project p = projectIn(dir);
  DialogueDef broken;
  Project_LoadDialogue(p.folder, "dialogues/broken.dialogue.xml", broken);
  // The failed entry goes in first, at index 0, so the dialogue added next is at index 1, as the
  // lookup at the end expects.
  p.dialogues.push_back(broken);
  DialogueAdded a = dialogueAdd(p, "dialogues/new.dialogue.xml", Dialogue_NewData());
  ASSERT_TRUE(a.problem.empty()) << a.problem;
  EXPECT_EQ(p.assets.back().path, "dialogues/new.dialogue.xml");
  std::vector<std::string> notes;
  // A skipped dialogue is no failure: the save still returns an empty problem and reports the
  // skipped one through the notes.
  ASSERT_EQ(Project_SaveDialogues(p, &notes), "");
  EXPECT_EQ(readFile(dir.path / "dialogues/broken.dialogue.xml"), bad) << "a file that failed to load is kept";
  ASSERT_EQ(notes.size(), 1u);
  struct stat before {};
  ::stat((dir.path / "dialogues/new.dialogue.xml").c_str(), &before);
  // Sets the file's time to the clock's epoch, which a write would replace, so the check doesn't
  // depend on how finely the file system keeps times.
  fs::last_write_time(dir.path / "dialogues/new.dialogue.xml", fs::file_time_type{});
  ASSERT_EQ(Project_SaveDialogues(p), "");
  EXPECT_EQ(fs::last_write_time(dir.path / "dialogues/new.dialogue.xml"), fs::file_time_type{})
      << "an unchanged dialogue is not written";
  // The dialogue's data is still unchanged here, so the save has to notice the absent file as well
  // as changed data.
  fs::remove_all(dir.path / "dialogues");
  ASSERT_EQ(Project_SaveDialogues(p), "");
  EXPECT_TRUE(fs::exists(dir.path / "dialogues/new.dialogue.xml")) << "a deleted folder is made again";
  // Two steps up from the project folder is the parent of its parent, where the check below looks
  // for the file.
  p.dialogues.push_back({"../../escape.dialogue.xml", Dialogue_NewData(), {}});
  notes.clear();
  ASSERT_EQ(Project_SaveDialogues(p, &notes), "");
  EXPECT_FALSE(fs::exists(dir.path.parent_path().parent_path() / "escape.dialogue.xml"));
  // One note is for the dialogue that failed to load, repeated on each save, and one for this
  // path.
  EXPECT_EQ(notes.size(), 2u) << "the path leading out is refused";
  EXPECT_EQ(Project_FindDialogue(p, "dialogues/new.dialogue.xml"), 1);
  EXPECT_EQ(Project_FindDialogue(p, "nope"), -1);
}

TEST(DialogueFiles, YarnImport) {
  Temp_Dir dir("yarn_import");
  writeFile(dir.path / "in/Story.Intro.yarn", "title: Start\n---\nBob: Hi\n=> a line group\n===\n");
  writeFile(dir.path / "in/Story.yarn", "just text, no nodes\n");
  writeFile(dir.path / "in/.yarn", "title: A\n---\nx\n===\n");
  Project p = projectIn(dir);
  YarnImportResult r = Yarn_Import(p, (dir.path / "in/Story.Intro.yarn").string());
  ASSERT_EQ(r.problem, "");
  // Only the last extension is removed and the remaining dot becomes an underscore. The index is
  // -1 after a failed import, so the problem is checked before it is used.
  EXPECT_EQ(p.assets[size_t(r.assetIndex)].path, "dialogues/story_intro.dialogue.xml");
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "line 4: line groups (=>) aren't converted: => a line group");
  EXPECT_EQ(p.dialogues[0].data.start, "Start");
  // The import writes the dialogue's file itself; no project save has run here.
  EXPECT_TRUE(fs::exists(dir.path / "dialogues/story_intro.dialogue.xml"));
  // Importing the same script again makes a second dialogue and leaves the first in place.
  r = Yarn_Import(p, (dir.path / "in/Story.Intro.yarn").string());
  EXPECT_EQ(p.assets[size_t(r.assetIndex)].path, "dialogues/story_intro_2.dialogue.xml");
  r = Yarn_Import(p, (dir.path / "in/Story.yarn").string());
  EXPECT_EQ(r.problem, "Story.yarn has no Yarn nodes (title: ... --- ... ===)");
  EXPECT_EQ(r.assetIndex, -1);
  r = Yarn_Import(p, (dir.path / "in/.yarn").string());
  // Nothing is left of the name ".yarn" without its extension, so the path falls back to the
  // default, which is still free here.
  EXPECT_EQ(p.assets[size_t(r.assetIndex)].path, "dialogues/dialogue.dialogue.xml");
  r = Yarn_Import(p, (dir.path / "in/missing.yarn").string());
  EXPECT_EQ(r.problem, "Couldn't read " + (dir.path / "in/missing.yarn").string());
  // Through the asset import: a Yarn script is converted, not copied.
  AssetImportResult a = Project_ImportAsset(p, (dir.path / "in/Story.Intro.yarn").string());
  EXPECT_TRUE(a.yarn);
  EXPECT_EQ(a.warnings.size(), 1u);
  EXPECT_FALSE(fs::exists(dir.path / "assets/Story.Intro.yarn"));
}
