// The Git tab following the repository as it changes: the look at git's own
// files every second (a read when one changed), the diff pane following
// each new snapshot, a conflict resolved by hand marked resolved by staging
// it, and the reload after an operation keeping the session (the scene
// shown, the zoom) and showing a conflict taken from the other side at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "editor/git/model/git_ops.h"
#include "editor/git/model/git_snapshot.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"
#include "editor/git/update/git_update.h"
#include "orvel/services/thread_jobs.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

bool isThread(const Command& c) { return c.kind == orvel::Command_Kind::Thread; }

// Frees every thread job of a command (one or a batch) without running it;
// the kinds of the commands, in order.
std::vector<orvel::Command_Kind> drop(const Command& c) {
  std::vector<orvel::Command_Kind> kinds;
  if (c.kind == orvel::Command_Kind::Batch) {
    for (size_t i = 0; i < c.batch_len; ++i) {
      std::vector<orvel::Command_Kind> k = drop(c.batch[i]);
      kinds.insert(kinds.end(), k.begin(), k.end());
    }
    return kinds;
  }
  if (c.kind == orvel::Command_Kind::Thread)
    static_cast<orvel::Thread_Op*>(c.thread_op)->discard(static_cast<orvel::Thread_Op*>(c.thread_op));
  if (c.kind != orvel::Command_Kind::None) kinds.push_back(c.kind);
  return kinds;
}

size_t count(const std::vector<orvel::Command_Kind>& kinds, orvel::Command_Kind k) {
  return size_t(std::count(kinds.begin(), kinds.end(), k));
}

std::shared_ptr<GitSnapshot> snapFor(const State& s) {
  auto g = std::make_shared<GitSnapshot>();
  g->folder = Git_ProjectFolder(s);
  g->availability = GitAvailability::Repo;
  g->branch = "main";
  g->hasCommits = true;
  return g;
}

// A saved project in a fresh folder, as the state's project.
State savedState(const Temp_Dir& dir) {
  State s = makeState();
  s.project = Project_CreateEmpty((dir.path / "game").string(), "Game");
  EXPECT_EQ(Project_Save(s.project), "");
  return s;
}

}  // namespace

// A commit, checkout or stage made in a terminal changes one of git's files:
// the next look reads the repository again; while nothing changed, the look
// only comes back a second later.
TEST(GitLive, TheLookAtGitsFilesReadsAgainWhenOneChanged) {
  Temp_Dir dir;
  writeFile(dir.path / "HEAD", "ref: refs/heads/main\n");
  State s = makeState();
  s.layout.bottomTab = BottomTab::Git;
  auto snap = snapFor(s);
  snap->watched = {Git_Stamp((dir.path / "HEAD").string()), Git_Stamp((dir.path / "index").string())};
  std::vector<orvel::Command_Kind> kinds = drop(send(s, Git_Snapshot_Read{snap}));
  EXPECT_EQ(count(kinds, orvel::Command_Kind::Delay), 1u) << "a snapshot with files to watch starts the look";
  EXPECT_TRUE(s.git.watchArmed);

  struct Case {
    const char* what;
    std::function<void()> change;  // null: nothing changes
  };
  const Case cases[] = {
      {"nothing changed: the look comes again", nullptr},
      {"HEAD rewritten (a checkout)", [&] { writeFile(dir.path / "HEAD", "ref: refs/heads/feature\n"); }},
      {"the index made (a stage)", [&] { writeFile(dir.path / "index", "DIRC"); }},
  };
  for (const Case& c : cases) {
    if (c.change) c.change();
    Command tick = send(s, Git_Refresh_Requested{true});
    if (!c.change) {
      EXPECT_EQ(tick.kind, orvel::Command_Kind::Delay) << c.what;
      EXPECT_FALSE(s.git.reading) << c.what;
      continue;
    }
    EXPECT_TRUE(isThread(tick)) << c.what;
    EXPECT_TRUE(s.git.reading) << c.what;
    drop(tick);
    // The read's snapshot carries new stamps; the look goes on from them.
    auto next = snapFor(s);
    next->watched = {Git_Stamp((dir.path / "HEAD").string()), Git_Stamp((dir.path / "index").string())};
    drop(send(s, Git_Snapshot_Read{next}));
    EXPECT_FALSE(s.git.reading) << c.what;
    Command quiet = send(s, Git_Refresh_Requested{true});
    EXPECT_EQ(quiet.kind, orvel::Command_Kind::Delay) << c.what << ": the new stamps are the repository as it is";
  }

  // Another bottom tab shown: the look stops, and an editor left alone
  // draws nothing; the Git tab shown again reads and looks again.
  s.layout.bottomTab = BottomTab::Console;
  EXPECT_EQ(send(s, Git_Refresh_Requested{true}).kind, orvel::Command_Kind::None);
  EXPECT_FALSE(s.git.watchArmed);
  drop(send(s, Bottom_Tab_Changed{int64_t(BottomTab::Git)}));
  EXPECT_TRUE(s.git.reading);
  auto shown = snapFor(s);
  shown->watched = {Git_Stamp((dir.path / "HEAD").string())};
  kinds = drop(send(s, Git_Snapshot_Read{shown}));
  EXPECT_EQ(count(kinds, orvel::Command_Kind::Delay), 1u);

  // With nothing to look at (a read that found no git files) the look stops.
  auto none = std::make_shared<GitSnapshot>();
  none->folder = Git_ProjectFolder(s);
  none->availability = GitAvailability::Not_Repo;
  drop(send(s, Git_Refresh_Requested{}));
  drop(send(s, Git_Snapshot_Read{none}));
  Command stop = send(s, Git_Refresh_Requested{true});
  EXPECT_EQ(stop.kind, orvel::Command_Kind::None);
  EXPECT_FALSE(s.git.watchArmed);
}

