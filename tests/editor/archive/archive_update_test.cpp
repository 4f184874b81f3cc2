// The archive messages in the editor: export requests, the busy flag, the
// save before writing, the job's result on the console, and unpacking.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "archive_test_util.h"
#include "editor/session/archive_update.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"
#include "orvel/services/thread_jobs.h"
#include "support/orvel/thread_job.h"
#include "support/editor/core_fixture.h"

using namespace ambervane_editor;
using archive_test::readFile;
using archive_test::Temp_Dir;
using archive_test::writeFile;

namespace {

// Runs a thread-job command and hands its message to update.
Command finishJob(State& s, Command c) {
  EXPECT_EQ(c.kind, orvel::Command_Kind::Thread);
  if (c.kind != orvel::Command_Kind::Thread) return {};
  std::vector<Msg> got = test_support::run_thread_job(std::move(c));
  EXPECT_EQ(got.size(), 1u);
  return got.empty() ? Command{} : update(s, got[0]);
}

bool logged(const State& s, LogLevel level, const std::string& text) {
  for (const LogLine& l : s.log)
    if (l.level == level && l.text == text) return true;
  return false;
}

// Packs the folder "Game" into "Game.zentari" and makes the folder "into".
ProjectArchive_Job packGame(const Temp_Dir& t) {
  ProjectArchive_Job job;
  job.root = t / "Game";
  job.name = "Game";
  job.archive = t / "Game.zentari";
  EXPECT_EQ(ProjectArchive_Create(job).problem, "");
  std::filesystem::create_directories(t / "into");
  return job;
}

}  // namespace

TEST(ArchiveUpdate, ExportWritesTheSavedProject) {
  Temp_Dir t;
  State s = core_test::makeState(1);
  s.project.folder = t / "Rocket";
  writeFile(t / "shared/hero.png", "png");
  s.project.assets.push_back(AssetDef{"../shared/hero.png"});
  Command c = core_test::act(s, Action::Export_Project_Archive_With_History);
  EXPECT_TRUE(s.archive.withHistory);
  EXPECT_NE(c.kind, orvel::Command_Kind::None) << "the save dialog";

  // Cancelled or empty: nothing.
  c = core_test::send(s, Project_Archive_Path_Chosen{"", false, {}});
  EXPECT_EQ(c.kind, orvel::Command_Kind::None);
  c = core_test::send(s, Project_Archive_Path_Chosen{t / "x", true, {}});
  EXPECT_EQ(c.kind, orvel::Command_Kind::None);
  EXPECT_FALSE(s.archive.busy);

  c = core_test::send(s, Project_Archive_Path_Chosen{t / "out/Rocket.zip", false, {}});
  EXPECT_TRUE(s.archive.busy);
  EXPECT_TRUE(logged(s, LogLevel::Info, "Writing the project archive " + (t / "out/Rocket.zip.zentari") + "..."));
  EXPECT_TRUE(std::filesystem::exists(t / "Rocket/project.xml")) << "saved before writing";
  // A second request while the job runs is refused.
  Command second = core_test::send(s, Project_Archive_Path_Chosen{t / "other", false, {}});
  EXPECT_EQ(second.kind, orvel::Command_Kind::None);
  EXPECT_EQ(core_test::lastLog(s), "An archive is being written or unpacked already");

  finishJob(s, c);
  EXPECT_FALSE(s.archive.busy);
  EXPECT_TRUE(std::filesystem::exists(t / "out/Rocket.zip.zentari"));
  bool wrote = false;
  for (const LogLine& l : s.log)
    wrote |= l.text.starts_with("Wrote the project archive " + (t / "out/Rocket.zip.zentari"));
  EXPECT_TRUE(wrote) << core_test::lastLog(s);
  EXPECT_TRUE(
      logged(s, LogLevel::Info, "1 asset from outside the project folder went into the archive's assets/external/"));
}

