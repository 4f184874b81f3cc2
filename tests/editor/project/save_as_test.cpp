// New project folders and Save As copies: the checks, the copied tree
// (compared with diff -r where it is installed), and the two faults a copy
// must never commit: copying into itself and dropping unsaved script text.
#include "editor/session/save_as.h"
#include "project_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "base/atomic_file.h"
#include "editor/project/modified_mark.h"
#include "editor/project/new_project.h"
#include "editor/project/project_load.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_save.h"
#include "support/run.h"
#include "support/oracle.h"

namespace fs = std::filesystem;
using namespace project_files;
using namespace ambervane_editor;

namespace {

const fs::path FIXTURE = fs::path(AMBERVANE_SOURCE_DIR) / "tests/fixtures/editor/project";

std::set<std::string> tree(const fs::path& dir) {
  std::set<std::string> s;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) s.insert(fs::relative(e.path(), dir).string());
  return s;
}

// The fixture project copied to dir/src, with extra files (path, text) beside
// what it names.
fs::path sourceProject(const fs::path& dir, std::initializer_list<std::pair<const char*, const char*>> extra) {
  const fs::path src = dir / "src";
  fs::copy(FIXTURE, src, fs::copy_options::recursive);
  for (const auto& [path, text] : extra) writeAll(src / path, text);
  return src;
}

}  // namespace

TEST(NewProjectFolder, ChecksAndCreation) {
  test_support::Temp_Dir d("ambervane_new");
  writeAll(d.path / "afile", "x");
  fs::create_directories(d.path / "taken");
  struct Case {
    const char* what;
    std::string name, location, problem;
  };
  const std::string loc = d.path.string();
  const Case cases[] = {
      {"spaces only", "   ", loc, "give the project a name"},
      {"backslash", "a\\b", loc, "the name can't contain / or \\"},
      {"location is a file", "G", loc + "/afile", "the location '" + loc + "/afile' isn't a folder"},
      {"location missing", "G", loc + "/none", "the location '" + loc + "/none' isn't a folder"},
      {"target exists, even empty", "taken", loc, loc + "/taken already exists"},
      {"colon accepted", "a:b", loc, ""},
  };
  for (const Case& c : cases) {
    std::string target;
    EXPECT_EQ(NewProject_Problem(c.name, c.location, target), c.problem) << c.what;
  }
  std::vector<LogLine> log;
  std::string folder = Project_CreateNew("  Game  ", loc, log);
  ASSERT_EQ(folder, loc + "/Game");
  EXPECT_EQ(tree(folder), (std::set<std::string>{"project.xml", "scenes/Main.scene.xml"}));
  EXPECT_EQ(log.back().text, "Created 'Game' in " + folder);
  // A name past the file system's limit is refused before anything is
  // made, and the message says why (a folder name holds at most 255 bytes).
  log.clear();
  EXPECT_EQ(Project_CreateNew(std::string(300, 'x'), loc, log), "");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().level, LogLevel::Error);
  EXPECT_EQ(log.back().text, "New project: the name is too long for a file name (at most 255 bytes)");
  std::string target;
  EXPECT_EQ(NewProject_Problem(std::string(255, 'x'), loc, target), "") << "the longest that fits";
  // Three-byte letters: 85 fit, 86 don't.
  std::string kanji;
  for (int i = 0; i < 85; ++i) kanji += "\xE6\xBC\xA2";
  EXPECT_EQ(NewProject_Problem(kanji, loc, target), "");
  EXPECT_EQ(NewProject_Problem(kanji + "\xE6\xBC\xA2", loc, target),
            "the name is too long for a file name (at most 255 bytes)");
  // Save As takes the same name check: nothing is copied.
  Project p = Project_CreateEmpty(loc + "/Game", "Game");
  log.clear();
  EXPECT_EQ(Project_SaveAs(p, std::string(300, 'x'), loc, {}, log), "");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().text, "Save As: the name is too long for a file name (at most 255 bytes)");
}

