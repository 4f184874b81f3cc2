// The Git tab's branch row at narrow widths: with the merge choice and the
// LFS button both shown, the controls wrap onto another line instead of
// running past the changes column. A change row's path fills the row, and
// long remote names and paths are cut rather than pushing controls over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/git/view/git_panel.h"
#include "editor/store/state.h"
#include "orvel/render/renderer.h"
#include "orvel/widgets/widget_common.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/cpu_window.h"

namespace {

using namespace ambervane_editor;

orvel::Rect rectOf(const orvel::Widget_Store& store, std::string_view key) {
  orvel::Widget_ID id = orvel::widget_id_from_text(key);
  for (orvel::Widget_ID k : {id, id | orvel::ID_BIT63}) {
    auto it = store.states.find(k);
    if (it != store.states.end()) return it->second.last_rect;
  }
  return {};
}

TEST(GitPanel, TheBranchRowWrapsInsteadOfOverflowing) {
  struct Case {
    const char* what;
    uint32_t width;     // the tab's width; below 720 the changes column is all of it
    float columnRight;  // the right edge of the changes column
  } cases[] = {
      {"one column", 480, 480},
      {"a wide column beside the history", 1400, 1400 - std::min(std::floor(0.36f * 1400), 380.0f) - 1},
      {"the narrowest split", 720, 720 - std::floor(0.36f * 720) - 1},
  };
  for (const Case& c : cases) {
    State s = core_test::makeState(1);
    auto snap = std::make_shared<GitSnapshot>();
    snap->availability = GitAvailability::Repo;
    snap->branch = "main";
    snap->branches = {"feature", "main"};
    snap->remotes = {"origin"};
    snap->upstream = "origin/main";
    snap->lfsAvailable = true;
    snap->changes = {{"story.txt", ' ', 'M', {}}};
    s.git.snapshot = snap;
    test_support::View_Window<Msg> w(c.width, 360);
    for (int f = 0; f < 3; ++f) {
      orvel::batch_reset(&w.win.t);
      w.step([&] { return GitPanel(&w.ctx, s); }, [](const Msg&) {});
    }
    for (const char* key :
         {"git-branch", "git-new-branch", "git-create-branch", "git-merge", "git-lfs", "panel-git-refresh"}) {
      orvel::Rect r = rectOf(w.win.store, key);
      ASSERT_GT(r.w, 0) << c.what << ": " << key << " is drawn";
      EXPECT_LE(r.x + r.w, c.columnRight + 0.5f) << c.what << ": " << key;
    }
    // Narrow: the row took more than one line.
    if (c.width == 480) { EXPECT_GT(rectOf(w.win.store, "git-lfs").y, rectOf(w.win.store, "git-branch").y) << c.what; }
  }
}

// The path's button takes the row's width up to the column's edge (a short
// name was cut to "héllo wörld.t..." with the rest of the row empty).
TEST(GitPanel, AChangesPathFillsItsRow) {
  State s = core_test::makeState(1);
  auto snap = std::make_shared<GitSnapshot>();
  snap->availability = GitAvailability::Repo;
  snap->branch = "main";
  snap->changes = {{"h\xc3\xa9llo w\xc3\xb6rld.txt", '?', '?', {}}, {"many/f1162.txt", ' ', 'M', {}}};
  s.git.snapshot = snap;
  test_support::View_Window<Msg> w(480, 360);
  for (int f = 0; f < 3; ++f) {
    orvel::batch_reset(&w.win.t);
    w.step([&] { return GitPanel(&w.ctx, s); }, [](const Msg&) {});
  }
  const orvel::Rect list = rectOf(w.win.store, "git-changes");
  ASSERT_GT(list.w, 0);
  for (const char* key : {"git-diff-0", "git-diff-1"}) {
    orvel::Rect r = rectOf(w.win.store, key);
    ASSERT_GT(r.w, 0) << key;
    EXPECT_GT(r.x + r.w, list.x + list.w - 40) << key << " reaches across the row, leaving the scroll bar";
    EXPECT_LE(r.x + r.w, list.x + list.w + 0.5f) << key;
  }
}

// A long remote name or repository path is cut inside the changes column:
// Pull and Push stay beside the remote line, neither runs into the history,
// and the diff pane's Close stays in its pane.
TEST(GitPanel, LongNamesStayInsideTheChangesColumn) {
  const std::string longName(160, 'r');
  struct Case {
    const char* what;
    uint32_t width;
    bool upstream;
    bool diff;
  } cases[] = {
      {"one column, tracking", 480, true, false},
      {"the narrowest split, tracking", 720, true, false},
      {"the narrowest split, not pushed yet", 720, false, false},
      {"a wide split, tracking", 1400, true, false},
      {"the diff pane beside", 1000, true, true},
  };
  for (const Case& c : cases) {
    State s = core_test::makeState(1);
    auto snap = std::make_shared<GitSnapshot>();
    snap->availability = GitAvailability::Repo;
    snap->branch = "main";
    snap->remotes = {longName};
    if (c.upstream) snap->upstream = longName + "/main";
    snap->ahead = 2;
    snap->behind = 1;
    snap->repoRoot = "/home/" + longName;
    snap->prefix = "project/";
    snap->changes = {{"story.txt", ' ', 'M', {}}};
    s.git.snapshot = snap;
    if (c.diff) s.git.diffPath = "levels/" + longName + ".txt";
    test_support::View_Window<Msg> w(c.width, 360);
    for (int f = 0; f < 3; ++f) {
      orvel::batch_reset(&w.win.t);
      w.step([&] { return GitPanel(&w.ctx, s); }, [](const Msg&) {});
    }
    const orvel::Rect list = rectOf(w.win.store, "git-changes");
    ASSERT_GT(list.w, 0) << c.what;
    const float right = list.x + list.w + 0.5f;
    const orvel::Rect remote = rectOf(w.win.store, "git-remote-tip"), root = rectOf(w.win.store, "git-root-tip");
    const orvel::Rect pull = rectOf(w.win.store, "git-pull"), push = rectOf(w.win.store, "git-push");
    for (auto [key, r] :
         {std::pair{"remote line", remote}, {"repository line", root}, {"Pull", pull}, {"Push", push}}) {
      EXPECT_GT(r.w, 0) << c.what << ": " << key << " is drawn";
      EXPECT_GE(r.x, list.x - 0.5f) << c.what << ": " << key;
      EXPECT_LE(r.x + r.w, right) << c.what << ": " << key;
    }
    EXPECT_LE(remote.x + remote.w, pull.x + 0.5f) << c.what << ": the remote line stops before Pull";
    EXPECT_LE(pull.x + pull.w, push.x + 0.5f) << c.what;
    const orvel::Rect side = rectOf(w.win.store, c.diff ? "git-diff" : "git-history");
    if (c.width >= 720) {
      ASSERT_GT(side.w, 0) << c.what;
      EXPECT_GE(side.x + 0.5f, push.x + push.w) << c.what << ": Push stays left of the right column";
    }
    if (c.diff) {
      const orvel::Rect path = rectOf(w.win.store, "git-diff-path-tip"), close = rectOf(w.win.store, "git-diff-close");
      ASSERT_GT(close.w, 0) << c.what;
      EXPECT_LE(path.x + path.w, close.x + 0.5f) << c.what << ": the diff's path stops before Close";
      EXPECT_LE(close.x + close.w, float(c.width) + 0.5f) << c.what << ": Close stays in the window";
    }
  }
}

}  // namespace

