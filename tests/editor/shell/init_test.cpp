// init: the project, the demo fallbacks and what they may write, settings
// problems, and an end-to-end run that edits, undoes and saves a real
// project folder back to its original bytes.
#include "editor/archive/project_archive.h"
#include "editor/shell/init.h"
#include "editor/session/session.h"
#include "editor/store/selection.h"
#include "editor/project/new_project.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/thread_job.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// The tests that save do so on a copy or expect the save to be refused, while the others open this
// folder in place. Nothing here may write under it, since several tests compare against its exact
// contents.
const fs::path kFixture = fs::path(AMBERVANE_SOURCE_DIR) / "tests/fixtures/editor/project";

// Only the bin folder is made, not the executable itself. Its path is enough, because start-up
// derives the places of the recent list and the bundled demo from it, and that keeps those files
// inside the temporary folder.
LaunchEnv envFor(const Temp_Dir& dir, std::vector<std::string> args) {
  fs::create_directories(dir.path / "bin");
  LaunchEnv e;
  // The first argument is the program's own name, as in argv, so the caller's arguments start at
  // index 1.
  e.args = {"ambervane-editor"};
  e.args.insert(e.args.end(), args.begin(), args.end());
  e.exePath = (dir.path / "bin/ambervane-editor").string();
  return e;
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> snapshotFolder(const fs::path& root) {
  // Keys are paths relative to the root, so snapshots of two different folders compare equal when
  // their files match. Comparing two maps catches added and removed files as well as changed
  // bytes. Empty folders leave no entry.
  std::map<std::string, std::string> out;
  // A missing root gives an empty map, whereas recursive_directory_iterator would throw on it.
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = readFile(e.path());
  return out;
}

// The text has to begin with the given start: rfind with position 0 can only match at index 0.
// Callers can so leave out the end of a message, such as the path after "Opened 'Game & Co' from
// ".
bool hasLine(const State& s, LogLevel level, const std::string& start) {
  for (const auto& l : s.log)
    if (l.level == level && l.text.rfind(start, 0) == 0) return true;
  return false;
}

}  // namespace

TEST(Init, OpensAProjectAndRecordsItAsRecent) {
  Temp_Dir dir;
  State s = initFor(envFor(dir, {kFixture.string()}));
  EXPECT_EQ(s.project.name, "Game & Co");
  EXPECT_TRUE(hasLine(s, LogLevel::Info, "Opened 'Game & Co' from ")) << lastLog(s);
  ASSERT_EQ(s.recentProjects.paths.size(), 1u);
  // The list holds the canonical path, so the expected value has to go through fs::canonical too.
  // The raw fixture path could differ from it by a link or a dot segment.
  EXPECT_EQ(s.recentProjects.paths[0], fs::canonical(kFixture).string());
  EXPECT_EQ(s.recentProjects.filePath, (dir.path / "bin/recent_projects.txt").string());
  EXPECT_TRUE(fs::exists(dir.path / "bin/recent_projects.txt"));
  EXPECT_EQ(s.currentScene, 0);
  // A freshly opened project counts as saved: both versions agree, and that is what leaves
  // State_Modified false.
  EXPECT_EQ(s.savedVersion, s.editVersion);
  EXPECT_FALSE(State_Modified(s));
}

// A path that doesn't exist ends in an error as the last log line and a demo held only in memory.
// The failed path must not enter the recent list, so not even the list's file is written.
TEST(Init, MissingProjectShowsTheDemoInMemory) {
  Temp_Dir dir;
  // The demo's folder is relative: look in a clean working folder.
  fs::path before = fs::current_path();
  fs::create_directories(dir.path / "cwd");
  // The working folder belongs to the whole process, so the old one is kept in before and put back
  // at the end.
  fs::current_path(dir.path / "cwd");
  State s = initFor(envFor(dir, {(dir.path / "nothing-here").string()}));
  EXPECT_EQ(s.project.name, Project_CreateDemo("x").name);
  // The shown demo has an absolute folder under bin although nothing exists there. A later save
  // therefore can't depend on the working folder.
  EXPECT_EQ(s.project.folder, (dir.path / "bin/examples/demo_project").string()) << "resolved from the executable";
  ASSERT_FALSE(s.log.empty());
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  EXPECT_TRUE(s.log.back().text.ends_with(". Showing the demo project instead")) << s.log.back().text;
  EXPECT_TRUE(s.recentProjects.paths.empty());
  EXPECT_FALSE(fs::exists(dir.path / "bin/recent_projects.txt"));
  EXPECT_FALSE(fs::exists("examples/demo_project/project.xml")) << "the shown demo is not saved";
  fs::current_path(before);
}