// A location the copy can't make its folders in names that, not a missing
// source file. Run as a user the folder's modes bind.
TEST(SaveAs, AnUnwritableLocationIsNamed) {
  test_support::Temp_Dir d("ambervane_ro");
  const fs::path src = sourceProject(d.path, {});
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  fs::create_directories(d.path / "ro");
  ASSERT_TRUE(test_support::hand_to_unprivileged(d.path));
  fs::permissions(d.path / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  std::optional<std::string> said = test_support::run_unprivileged([&] {
    std::vector<LogLine> log;
    const std::string copy = Project_SaveAs(r.project, "Copy", (d.path / "ro").string(), {}, log);
    if (!copy.empty()) return "copied to " + copy;
    return log.empty() ? std::string("nothing said") : log.back().text;
  });
  fs::permissions(d.path / "ro", fs::perms::owner_all);
  AMBERVANE_NEED_ORACLE(said, "a user the folder's modes bind");
  EXPECT_NE(said->find("couldn't create"), std::string::npos) << *said;
  EXPECT_NE(said->find("Permission denied"), std::string::npos) << *said;
}

TEST(SaveAs, CopiesOwnFilesAndUnsavedStateIntoANewFolder) {
  test_support::Temp_Dir d("ambervane_copy");
  const fs::path src = sourceProject(d.path, {{"scripts/ship.odin", "saved text\n"},
                                              {".git/HEAD", "ref"},
                                              {"build/out.bin", "x"},
                                              {"export/game.zip", "x"},
                                              {"art/build/keep.png", "deeper build folders are the project's"}});
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  Project& p = r.project;
  p.scenes[1].nodes[0].rotation = 30;  // unsaved scene change
  const auto before = tree(src);
  const std::string titleBefore = readAll(src / "scenes/Title.scene.xml");
  std::vector<LogLine> log;
  std::vector<OpenTabText> tabs = {{(src / "scripts/ship.odin").string(), "unsaved text\n", true}};
  fs::create_directories(d.path / "dest");
  std::string copy = Project_SaveAs(p, "Copy", (d.path / "dest").string(), tabs, log);
  ASSERT_EQ(copy, (d.path / "dest/Copy").string()) << (log.empty() ? "" : log.back().text);
  EXPECT_EQ(p.folder, copy);
  EXPECT_EQ(tree(src), before) << "the source folder is not touched";
  EXPECT_EQ(readAll(src / "scenes/Title.scene.xml"), titleBefore);
  std::set<std::string> expected = before;
  for (const char* gone : {".git/HEAD", "build/out.bin", "export/game.zip"}) expected.erase(gone);
  expected.insert("scripts/assets.odin");  // the project has scripts now: the save generates it
  EXPECT_EQ(tree(copy), expected);
  EXPECT_EQ(readAll(fs::path(copy) / "scripts/ship.odin"), "unsaved text\n");
  EXPECT_NE(readAll(fs::path(copy) / "scenes/Title.scene.xml"), titleBefore) << "the unsaved change is in the copy";
  EXPECT_NE(readAll(fs::path(copy) / "project.xml").find("name=\"Copy\""), std::string::npos);
  // An oracle for the untouched rest of the tree.
  if (test_support::on_path("diff")) {
    EXPECT_EQ(test_support::run_program({"diff", "-r", "-q", "-x", ".git", "-x", "build", "-x", "export", "-x",
                                         "scripts", "-x", "Title.scene.xml", "-x", "project.xml", src.string(), copy}),
              0);
  } else if (test_support::under_ci()) {
    ADD_FAILURE() << "diff is missing";
  }
}

// A scene whose file name is taken in the project folder by a file the
// project doesn't list (a backup) can't be saved there, but a copy can: in
// the copy that file is only a copy. The source folder is not touched.
TEST(SaveAs, ACopyTakesTheFileNamesTheSourceCouldNot) {
  test_support::Temp_Dir d("ambervane_copy_taken");
  const fs::path src = sourceProject(d.path, {{"scenes/Backup.scene.xml", "the user's backup"}});
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  Project& p = r.project;
  const std::string renamed = p.scenes[1].name;
  p.scenes[1].name = "Backup";  // as a rename the rename check would refuse
  ASSERT_EQ(Project_Save(p),
            "Couldn't save the scene Backup: there's already a file scenes/Backup.scene.xml that "
            "the project doesn't list");
  const auto before = snapshot(src);
  std::vector<LogLine> log;
  fs::create_directories(d.path / "dest");
  std::string copy = Project_SaveAs(p, "Copy", (d.path / "dest").string(), {}, log);
  ASSERT_EQ(copy, (d.path / "dest/Copy").string()) << (log.empty() ? "" : log.back().text);
  EXPECT_EQ(snapshot(src), before);
  ProjectLoadResult again = Project_Load(copy);
  ASSERT_EQ(again.error, "");
  EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();
  EXPECT_EQ(again.project.scenes[1].name, "Backup");
  EXPECT_FALSE(again.project.scenes[1].nodes.empty());
  EXPECT_FALSE(fs::exists(fs::path(copy) / Scene_FileForName(renamed))) << "the scene's old file, stale in the copy";
}

// A scenes folder that is a link leading outside can't be saved through,
// as opening the project says; Save As, which that message offers, saves
// the scenes into a folder of the copy's own and leaves the outside alone.
TEST(SaveAs, ACopyOfAProjectWhoseScenesLinkLeadsOutsideSavesItsScenes) {
  test_support::Temp_Dir d("ambervane_copy_linked");
  const fs::path src = sourceProject(d.path, {});
  fs::rename(src / "scenes", d.path / "outside_scenes");
  fs::create_directory_symlink("../outside_scenes", src / "scenes");
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_TRUE(r.warnings[0].starts_with("scenes is a link to ")) << r.warnings[0];
  Project& p = r.project;
  ASSERT_NE(Project_Save(p), "") << "Save is refused";
  const auto outside = snapshot(d.path / "outside_scenes");
  std::vector<LogLine> log;
  fs::create_directories(d.path / "dest");
  std::string copy = Project_SaveAs(p, "Copy", (d.path / "dest").string(), {}, log);
  ASSERT_EQ(copy, (d.path / "dest/Copy").string()) << (log.empty() ? "" : log.back().text);
  EXPECT_FALSE(fs::is_symlink(fs::path(copy) / "scenes")) << "the copy's scenes are its own";
  EXPECT_EQ(snapshot(d.path / "outside_scenes"), outside);
  ProjectLoadResult again = Project_Load(copy);
  ASSERT_EQ(again.error, "");
  EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();
  EXPECT_EQ(again.project.scenes.size(), p.scenes.size());
}

TEST(SaveAs, RefusesItsOwnFolderAndStopsWhenUnsavedTextCannotBeWritten) {
  test_support::Temp_Dir d("ambervane_faults");
  const fs::path src = d.path / "src";
  fs::copy(FIXTURE, src, fs::copy_options::recursive);
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  std::vector<LogLine> log;
  EXPECT_EQ(Project_SaveAs(r.project, "Inner", src.string(), {}, log), "");
  EXPECT_FALSE(fs::exists(src / "Inner")) << "a copy inside the source folder is refused";
  EXPECT_EQ(r.project.folder, src.string());

  // The tab's file lies in a folder the copy does not have (an empty folder
  // holds no file to copy): its unsaved text cannot be written, so the copy
  // stops and nothing is reported as saved.
  fs::create_directories(src / "scripts/ship.odin.d");
  std::vector<OpenTabText> tabs = {{(src / "scripts/ship.odin.d").string(), "lost?", true}};
  log.clear();
  EXPECT_EQ(Project_SaveAs(r.project, "Copy", d.path.string(), tabs, log), "");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().level, LogLevel::Error);
  EXPECT_EQ(log.back().text.rfind("Save As: couldn't write scripts/ship.odin.d: ", 0), 0u) << log.back().text;
  EXPECT_EQ(r.project.folder, src.string());
  for (const LogLine& l : log) EXPECT_EQ(l.text.find("Saved a copy"), std::string::npos);
}