// The summary counts what a Commit takes: conflicted entries are not staged
// (and a Commit waits for them to be resolved), and a merge left without
// changes still has its commit to make.
TEST(GitPanel, TheSummaryCountsWhatACommitTakes) {
  struct Case {
    const char* what;
    std::vector<GitChange> changes;
    bool merging;
    const char* summary;
  } cases[] = {
      {"nothing staged", {{"a.txt", ' ', 'M', {}}}, false, "1 change, 0 staged (Commit takes them all)"},
      {"one staged", {{"a.txt", 'M', ' ', {}}, {"b.txt", '?', '?', {}}}, false, "2 changes, 1 staged"},
      {"modify/delete conflicts",
       {{"notes.txt", 'D', 'U', {}}, {"old.txt", 'U', 'D', {}}},
       true,
       "2 changes, 0 staged"},
      {"a conflict beside a staged file",
       {{"story.txt", 'U', 'U', {}}, {"x.txt", 'M', ' ', {}}},
       true,
       "2 changes, 1 staged"},
      {"a merge resolved, an untracked file beside",
       {{"x.txt", '?', '?', {}}},
       true,
       "1 change, 0 staged (Commit takes them all)"},
      {"a merge left without changes", {}, true, "No changes (Commit records the merge)"},
      {"no merge, no changes", {}, false, "No changes"},
  };
  for (const Case& c : cases) {
    GitSnapshot snap;
    snap.changes = c.changes;
    snap.merging = c.merging;
    EXPECT_EQ(GitPanel_Summary(snap), c.summary) << c.what;
  }
  GitSnapshot inside;
  inside.repoRoot = "/home/me";
  inside.prefix = "games/tale/";
  EXPECT_EQ(GitPanel_RootLine(inside), "Repository: /home/me (the project is its folder games/tale)");
}

