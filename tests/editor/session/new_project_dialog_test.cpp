// The New Project dialog's messages in both modes: opening with its texts,
// the checks in order, creating and switching, Save As copying and opening
// the copy, Browse and Cancel; and the scripts listed, nothing written, when
// the project switches.
#include "editor/session/session.h"
#include "editor/project/assets_file.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// True when some log line has both this level and exactly this text. The whole log is searched, so
// a line still counts after later messages have followed it, but part of a line is not enough.
bool logged(const State& s, LogLevel level, const std::string& text) {
  for (const LogLine& l : s.log)
    if (l.level == level && l.text == text) return true;
  return false;
}

// The demo project written into the folder and opened.
State openedProject(const std::filesystem::path& folder) {
  // Project_CreateEmpty gives a project in memory, and Project_Save puts it on disk, returning an
  // empty string on success. Session_OpenProject then reads that folder, so the returned state
  // comes from the files. The checks are EXPECT because ASSERT can't be used in a function that
  // returns a value; after a failure the state is still returned.
  Project p = Project_CreateEmpty(folder.string(), "Game");
  EXPECT_EQ(Project_Save(p), "");
  State s = makeState();
  Session_OpenProject(s, folder.string());
  EXPECT_EQ(s.project.name, "Game");
  return s;
}

}  // namespace

TEST(NewProjectDialog, OpensWithItsTextsInEachMode) {
  struct Case {
    const char* what;
    std::string folder;
    bool saveAs;
    std::string name, location;
  };
  // The location is the parent of the open project's folder, and "." when there is none. The
  // trailing slash row matters because std::filesystem::path gives "/games/Racer/" an empty last
  // element and the parent "/games/Racer"; the slash has to be dropped first to get "Racer Copy"
  // in "/games".
  const Case cases[] = {
      {"new: the folder holding the project", "/games/Racer", false, "NewGame", "/games"},
      {"new: a relative folder", "work/Racer", false, "NewGame", "work"},
      {"new: no folder at all", "", false, "NewGame", "."},
      {"save as: last element and Copy", "/games/Racer", true, "Racer Copy", "/games"},
      {"save as: a trailing slash", "/games/Racer/", true, "Racer Copy", "/games"},
  };
  for (const Case& k : cases) {
    // A fresh state for each row, so a dialog left open by an earlier row can't satisfy the
    // checks.
    State s = makeState();
    s.project.folder = k.folder;
    act(s, k.saveAs ? Action::Save_Project_As : Action::New_Project);
    EXPECT_TRUE(s.session.newProject.open) << k.what;
    EXPECT_EQ(s.session.newProject.saveAs, k.saveAs) << k.what;
    EXPECT_EQ(s.session.newProject.name, k.name) << k.what;
    EXPECT_EQ(s.session.newProject.location, k.location) << k.what;
  }
  // Save As never asks about unsaved changes: they go into the copy.
  State s = makeState();
  // Raising the edit version by hand makes the state count as modified without a real edit.
  s.editVersion = 2;
  act(s, Action::Save_Project_As);
  EXPECT_FALSE(s.session.confirmOpen);
  EXPECT_TRUE(s.session.newProject.open);
}

TEST(NewProjectDialog, ChecksInOrderKeepTheDialogOpen) {
  Temp_Dir t;
  // A plain file and an empty folder, put on disk before the table, for the rows that need a
  // location that isn't a folder and a name already in use.
  writeFile(t.path / "file", "x");
  std::filesystem::create_directories(t.path / "Taken");
  struct Case {
    const char* what;
    bool saveAs;
    std::string name, location, line;
  };
  const std::string loc = t.path.string();
  // Each row breaks one rule and keeps the other field valid, so the expected line can come only
  // from that check. Names are judged without their outer spaces: "   " counts as empty, and "
  // Taken " collides with the folder Taken even though that folder is empty.
  const Case cases[] = {
      {"only spaces", false, "   ", loc, "New project: give the project a name"},
      {"a slash", false, "a/b", loc, "New project: the name can't contain / or \\"},
      {"a backslash, Save As", true, "a\\b", loc, "Save As: the name can't contain / or \\"},
      {"empty location", false, "Game", "", "New project: the location '' isn't a folder"},
      {"location is a file", false, "Game", loc + "/file",
       "New project: the location '" + loc + "/file' isn't a folder"},
      {"missing location", false, "Game", loc + "/nope", "New project: the location '" + loc + "/nope' isn't a folder"},
      {"existing empty folder", false, " Taken ", loc, "New project: " + loc + "/Taken already exists"},
  };
  for (const Case& k : cases) {
    State s = makeState();
    act(s, k.saveAs ? Action::Save_Project_As : Action::New_Project);
    // The texts are sent after the action because opening the dialog fills in both fields and
    // would overwrite them.
    send(s, New_Project_Name_Changed{k.name});
    send(s, New_Project_Location_Changed{k.location});
    send(s, New_Project_Created{});
    EXPECT_TRUE(s.session.newProject.open) << k.what;
    // The field keeps the text as typed, so " Taken " still has its spaces although the message
    // names the folder without them.
    EXPECT_EQ(s.session.newProject.name, k.name) << k.what << ": the texts stay";
    EXPECT_EQ(s.session.newProject.location, k.location) << k.what;
    EXPECT_TRUE(logged(s, LogLevel::Error, k.line)) << k.what << ": " << lastLog(s);
    // "Test" is the project makeState starts with; finding it here shows that nothing was
    // switched.
    EXPECT_EQ(s.project.name, "Test") << k.what;
  }
}

