// Project sessions through messages: the unsaved-changes prompt for Quit,
// New and Open (modified or not, each answer), opening and switching
// projects, the recent list's messages.
#include "editor/session/session.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "editor/settings/recent_projects.h"
#include "editor/project/script_files.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"
#include "support/orvel/thread_job.h"

using namespace core_test;

namespace {

// Writes a new project named `name` into the folder.
void makeProject(const std::filesystem::path& folder, const std::string& name) {
  Project p = Project_CreateEmpty(folder.string(), name);
  ASSERT_EQ(Project_Save(p), "") << folder;
  Project_Destroy(p);
}

bool logged(const State& s, LogLevel level, const std::string& text) {
  for (const LogLine& l : s.log)
    if (l.level == level && l.text == text) return true;
  return false;
}

Action actionOf(SessionAction a) {
  switch (a) {
    case SessionAction::Quit: return Action::Quit;
    case SessionAction::New_Project: return Action::New_Project;
    default: return Action::Open_Project;
  }
}

// What the request does once it runs: quit, the folder dialog, or the
// New Project dialog.
void expectRan(const State& s, SessionAction a, const Command& c, const std::string& what) {
  switch (a) {
    case SessionAction::Quit: EXPECT_EQ(c.kind, orvel::Command_Kind::Quit) << what; break;
    case SessionAction::Open_Project: EXPECT_NE(c.kind, orvel::Command_Kind::None) << what; break;
    default:
      EXPECT_EQ(c.kind, orvel::Command_Kind::None) << what;
      EXPECT_TRUE(s.session.newProject.open) << what;
      EXPECT_FALSE(s.session.newProject.saveAs) << what;
      EXPECT_EQ(s.session.newProject.name, "NewGame") << what;
  }
}

}  // namespace

TEST(Session, UnsavedChangesPromptTable) {
  enum class Answer { None, Save, Discard, Cancel, SaveFails };
  struct Case {
    const char* what;
    SessionAction action;
    bool modified;
    bool dirtyTab;
    Answer answer;
    bool runs;
    bool saved;
  };
  const Case cases[] = {
      {"quit, nothing unsaved: at once", SessionAction::Quit, false, false, Answer::None, true, false},
      {"quit, changed, Save", SessionAction::Quit, true, false, Answer::Save, true, true},
      {"quit, changed, Don't Save", SessionAction::Quit, true, false, Answer::Discard, true, false},
      {"quit, changed, Cancel", SessionAction::Quit, true, false, Answer::Cancel, false, false},
      {"quit, changed, Save fails", SessionAction::Quit, true, false, Answer::SaveFails, false, false},
      {"quit, only a script tab unsaved, Cancel", SessionAction::Quit, false, true, Answer::Cancel, false, false},
      {"new, nothing unsaved: at once", SessionAction::New_Project, false, false, Answer::None, true, false},
      {"new, changed, Save", SessionAction::New_Project, true, false, Answer::Save, true, true},
      {"new, changed, Don't Save", SessionAction::New_Project, true, false, Answer::Discard, true, false},
      {"new, changed, Cancel", SessionAction::New_Project, true, false, Answer::Cancel, false, false},
      {"open, nothing unsaved: at once", SessionAction::Open_Project, false, false, Answer::None, true, false},
      {"open, changed, Save", SessionAction::Open_Project, true, false, Answer::Save, true, true},
      {"open, changed, Don't Save", SessionAction::Open_Project, true, false, Answer::Discard, true, false},
      {"open, changed, Cancel", SessionAction::Open_Project, true, false, Answer::Cancel, false, false},
      {"open, changed, Save fails", SessionAction::Open_Project, true, false, Answer::SaveFails, false, false},
  };
  for (const Case& k : cases) {
    Temp_Dir t;
    State s = makeState();
    s.project.folder = (t.path / "Game").string();
    if (k.answer == Answer::SaveFails) {
      writeFile(t.path / "file", "x");
      s.project.folder = (t.path / "file" / "Game").string();
    }
    if (k.modified) s.editVersion = 3;
    if (k.dirtyTab) s.code.tabs.push_back({"scripts/a.odin", true});

    Command c = act(s, actionOf(k.action));
    if (k.answer == Answer::None) {
      EXPECT_FALSE(s.session.confirmOpen) << k.what;
      expectRan(s, k.action, c, k.what);
      continue;
    }
    EXPECT_TRUE(s.session.confirmOpen) << k.what;
    EXPECT_EQ(s.session.pending, k.action) << k.what;
    EXPECT_EQ(c.kind, orvel::Command_Kind::None) << k.what;

    ConfirmChoice choice = k.answer == Answer::Discard  ? ConfirmChoice::Discard
                           : k.answer == Answer::Cancel ? ConfirmChoice::Cancel
                                                        : ConfirmChoice::Save;
    c = send(s, Confirm_Chosen{choice});
    EXPECT_FALSE(s.session.confirmOpen) << k.what;
    EXPECT_EQ(s.session.pending, SessionAction::None) << k.what;
    if (k.runs) {
      expectRan(s, k.action, c, k.what);
    } else {
      EXPECT_EQ(c.kind, orvel::Command_Kind::None) << k.what;
      EXPECT_FALSE(s.session.newProject.open) << k.what;
    }
    EXPECT_EQ(std::filesystem::exists(t.path / "Game/project.xml"), k.saved) << k.what;
    EXPECT_EQ(State_Modified(s), !k.saved) << k.what;
    if (k.answer == Answer::SaveFails) { EXPECT_EQ(s.log.back().level, LogLevel::Error) << k.what; }

    // The request ran (or was dropped) once: a second answer does nothing.
    size_t lines = s.log.size();
    c = send(s, Confirm_Chosen{ConfirmChoice::Discard});
    EXPECT_EQ(c.kind, orvel::Command_Kind::None) << k.what;
    EXPECT_EQ(s.log.size(), lines) << k.what;
  }
}

