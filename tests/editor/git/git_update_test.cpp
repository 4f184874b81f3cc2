// The Git tab's messages: the read cycle (requests during a read collapse
// into one more, a snapshot for another folder is dropped, a read that gave
// nothing keeps the old snapshot and is not retried by itself), refusals
// before git runs, the console lines of finished operations, and the reload
// that follows them.
#include <gtest/gtest.h>

#include <memory>

#include "editor/git/model/git_ops.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"
#include "editor/git/update/git_update.h"
#include "orvel/services/thread_jobs.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

GitSnapshotRef snapFor(const State& s, GitAvailability a = GitAvailability::Repo) {
  auto g = std::make_shared<GitSnapshot>();
  g->folder = Git_ProjectFolder(s);
  g->availability = a;
  g->branch = "main";
  return g;
}

bool isThread(const Command& c) { return c.kind == orvel::Command_Kind::Thread; }

// Frees a thread command's job without running it.
void drop(Command& c) {
  if (c.kind == orvel::Command_Kind::Thread)
    static_cast<orvel::Thread_Op*>(c.thread_op)->discard(static_cast<orvel::Thread_Op*>(c.thread_op));
}

}  // namespace

TEST(GitUpdate, RequestsDuringAReadCollapseIntoOneMore) {
  State s = makeState();
  EXPECT_TRUE(Git_RefreshDue(s)) << "nothing read yet";
  Command first = send(s, Git_Refresh_Requested{});
  ASSERT_TRUE(isThread(first));
  drop(first);
  EXPECT_FALSE(Git_RefreshDue(s));
  for (int i = 0; i < 3; ++i) {
    Command c = send(s, Git_Refresh_Requested{});
    EXPECT_FALSE(isThread(c)) << "request " << i << " while reading";
  }
  Command again = send(s, Git_Snapshot_Read{snapFor(s)});
  EXPECT_TRUE(isThread(again)) << "exactly one further read";
  drop(again);
  Command none = send(s, Git_Snapshot_Read{snapFor(s)});
  EXPECT_FALSE(isThread(none));
  EXPECT_EQ(Git_Snapshot(s.git).branch, "main");
}

TEST(GitUpdate, ASnapshotOfAnotherFolderIsDroppedAndReadAgain) {
  State s = makeState();
  Command c = send(s, Git_Refresh_Requested{});
  drop(c);
  auto other = std::make_shared<GitSnapshot>();
  other->folder = "/somewhere/else";
  other->availability = GitAvailability::Repo;
  Command again = send(s, Git_Snapshot_Read{other});
  EXPECT_TRUE(isThread(again));
  drop(again);
  EXPECT_EQ(Git_Snapshot(s.git).availability, GitAvailability::Unknown);
}

TEST(GitUpdate, AReadThatGaveNothingKeepsTheOldSnapshotAndSaysSoOnce) {
  State s = makeState();
  Command c = send(s, Git_Refresh_Requested{});
  drop(c);
  send(s, Git_Snapshot_Read{snapFor(s)});
  c = send(s, Git_Refresh_Requested{});
  drop(c);
  auto failed = std::make_shared<GitSnapshot>();
  failed->availability = GitAvailability::Missing;
  failed->problem = "out of memory";
  size_t lines = s.log.size();
  Command after = send(s, Git_Snapshot_Read{failed});
  EXPECT_FALSE(isThread(after)) << "no read starts by itself";
  EXPECT_EQ(s.log.size(), lines + 1);
  EXPECT_NE(lastLog(s).find("out of memory"), std::string::npos);
  EXPECT_EQ(Git_Snapshot(s.git).availability, GitAvailability::Repo) << "the old snapshot stays";
  EXPECT_FALSE(Git_RefreshDue(s)) << "the main view does not start one either";
}

