// The git runner, the snapshot's parsers and reader, the operations' checks
// and command lines, and the diff: parsers against hand-made outputs, the
// reader against a second reading through libgit2 (pygit2) on a fixture
// repository, and the safety settings against a repository whose own
// configuration would run programs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "editor/project/git_ops.h"
#include "editor/project/git_run.h"
#include "editor/project/git_snapshot.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

// A fresh folder under /tmp, removed with everything in it.
struct TempDir : test_support::Temp_Dir {
  TempDir() : Temp_Dir("ambervane-git") {}
};

// Missing parent folders are made first, so a path such as bin/git works in an empty folder. The
// ASSERT inside returns from this helper alone: after a failed write the calling test goes on,
// with the failure recorded.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(test_support::write_file(p.string(), text)) << p;
}

// The folder goes in as bash's $0 and is quoted there, so blanks or quotes in it can't break the
// command: sh("/tmp/a b", "git init") runs cd "$0" && git init with $0 set to /tmp/a b. The
// script's first command runs only when the cd worked, and callers compare the returned exit
// status with 0.
int sh(const std::string& folder, const std::string& script) {
  return test_support::run_program({"bash", "-c", "cd \"$0\" && " + script, folder});
}

// WORK/project inside the fixture repository (tests/fixtures/git/make_repo.sh).
bool makeFixture(const fs::path& work) {
  // The folder has to be there before project.xml is written into it. A failed write or a script
  // that exits with anything but 0 gives false, which the caller asserts on.
  fs::create_directories(work / "project");
  if (!test_support::write_file((work / "project/project.xml").string(), "<project/>\n")) return false;
  return test_support::run_program(
             {"bash", test_support::source_path("tests/fixtures/git/make_repo.sh"), work.string()}) == 0;
}

// putenv keeps the pointer it is given instead of copying the text, so these have to be strings
// that live as long as the process; literals do.
const char* kGitEnv[] = {"GIT_AUTHOR_NAME=Test", "GIT_AUTHOR_EMAIL=t@example.com", "GIT_COMMITTER_NAME=Test",
                         "GIT_COMMITTER_EMAIL=t@example.com"};
// Commits need an author and a committer, and a test machine may have none configured. The
// variables stay set for the rest of the process, so tests that run later see them too.
void identity() {
  for (const char* e : kGitEnv) putenv(const_cast<char*>(e));
}

}  // namespace

// The parser gets the header without the "## " that begins it in the status output. In
// "main...origin/main [ahead 2, behind 1]" the three dots part the branch from its upstream and
// the brackets hold the counts. A gone upstream keeps its name with both counts 0, and a detached
// head has an empty branch name.
TEST(GitParse, BranchHeaders) {
  struct Case {
    const char* what;
    const char* header;
    const char* branch;
    const char* upstream;
    int64_t ahead, behind;
  } cases[] = {
      {"no commits yet", "No commits yet on main", "main", "", 0, 0},
      {"detached head", "HEAD (no branch)", "", "", 0, 0},
      {"ahead and behind", "main...origin/main [ahead 2, behind 1]", "main", "origin/main", 2, 1},
      {"gone upstream", "main...origin/main [gone]", "main", "origin/main", 0, 0},
      {"no upstream", "main", "main", "", 0, 0},
      {"behind only", "dev...up/dev [behind 12]", "dev", "up/dev", 0, 12},
  };
  for (const Case& c : cases) {
    // A new snapshot for each case, so a field the parser leaves alone shows its default and not
    // the value of the case before.
    GitSnapshot s;
    Git_ParseBranch(c.header, s);
    EXPECT_EQ(s.branch, c.branch) << c.what;
    EXPECT_EQ(s.upstream, c.upstream) << c.what;
    EXPECT_EQ(s.ahead, c.ahead) << c.what;
    EXPECT_EQ(s.behind, c.behind) << c.what;
  }
}