namespace {

using namespace ambervane_editor;

// The state lines of the Git tab, from a snapshot: the branch's name, why
// Pull and Push can't simply run, and what git is in the middle of.
TEST(GitPanel, TheRepositorysStateIsSaidInWords) {
  struct Case {
    const char* what;
    GitSnapshot snap;
    const char* branch;
    const char* sync;
    const char* banner;
  };
  auto snap = [](auto&& edit) {
    GitSnapshot g;
    g.availability = GitAvailability::Repo;
    g.branch = "main";
    g.upstream = "origin/main";
    g.remotes = {"origin"};
    g.hasCommits = true;
    edit(g);
    return g;
  };
  Case cases[] = {
      {"in step", snap([](GitSnapshot&) {}), "main", "", ""},
      {"behind only: Pull fast-forwards", snap([](GitSnapshot& g) { g.behind = 3; }), "main", "", ""},
      {"diverged", snap([](GitSnapshot& g) { g.ahead = 2, g.behind = 1; }), "main",
       "main and origin/main have diverged: 2 commits here, 1 there. Pull only fast-forwards: merge origin/main "
       "(Merge...), then Push.",
       ""},
      {"one commit each way", snap([](GitSnapshot& g) { g.ahead = 1, g.behind = 1; }), "main",
       "main and origin/main have diverged: 1 commit here, 1 there. Pull only fast-forwards: merge origin/main "
       "(Merge...), then Push.",
       ""},
      {"detached", snap([](GitSnapshot& g) { g.branch.clear(), g.upstream.clear(), g.headCommit = "1a2b3c4"; }),
       "(detached 1a2b3c4)",
       "HEAD is detached at 1a2b3c4, not on a branch: Pull and Push need one. Pick a branch, or create one here to "
       "keep these commits.",
       ""},
      {"detached without a remote",
       snap([](GitSnapshot& g) { g.branch.clear(), g.upstream.clear(), g.remotes.clear(), g.headCommit = "1a2b3c4"; }),
       "(detached 1a2b3c4)", "", ""},
      {"nothing known", snap([](GitSnapshot& g) { g.branch.clear(), g.upstream.clear(), g.hasCommits = false; }),
       "(no branch)",
       "HEAD is detached, not on a branch: Pull and Push need one. Pick a branch, or create one here to keep these "
       "commits.",
       ""},
      {"rebasing", snap([](GitSnapshot& g) {
         g.branch.clear(), g.upstream.clear(), g.headCommit = "9f9f9f9";
         g.sequence = GitSequence::Rebase, g.rebaseBranch = "feature", g.rebaseOnto = "1a2b3c4";
       }),
       "(rebasing feature)",
       "Pull and Push wait: a rebase of feature onto 1a2b3c4 is in progress: finish it (git rebase --continue in a "
       "terminal) or Abort it first.",
       "Rebasing feature onto 1a2b3c4: resolve each conflicted file (!) (Keep mine keeps your commit's version), "
       "then finish with git rebase --continue in a terminal, or Abort (a Commit would leave it half done)."},
      {"cherry-picking", snap([](GitSnapshot& g) { g.sequence = GitSequence::Cherry_Pick; }), "main", "",
       "Cherry-picking: resolve each conflicted file (!), then Commit."},
      {"reverting", snap([](GitSnapshot& g) { g.sequence = GitSequence::Revert; }), "main", "",
       "Reverting: resolve each conflicted file (!), then Commit."},
      {"merging has its own banner", snap([](GitSnapshot& g) { g.sequence = GitSequence::Merge, g.merging = true; }),
       "main", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GitPanel_BranchName(c.snap), c.branch) << c.what;
    EXPECT_EQ(GitPanel_SyncLine(c.snap), c.sync) << c.what;
    EXPECT_EQ(GitPanel_SequenceBanner(c.snap), c.banner) << c.what;
  }
}

// Merge offers the local branches, then the remote-tracking ones with the
// upstream first (an upstream that is gone is not offered).
TEST(GitPanel, MergeListsTheUpstreamAfterTheLocalBranches) {
  GitSnapshot g;
  g.branch = "main";
  g.branches = {"feature", "main"};
  g.upstream = "origin/main";
  g.remoteBranches = {"origin/feature", "origin/main"};
  EXPECT_EQ(GitPanel_MergeOptions(g), (std::vector<std::string>{"feature", "origin/main", "origin/feature"}));
  g.remoteBranches = {"origin/feature"};
  EXPECT_EQ(GitPanel_MergeOptions(g), (std::vector<std::string>{"feature", "origin/feature"})) << "gone upstream";
  g.branches = {"main"};
  g.remoteBranches.clear();
  EXPECT_TRUE(GitPanel_MergeOptions(g).empty());
}

}  // namespace