// The copy opens next and closes every tab: a tab outside the project with
// unsaved text stops the copy before anything is made; a clean one doesn't.
TEST(SaveAs, UnsavedTextOutsideTheProjectStopsTheCopy) {
  struct Case {
    bool modified;
    bool copied;
    const char* what;
  };
  const Case cases[] = {
      {true, false, "unsaved text outside: the copy would drop it"},
      {false, true, "a clean tab outside: nothing to keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Temp_Dir d("ambervane_faults");
    const fs::path src = sourceProject(d.path, {});
    writeAll(d.path / "elsewhere/tool.odin", "package tool\n");
    ProjectLoadResult r = Project_Load(src.string());
    ASSERT_EQ(r.error, "");
    std::vector<OpenTabText> tabs = {{(d.path / "elsewhere/tool.odin").string(), "package tool // mine\n", c.modified}};
    std::vector<LogLine> log;
    std::string copy = Project_SaveAs(r.project, "Copy", (d.path).string(), tabs, log);
    EXPECT_EQ(!copy.empty(), c.copied);
    EXPECT_EQ(fs::exists(d.path / "Copy"), c.copied);
    EXPECT_EQ(readAll(d.path / "elsewhere/tool.odin"), "package tool\n") << "the outside file is never written";
    if (!c.copied) {
      EXPECT_EQ(r.project.folder, src.string());
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back().level, LogLevel::Error);
      EXPECT_NE(log.back().text.find("tool.odin has unsaved changes outside the project folder"), std::string::npos)
          << log.back().text;
    }
  }
}