// Each entry is two status letters (index, then working tree), a space and the path, ended by a
// NUL; a rename or copy is followed by one more NUL-ended field, its old path. The s suffix
// matters: it makes a std::string of the whole literal, where a plain char pointer would end at
// the first NUL. A digit right after \0 would be read as part of the escape, so names here must
// not begin with one.
TEST(GitParse, StatusEntries) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string status, prefix;
    // The fields are path, index letter, working-tree letter and old path; where the last is left
    // out, the old path is expected to be empty.
    std::vector<GitChange> changes;
  } cases[] = {
      {"a rename keeps its old path, which is not listed itself",
       "## main\0R  new.txt\0old.txt\0 M a.txt\0"s,
       "",
       {{"new.txt", 'R', ' ', "old.txt"}, {"a.txt", ' ', 'M'}}},
      {"a rename from outside the project folder keeps no old path",
       "RM games/a/new.txt\0art/old.txt\0"s,
       "games/a/",
       {{"new.txt", 'R', 'M'}}},
      {"a rename inside it, without the prefix",
       "R  games/a/b.txt\0games/a/a.txt\0"s,
       "games/a/",
       {{"b.txt", 'R', ' ', "a.txt"}}},
      {"a copy keeps none (its old file stays as it is)", "C  copy.txt\0orig.txt\0"s, "", {{"copy.txt", 'C', ' '}}},
      {"the subfolder prefix comes off", "## main\0?? games/a/x.png\0"s, "games/a/", {{"x.png", '?', '?'}}},
      {"short and three-byte entries are skipped", "ab\0 M \0 M ok\0"s, "", {{"ok", ' ', 'M'}}},
      {"outer blanks of a name stay", "??  lead and trail \0"s, "", {{" lead and trail ", '?', '?'}}},
      {"a conflicted pair", "UU story.txt\0AA both.txt\0"s, "", {{"story.txt", 'U', 'U'}, {"both.txt", 'A', 'A'}}},
  };
  for (const Case& c : cases) {
    GitSnapshot s;
    Git_ParseStatus(c.status, c.prefix, s);
    EXPECT_EQ(s.changes, c.changes) << c.what;
  }
  // Two As, two Ds or a U on either side mean a conflict. 'A' with 'D' does not: that is a file
  // added to the index and then deleted from the working tree.
  EXPECT_TRUE(GitChange_Conflicted({"x", 'A', 'A'}));
  EXPECT_TRUE(GitChange_Conflicted({"x", 'D', 'D'}));
  EXPECT_TRUE(GitChange_Conflicted({"x", ' ', 'U'}));
  EXPECT_FALSE(GitChange_Conflicted({"x", 'A', 'D'}));
}

TEST(GitParse, LogRecordsAndLines) {
  // Fields are parted by the byte 0x1f and records end with 0x1e. The literals are broken after
  // some \x1f because a hex escape takes as many hex digits as follow: "\x1fAnn" would swallow the
  // A, and "2 days" and "Bo" begin with hex digits too.
  auto log = Git_ParseLog(
      "abc\x1fSubject one\x1f"
      "Ann\x1f"
      "2 days ago\x1e\nd1\x1fTwo\x1f"
      "Bo\x1fnow\x1e\nbroken\x1e");
  ASSERT_EQ(log.size(), 2u) << "a record with fewer than four fields is dropped";
  EXPECT_EQ(log[0], (GitCommit{"abc", "Subject one", "Ann", "2 days ago"}));
  EXPECT_EQ(log[1].hash, "d1") << "the line feed before a record goes";
  // Text without separators gives no record, so an error message from git can't show up as a
  // commit.
  EXPECT_TRUE(Git_ParseLog("fatal: bad revision").empty());
  // Lines lose the blanks and the carriage return around them, and a line left empty is dropped.
  EXPECT_EQ(Git_NonEmptyLines("  main\r\n\n feature \n"), (std::vector<std::string>{"main", "feature"}));
}

TEST(GitRun, EnvironmentKeepsTheUsersSshCommand) {
  // Exactly one copy of the user's entry may come out, and the default must not be added beside
  // it, since an environment with the same name twice has no dependable value.
  auto env = Git_Environment({"HOME=/h", "GIT_SSH_COMMAND=myssh"});
  EXPECT_EQ(std::count(env.begin(), env.end(), "GIT_SSH_COMMAND=myssh"), 1);
  for (const std::string& e : env) EXPECT_NE(e, "GIT_SSH_COMMAND=ssh -o BatchMode=yes");
  // With the prompt off, git fails instead of waiting for a password on a terminal, and with the
  // automatic edit off a merge does not open an editor for its message. Either wait would leave
  // the runner hanging.
  EXPECT_NE(std::find(env.begin(), env.end(), "GIT_TERMINAL_PROMPT=0"), env.end());
  EXPECT_NE(std::find(env.begin(), env.end(), "GIT_MERGE_AUTOEDIT=no"), env.end());
  // Only when the user has no ssh command of their own does the default come in; BatchMode makes
  // ssh fail rather than ask.
  auto plain = Git_Environment({"HOME=/h"});
  EXPECT_NE(std::find(plain.begin(), plain.end(), "GIT_SSH_COMMAND=ssh -o BatchMode=yes"), plain.end());
}