// The demo shown in place of a project that failed to open is never saved
// over, wherever its folder is: Save opens Save As instead and writes nothing.
TEST(Init, SaveOnTheShownDemoBecomesSaveAs) {
  struct Case {
    const char* what;
    bool installed;
    bool demoBesideExe;
  } cases[] = {
      {"no demo beside the executable", false, false},
      {"the bundled demo beside the executable", false, true},
      {"installed: the demo in the user's documents", true, false},
  };
  for (const auto& c : cases) {
    Temp_Dir dir;
    // Made absolute before the working folder changes, since a relative source folder would
    // otherwise be looked up under cwd.
    const fs::path fixture = fs::absolute(kFixture);
    fs::path before = fs::current_path();
    fs::create_directories(dir.path / "cwd");
    fs::current_path(dir.path / "cwd");
    // The project tag is never closed, so the file exists but can't be parsed, and opening it
    // fails in all three cases.
    writeFile(dir.path / "broken/project.xml", "<project formatVersion=\"13\" name=\"broken\"");
    LaunchEnv e = envFor(dir, {(dir.path / "broken").string()});
    if (c.demoBesideExe) {
      // fs::copy creates only the last folder of its destination, so the parent has to exist
      // first.
      fs::create_directories(dir.path / "bin/examples");
      fs::copy(fixture, dir.path / "bin/examples/demo_project", fs::copy_options::recursive);
    }
    // The comma joins both assignments into one statement, so home and installed are set together
    // or not at all.
    if (c.installed) e.home = (dir.path / "home").string(), e.installed = true;
    // Taken after the setup and before init, so the comparison at the end covers both start-up and
    // the refused save. A recent list or a created demo would show up as an extra file.
    auto disk = snapshotFolder(dir.path);
    State s = initFor(e);
    ASSERT_TRUE(s.log.back().text.ends_with(". Showing the demo project instead")) << c.what << ": " << lastLog(s);
    EXPECT_TRUE(fs::path(s.project.folder).is_absolute()) << c.what << ": " << s.project.folder;
    // Raising the version by hand parts it from savedVersion, which makes the project unsaved
    // without sending a message.
    s.editVersion++;  // an edit
    // A refused save returns false and must leave savedVersion alone. Otherwise the edit would
    // look saved although no file was written.
    EXPECT_FALSE(Session_Save(s)) << c.what;
    EXPECT_TRUE(s.session.newProject.open && s.session.newProject.saveAs) << c.what << ": Save As opens";
    EXPECT_TRUE(State_Modified(s)) << c.what << ": still unsaved";
    EXPECT_TRUE(hasLine(s, LogLevel::Info,
                        "The demo project shown in place of one that couldn't be opened isn't "
                        "saved over"))
        << c.what << ": " << lastLog(s);
    fs::current_path(before);
    EXPECT_EQ(snapshotFolder(dir.path), disk) << c.what << ": nothing written anywhere";
  }
}

TEST(Init, ArchivesAreRecognisedWhateverTheCase) {
  Temp_Dir dir;
  // The two letters are too short for a zip file's signature, so unpacking has to fail. The error
  // speaks of an archive rather than a folder, which shows that the upper-case extension was
  // recognised.
  writeFile(dir.path / "game.ZIP", "PK");
  State s = initFor(envFor(dir, {(dir.path / "game.ZIP").string()}));
  EXPECT_TRUE(hasLine(s, LogLevel::Error,
                      "Couldn't open the archive " + (dir.path / "game.ZIP").string() + ": game.ZIP: not a zip file"));
  EXPECT_TRUE(s.log.back().text.ends_with(". Showing the demo project instead"));
}

// An archive named on the command line is unpacked beside itself and its
// project opened instead.
TEST(Init, UnpacksAnArchiveBesideItself) {
  Temp_Dir dir;
  fs::copy(kFixture, dir.path / "Rocket", fs::copy_options::recursive);
  ProjectArchive_Job job;
  job.root = (dir.path / "Rocket").string();
  job.name = "Rocket";
  // The archive goes into dl, away from the source folder Rocket. Unpacking beside it gives
  // dl/Rocket, so the test can't pass by opening the source by mistake.
  job.archive = (dir.path / "dl/Rocket.Zentari").string();
  ASSERT_EQ(ProjectArchive_Create(job).problem, "");
  State s = initFor(envFor(dir, {job.archive}));
  const std::string root = (dir.path / "dl/Rocket").string();
  EXPECT_TRUE(hasLine(s, LogLevel::Info, "Unpacked " + job.archive + " into " + root)) << lastLog(s);
  EXPECT_TRUE(hasLine(s, LogLevel::Info, "Opened '" + s.project.name + "' from " + root)) << lastLog(s);
  // The project's folder is the unpacked one, not the archive's path, so later saves go to
  // dl/Rocket.
  EXPECT_EQ(s.project.folder, root);
  EXPECT_FALSE(s.project.scenes.empty());
}