TEST(Session, QuittingTwiceWithChangesStillAsks) {
  // A second close of the window while the prompt is open must not leave
  // without saving: the prompt stays, the changes stay, nothing quits.
  State s = makeState();
  s.editVersion = 1;
  const size_t lines = s.log.size();
  EXPECT_EQ(act(s, Action::Quit).kind, orvel::Command_Kind::None);
  EXPECT_EQ(act(s, Action::Quit).kind, orvel::Command_Kind::None);
  EXPECT_TRUE(s.session.confirmOpen);
  EXPECT_EQ(s.session.pending, SessionAction::Quit);
  EXPECT_TRUE(State_Modified(s));
  EXPECT_EQ(s.log.size(), lines);
}

TEST(Session, ASecondRequestReplacesThePendingOne) {
  State s = makeState();
  s.editVersion = 1;
  act(s, Action::Quit);
  act(s, Action::Open_Project);
  EXPECT_TRUE(s.session.confirmOpen);
  EXPECT_EQ(s.session.pending, SessionAction::Open_Project);
}

TEST(Session, OpeningAProjectSwitchesToIt) {
  Temp_Dir t;
  makeProject(t.path / "Other", "Other Game");
  State s = makeState();
  s.recentProjects.filePath = (t.path / "recent_projects.txt").string();
  s.editVersion = 4;
  s.savedVersion = 4;
  s.undoStack.emplace_back();
  s.primaryNode = 1;
  s.selection = {1};
  s.viewport.zoom = 2;
  s.code.tabs.push_back({"scripts/a.odin", false});
  s.code.active = 1;

  // A cancelled dialog or an empty path changes nothing.
  send(s, Open_Project_Chosen{(t.path / "Other").string(), true, {}});
  send(s, Open_Project_Chosen{"", false, {}});
  EXPECT_EQ(s.project.name, "Test");

  const std::string folder = (t.path / "Other").string();
  send(s, Open_Project_Chosen{folder, false, {}});
  EXPECT_EQ(s.project.name, "Other Game");
  EXPECT_TRUE(logged(s, LogLevel::Info, "Opened 'Other Game' from " + folder));
  EXPECT_TRUE(s.undoStack.empty());
  EXPECT_EQ(s.editVersion, 0);
  EXPECT_EQ(s.savedVersion, 0);
  EXPECT_EQ(s.primaryNode, -1);
  EXPECT_TRUE(s.selection.empty());
  EXPECT_EQ(s.viewport.zoom, 0);
  EXPECT_TRUE(s.code.tabs.empty());
  EXPECT_EQ(s.code.active, 0);
  ASSERT_FALSE(s.project.scenes.empty());
  EXPECT_EQ(s.project.scenes[size_t(s.currentScene)].name, s.project.startScene);
  ASSERT_FALSE(s.recentProjects.paths.empty());
  EXPECT_EQ(s.recentProjects.paths[0], Recent_Canonical(folder));
  EXPECT_NE(readFile(t.path / "recent_projects.txt").find(Recent_Canonical(folder)), std::string::npos);

  // Opening the same folder again reads it again and drops the history.
  s.project.name = "Changed in memory";
  s.undoStack.emplace_back();
  send(s, Open_Project_Chosen{folder, false, {}});
  EXPECT_EQ(s.project.name, "Other Game");
  EXPECT_TRUE(s.undoStack.empty());
}