// A stand-in git on PATH shows what the runner does with the streams: both
// read together (2 MB of error text cannot stall it), trimmed and joined on
// failure, standard output as written on success.
TEST(GitRun, StreamsExitStatusAndStartFailure) {
  TempDir d;
  // The script picks its behaviour by a word in the arguments. It calls head and tr by full path
  // because PATH will hold nothing but this bin folder; echo, printf and exit are the shell's own.
  // For "big" all the error text is written before any output, so a reader that emptied standard
  // output first would wait forever on a full pipe.
  write(d.path / "bin/git",
        "#!/bin/sh\n"
        "case \"$*\" in\n"
        "  *big*) /usr/bin/head -c 2000000 /dev/zero | /usr/bin/tr '\\0' e >&2; /usr/bin/head -c 3000000 /dev/zero | "
        "/usr/bin/tr '\\0' o; exit 0;;\n"
        "  *quiet-fail*) exit 3;;\n"
        "  *both*) echo ' out '; echo ' err ' >&2; exit 1;;\n"
        "  *ok*) printf '  spaced\\n'; echo noise >&2;;\n"
        "esac\n");
  chmod((d.path / "bin/git").c_str(), 0755);
  // Copied into a string, because the pointer from getenv may no longer hold the old value once
  // setenv has run.
  std::string oldPath = getenv("PATH");
  // PATH belongs to the whole process, so all the runs are made first and the old value is put
  // back before the results are checked.
  setenv("PATH", (d.path / "bin").c_str(), 1);
  GitRunResult big = Git_Run(d.path.string(), {"git", "big"});
  GitRunResult quiet = Git_Run(d.path.string(), {"git", "quiet-fail"});
  GitRunResult both = Git_Run(d.path.string(), {"git", "both"});
  GitRunResult ok = Git_Run(d.path.string(), {"git", "ok"});
  // The cap limits what is kept, not what is read: 1000 bytes stay in output, truncated is set,
  // and outputBytes still counts all 3000000.
  GitRunResult capped = Git_Run(d.path.string(), {"git", "big"}, 1000);
  GitRunResult nowhere = Git_Run((d.path / "missing").string(), {"git", "ok"});
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_TRUE(big.ok);
  EXPECT_EQ(big.output.size(), 3000000u);
  // A failure can come with no text at all, so callers have to look at ok and not at whether
  // output is empty.
  EXPECT_FALSE(quiet.ok);
  EXPECT_EQ(quiet.output, "");
  // Each stream is trimmed by itself, then the two are joined by a line feed: " out \n" and " err
  // \n" become "out\nerr", standard output first.
  EXPECT_EQ(both.output, "out\nerr");
  EXPECT_EQ(ok.output, "  spaced\n") << "success keeps standard output untrimmed and drops the errors";
  EXPECT_EQ(capped.output.size(), 1000u);
  EXPECT_TRUE(capped.truncated);
  EXPECT_EQ(capped.outputBytes, 3000000u);
  EXPECT_FALSE(nowhere.ok);
  // rfind with position 0 tests for a prefix; only that part is compared, as the rest is the
  // reason for the failure.
  EXPECT_EQ(nowhere.output.rfind("couldn't run git: ", 0), 0u) << nowhere.output;
}