TEST(GitUpdate, RefusalsBeforeGitRuns) {
  State s = makeState();
  s.git.snapshot = snapFor(s);
  s.git.busy = true;
  Command c = send(s, Git_Op_Requested{GitOp::Stage_All, ""});
  EXPECT_FALSE(isThread(c));
  EXPECT_EQ(lastLog(s), "Git: a command is still running");
  s.git.busy = false;
  c = send(s, Git_Op_Requested{GitOp::Commit, "   "});
  EXPECT_EQ(lastLog(s), "Git: write a commit message first");
  c = send(s, Git_Op_Requested{GitOp::Create_Branch, "-f"});
  EXPECT_EQ(lastLog(s), "Git: '-f' isn't a valid branch name");
  EXPECT_FALSE(s.git.busy);
}

TEST(GitUpdate, UnsavedWorkDuringAMergeIsNeverDroppedByAReload) {
  // A cherry-pick or a revert stopped on a conflict writes the project's
  // files as a merge does.
  for (bool merge : {true, false}) {
    State s = makeState();
    auto snap = std::make_shared<GitSnapshot>(*snapFor(s));
    snap->merging = merge;
    snap->sequence = merge ? GitSequence::Merge : GitSequence::Cherry_Pick;
    snap->changes = {{"story.txt", 'M', ' ', {}}};
    s.git.snapshot = snap;
    s.editVersion = s.savedVersion + 1;  // unsaved work
    for (GitOp op : {GitOp::Commit, GitOp::Abort_Sequence, GitOp::Switch_Branch}) {
      Command c = send(s, Git_Op_Requested{op, op == GitOp::Switch_Branch ? "other" : "Done"});
      EXPECT_FALSE(isThread(c)) << GitOp_Label(op);
      EXPECT_NE(lastLog(s).find("would drop your unsaved changes"), std::string::npos) << lastLog(s);
    }
    Command stage = send(s, Git_Op_Requested{GitOp::Stage, "story.txt"});
    EXPECT_TRUE(isThread(stage)) << "staging reloads nothing";
    drop(stage);
    s.editVersion = s.savedVersion;
    s.git.busy = false;
    Command commit = send(s, Git_Op_Requested{GitOp::Commit, "Done"});
    EXPECT_TRUE(isThread(commit));
    drop(commit);
    EXPECT_TRUE(s.git.mergeCommit) << "the concluding commit reloads what it resolved";
  }
}

TEST(GitUpdate, FinishedOperationsOnTheConsole) {
  State s = makeState();
  s.git.snapshot = snapFor(s);
  s.git.busy = true;
  s.git.message = "msg";
  Command c = send(s, Git_Op_Finished{GitOp::Commit, true, "  \n"});
  drop(c);
  EXPECT_EQ(lastLog(s), "Git: commit");
  EXPECT_TRUE(s.git.message.empty());
  EXPECT_FALSE(s.git.busy);
  c = send(s, Git_Op_Finished{GitOp::Merge, false, "CONFLICT (content): story.txt"});
  drop(c);
  EXPECT_EQ(s.log[s.log.size() - 2].text, "Git: the merge stopped on conflicts: CONFLICT (content): story.txt");
  EXPECT_EQ(s.logReveal, s.log.size() - 1) << "the Console scrolls to the merge's line, not the guidance after it";
  c = send(s, Git_Op_Finished{GitOp::Push, false, "! [rejected] main -> main (fetch first)\nerror: failed to push"});
  drop(c);
  EXPECT_EQ(s.logReveal, s.log.size()) << "the failure's line is the one scrolled into view";
  EXPECT_EQ(s.git.opProblem, "Push failed: ! [rejected] main -> main (fetch first)");
}