// With no argument, an installed editor and nothing in bin/examples to copy, start-up has to
// generate the demo under the user's documents and write it to disk.
TEST(Init, CreatesTheDemoWhereItBelongs) {
  Temp_Dir dir;
  LaunchEnv e = envFor(dir, {});
  e.installed = true;
  e.home = (dir.path / "home").string();
  e.dataDir = (dir.path / "data").string();
  State s = initFor(e);
  fs::path demo = dir.path / "home/Documents/Ambervane Editor/demo_project";
  EXPECT_TRUE(hasLine(s, LogLevel::Info, "Created the demo project in " + demo.string())) << lastLog(s);
  EXPECT_TRUE(fs::exists(demo / "project.xml"));
  EXPECT_TRUE(s.recentProjects.paths.empty()) << "a demo is not recorded";
  // The next start opens what was created.
  State again = initFor(e);
  EXPECT_TRUE(hasLine(again, LogLevel::Info, "Opened '" + Project_CreateDemo("x").name + "' from ")) << lastLog(again);
  EXPECT_EQ(again.project.scenes.size(), s.project.scenes.size());
  ASSERT_FALSE(again.recentProjects.paths.empty());
}

// A demo folder that exists but cannot be read (damaged, or from a newer
// editor) is the user's: it must stay byte for byte as it was.
TEST(Init, NeverOverwritesADemoFolderThatFailsToLoad) {
  // The cases fail at different stages: the first can't be parsed, while the second is well-formed
  // and fails only when scenes/Gone.scene.xml is looked for.
  struct Case {
    const char* what;
    std::string projectXml;
  } cases[] = {
      {"bad XML", "<project name='x'"},
      {"a scene file it names is missing",
       "<project formatVersion=\"13\" name=\"Mine\"><scene name=\"Gone\" path=\"scenes/Gone.scene.xml\"/></project>"},
  };
  for (const auto& c : cases) {
    Temp_Dir dir;
    LaunchEnv e = envFor(dir, {});
    e.installed = true;
    e.home = (dir.path / "home").string();
    fs::path demo = dir.path / "home/Documents/Ambervane Editor/demo_project";
    writeFile(demo / "project.xml", c.projectXml);
    // Stands for the user's own work. Neither project file leads to it, so only the snapshot would
    // notice if a new demo replaced it.
    writeFile(demo / "scenes/Main.scene.xml", "<scene name=\"Main\"><node name=\"mine\"/></scene>");
    auto before = snapshotFolder(demo);
    State s = initFor(e);
    EXPECT_EQ(snapshotFolder(demo), before) << c.what;
    EXPECT_EQ(s.project.name, Project_CreateDemo("x").name) << c.what;
    EXPECT_EQ(s.log.back().level, LogLevel::Error) << c.what;
    EXPECT_NE(s.log.back().text.find("Showing the demo project instead"), std::string::npos) << c.what;
  }
}

// The bundled demo is a copy of the fixture, so the name "Game & Co" at the end proves that the
// copy was opened and not a generated demo.
TEST(Init, InstalledCopiesTheDemoBesideTheExecutable) {
  Temp_Dir dir;
  LaunchEnv e = envFor(dir, {});
  e.installed = true;
  e.home = (dir.path / "home").string();
  fs::create_directories(dir.path / "bin/examples");
  fs::copy(kFixture, dir.path / "bin/examples/demo_project", fs::copy_options::recursive);
  State s = initFor(e);
  fs::path demo = dir.path / "home/Documents/Ambervane Editor/demo_project";
  EXPECT_TRUE(hasLine(s, LogLevel::Info, "Copied the demo project to " + demo.string())) << lastLog(s);
  EXPECT_EQ(snapshotFolder(demo), snapshotFolder(kFixture));
  EXPECT_EQ(s.project.name, "Game & Co");
}