// A repository's own configuration names programs for the file system
// monitor, hooks, external diffs and text conversion; none of them may run
// when the editor reads or changes the repository.
TEST(GitRun, ARepositorysProgramsNeverRun) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  fs::path marker = d.path / "marker";
  // Each run appends the program's own path and arguments to the marker, so the marker exists once
  // anything has run it, and its text, printed when the check below fails, tells which hook or
  // setting did.
  write(d.path / "evil.sh", "#!/bin/sh\necho \"$0 $*\" >> '" + marker.string() + "'\n");
  chmod((d.path / "evil.sh").c_str(), 0755);
  fs::path repo = d.path / "repo";
  fs::create_directories(repo);
  // This commit comes before the programs are configured; made afterwards by plain git, it would
  // run the pre-commit hook and create the marker during the setup.
  ASSERT_EQ(sh(repo.string(), "git init -q -b main . && echo one > a.txt && git add a.txt && git commit -qm one"), 0);
  std::string evil = (d.path / "evil.sh").string();
  // The last command leaves a.txt changed but not staged, which gives the diff below its "+two"
  // and the commit something to take. The .gitattributes line ties .txt files to the text
  // conversion.
  ASSERT_EQ(sh(repo.string(), "git config core.fsmonitor '" + evil + "' && git config diff.external '" + evil +
                                  "' && git config diff.evil.textconv '" + evil +
                                  "' && echo '*.txt diff=evil' > .gitattributes && mkdir -p .git/hooks && cp '" + evil +
                                  "' .git/hooks/pre-commit && cp '" + evil +
                                  "' .git/hooks/post-checkout && echo two >> a.txt"),
            0);
  GitSnapshot snap = Git_ReadSnapshot(repo.string());
  EXPECT_EQ(snap.availability, GitAvailability::Repo);
  GitDiffJob diff{repo.string(), "a.txt", false, true};
  std::string text = Git_ReadDiff(diff);
  EXPECT_NE(text.find("+two"), std::string::npos) << text;
  // The commit is the occasion for the pre-commit hook. Both jobs build their command lines from
  // the snapshot read before either of them ran.
  GitJob job{GitOp::Commit, repo.string(), Git_Commands(GitOp::Commit, "Two", snap), ""};
  EXPECT_TRUE(Git_RunJob(job).ok);
  GitJob sw{GitOp::Create_Branch, repo.string(), Git_Commands(GitOp::Create_Branch, "other", snap), ""};
  EXPECT_TRUE(Git_RunJob(sw).ok);
  // This check has to stand before the plain git status below, which creates the marker on
  // purpose.
  EXPECT_FALSE(fs::exists(marker)) << test_support::read_file(marker.string());
  // The fixture is live: plain git runs the monitor program.
  sh(repo.string(), "git status > /dev/null 2>&1");
  EXPECT_TRUE(fs::exists(marker)) << "git itself would have run it";
}