TEST(NewProjectDialog, CreateMakesTheFolderAndSwitchesToIt) {
  Temp_Dir t;
  State s = makeState();
  s.editVersion = 3;
  // One undo entry, so the empty stack checked below proves that switching clears it.
  s.undoStack.emplace_back();
  act(s, Action::New_Project);
  EXPECT_TRUE(s.session.confirmOpen) << "unsaved changes: the prompt asks first";
  // Discard has to carry on to the New Project dialog, since New_Project_Created does nothing
  // while that dialog is closed.
  send(s, Confirm_Chosen{ConfirmChoice::Discard});
  send(s, New_Project_Name_Changed{"  Racer  "});
  send(s, New_Project_Location_Changed{t.path.string()});
  send(s, New_Project_Created{});
  const std::string folder = (t.path / "Racer").string();
  EXPECT_FALSE(s.session.newProject.open);
  EXPECT_EQ(s.project.name, "Racer");
  EXPECT_EQ(s.project.folder, folder);
  EXPECT_TRUE(s.undoStack.empty());
  EXPECT_FALSE(State_Modified(s));
  EXPECT_TRUE(logged(s, LogLevel::Info, "Created 'Racer' in " + folder));
  EXPECT_TRUE(std::filesystem::exists(t.path / "Racer/project.xml"));
  EXPECT_TRUE(std::filesystem::exists(t.path / "Racer/scenes/Main.scene.xml"));
}

TEST(NewProjectDialog, SaveAsCopiesWithUnsavedChangesAndOpensTheCopy) {
  Temp_Dir t;
  State s = openedProject(t.path / "Game");
  // A file the project doesn't know about. It must be copied too, and it is the third of the "3
  // files" in the log line, beside project.xml and the main scene.
  writeFile(t.path / "Game/notes.txt", "mine");
  const std::string mainBefore = readFile(t.path / "Game/scenes/Main.scene.xml");
  ASSERT_FALSE(s.project.scenes.empty());
  // This changes the model directly, without a message, so the edit version is raised separately
  // on the next line to mark it unsaved.
  s.project.scenes[0].nodes[0].position.x = 77;  // unsaved
  s.editVersion = 1;
  act(s, Action::Save_Project_As);
  EXPECT_EQ(s.session.newProject.name, "Game Copy");
  // No location is sent: the dialog's own default, the parent of the open project's folder, puts
  // the copy beside Game.
  send(s, New_Project_Name_Changed{"Shipped"});
  send(s, New_Project_Created{});
  const std::string copy = (t.path / "Shipped").string();
  EXPECT_FALSE(s.session.newProject.open);
  EXPECT_EQ(s.project.name, "Shipped");
  EXPECT_EQ(s.project.folder, copy);
  EXPECT_FALSE(State_Modified(s)) << "the copy opens from disk, saved";
  EXPECT_EQ(s.project.scenes[0].nodes[0].position.x, 77) << "the unsaved change went into the copy";
  EXPECT_EQ(readFile(t.path / "Shipped/notes.txt"), "mine");
  EXPECT_EQ(readFile(t.path / "Game/scenes/Main.scene.xml"), mainBefore) << "the source stays as last saved";
  EXPECT_TRUE(logged(s, LogLevel::Info, "Saved a copy as 'Shipped' in " + copy + " (3 files); opening it"));

  // A destination inside the project folder is refused; the dialog stays.
  act(s, Action::Save_Project_As);
  // The copy is now the open project, so this location with the name "Inner" would place the new
  // copy inside the folder being copied. The refusal has to come before anything is created, which
  // the last check confirms.
  send(s, New_Project_Location_Changed{copy});
  send(s, New_Project_Name_Changed{"Inner"});
  send(s, New_Project_Created{});
  EXPECT_TRUE(s.session.newProject.open);
  EXPECT_EQ(s.project.folder, copy);
  EXPECT_FALSE(std::filesystem::exists(t.path / "Shipped/Inner"));
}