TEST(ArchiveUpdate, UnpackingReportsItsResult) {
  Temp_Dir t;
  writeFile(t / "Game/project.xml", "<project/>");
  ProjectArchive_Job job = packGame(t);
  State s = core_test::makeState(1);
  Command c = core_test::send(s, Project_Archive_Open_Chosen{job.archive, false, {}});
  EXPECT_EQ(s.archive.pending, job.archive);
  EXPECT_NE(c.kind, orvel::Command_Kind::None) << "the folder dialog";
  c = core_test::send(s, Project_Archive_Destination_Chosen{t / "into", false, {}});
  EXPECT_TRUE(s.archive.busy);
  finishJob(s, c);
  EXPECT_FALSE(s.archive.busy);
  EXPECT_TRUE(logged(s, LogLevel::Info, "Unpacked Game.zentari into " + (t / "into/Game") + " (1 files)"));
  EXPECT_EQ(readFile(t / "into/Game/project.xml"), "<project/>");

  // Nothing unsaved: the unpacked project is open.
  EXPECT_EQ(s.project.folder, t / "into/Game");

  // A failed unpack is an error line and leaves the project as it was.
  s.project.name = "Test";
  s.archive.pending = t / "missing.zip";
  c = core_test::send(s, Project_Archive_Destination_Chosen{t / "into", false, {}});
  finishJob(s, c);
  EXPECT_FALSE(s.archive.busy);
  EXPECT_EQ(core_test::lastLog(s).rfind("Open Project Archive failed: can't read " + (t / "missing.zip"), 0), 0u);
  EXPECT_EQ(s.project.name, "Test");
}

// Unpacking while the open project has unsaved changes, some made while the
// job ran: the unpacked project opens only after the prompt, and only once.
TEST(ArchiveUpdate, UnpackedProjectOpensBehindTheUnsavedChangesPrompt) {
  Temp_Dir t;
  Project p = Project_CreateEmpty((t / "Game").c_str(), "Unpacked Game");
  ASSERT_EQ(Project_Save(p), "");
  Project_Destroy(p);
  ProjectArchive_Job job = packGame(t);

  struct Case {
    const char* what;
    bool editWhileRunning;
    ConfirmChoice answer;
    bool opens;
  };
  const Case cases[] = {
      {"nothing unsaved: opens at once", false, ConfirmChoice::Cancel, true},
      {"edited while unpacking, Cancel: the edits stay", true, ConfirmChoice::Cancel, false},
      {"edited while unpacking, Don't Save: opens", true, ConfirmChoice::Discard, true},
  };
  for (const Case& k : cases) {
    std::filesystem::remove_all(t / "into/Game");
    State s = core_test::makeState(1);
    s.archive.pending = job.archive;
    Command c = core_test::send(s, Project_Archive_Destination_Chosen{t / "into", false, {}});
    if (k.editWhileRunning) s.editVersion = 5;
    finishJob(s, c);
    EXPECT_FALSE(s.archive.busy) << k.what;
    if (k.editWhileRunning) {
      EXPECT_TRUE(s.session.confirmOpen) << k.what;
      EXPECT_EQ(s.session.pending, SessionAction::Open_Folder) << k.what;
      EXPECT_EQ(s.project.name, "Test") << k.what;
      core_test::send(s, Confirm_Chosen{k.answer});
      EXPECT_FALSE(s.session.confirmOpen) << k.what;
    }
    EXPECT_EQ(s.project.name, k.opens ? "Unpacked Game" : "Test") << k.what;
    if (!k.opens) {
      EXPECT_EQ(s.editVersion, 5) << k.what;
      EXPECT_TRUE(State_Modified(s)) << k.what;
    }
    // The open ran (or was dropped) once: a later answer or request opens nothing.
    s.project.name = "Later";
    core_test::send(s, Confirm_Chosen{ConfirmChoice::Discard});
    EXPECT_EQ(s.project.name, "Later") << k.what;
    EXPECT_TRUE(s.session.folderPending.empty()) << k.what;
  }
}