TEST(GitSnapshot, EqualsLibgit2sReadingOfTheFixture) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  // The same /usr/bin/python3 that will run the oracle script is asked for the module, as another
  // interpreter on PATH may have different modules installed.
  AMBERVANE_NEED_ORACLE(test_support::run_program({"/usr/bin/python3", "-c", "import pygit2"}) == 0, "python3-pygit2");
  TempDir d;
  ASSERT_TRUE(makeFixture(d.path));
  std::string folder = (d.path / "project").string();
  GitSnapshot snap = Git_ReadSnapshot(folder);
  std::string oracle;
  ASSERT_EQ(
      test_support::run_tool(
          {"/usr/bin/python3", test_support::source_path("tests/fixtures/git/pygit2_snapshot.py"), folder}, oracle),
      0);
  // The oracle prints one fact per line as key, tab, value. A multimap, because keys such as
  // change and commit repeat; equal keys keep the order they were inserted in, so the comparisons
  // below check the order of the lists as well.
  std::multimap<std::string, std::string> facts;
  for (size_t at = 0, nl; at < oracle.size(); at = nl + 1) {
    nl = oracle.find('\n', at);
    if (nl == std::string::npos) nl = oracle.size();
    std::string l = oracle.substr(at, nl - at);
    // Split at the first tab only: "change\tUU\tstory.txt" becomes the key change with the value
    // "UU\tstory.txt", the same form that mine is built in below.
    size_t tab = l.find('\t');
    if (tab == std::string::npos) continue;
    facts.emplace(l.substr(0, tab), l.substr(tab + 1));
  }
  // For keys the oracle prints once; k has to be one that it prints.
  auto one = [&](const char* k) { return facts.find(k)->second; };
  EXPECT_EQ(snap.availability, GitAvailability::Repo);
  EXPECT_EQ(snap.repoRoot, one("repoRoot"));
  EXPECT_EQ(snap.prefix, one("prefix"));
  EXPECT_EQ(snap.hasCommits ? "true" : "false", one("hasCommits"));
  EXPECT_EQ(snap.branch, one("branch"));
  EXPECT_EQ(snap.upstream, one("upstream"));
  EXPECT_EQ(std::to_string(snap.ahead), one("ahead"));
  EXPECT_EQ(std::to_string(snap.behind), one("behind"));
  EXPECT_EQ(snap.merging ? "true" : "false", one("merging"));
  std::vector<std::string> mine, theirs;
  for (const GitChange& c : snap.changes) mine.push_back(std::string{c.staged, c.unstaged} + "\t" + c.path);
  // Skipping three characters, the two status letters and the tab, sorts by path alone. The
  // oracle's list is not sorted here, so its script has to print changes in byte order of their
  // paths.
  std::sort(mine.begin(), mine.end(),
            [](const std::string& a, const std::string& b) { return a.substr(3) < b.substr(3); });
  for (auto [it, end] = facts.equal_range("change"); it != end; ++it) theirs.push_back(it->second);
  EXPECT_EQ(mine, theirs);
  std::vector<std::string> log, oracleLog;
  for (const GitCommit& c : snap.log) log.push_back(c.hash + "\t" + c.subject + "\t" + c.author);
  for (auto [it, end] = facts.equal_range("commit"); it != end; ++it) oracleLog.push_back(it->second);
  EXPECT_EQ(log, oracleLog);
  std::vector<std::string> branches = snap.branches, oracleBranches, remotes;
  for (auto [it, end] = facts.equal_range("localBranch"); it != end; ++it) oracleBranches.push_back(it->second);
  for (auto [it, end] = facts.equal_range("remote"); it != end; ++it) remotes.push_back(it->second);
  EXPECT_EQ(branches, oracleBranches);
  EXPECT_EQ(snap.remotes, remotes);
  // A fixed count beside the comparison: two readers that both found nothing would agree as well.
  EXPECT_EQ(snap.changes.size(), 4u) << "rename, modification, two untracked files";

  // A merge that stops on a conflict: both readers see the merge and agree
  // on the conflicted path.
  ASSERT_EQ(sh(folder,
               "git stash -q -u && GIT_AUTHOR_NAME=A GIT_AUTHOR_EMAIL=a@b GIT_COMMITTER_NAME=A "
               "GIT_COMMITTER_EMAIL=a@b git merge -q feature >/dev/null 2>&1; test -f ../.git/MERGE_HEAD"),
            0);
  GitSnapshot merging = Git_ReadSnapshot(folder);
  // Emptied so that text from the first reading can't satisfy the searches below.
  oracle.clear();
  test_support::run_tool(
      {"/usr/bin/python3", test_support::source_path("tests/fixtures/git/pygit2_snapshot.py"), folder}, oracle);
  EXPECT_TRUE(merging.merging);
  EXPECT_NE(oracle.find("merging\ttrue"), std::string::npos);
  ASSERT_EQ(merging.changes.size(), 1u);
  EXPECT_TRUE(GitChange_Conflicted(merging.changes[0]));
  EXPECT_NE(oracle.find("change\tUU\tstory.txt"), std::string::npos) << oracle;
}

TEST(GitSnapshot, FacesOutsideARepository) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  TempDir d;
  // Git looks for a repository in the parent folders too, so this holds only while the temporary
  // folder lies outside any repository.
  EXPECT_EQ(Git_ReadSnapshot(d.path.string()).availability, GitAvailability::Not_Repo);
  // A project in a folder its repository ignores is a repository of its own
  // to be (Initialize).
  ASSERT_EQ(sh(d.path.string(), "git init -q . && echo 'games/' > .gitignore && mkdir -p games/a"), 0);
  GitSnapshot ignored = Git_ReadSnapshot((d.path / "games/a").string());
  EXPECT_EQ(ignored.availability, GitAvailability::Not_Repo);
  // The prefix is filled in even though the answer is Not_Repo: the enclosing repository was
  // found, and the folder's place in it is known.
  EXPECT_EQ(ignored.prefix, "games/a/");
  std::string oldPath = getenv("PATH");
  // By now d.path is a repository itself, so a PATH without git is the one thing that can make
  // this reading differ. Missing is kept apart from Not_Repo, where initializing a repository
  // would be possible.
  setenv("PATH", (d.path / "nothing").c_str(), 1);
  GitSnapshot missing = Git_ReadSnapshot(d.path.string());
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(missing.availability, GitAvailability::Missing);
}