// A commit git refuses for want of an author opens the prompt for a name
// and address; git's own lesson in terminal commands stays off the Console.
// Save and Commit closes the prompt and runs.
TEST(GitUpdate, AMissingAuthorOpensTheIdentityPrompt) {
  State s = makeState();
  auto snap = std::make_shared<GitSnapshot>(*snapFor(s));
  snap->changes = {{"a.txt", '?', '?', {}}};
  s.git.snapshot = snap;
  s.git.message = "First";
  size_t lines = s.log.size();
  Command c =
      send(s, Git_Op_Finished{GitOp::Commit, false,
                              "Author identity unknown\n\n*** Please tell me who you are.\n\nRun\n\n  git config "
                              "--global user.email \"you@example.com\"\n\nfatal: no email was given and "
                              "auto-detection is disabled"});
  drop(c);
  EXPECT_TRUE(s.git.identityAsk);
  EXPECT_EQ(s.git.message, "First") << "the message waits for the commit";
  ASSERT_EQ(s.log.size(), lines + 1);
  EXPECT_EQ(lastLog(s),
            "Git: the commit needs your name and e-mail address, which git records with it: type them in the prompt");
  EXPECT_EQ(s.logReveal, s.log.size());
  send(s, Git_Identity_Changed{"Ada", "ada@example.com", true, true});
  EXPECT_EQ(s.git.identityName, "Ada");
  EXPECT_TRUE(s.git.identityGlobal);
  Command bad = send(s, Git_Op_Requested{GitOp::Set_Identity, GitOp_IdentityArgument({true, "Ada", "ada", "First"})});
  EXPECT_FALSE(isThread(bad));
  EXPECT_TRUE(s.git.identityAsk) << "a refused address keeps the prompt open";
  EXPECT_EQ(s.git.opProblem, "Save your name and e-mail, then commit: 'ada' isn't an e-mail address");
  Command run =
      send(s, Git_Op_Requested{GitOp::Set_Identity, GitOp_IdentityArgument({true, "Ada", "ada@example.com", "First"})});
  EXPECT_TRUE(isThread(run));
  drop(run);
  EXPECT_FALSE(s.git.identityAsk);
  EXPECT_TRUE(s.git.busy);
  c = send(s, Git_Op_Finished{GitOp::Set_Identity, true, ""});
  drop(c);
  EXPECT_TRUE(s.git.message.empty());
}

// A pull that stops because both sides have commits says what to do in
// the tab; a commit in the middle of a rebase is refused there with why.
TEST(GitUpdate, ADivergedPullAndARebasesCommitSayWhyInTheTab) {
  State s = makeState();
  auto snap = std::make_shared<GitSnapshot>(*snapFor(s));
  snap->upstream = "origin/main";
  snap->remotes = {"origin"};
  s.git.snapshot = snap;
  Command c = send(s, Git_Op_Finished{GitOp::Pull, false,
                                      "hint: Diverging branches can't be fast-forwarded\nfatal: Not possible to "
                                      "fast-forward, aborting."});
  drop(c);
  EXPECT_EQ(s.git.opProblem,
            "Pull stopped: this branch and origin/main have diverged, and Pull only fast-forwards: merge origin/main "
            "(Merge...), then Push");
  EXPECT_EQ(s.logReveal, s.log.size());
  auto rebasing = std::make_shared<GitSnapshot>(*snapFor(s));
  rebasing->branch.clear();
  rebasing->sequence = GitSequence::Rebase;
  rebasing->rebaseBranch = "feature";
  rebasing->rebaseOnto = "1a2b3c4";
  rebasing->changes = {{"story.txt", 'M', ' ', {}}};
  s.git.snapshot = rebasing;
  Command refused = send(s, Git_Op_Requested{GitOp::Commit, "Resolved"});
  EXPECT_FALSE(isThread(refused));
  EXPECT_EQ(s.git.opProblem,
            "Commit: a commit now would leave a rebase of feature onto 1a2b3c4 half done, with feature unmoved: "
            "resolve its conflicts, then finish it with git rebase --continue in a terminal, or Abort it");
}