// A disk that fills up while the copy is written: the project stays the
// source's (folder, name, unsaved edits, saved marks), the source folder is
// not touched, nothing is reported as saved and the half-made copy is gone.
TEST(SaveAs, AFullDiskLeavesTheProjectAsItWas) {
  test_support::Temp_Dir d("ambervane_full");
  const fs::path src = sourceProject(d.path, {});
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  Project& p = r.project;
  p.scenes[1].nodes[0].rotation = 30;  // unsaved scene change
  const std::string name = p.name;
  const std::string savedHash = std::to_string(p.scenes[1].savedHash);
  std::map<std::string, std::string> before;
  for (const std::string& f : tree(src)) before[f] = readAll(src / f);
  fs::create_directories(d.path / "dest");
  std::vector<LogLine> log;
  ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return ENOSPC; }, nullptr);
  std::string copy = Project_SaveAs(p, "Copy", (d.path / "dest").string(), {}, log);
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(copy, "");
  EXPECT_EQ(p.folder, src.string());
  EXPECT_EQ(p.name, name);
  EXPECT_EQ(p.scenes[1].nodes[0].rotation, 30);
  EXPECT_EQ(std::to_string(p.scenes[1].savedHash), savedHash) << "nothing is marked saved";
  std::map<std::string, std::string> after;
  for (const std::string& f : tree(src)) after[f] = readAll(src / f);
  EXPECT_EQ(after, before) << "the source folder, byte for byte";
  EXPECT_FALSE(fs::exists(d.path / "dest/Copy")) << "the half-made copy is removed";
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().level, LogLevel::Error);
  EXPECT_EQ(log.back().text.rfind("Save As: ", 0), 0u) << log.back().text;
  for (const LogLine& l : log) EXPECT_EQ(l.text.find("Saved a copy"), std::string::npos);
}