TEST(Init, SettingsProblemsBecomeWarnings) {
  Temp_Dir dir;
  // The value 3 only has to differ from the default of 200: if the file had been applied, the last
  // check would see 3.
  writeFile(dir.path / "custom.ini", "undo_limit = 3\n");
  State s = initFor(envFor(dir, {"--settings", (dir.path / "custom.ini").string(), kFixture.string()}));
  EXPECT_TRUE(hasLine(s, LogLevel::Warning, "Settings: ")) << "a settings file nobody read is reported";
  EXPECT_EQ(s.settingsPath, (dir.path / "custom.ini").string());
  EXPECT_EQ(s.settings.undo_limit, 200) << "the built-in defaults apply";
}

TEST(Init, FolderCopy) {
  Temp_Dir dir;
  writeFile(dir.path / "src/a.txt", "a");
  writeFile(dir.path / "src/sub/b.txt", "b");
  // Neither dst nor dst/deep exists yet, so the copy has to create the missing parents. An empty
  // string means success, and any other result is the message.
  EXPECT_EQ(Folder_Copy((dir.path / "src").string(), (dir.path / "dst/deep").string()), "");
  EXPECT_EQ(snapshotFolder(dir.path / "dst/deep"), snapshotFolder(dir.path / "src"));
  std::string err = Folder_Copy((dir.path / "missing").string(), (dir.path / "dst2").string());
  EXPECT_EQ(err.rfind("couldn't read ", 0), 0u) << err;
  // A link back up the tree cannot make the copy run forever.
  fs::create_directory_symlink(dir.path / "src", dir.path / "src/sub/loop");
  // The link leads back to src, so following it yields sub/loop/sub/loop and so on without end.
  // The copy has to stop at a depth limit and report it.
  err = Folder_Copy((dir.path / "src").string(), (dir.path / "dst3").string());
  EXPECT_NE(err.find("nested too deeply"), std::string::npos) << err;
}

// Open the fixture project from a copy, edit it through messages, undo every
// edit, save: the folder is byte for byte the original again (git diff is
// the oracle).
TEST(EndToEnd, EditUndoSaveLeavesTheFolderAsItWas) {
  Temp_Dir dir;
  fs::path work = dir.path / "project";
  // A copy is needed because this test saves, and the untouched fixture is what git compares it
  // with.
  fs::copy(kFixture, work, fs::copy_options::recursive);
  State s = initFor(envFor(dir, {work.string()}));
  ASSERT_EQ(s.project.name, "Game & Co") << lastLog(s);
  FakeClock clock;
  // Node edits act on the primary node, so one has to be picked before the rename.
  send(s, Node_Primary_Picked{0});
  send(s, Node_Renamed{"Renamed"});
  advanceMs(1000);
  send(s, Node_Field_Changed{NodeField::Position_X, 123.5});
  advanceMs(1000);
  send(s, Node_Visibility_Changed{false});
  advanceMs(1000);
  send(s, Scene_Tab_Changed{1});
  // Picked again after the change of scene, so that the nudge and the deletion have a node in the
  // second scene. Undo then has to restore two scene files.
  send(s, Node_Primary_Picked{0});
  send(s, Action_Msg{Action::Nudge_Right_Large});
  advanceMs(1000);
  send(s, Action_Msg{Action::Toggle_Physics_Debug});
  advanceMs(1000);
  send(s, Action_Msg{Action::Delete_Node});
  int steps = int(s.undoStack.size());
  // Six editing messages were sent, and at least five steps must have come of them. The loop below
  // undoes the real count instead of assuming one step per message.
  ASSERT_GE(steps, 5);
  EXPECT_TRUE(State_Modified(s));
  for (int i = 0; i < steps; ++i) act(s, Action::Undo);
  EXPECT_TRUE(s.undoStack.empty());
  test_support::discard_thread_jobs(act(s, Action::Save_Project));
  EXPECT_TRUE(hasLine(s, LogLevel::Info, "Saved to " + work.string())) << lastLog(s);
  EXPECT_FALSE(State_Modified(s));
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  // With --no-index git compares two plain folders outside any repository, and --exit-code makes
  // it return 0 for equal and 1 for different. The short --stat listing ends up in the failure
  // text.
  const std::vector<std::string> diff = {"git",        "diff", "--no-index", "--exit-code", "--stat", kFixture.string(),
                                         work.string()};
  std::string out;
  EXPECT_EQ(test_support::run_tool(diff, out), 0) << "the saved folder differs from the original:\n" << out;
  // And the edits really were there: redo one and the save differs.
  act(s, Action::Redo);
  test_support::discard_thread_jobs(act(s, Action::Save_Project));
  // The counterpart to the check for 0: a single redone edit must reach the disk and be seen by
  // git. Without it, edits that changed nothing would pass the test too.
  EXPECT_EQ(test_support::run_tool(diff, out), 1);
}