// The diff pane shows the file's change as the repository has it now.
TEST(GitLive, TheDiffPaneFollowsEachNewSnapshot) {
  State s = makeState();
  auto first = snapFor(s);
  first->changes = {{"notes.txt", ' ', 'M', {}}, {"story.txt", 'M', ' ', {}}};
  drop(send(s, Git_Snapshot_Read{first}));
  drop(send(s, Git_Diff_Requested{"notes.txt"}));
  send(s, Git_Diff_Read{"notes.txt", "+one\n"});
  ASSERT_EQ(s.git.diffText, "+one\n");

  struct Case {
    const char* what;
    std::vector<GitChange> changes;
    bool open, reread;
  };
  const Case cases[] = {
      {"staged by hand: still changed, read again, the old text shown meanwhile",
       {{"notes.txt", 'M', ' ', {}}, {"story.txt", 'M', ' ', {}}},
       true,
       true},
      {"committed in a terminal: no change left, the pane closes", {{"story.txt", 'M', ' ', {}}}, false, false},
  };
  for (const Case& c : cases) {
    auto snap = snapFor(s);
    snap->changes = c.changes;
    std::vector<orvel::Command_Kind> kinds = drop(send(s, Git_Snapshot_Read{snap}));
    EXPECT_EQ(s.git.diffPath.empty(), !c.open) << c.what;
    EXPECT_EQ(count(kinds, orvel::Command_Kind::Thread), c.reread ? 1u : 0u) << c.what;
    EXPECT_EQ(s.git.diffText, c.open ? "+one\n" : "") << c.what;
  }
}

// A conflict the user resolved in the file itself is marked resolved by its
// checkbox (a stage of that one file); one that still holds git's markers is
// refused with the reason, so the markers are never committed.
TEST(GitLive, AConflictResolvedByHandIsStagedMarkersAreRefused) {
  Temp_Dir dir;
  State s = savedState(dir);
  auto snap = snapFor(s);
  snap->merging = true;
  snap->changes = {{"story.txt", 'U', 'U', {}}, {"notes.txt", 'M', ' ', {}}};
  s.git.snapshot = snap;
  struct Case {
    const char* what;
    const char* text;
    bool starts;
  };
  const Case cases[] = {
      {"markers still there", "a\n<<<<<<< HEAD\nmine\n=======\ntheirs\n>>>>>>> feature\n", false},
      {"resolved by hand", "a\nmine and theirs\n", true},
      {"a line that only looks like the start of one", "<<<<<<< not closed\n", true},
  };
  for (const Case& c : cases) {
    writeFile(dir.path / "game/story.txt", c.text);
    s.git.busy = false;
    Command cmd = send(s, Git_Op_Requested{GitOp::Stage, "story.txt"});
    EXPECT_EQ(isThread(cmd), c.starts) << c.what << ": " << lastLog(s);
    EXPECT_EQ(s.git.busy, c.starts) << c.what;
    if (!c.starts) {
      EXPECT_EQ(lastLog(s),
                "Git: story.txt still has conflict markers (<<<<<<< ... >>>>>>>): edit them out, or keep one side, "
                "first")
          << c.what;
    }
    drop(cmd);
  }
  EXPECT_TRUE(Git_HasConflictMarkers("x\n<<<<<<< HEAD\n=======\n>>>>>>> b"));
  EXPECT_FALSE(Git_HasConflictMarkers(">>>>>>> b\n<<<<<<< HEAD\n"));
}

// After a switch, a merge, a pull or a conflict taken from one side, the
// project is read again keeping what the user had: the scene shown and the
// viewport's zoom and pan. A conflicted scene taken from the other branch
// shows at once (before, only the concluding Commit read it).
TEST(GitLive, TheReloadAfterAnOperationKeepsTheSession) {
  Temp_Dir dir;
  State s = savedState(dir);
  s.project.scenes.push_back(makeScene("Level", {"hero"}));
  SceneDef_AssignIds(s.project.scenes);
  ASSERT_EQ(Project_Save(s.project), "");
  s.currentScene = int64_t(s.project.scenes.size()) - 1;
  s.viewport.zoom = 2.5f;
  s.viewport.pan = {40, -12};
  s.savedVersion = s.editVersion;
  ASSERT_FALSE(State_Modified(s));
  s.git.snapshot = snapFor(s);

  struct Case {
    GitOp op;
    const char* what;
  };
  const Case cases[] = {{GitOp::Switch_Branch, "switch"},
                        {GitOp::Merge, "merge"},
                        {GitOp::Pull, "pull"},
                        {GitOp::Resolve_Theirs, "take theirs"}};
  for (const Case& c : cases) {
    // The other side's version of the scene, as git wrote it.
    Project other = s.project;
    other.scenes.back() = makeScene("Level", {"hero", std::string("from ") + c.what});
    SceneDef_AssignIds(other.scenes);
    ASSERT_EQ(Project_Save(other), "");
    drop(send(s, Git_Op_Finished{c.op, true, ""}));
    ASSERT_EQ(s.project.scenes.size(), other.scenes.size()) << c.what << ": " << lastLog(s);
    EXPECT_EQ(s.project.scenes[size_t(s.currentScene)].name, "Level") << c.what;
    EXPECT_EQ(s.project.scenes[size_t(s.currentScene)].nodes.size(), 2u) << c.what << ": the taken scene is shown";
    EXPECT_EQ(s.viewport.zoom, 2.5f) << c.what;
    EXPECT_EQ(s.viewport.pan.x, 40.f) << c.what;
    EXPECT_FALSE(State_Modified(s)) << c.what;
  }
}