// A save into the copy that fails after writing the scenes (here at
// project.xml, written last of what it names) has marked them saved: they
// stay modified, since the source folder holds none of it.
TEST(SaveAs, AFailureAfterTheScenesLeavesThemModified) {
  test_support::Temp_Dir d("ambervane_late_fail");
  const fs::path src = sourceProject(d.path, {});
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  Project& p = r.project;
  ASSERT_GE(p.scenes.size(), 2u);
  p.scenes[1].nodes[0].rotation = 30;
  p.componentFilesLeft.push_back("components/old.scene.xml");
  ASSERT_TRUE(Scene_IsDirty(p, 1, 1));
  ASSERT_FALSE(Scene_IsDirty(p, 0, 1));
  const std::string savedFile0 = p.scenes[0].savedFile, savedFile1 = p.scenes[1].savedFile;
  fs::create_directories(d.path / "dest");
  std::vector<LogLine> log;
  ambervane::AtomicFile_SetFaultHook(
      [](const std::string& target, void*) { return target.ends_with("project.xml") ? EIO : 0; }, nullptr);
  std::string copy = Project_SaveAs(p, "Copy", (d.path / "dest").string(), {}, log);
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(copy, "");
  EXPECT_FALSE(fs::exists(d.path / "dest/Copy"));
  EXPECT_TRUE(Scene_IsDirty(p, 1, 2)) << "the changed scene was written only into the removed copy";
  EXPECT_FALSE(Scene_IsDirty(p, 0, 2));
  EXPECT_EQ(Scene_IsDirty(p, 1, 3), Scene_IsDirtyByHash(p.scenes[1]));
  EXPECT_EQ(p.scenes[0].savedFile, savedFile0);
  EXPECT_EQ(p.scenes[1].savedFile, savedFile1);
  EXPECT_EQ(p.componentFilesLeft, std::vector<std::string>{"components/old.scene.xml"});
  // The next save in place writes the changed scene.
  ASSERT_EQ(Project_Save(p), "");
  ProjectLoadResult back = Project_Load(src.string());
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.project.scenes[1].nodes[0].rotation, 30);
}

// The whole copied tree against a committed golden folder: what is left out
// (top-level .git, build, export and an export target's output folder), what
// is carried (deeper folders of those names, export.ini, files the project
// does not name), and what the save writes over the copy from memory.
TEST(SaveAs, CopyMatchesTheGoldenTree) {
  const fs::path golden = fs::path(AMBERVANE_SOURCE_DIR) / "tests/fixtures/editor/save_as_golden";
  test_support::Temp_Dir d("ambervane_golden");
  const fs::path src = sourceProject(d.path, {{".git/HEAD", "ref: refs/heads/main\n"},
                                              {"build/player", "binary"},
                                              {"export/linux_x64/game", "binary"},
                                              {"dist/web/index.html", "<html></html>\n"},
                                              {"export.ini", "[Web]\noutput_folder = dist/web\n"},
                                              {"art/build/keep.txt", "deeper build folders are the project's\n"},
                                              {"notes/todo.txt", "copied though the project never names it\n"}});
  ProjectLoadResult r = Project_Load(src.string());
  ASSERT_EQ(r.error, "");
  r.project.scenes[1].nodes[0].rotation = 30;  // unsaved
  std::vector<LogLine> log;
  fs::create_directories(d.path / "dest");
  std::string copy = Project_SaveAs(r.project, "Golden Copy", (d.path / "dest").string(), {}, log);
  ASSERT_FALSE(copy.empty()) << (log.empty() ? "" : log.back().text);
  if (std::getenv("AMBERVANE_UPDATE_GOLDENS")) {
    fs::remove_all(golden);
    fs::copy(copy, golden, fs::copy_options::recursive);
  }
  AMBERVANE_NEED_ORACLE(test_support::on_path("diff"), "diff");
  std::string out;
  EXPECT_EQ(test_support::run_program({"diff", "-r", golden.string(), copy}, &out), 0) << out;
}