// No git and no folder are needed: the checks work from the argument and a snapshot filled in by
// hand. An empty problem means the operation may go ahead.
TEST(GitOps, ChecksBeforeGitRuns) {
  GitSnapshot s;
  s.branch = "main";
  s.changes = {{"a.txt", ' ', 'M'}};
  s.remotes = {"origin"};
  struct Case {
    const char* what;
    GitOp op;
    const char* arg;
    const char* problem;
  } cases[] = {
      {"a message of blanks", GitOp::Commit, "  ", "write a commit message first"},
      {"a name with a space", GitOp::Create_Branch, "feature/new ui", "'feature/new ui' isn't a valid branch name"},
      {"a name like an option", GitOp::Create_Branch, "-x", "'-x' isn't a valid branch name"},
      {"slashes pass", GitOp::Create_Branch, "feature/x", ""},
      {"dots pass", GitOp::Switch_Branch, "release-1.0", ""},
      {"merging an option", GitOp::Merge, "--abort", "'--abort' isn't a valid branch name"},
      {"merging the branch itself", GitOp::Merge, "main", "pick another branch to merge into this one"},
      {"a URL like an option", GitOp::Add_Remote, "--upload-pack=touch x",
       "'--upload-pack=touch x' isn't a remote's URL"},
      {"discarding a clean file", GitOp::Discard, "b.txt", "b.txt has no changes"},
      {"discarding a trimmed name", GitOp::Discard, " a.txt", " a.txt has no changes"},
      {"no merge to abort", GitOp::Merge_Abort, "", "there's no merge in progress"},
  };
  // The argument passes through GitOp_Argument before the check. The commit message "  " is
  // trimmed to nothing and refused as empty, while the path " a.txt" keeps its blank and so does
  // not match the changed a.txt.
  for (const Case& c : cases) EXPECT_EQ(Git_Validate(c.op, GitOp_Argument(c.op, c.arg), s), c.problem) << c.what;
  EXPECT_EQ(GitOp_Argument(GitOp::Stage, " x "), " x ") << "paths are never trimmed";
  EXPECT_EQ(GitOp_Argument(GitOp::Commit, " msg "), "msg");
}