// The folder dialog leaves the editor running: an edit made while it was
// open is asked about before the chosen project replaces it.
TEST(Session, EditsMadeWhileTheFolderDialogWasOpenAreAskedAbout) {
  Temp_Dir t;
  makeProject(t.path / "Other", "Other Game");
  const std::string folder = (t.path / "Other").string();
  for (ConfirmChoice answer : {ConfirmChoice::Cancel, ConfirmChoice::Discard}) {
    State s = makeState();
    s.recentProjects.filePath = (t.path / "recent_projects.txt").string();
    act(s, Action::Open_Project);
    EXPECT_FALSE(s.session.confirmOpen) << "nothing to ask before the dialog";
    s.editVersion = 1;  // an edit while the dialog is open
    send(s, Open_Project_Chosen{folder, false, {}});
    EXPECT_TRUE(s.session.confirmOpen);
    EXPECT_EQ(s.project.name, "Test") << "not replaced before the answer";
    send(s, Confirm_Chosen{answer});
    EXPECT_EQ(s.project.name, answer == ConfirmChoice::Cancel ? "Test" : "Other Game");
    EXPECT_TRUE(s.session.folderPending.empty());
  }
}

// One "Don't Save" is enough: the folder Open Project's dialog chooses, or
// the archive Open Project Archive unpacks, opens on that answer. A change
// made after it (while the dialog was open or the archive unpacked) is
// asked about, and Cancel of that question keeps everything.
TEST(Session, DontSaveCoversTheFolderItsDialogChooses) {
  enum class After { Nothing, Edit, OutsideEdit, OtherRequest };
  struct Case {
    const char* what;
    SessionAction request;
    After after;
    bool asksAgain;
  };
  const Case cases[] = {
      {"open project, nothing after", SessionAction::Open_Project, After::Nothing, false},
      {"open project, an edit after", SessionAction::Open_Project, After::Edit, true},
      {"open project, a resource change after", SessionAction::Open_Project, After::OutsideEdit, true},
      {"open project, answered for another request", SessionAction::Open_Project, After::OtherRequest, true},
      {"open archive, nothing after", SessionAction::Open_Archive, After::Nothing, false},
      {"open archive, an edit after", SessionAction::Open_Archive, After::Edit, true},
      {"open archive, a resource change after", SessionAction::Open_Archive, After::OutsideEdit, true},
  };
  Temp_Dir t;
  makeProject(t.path / "Other", "Other Game");
  const std::string folder = (t.path / "Other").string();
  for (const Case& k : cases) {
    State s = makeState();
    s.recentProjects.filePath = (t.path / "recent_projects.txt").string();
    s.editVersion = 2;
    ++s.changedOutsideHistory;  // already set: a further one still counts
    act(s, k.request == SessionAction::Open_Archive ? Action::Open_Project_Archive : Action::Open_Project);
    ASSERT_TRUE(s.session.confirmOpen) << k.what;
    send(s, Confirm_Chosen{ConfirmChoice::Discard});
    ASSERT_FALSE(s.session.confirmOpen) << k.what;
    if (k.after == After::Edit) s.editVersion += 1;
    if (k.after == After::OutsideEdit) ++s.changedOutsideHistory;
    if (k.after == After::OtherRequest) {
      act(s, Action::Quit);
      send(s, Confirm_Chosen{ConfirmChoice::Cancel});
    }
    if (k.request == SessionAction::Open_Archive)
      send(s, Project_Archive_Extracted{"copy.zentari", folder, "", 4});
    else
      send(s, Open_Project_Chosen{folder, false, {}});
    EXPECT_EQ(s.session.confirmOpen, k.asksAgain) << k.what;
    EXPECT_EQ(s.project.name, k.asksAgain ? "Test" : "Other Game") << k.what;
    if (!k.asksAgain) continue;
    // Cancel keeps everything; Don't Save then opens it.
    send(s, Confirm_Chosen{ConfirmChoice::Cancel});
    EXPECT_EQ(s.project.name, "Test") << k.what;
    EXPECT_TRUE(State_Modified(s)) << k.what;
    if (k.request == SessionAction::Open_Archive)
      send(s, Project_Archive_Extracted{"copy.zentari", folder, "", 4});
    else
      send(s, Open_Project_Chosen{folder, false, {}});
    ASSERT_TRUE(s.session.confirmOpen) << k.what << ": Cancel answered nothing for the next time";
    send(s, Confirm_Chosen{ConfirmChoice::Discard});
    EXPECT_EQ(s.project.name, "Other Game") << k.what;
  }
}

