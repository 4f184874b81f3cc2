// What a snapshot watches of git's own files: after a read nothing differs,
// and every change git makes from a terminal (a commit, a stage, a
// checkout, a new branch, packed refs) shows as a change, also where git
// keeps its files elsewhere (a linked worktree, a .git file naming the git
// directory).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "editor/git/model/git_snapshot.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

int sh(const std::string& folder, const std::string& script) {
  return test_support::run_program({"bash", "-c", "cd \"$0\" && " + script, folder});
}

// git as a user's terminal runs it, with a fixed author and no settings of
// the machine; git looks no higher than the test's folder.
struct GitEnv {
  std::optional<std::string> ceiling;
  explicit GitEnv(const fs::path& top) {
    if (const char* v = getenv("GIT_CEILING_DIRECTORIES")) ceiling = v;
    setenv("GIT_CEILING_DIRECTORIES", top.c_str(), 1);
    for (const char* e : {"GIT_AUTHOR_NAME=Test", "GIT_AUTHOR_EMAIL=t@example.com", "GIT_COMMITTER_NAME=Test",
                          "GIT_COMMITTER_EMAIL=t@example.com", "GIT_CONFIG_NOSYSTEM=1"})
      putenv(const_cast<char*>(e));
  }
  ~GitEnv() {
    if (ceiling)
      setenv("GIT_CEILING_DIRECTORIES", ceiling->c_str(), 1);
    else
      unsetenv("GIT_CEILING_DIRECTORIES");
  }
};

// A repository of one commit on main with a second branch "other".
const char* kMakeRepo =
    "git init -q -b main . && printf 'a\\n' > a.txt && git add a.txt && git commit -qm first && git branch other";

}  // namespace

TEST(GitWatch, EveryChangeGitMakesFromATerminalShows) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  struct Case {
    const char* what;
    const char* setup;    // run in the folder of the repository (WORK/repo) after it is made
    const char* project;  // the project folder, relative to WORK
    const char* change;   // run in the project folder
  };
  const Case cases[] = {
      {"a commit", "", "repo", "printf 'b\\n' >> a.txt && git commit -qam second"},
      {"a stage", "", "repo", "printf 'b\\n' >> a.txt && git add a.txt"},
      {"a checkout", "", "repo", "git switch -q other"},
      {"a new branch in a new folder", "", "repo", "git branch feature/deep/x"},
      {"a branch moved in a folder", "git branch feature/x", "repo", "git branch -f feature/x other"},
      {"refs packed", "", "repo", "git pack-refs --all"},
      {"a merge started",
       "git switch -q other && printf 'o\\n' > a.txt && git commit -qam o && git switch -q main && "
       "printf 'm\\n' > a.txt && git commit -qam m",
       "repo", "git merge -q other >/dev/null 2>&1 || true"},
      {"a commit in a linked worktree", "git worktree add -q ../tree other", "tree",
       "printf 'w\\n' >> a.txt && git commit -qam w"},
      {"a checkout in a linked worktree", "git worktree add -q ../tree other", "tree", "git switch -q -c third"},
      {"a commit where .git is a file", "", "split", "printf 'b\\n' >> a.txt && git commit -qam second"},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane-git-watch");
    GitEnv env(d.path);
    fs::create_directories(d.path / "repo");
    if (std::string(c.project) == "split") {
      // The work tree's .git is a file naming the git directory elsewhere,
      // which names this folder as its work tree.
      fs::create_directories(d.path / "split");
      ASSERT_EQ(sh((d.path / "split").string(),
                   "git init -q -b main --separate-git-dir=../store . && git config core.worktree \"$PWD\" && printf "
                   "'a\\n' > a.txt && git add a.txt && "
                   "git commit -qm first"),
                0)
          << c.what;
      ASSERT_TRUE(fs::is_regular_file(d.path / "split/.git")) << c.what;
    } else {
      ASSERT_EQ(sh((d.path / "repo").string(), kMakeRepo), 0) << c.what;
    }
    if (*c.setup) ASSERT_EQ(sh((d.path / "repo").string(), c.setup), 0) << c.what;
    std::string folder = (d.path / c.project).string();
    GitSnapshot snap = Git_ReadSnapshot(folder);
    ASSERT_EQ(snap.availability, GitAvailability::Repo) << c.what << ": " << snap.problem;
    ASSERT_FALSE(snap.watched.empty()) << c.what;
    EXPECT_FALSE(Git_WatchChanged(snap)) << c.what << ": the read itself changes nothing git keeps";
    EXPECT_FALSE(Git_WatchChanged(Git_ReadSnapshot(folder))) << c.what << ": nor does a second read";
    EXPECT_FALSE(Git_WatchChanged(snap)) << c.what << ": after a second read";
    ASSERT_EQ(sh(folder, c.change), 0) << c.what;
    EXPECT_TRUE(Git_WatchChanged(snap)) << c.what;
  }
}

// A folder in no repository watches for its own .git: a git init from a
// terminal shows.
TEST(GitWatch, AGitInitFromATerminalShows) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  test_support::Temp_Dir d("ambervane-git-watch");
  GitEnv env(d.path);
  GitSnapshot snap = Git_ReadSnapshot(d.path.string());
  ASSERT_EQ(snap.availability, GitAvailability::Not_Repo);
  EXPECT_FALSE(Git_WatchChanged(snap));
  ASSERT_EQ(sh(d.path.string(), "git init -q ."), 0);
  EXPECT_TRUE(Git_WatchChanged(snap));
}

// The folders under refs are watched up to a bound; a repository with more
// branch folders than that still has its HEAD, index and packed refs
// watched.
TEST(GitWatch, TheListOfWatchedFoldersIsBounded) {
  test_support::Temp_Dir d("ambervane-git-watch");
  fs::path refs = d.path / "refs";
  for (size_t i = 0; i < kGitWatchedFoldersMax + 20; ++i) fs::create_directories(refs / "heads" / std::to_string(i));
  std::vector<GitWatched> list = Git_WatchList(
      d.path.string(),
      {(d.path / "HEAD").string(), (d.path / "index").string(), (d.path / "packed-refs").string(), refs.string()});
  // The git directory, the three files, refs itself and the bounded folders.
  EXPECT_EQ(list.size(), 5 + kGitWatchedFoldersMax);
  EXPECT_EQ(list[1].path, (d.path / "HEAD").string());
  EXPECT_EQ(list[1].size, -1) << "a file not there is stamped as missing";
}