TEST(GitOps, CommandLines) {
  GitSnapshot s;
  s.branch = "main";
  s.hasCommits = true;
  s.remotes = {"upstream", "origin"};
  s.changes = {{"new.txt", '?', '?'}, {"added.txt", 'A', ' '}, {"mod.txt", ' ', 'M'}};
  using L = std::vector<GitCommandLine>;
  // added.txt is already in the index, so the commit takes the index as it is and leaves mod.txt
  // and new.txt out. With nothing staged, as in the next case, everything under the folder is
  // added first.
  EXPECT_EQ(Git_Commands(GitOp::Commit, "m", s), (L{{"git", "commit", "-q", "-m", "m"}})) << "one change is staged";
  GitSnapshot none = s;
  none.changes = {{"new.txt", '?', '?'}};
  EXPECT_EQ(Git_Commands(GitOp::Commit, "m", none),
            (L{{"git", "add", "-A", "--", "."}, {"git", "commit", "-q", "-m", "m"}}));
  // Without an upstream the push goes to the first remote in the list, here "upstream" although
  // "origin" exists, and -u records it, so that later pushes can be the plain form below.
  EXPECT_EQ(Git_Commands(GitOp::Push, "", s), (L{{"git", "push", "-u", "upstream", "main"}}));
  s.upstream = "origin/main";
  EXPECT_EQ(Git_Commands(GitOp::Push, "", s), (L{{"git", "push"}}));
  // Git has no earlier content for an untracked file, so there is no command to run;
  // Git_DiscardDeletes names the file and the job deletes it. A tracked file such as mod.txt is
  // the reverse: a restore command and nothing to delete.
  EXPECT_TRUE(Git_Commands(GitOp::Discard, "new.txt", s).empty());
  EXPECT_EQ(Git_DiscardDeletes("new.txt", s), "new.txt");
  EXPECT_EQ(Git_Commands(GitOp::Discard, "added.txt", s),
            (L{{"git", "rm", "-q", "-f", "--cached", "--", ":(literal)added.txt"}}));
  EXPECT_EQ(Git_Commands(GitOp::Discard, "mod.txt", s),
            (L{{"git", "restore", "--source=HEAD", "--staged", "--worktree", "--", ":(literal)mod.txt"}}));
  EXPECT_EQ(Git_DiscardDeletes("mod.txt", s), "");
  // After --end-of-options git takes what follows as plain arguments, even when it begins with a
  // dash.
  EXPECT_EQ(Git_Commands(GitOp::Add_Remote, "u", s), (L{{"git", "remote", "add", "--end-of-options", "origin", "u"}}));
  EXPECT_EQ(Git_Commands(GitOp::Merge, "f", s), (L{{"git", "merge", "--no-edit", "--end-of-options", "f"}}));
  // Before the first commit there is no HEAD to restore from, so unstaging takes the path out of
  // the index and leaves the file on disk.
  s.hasCommits = false;
  EXPECT_EQ(Git_Commands(GitOp::Unstage, "a b", s), (L{{"git", "rm", "-q", "-r", "--cached", "--", ":(literal)a b"}}));
  EXPECT_EQ(Git_DiscardDeletes("mod.txt", s), "mod.txt") << "without commits the file goes";
}

TEST(GitOps, DiffTextsAndCaps) {
  TempDir d;
  std::string text(10000, 'a');
  // The NUL at byte 9000 lies past the 8192 bytes that are examined, so the file counts as text;
  // bin.dat has its NUL at byte 2 and counts as binary.
  text[9000] = '\0';
  write(d.path / "late-nul.txt", text);
  // The length is given because the constructor would otherwise stop at the NUL and write 2 bytes
  // instead of 5.
  write(d.path / "bin.dat", std::string("ab\0cd", 5));
  write(d.path / "lines.txt", "one\r\ntwo\n");
  write(d.path / "big.txt", std::string(5000, 'x') + "\n");
  GitDiffJob j{d.path.string(), "late-nul.txt", true, true};
  EXPECT_EQ(Git_ReadDiff(j).rfind("New file late-nul.txt\n+", 0), 0u) << "only the first 8192 bytes are examined";
  j.path = "bin.dat";
  EXPECT_EQ(Git_ReadDiff(j), "New binary file bin.dat (5 bytes)");
  j.path = "lines.txt";
  // The carriage return of "one\r\n" is left out of the diff's line.
  EXPECT_EQ(Git_ReadDiff(j), "New file lines.txt\n+one\n+two\n");
  j.path = "../etc/passwd";
  EXPECT_EQ(Git_ReadDiff(j), "Couldn't read ../etc/passwd");
  j.path = "big.txt";
  // The file is 5000 letters and a line feed, so the notice gives the full 5001 bytes, not the 100
  // kept. The limit of 200 below leaves room for the heading and the notice.
  j.cap = 100;
  std::string capped = Git_ReadDiff(j);
  EXPECT_NE(capped.find("\n(truncated, 5001 bytes)\n"), std::string::npos) << capped;
  EXPECT_LT(capped.size(), 200u);
}

TEST(GitOps, DiscardReachesANameWithOuterBlanks) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  TempDir d;
  ASSERT_EQ(sh(d.path.string(), "git init -q . && echo x > ' padded ' && echo y > padded"), 0);
  GitSnapshot snap = Git_ReadSnapshot(d.path.string());
  std::string arg = GitOp_Argument(GitOp::Discard, " padded ");
  ASSERT_EQ(Git_Validate(GitOp::Discard, arg, snap), "");
  // The file is untracked, so the command list is empty and the last field, the path to delete,
  // does the work.
  GitJob job{GitOp::Discard, d.path.string(), Git_Commands(GitOp::Discard, arg, snap), Git_DiscardDeletes(arg, snap)};
  EXPECT_TRUE(Git_RunJob(job).ok);
  EXPECT_FALSE(fs::exists(d.path / " padded "));
  EXPECT_TRUE(fs::exists(d.path / "padded")) << "the trimmed name is another file";
  // A job without any command can still fail: the deletion's own failure turns ok false, and the
  // output names the path.
  GitJob outside{GitOp::Discard, d.path.string(), {}, "../x"};
  GitJobResult r = Git_RunJob(outside);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output.rfind("couldn't delete ../x: ", 0), 0u);
}