TEST(NewProjectDialog, BrowseAndCancel) {
  State s = makeState();
  act(s, Action::New_Project);
  Command c = send(s, New_Project_Browse{});
  EXPECT_NE(c.kind, orvel::Command_Kind::None) << "a folder dialog";
  const std::string before = s.session.newProject.location;
  // The flag marks a cancelled folder dialog, so its path is ignored even though one is given. The
  // next message isn't cancelled but has an empty path, and is ignored as well.
  send(s, New_Project_Location_Chosen{"/elsewhere", true, {}});
  send(s, New_Project_Location_Chosen{"", false, {}});
  EXPECT_EQ(s.session.newProject.location, before) << "cancelled or empty: unchanged";
  send(s, New_Project_Location_Chosen{"/elsewhere", false, {}});
  EXPECT_EQ(s.session.newProject.location, "/elsewhere");
  send(s, New_Project_Cancelled{});
  EXPECT_FALSE(s.session.newProject.open);
  EXPECT_EQ(s.session.newProject.location, "/elsewhere") << "the texts stay until the next opening";
  EXPECT_EQ(s.project.name, "Test");
  // The confirm button does nothing while the dialog is closed.
  send(s, New_Project_Created{});
  EXPECT_EQ(s.project.name, "Test");
}

// Opening a project lists its scripts and writes nothing into its folder:
// a cloned repository stays as git has it. The generated files come with
// the user's first build (or a script opened), by their own rules.
TEST(ScriptsRefresh, SwitchingListsTheScriptsAndWritesNothing) {
  Temp_Dir t;
  {
    // The project lives only in this block, so what is opened later comes from disk.
    Project p = Project_CreateEmpty((t.path / "Game").string(), "Game");
    ASSERT_EQ(Project_Save(p), "");
  }
  // Written in the order ship, hud, while the list is expected as hud, ship: it is sorted, not in
  // order of creation.
  writeFile(t.path / "Game/scripts/ship.odin", "package scripts\n");
  writeFile(t.path / "Game/scripts/hud.odin", "package scripts\n");
  State s = makeState();
  // A leftover entry from an earlier project, to show that opening replaces the list instead of
  // adding to it.
  s.scriptFiles = {"scripts/stale.odin"};
  Session_OpenProject(s, (t.path / "Game").string());
  EXPECT_EQ(s.scriptFiles, (std::vector<std::string>{"scripts/hud.odin", "scripts/ship.odin"}));
  EXPECT_FALSE(std::filesystem::exists(t.path / "Game/scripts/assets.odin"));
  EXPECT_FALSE(std::filesystem::exists(t.path / "Game/scripts/ols.json"));
  EXPECT_FALSE(Scripts_AssetsFileCurrent(s.project)) << "the first build writes it";
  // Building the scripts writes both; the assets file counts as a script
  // once it is there.
  Scripts_Refresh(s);
  // The generated assets.odin sorts first. The generated ols.json is on disk too but isn't listed
  // as a script.
  EXPECT_EQ(s.scriptFiles, (std::vector<std::string>{"scripts/assets.odin", "scripts/hud.odin", "scripts/ship.odin"}));
  EXPECT_TRUE(std::filesystem::exists(t.path / "Game/scripts/assets.odin"));
  EXPECT_TRUE(std::filesystem::exists(t.path / "Game/scripts/ols.json"));
  EXPECT_TRUE(Scripts_AssetsFileCurrent(s.project));
  // A project without scripts gets neither file.
  {
    Project p = Project_CreateEmpty((t.path / "Plain").string(), "Plain");
    ASSERT_EQ(Project_Save(p), "");
  }
  // The same state still holds Game's three scripts, so the empty list shows they are dropped when
  // the new project has none.
  Session_OpenProject(s, (t.path / "Plain").string());
  EXPECT_TRUE(s.scriptFiles.empty());
  EXPECT_FALSE(std::filesystem::exists(t.path / "Plain/scripts"));
}