TEST(Session, AFolderThatDoesNotLoadLeavesTheProjectOpen) {
  Temp_Dir t;
  std::filesystem::create_directories(t.path / "Empty");
  State s = makeState();
  s.editVersion = s.savedVersion = 2;
  send(s, Open_Project_Chosen{(t.path / "Empty").string(), false, {}});
  EXPECT_EQ(s.project.name, "Test");
  EXPECT_EQ(s.editVersion, 2);
  EXPECT_EQ(s.project.scenes.size(), 3u);
  ASSERT_FALSE(s.log.empty());
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  EXPECT_EQ(lastLog(s).rfind("Open project: ", 0), 0u);
}

TEST(Session, RecentProjects) {
  Temp_Dir t;
  makeProject(t.path / "Kept", "Kept");
  State s = makeState();
  s.recentProjects.filePath = (t.path / "recent_projects.txt").string();
  const std::string gone = (t.path / "Gone").string();
  const std::string kept = (t.path / "Kept").string();
  s.recentProjects.paths = {gone, kept};

  // An index outside the list is ignored.
  send(s, Recent_Project_Chosen{7});
  send(s, Recent_Project_Chosen{-1});
  EXPECT_EQ(s.recentProjects.paths.size(), 2u);
  EXPECT_EQ(s.project.name, "Test");

  // A folder without its project.xml leaves the list, which is saved.
  send(s, Recent_Project_Chosen{0});
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  EXPECT_EQ(lastLog(s), "Open recent: " + gone + " has no project any more; it's off the list");
  EXPECT_EQ(s.recentProjects.paths, std::vector<std::string>{kept});
  EXPECT_EQ(readFile(t.path / "recent_projects.txt").find(gone), std::string::npos);

  // With unsaved changes the prompt asks first; Don't Save opens it.
  s.editVersion = 1;
  send(s, Recent_Project_Chosen{0});
  EXPECT_TRUE(s.session.confirmOpen);
  EXPECT_EQ(s.session.pending, SessionAction::Open_Recent);
  EXPECT_EQ(s.project.name, "Test");
  send(s, Confirm_Chosen{ConfirmChoice::Discard});
  EXPECT_EQ(s.project.name, "Kept");

  send(s, Recent_Projects_Cleared{});
  EXPECT_TRUE(s.recentProjects.paths.empty());
  EXPECT_EQ(readFile(t.path / "recent_projects.txt").find(kept), std::string::npos);
}

TEST(Session, FilesChangedOnDiskAreAskedAboutBeforeTheSave) {
  // Another program changed the scene's file since the editor saved it.
  Temp_Dir t;
  State s = makeState(1);
  s.project.folder = (t.path / "Game").string();
  ASSERT_TRUE(Session_Save(s));
  const std::filesystem::path scene = t.path / "Game/scenes/A.scene.xml";
  const std::string theirs = "<scene name=\"A\">theirs</scene>\n";
  writeFile(scene, theirs);
  s.project.scenes[0].nodes.mut()[0].kind = K::Sprite;
  s.editVersion++;
  const std::string line = "Save failed: scenes/A.scene.xml changed on disk since the editor last read or saved it";
  const std::vector<std::string> named = {"scenes/A.scene.xml"};

  // Save: the prompt names the file, one console line too; nothing written.
  EXPECT_EQ(act(s, Action::Save_Project).kind, orvel::Command_Kind::None);
  EXPECT_EQ(s.session.diskChanged, named);
  EXPECT_EQ(s.session.diskPending, SessionAction::None);
  EXPECT_TRUE(logged(s, LogLevel::Error, line));
  EXPECT_EQ(readFile(scene), theirs);
  EXPECT_TRUE(State_Modified(s));
  send(s, Disk_Changed_Chosen{ConfirmChoice::Cancel});
  EXPECT_TRUE(s.session.diskChanged.empty());

  // Quit, Save: the quit waits behind the prompt; Cancel keeps the editor
  // open with the edits, and the file as the other program left it.
  struct Case {
    const char* what;
    ConfirmChoice answer;
    bool quits;
  } cases[] = {
      {"cancel", ConfirmChoice::Cancel, false},
      {"overwrite", ConfirmChoice::Save, true},
  };
  for (const Case& c : cases) {
    act(s, Action::Quit);
    ASSERT_TRUE(s.session.confirmOpen) << c.what;
    EXPECT_EQ(send(s, Confirm_Chosen{ConfirmChoice::Save}).kind, orvel::Command_Kind::None) << c.what;
    EXPECT_FALSE(s.session.confirmOpen) << c.what;
    EXPECT_EQ(s.session.diskChanged, named) << c.what;
    EXPECT_EQ(s.session.diskPending, SessionAction::Quit) << c.what;
    EXPECT_EQ(readFile(scene), theirs) << c.what;
    Command answered = send(s, Disk_Changed_Chosen{c.answer});
    EXPECT_TRUE(s.session.diskChanged.empty()) << c.what;
    EXPECT_EQ(answered.kind == orvel::Command_Kind::Quit, c.quits) << c.what;
    EXPECT_EQ(State_Modified(s), !c.quits) << c.what;
    EXPECT_EQ(readFile(scene) == theirs, !c.quits) << c.what;
  }
  EXPECT_NE(readFile(scene).find("Sprite"), std::string::npos);
}