TEST(GitUpdate, AReloadThatFailsKeepsTheProjectAsUnsaved) {
  // The folder holds no project any more (a discarded scene that project.xml
  // still names fails the same way): the scenes shown stay, and the editor
  // asks before they are dropped.
  State s = makeState();
  s.git.snapshot = snapFor(s);
  ASSERT_FALSE(State_Modified(s));
  Command c = send(s, Git_Op_Finished{GitOp::Discard, true, ""});
  drop(c);
  EXPECT_EQ(s.project.scenes.size(), 3u);
  EXPECT_TRUE(State_Modified(s));
  EXPECT_NE(lastLog(s).find("the editor keeps what it showed, unsaved: Save writes it back"), std::string::npos)
      << lastLog(s);

  // A reload that works leaves the project as its files are.
  Temp_Dir dir;
  Project p = Project_CreateEmpty((dir.path / "game").string(), "Game");
  ASSERT_EQ(Project_Save(p), "");
  State t = makeState();
  t.project = p;
  t.git.snapshot = snapFor(t);
  c = send(t, Git_Op_Finished{GitOp::Discard, true, ""});
  drop(c);
  EXPECT_FALSE(State_Modified(t)) << lastLog(t);
  EXPECT_EQ(t.project.name, "Game");
}

// The project is saved before git starts; what the user changes while git
// runs (a pull can take a while) is asked about before the reload, as any
// open of a project asks: Cancel keeps it and reads nothing, Don't Save
// reads the files, Save writes it and then reads them.
TEST(GitUpdate, EditsMadeWhileGitRanAreAskedAboutBeforeTheReload) {
  struct Case {
    ConfirmChoice answer;
    const char* name;  // the project's name afterwards
    bool modified, written;
    const char* what;
  };
  const Case cases[] = {
      {ConfirmChoice::Cancel, "Edited", true, false, "Cancel: the edit stays, nothing is read or written"},
      {ConfirmChoice::Discard, "Game", false, false, "Don't Save: the files are read, none is written"},
      {ConfirmChoice::Save, "Edited", false, true, "Save: the edit is written, then read again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_Dir dir;
    Project p = Project_CreateEmpty((dir.path / "game").string(), "Game");
    ASSERT_EQ(Project_Save(p), "");
    const std::filesystem::path file = dir.path / "game" / "project.xml";
    const std::string before = readFile(file);
    State s = makeState();
    s.project = p;
    s.git.snapshot = snapFor(s);
    s.git.busy = true;
    s.project.name = "Edited";  // while git ran
    s.editVersion = s.savedVersion + 1;
    Command done = send(s, Git_Op_Finished{GitOp::Pull, true, ""});
    drop(done);
    EXPECT_TRUE(s.session.confirmOpen);
    EXPECT_EQ(s.project.name, "Edited") << "nothing read before the answer";
    EXPECT_EQ(readFile(file), before);
    send(s, Confirm_Chosen{c.answer});
    EXPECT_FALSE(s.session.confirmOpen);
    EXPECT_EQ(s.project.name, c.name);
    EXPECT_EQ(State_Modified(s), c.modified);
    EXPECT_EQ(readFile(file).find("name=\"Edited\"") != std::string::npos, c.written) << readFile(file);
    if (!c.written) { EXPECT_EQ(readFile(file), before); }
    EXPECT_TRUE(s.session.folderPending.empty());
  }
}

TEST(GitUpdate, OnlyTheLatestDiffIsShown) {
  State s = makeState();
  s.git.snapshot = snapFor(s);
  Command a = send(s, Git_Diff_Requested{"a.txt"});
  Command b = send(s, Git_Diff_Requested{"b.txt"});
  drop(a);
  drop(b);
  send(s, Git_Diff_Read{"a.txt", "A"});
  EXPECT_EQ(s.git.diffText, "") << "A's result, arriving first, is dropped";
  EXPECT_FALSE(s.git.diffLoading);
  send(s, Git_Diff_Read{"b.txt", "B"});
  EXPECT_EQ(s.git.diffText, "B");
}

// A switch away from a detached HEAD whose commits no branch holds asks
// first; the prompt's answers run, and clear it.
TEST(GitUpdate, LeavingADetachedHeadsCommitsAsksFirst) {
  State s = makeState();
  auto snap = std::make_shared<GitSnapshot>(*snapFor(s));
  snap->branch.clear();
  snap->hasCommits = true;
  snap->branches = {"feature", "main"};
  snap->detachedCommits = 1;
  s.git.snapshot = snap;
  Command c = send(s, Git_Op_Requested{GitOp::Switch_Branch, "main"});
  EXPECT_FALSE(isThread(c)) << "nothing runs before the answer";
  EXPECT_FALSE(s.git.busy);
  EXPECT_EQ(s.git.switchAsk, "main");
  send(s, Git_Switch_Asked{""});
  EXPECT_EQ(s.git.switchAsk, "") << "Cancel closes the prompt";

  send(s, Git_Op_Requested{GitOp::Switch_Branch, "main"});
  c = send(s, Git_Op_Requested{GitOp::Keep_And_Switch, " \nmain"});
  EXPECT_FALSE(isThread(c));
  EXPECT_EQ(lastLog(s), "Git: give the branch for the commits a name");
  s.git.switchAsk = "main";
  c = send(s, Git_Op_Requested{GitOp::Keep_And_Switch, "kept\nmain"});
  EXPECT_TRUE(isThread(c));
  EXPECT_EQ(s.git.switchAsk, "");
  drop(c);
  s.git.busy = false;
  s.git.switchAsk = "main";
  c = send(s, Git_Op_Requested{GitOp::Switch_Leaving, "main"});
  EXPECT_TRUE(isThread(c)) << "Switch Anyway runs at once";
  EXPECT_EQ(s.git.switchAsk, "");
  drop(c);
  s.git.busy = false;

  // Detached at a commit a branch holds: no prompt.
  snap->detachedCommits = 0;
  c = send(s, Git_Op_Requested{GitOp::Switch_Branch, "main"});
  EXPECT_TRUE(isThread(c));
  EXPECT_EQ(s.git.switchAsk, "");
  drop(c);

  // git's warning of what stays behind reaches the console, as a warning.
  c = send(s, Git_Op_Finished{GitOp::Switch_Leaving, true,
                              "Warning: you are leaving 1 commit behind, not connected to\nany of your branches"});
  drop(c);
  bool warned = false;
  for (const auto& l : s.log)
    if (l.text.find("Git: switch branch: Warning: you are leaving 1 commit behind") == 0 &&
        l.level == LogLevel::Warning)
      warned = true;
  EXPECT_TRUE(warned) << lastLog(s);
}

TEST(GitUpdate, ADamagedRepositoryRunsNothingAndAFinishedMergeCommits) {
  State s = makeState();
  auto broken = std::make_shared<GitSnapshot>(*snapFor(s, GitAvailability::Broken));
  broken->problem = "fatal: not a git repository: '.git'";
  s.git.snapshot = broken;
  for (GitOp op : {GitOp::Init, GitOp::Stage_All, GitOp::Discard, GitOp::Commit}) {
    Command c = send(s, Git_Op_Requested{op, op == GitOp::Commit ? "m" : ""});
    EXPECT_FALSE(isThread(c)) << GitOp_Label(op);
    EXPECT_EQ(lastLog(s),
              "Git: the project folder's repository (.git) can't be read: fatal: not a git repository: '.git'");
  }
  // Every conflict kept this branch's side: no changes, the merge commit is due.
  auto merged = std::make_shared<GitSnapshot>(*snapFor(s));
  merged->merging = true;
  s.git.snapshot = merged;
  Command c = send(s, Git_Op_Requested{GitOp::Commit, "Merge feature"});
  EXPECT_TRUE(isThread(c)) << lastLog(s);
  EXPECT_TRUE(s.git.mergeCommit);
  drop(c);
}