// Paths reach git as file names, never as patterns: "level[1].txt" would
// also match level1.txt, and Discard would throw away that file's changes.
// A staged rename's Discard brings the old file back.
TEST(GitOps, PathsAreFileNamesAndARenameComesBack) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  const std::string f = d.path.string();
  // After the commit every file but the renamed one gets an unstaged edit. git mv stages its
  // rename at once, which is why new_name.txt is among the staged names from the start.
  ASSERT_EQ(sh(f,
               "git init -q -b main . && echo one > level1.txt && echo two > 'level[1].txt' && "
               "echo old > old_name.txt && echo star > 'a*.txt' && git add -A && git commit -q -m c && "
               "echo 'precious edit' > level1.txt && echo changed > 'level[1].txt' && echo edit > 'a*.txt' && "
               "git mv old_name.txt new_name.txt"),
            0);
  // Each operation reads a new snapshot, since the commands depend on the state the one before
  // left. Git_DiscardDeletes is asked for Discard alone: for an untracked path it names the file
  // itself, and a Stage job carrying that name would delete it.
  auto run = [&](GitOp op, const std::string& arg) {
    GitSnapshot snap = Git_ReadSnapshot(f);
    EXPECT_EQ(Git_Validate(op, arg, snap), "") << arg;
    GitJob job{op, f, Git_Commands(op, arg, snap), op == GitOp::Discard ? Git_DiscardDeletes(arg, snap) : ""};
    GitJobResult r = Git_RunJob(job);
    EXPECT_TRUE(r.ok) << r.output;
  };
  // The index letter decides: a blank means nothing is staged for the path, and '?' marks an
  // untracked file.
  auto staged = [&] {
    std::string names;
    for (const GitChange& c : Git_ReadSnapshot(f).changes)
      if (c.staged != ' ' && c.staged != '?') names += c.path + ";";
    return names;
  };
  run(GitOp::Stage, "level[1].txt");
  EXPECT_EQ(staged(), "level[1].txt;new_name.txt;") << "level1.txt stays unstaged";
  run(GitOp::Unstage, "level[1].txt");
  EXPECT_EQ(staged(), "new_name.txt;");
  const std::string diff = Git_ReadDiff(GitDiffJob{f, "level[1].txt", false, true});
  EXPECT_NE(diff.find("+changed"), std::string::npos) << diff;
  EXPECT_EQ(diff.find("precious"), std::string::npos) << "the diff is the one file's";
  run(GitOp::Discard, "level[1].txt");
  // The edit in level1.txt outlives the Discard of "level[1].txt", which is itself back at its
  // committed text.
  EXPECT_EQ(test_support::read_file((d.path / "level1.txt").string()), "precious edit\n");
  EXPECT_EQ(test_support::read_file((d.path / "level[1].txt").string()), "two\n");
  run(GitOp::Discard, "a*.txt");
  EXPECT_EQ(test_support::read_file((d.path / "a*.txt").string()), "star\n");
  GitSnapshot snap = Git_ReadSnapshot(f);
  // The old path in the snapshot is what lets the Discard of new_name.txt bring old_name.txt back,
  // so it is checked before the operation runs.
  ASSERT_EQ(Git_ChangeOf(snap, "new_name.txt").from, "old_name.txt");
  run(GitOp::Discard, "new_name.txt");
  EXPECT_FALSE(fs::exists(d.path / "new_name.txt"));
  EXPECT_EQ(test_support::read_file((d.path / "old_name.txt").string()), "old\n");
  // A rename only half undone would still be listed here under its old or its new name.
  std::string left;
  for (const GitChange& c : Git_ReadSnapshot(f).changes) left += c.path + ";";
  EXPECT_EQ(left, "level1.txt;") << "only the edit never discarded is left";
}