// The browser's script list follows files a file manager added, deleted or
// renamed in the scripts folder: the watch's worker ends when the folder's
// stamp moves, the update lists the folder again and a selected script row
// stays on its file (or goes with it); nothing is listed again while the
// folder did not change.
TEST(ScriptsWatch, TheScriptListFollowsFilesAddedAndDeletedOutside) {
  namespace fs = std::filesystem;
  test_support::Temp_Dir dir;
  const fs::path scripts = dir.path / "scripts";
  fs::create_directories(scripts);
  auto put = [&](const char* name) { std::ofstream(scripts / name) << "package scripts\n"; };
  put("a.odin");
  put("b.odin");
  State s;
  s.project.folder = dir.path.string();
  // A folder's times move in the clock's coarse ticks: a change made within
  // the tick its stamp was taken in would look like none.
  auto tick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  // The project's opening listed the folder; the first watch takes it as is.
  s.scriptFiles = Project_ScriptFiles(s.project);
  Command watch = Scripts_Watched(s);
  ASSERT_EQ(watch.kind, orvel::Command_Kind::Thread);
  EXPECT_EQ(s.scriptFiles, (std::vector<std::string>{"scripts/a.odin", "scripts/b.odin"}));
  EXPECT_FALSE(Scripts_WatchWaiting()) << "one watch runs";
  s.chosenItem = BrowserRow_Selection({ProjectItemKind::Script, ProjectFolder::Scripts, 1});

  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> files;
    int64_t selected;  // the script row selected after it, -1 for nothing
  } steps[] = {
      {"a script deleted before the selected one", [&] { fs::remove(scripts / "a.odin"); }, {"scripts/b.odin"}, 0},
      {"a script added", [&] { put("c.odin"); }, {"scripts/b.odin", "scripts/c.odin"}, 0},
      {"a script renamed",
       [&] { fs::rename(scripts / "c.odin", scripts / "d.odin"); },
       {"scripts/b.odin", "scripts/d.odin"},
       0},
      {"the selected script deleted", [&] { fs::remove(scripts / "b.odin"); }, {"scripts/d.odin"}, -1},
      {"the scripts folder deleted", [&] { fs::remove_all(scripts); }, {}, -1},
      {"the folder made again with a script",
       [&] { fs::create_directories(scripts), put("e.odin"); },
       {"scripts/e.odin"},
       -1},
  };
  for (const Step& st : steps) {
    tick();
    st.change();
    std::vector<Msg> ended = test_support::run_thread_job(watch);
    ASSERT_EQ(ended.size(), 1u) << st.what;
    EXPECT_TRUE(Msg_Get<Frame_Requested>(ended[0])) << st.what;
    EXPECT_TRUE(Scripts_WatchWaiting()) << st.what << ": the next frame request starts the next watch";
    watch = Scripts_Watched(s);
    EXPECT_EQ(s.scriptFiles, st.files) << st.what;
    if (st.selected < 0)
      EXPECT_EQ(s.chosenItem, ProjectItem{}) << st.what;
    else
      EXPECT_EQ(s.chosenItem, BrowserRow_Selection({ProjectItemKind::Script, ProjectFolder::Scripts, st.selected}))
          << st.what;
  }
  // Nothing changed: the list is not taken again.
  s.scriptFiles = {"scripts/kept.odin"};
  test_support::discard_thread_job(watch);
  watch = Scripts_Watched(s);
  EXPECT_EQ(s.scriptFiles, (std::vector<std::string>{"scripts/kept.odin"}));
  test_support::discard_thread_job(watch);
}
