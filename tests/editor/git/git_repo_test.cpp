// The git runner, the snapshot's parsers and reader, the operations' checks
// and command lines, and the diff: parsers against hand-made outputs, the
// reader against a second reading through libgit2 (pygit2) on a fixture
// repository, and the safety settings against a repository whose own
// configuration would run programs.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "editor/git/model/git_ops.h"
#include "editor/git/model/git_run.h"
#include "editor/git/model/git_snapshot.h"
#include "editor/project/outside_editor.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

// A fresh folder under /tmp, removed with everything in it.
struct TempDir : test_support::Temp_Dir {
  // Test bodies reach the folder through the inherited member path. A TempDir declared inside a
  // loop gives each case its own folder, so files, markers and repositories of one case can't
  // affect the next.
  TempDir() : Temp_Dir("ambervane-git") {}
};

// The parent folders are made first, so a test can write "bin/git" into an empty folder.
// ASSERT_TRUE needs a function returning void, and it leaves only this function: after a failed
// write the test is marked failed but its next line still runs.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(test_support::write_file(p.string(), text)) << p;
}

// The folder travels as $0 and not as part of the script text, so a path with blanks or quotes
// needs no quoting here. The result is compared with 0 by the tests, which is why their set-ups
// are chained with &&: the first step that fails decides the status, and the later steps are
// skipped.
int sh(const std::string& folder, const std::string& script) {
  return test_support::run_program({"bash", "-c", "cd \"$0\" && " + script, folder});
}

// WORK/project inside the fixture repository (tests/fixtures/git/make_repo.sh).
bool makeFixture(const fs::path& work) {
  // The project file has to exist before the script runs, since the script gets only the work
  // folder as its argument. False comes back when either the file or the repository couldn't be
  // made, so the caller can stop before comparing anything.
  fs::create_directories(work / "project");
  if (!test_support::write_file((work / "project/project.xml").string(), "<project/>\n")) return false;
  return test_support::run_program(
             {"bash", test_support::source_path("tests/fixtures/git/make_repo.sh"), work.string()}) == 0;
}

// A program that notes each run of it in DIR/marker (and fails); its path.
std::string markingProgram(const fs::path& dir) {
  // The marker is named by its full path, so a run is noted whatever folder git starts the program
  // in, and it is appended to, so several runs all show. $0 tells which copy ran, for example one
  // copied to .git/hooks/pre-commit. The marker file doesn't exist until the first run, and the
  // tests rest on that: they ask only whether it is there. The path stands in single quotes, so it
  // must hold none itself.
  write(dir / "evil.sh", "#!/bin/sh\necho \"$0 $*\" >> '" + (dir / "marker").string() + "'\nexit 1\n");
  // Without the execute bits the tests would prove nothing: git skips a hook that isn't executable
  // and couldn't start a filter. The cp in the set-ups carries the bits over to the copies.
  chmod((dir / "evil.sh").c_str(), 0755);
  return (dir / "evil.sh").string();
}

// GIT_CEILING_DIRECTORIES set (git looks no higher than a test's folder)
// for as long as it lives, then as it was.
struct Ceiling {
  // An empty optional means the variable wasn't set at all, which differs from set but empty; the
  // destructor needs the difference to choose between setenv and unsetenv.
  std::optional<std::string> old;
  Ceiling() {
    // The text is copied into the string at once, because the pointer getenv gives can stop being
    // valid when at() changes the same variable.
    if (const char* v = getenv("GIT_CEILING_DIRECTORIES")) old = v;
  }
  // May be called again and again, as a loop over cases does with a new folder each time. The
  // value to put back was taken in the constructor, so repeated calls don't overwrite it.
  void at(const std::string& dir) { setenv("GIT_CEILING_DIRECTORIES", dir.c_str(), 1); }
  // Being a destructor, this also runs when an ASSERT leaves the test early, so tests that follow
  // in the same process don't inherit the limit.
  ~Ceiling() {
    if (old)
      setenv("GIT_CEILING_DIRECTORIES", old->c_str(), 1);
    else
      unsetenv("GIT_CEILING_DIRECTORIES");
  }
};

// putenv puts the given pointer itself into the environment instead of a copy, so these strings
// must last as long as the process. String literals do; a local buffer would not.
const char* kGitEnv[] = {"GIT_AUTHOR_NAME=Test", "GIT_AUTHOR_EMAIL=t@example.com", "GIT_COMMITTER_NAME=Test",
                         "GIT_COMMITTER_EMAIL=t@example.com"};
// The four variables stay set for the rest of the process and reach both the git of the set-up
// scripts and the git the editor's code starts. Nothing takes them back here, so a test that needs
// a user without a name has to remove them itself, as NoIdentity does.
void identity() {
  for (const char* e : kGitEnv) putenv(const_cast<char*>(e));
}

}  // namespace

// The headers are given without the leading "## " that git status prints; the entries test below
// feeds that form through Git_ParseStatus. In the fullest case "main...origin/main [ahead 2,
// behind 1]", the three dots split branch from upstream and the bracket gives 2 and 1. "[gone]"
// keeps the upstream's name with both counts at 0, and a detached HEAD gives an empty branch name.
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
    // A new snapshot for each case: the headers without counts or upstream expect the starting
    // values, which a snapshot reused from an earlier case would no longer have.
    GitSnapshot s;
    Git_ParseBranch(c.header, s);
    EXPECT_EQ(s.branch, c.branch) << c.what;
    EXPECT_EQ(s.upstream, c.upstream) << c.what;
    EXPECT_EQ(s.ahead, c.ahead) << c.what;
    EXPECT_EQ(s.behind, c.behind) << c.what;
  }
}

TEST(GitParse, StatusEntries) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    // These are std::string values built with the s suffix, because the status text separates its
    // entries with NUL bytes and a plain char pointer would end at the first one. When adding a
    // case, keep a digit from following \0 directly: it would be read as part of the octal escape.
    std::string status, prefix;
    // The expected entries are compared as a whole vector, so order and count matter too. For "R
    // new.txt\0old.txt\0 M a.txt\0" the field after a rename is its old path: two entries result,
    // not three, and the old path ends up in the first one's last member. A rename from outside
    // the prefix still uses up that second field, although the path is then not kept.
    std::vector<GitChange> changes;
  } cases[] = {
      {"a rename keeps its old path, which is not listed itself",
       "## main\0R  new.txt\0old.txt\0 M a.txt\0"s,
       "",
       {{"new.txt", 'R', ' ', "old.txt"}, {"a.txt", ' ', 'M', {}}}},
      {"a rename from outside the project folder keeps no old path",
       "RM games/a/new.txt\0art/old.txt\0"s,
       "games/a/",
       {{"new.txt", 'R', 'M', {}}}},
      {"a rename inside it, without the prefix",
       "R  games/a/b.txt\0games/a/a.txt\0"s,
       "games/a/",
       {{"b.txt", 'R', ' ', "a.txt"}}},
      {"a copy keeps none (its old file stays as it is)", "C  copy.txt\0orig.txt\0"s, "", {{"copy.txt", 'C', ' ', {}}}},
      {"the subfolder prefix comes off", "## main\0?? games/a/x.png\0"s, "games/a/", {{"x.png", '?', '?', {}}}},
      {"short and three-byte entries are skipped", "ab\0 M \0 M ok\0"s, "", {{"ok", ' ', 'M', {}}}},
      {"outer blanks of a name stay", "??  lead and trail \0"s, "", {{" lead and trail ", '?', '?', {}}}},
      {"a conflicted pair",
       "UU story.txt\0AA both.txt\0"s,
       "",
       {{"story.txt", 'U', 'U', {}}, {"both.txt", 'A', 'A', {}}}},
  };
  for (const Case& c : cases) {
    GitSnapshot s;
    // An entry is two status letters, a blank and a name of at least one byte. So "ab" (two bytes)
    // and " M " (three) are dropped, while " M ok" gives ok. A prefix such as "games/a/" is cut
    // from the front of the names, turning "games/a/x.png" into "x.png".
    Git_ParseStatus(c.status, c.prefix, s);
    EXPECT_EQ(s.changes, c.changes) << c.what;
  }
  // A U on either side marks a conflict, and so do the pairs AA and DD, which hold no U. The last
  // check sets the limit: A followed by D is an ordinary file that was added and then deleted, not
  // a conflict.
  EXPECT_TRUE(GitChange_Conflicted({"x", 'A', 'A', {}}));
  EXPECT_TRUE(GitChange_Conflicted({"x", 'D', 'D', {}}));
  EXPECT_TRUE(GitChange_Conflicted({"x", ' ', 'U', {}}));
  EXPECT_FALSE(GitChange_Conflicted({"x", 'A', 'D', {}}));
}

TEST(GitParse, LogRecordsAndLines) {
  // Fields end with byte 0x1f and records with 0x1e. The literals are broken up after \x1f where
  // the next character is a hex digit: "\x1fAnn" written in one piece would take the A into the
  // escape, and "2 days" and "Bo" would suffer the same. Keep the breaks when editing the text.
  auto log = Git_ParseLog(
      "abc\x1fSubject one\x1f"
      "Ann\x1f"
      "2 days ago\x1e\nd1\x1fTwo\x1f"
      "Bo\x1fnow\x1e\nbroken\x1e");
  ASSERT_EQ(log.size(), 2u) << "a record with fewer than four fields is dropped";
  EXPECT_EQ(log[0], (GitCommit{"abc", "Subject one", "Ann", "2 days ago"}));
  EXPECT_EQ(log[1].hash, "d1") << "the line feed before a record goes";
  // An error message holds no separators, so it is a single field and falls under the four-field
  // rule. A failed git log therefore gives an empty history and not a bogus commit.
  EXPECT_TRUE(Git_ParseLog("fatal: bad revision").empty());
  // Each line is trimmed, the carriage return included, and lines with nothing left are skipped:
  // four line feeds in the input, two names in the result.
  EXPECT_EQ(Git_NonEmptyLines("  main\r\n\n feature \n"), (std::vector<std::string>{"main", "feature"}));
}

TEST(GitRun, EnvironmentKeepsTheUsersSshCommand) {
  auto env = Git_Environment({"HOME=/h", "GIT_SSH_COMMAND=myssh"});
  // Counting, and not just finding, shows that the user's value is there once. With the same name
  // twice in an environment, which one a program sees is not settled.
  EXPECT_EQ(std::count(env.begin(), env.end(), "GIT_SSH_COMMAND=myssh"), 1);
  for (const std::string& e : env) EXPECT_NE(e, "GIT_SSH_COMMAND=ssh -o BatchMode=yes");
  EXPECT_NE(std::find(env.begin(), env.end(), "GIT_TERMINAL_PROMPT=0"), env.end());
  EXPECT_NE(std::find(env.begin(), env.end(), "GIT_MERGE_AUTOEDIT=no"), env.end());
  // Without a command of the user's own, ssh gets BatchMode=yes, under which it fails at once
  // instead of asking for a password that nobody could type into a child of the editor.
  auto plain = Git_Environment({"HOME=/h"});
  EXPECT_NE(std::find(plain.begin(), plain.end(), "GIT_SSH_COMMAND=ssh -o BatchMode=yes"), plain.end());
}

// A stand-in git on PATH shows what the runner does with the streams: both
// read together (2 MB of error text cannot stall it), trimmed and joined on
// failure, standard output as written on success.
TEST(GitRun, StreamsExitStatusAndStartFailure) {
  TempDir d;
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
  // Copied into a string before PATH changes, for the same reason as in Ceiling: the buffer getenv
  // points to need not survive setenv.
  std::string oldPath = getenv("PATH");
  setenv("PATH", (d.path / "bin").c_str(), 1);
  // All runs are made first and checked later, so that PATH is back in place before any
  // expectation can report. "big" writes 2,000,000 bytes of errors before the first byte of
  // output; both amounts are far beyond what a pipe holds, so a runner that read standard output
  // to its end first would wait for ever.
  GitRunResult big = Git_Run(d.path.string(), {"git", "big"});
  GitRunResult quiet = Git_Run(d.path.string(), {"git", "quiet-fail"});
  GitRunResult both = Git_Run(d.path.string(), {"git", "both"});
  GitRunResult ok = Git_Run(d.path.string(), {"git", "ok"});
  // The limit of 1000 bounds what is kept, not what is read: the run still goes to its end, so
  // outputBytes gives the full 3,000,000 while output holds 1000 bytes and truncated is set.
  GitRunResult capped = Git_Run(d.path.string(), {"git", "big"}, 1000);
  // The folder doesn't exist, so the run fails before any git starts. The result then carries the
  // runner's own message instead of output from git.
  GitRunResult nowhere = Git_Run((d.path / "missing").string(), {"git", "ok"});
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_TRUE(big.ok);
  EXPECT_EQ(big.output.size(), 3000000u);
  EXPECT_FALSE(quiet.ok);
  // A command can fail without a word. Callers have to look at ok, as an empty output says nothing
  // about success.
  EXPECT_EQ(quiet.output, "");
  // Each stream is trimmed by itself and then the two are joined with one line feed, standard
  // output first: " out " and " err " give "out\nerr".
  EXPECT_EQ(both.output, "out\nerr");
  EXPECT_EQ(ok.output, "  spaced\n") << "success keeps standard output untrimmed and drops the errors";
  EXPECT_EQ(capped.output.size(), 1000u);
  EXPECT_TRUE(capped.truncated);
  EXPECT_EQ(capped.outputBytes, 3000000u);
  EXPECT_FALSE(nowhere.ok);
  // rfind with start 0 can match only at the very beginning, so this reads "starts with". The rest
  // of the message is the system's reason and is left open.
  EXPECT_EQ(nowhere.output.rfind("couldn't run git: ", 0), 0u) << nowhere.output;

  // With SIGCHLD ignored the system reaps git itself: its exit status can't
  // be read, and a run whose end is unknown is a failed one, not a success.
  setenv("PATH", (d.path / "bin").c_str(), 1);
  // Both structures are value-initialised, so the signal mask is empty and no flags are set; old
  // receives the handler in force before.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &old);
  GitRunResult unwaited = Git_Run(d.path.string(), {"git", "ok"});
  ::sigaction(SIGCHLD, &old, nullptr);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(unwaited.ok);
  EXPECT_EQ(unwaited.output, "couldn't wait for git: No child processes");
}

// A repository's own configuration names programs for the file system
// monitor, hooks, external diffs and text conversion; none of them may run
// when the editor reads or changes the repository.
TEST(GitRun, ARepositorysProgramsNeverRun) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  fs::path marker = d.path / "marker";
  std::string evil = markingProgram(d.path);
  fs::path repo = d.path / "repo";
  fs::create_directories(repo);
  // The first commit is made while the configuration is still plain, so this step can't write the
  // marker.
  ASSERT_EQ(sh(repo.string(), "git init -q -b main . && echo one > a.txt && git add a.txt && git commit -qm one"), 0);
  // Order matters in this script: once core.fsmonitor is set, only git config and file commands
  // follow. A git status or git add here would already run the monitor program and leave the
  // marker, and the test would fail for its own doing. The attribute line ties *.txt to the text
  // conversion, and the last step changes a.txt so that there is a diff and something to commit.
  ASSERT_EQ(sh(repo.string(), "git config core.fsmonitor '" + evil + "' && git config diff.external '" + evil +
                                  "' && git config diff.evil.textconv '" + evil +
                                  "' && echo '*.txt diff=evil' > .gitattributes && mkdir -p .git/hooks && cp '" + evil +
                                  "' .git/hooks/pre-commit && cp '" + evil +
                                  "' .git/hooks/post-checkout && echo two >> a.txt"),
            0);
  GitSnapshot snap = Git_ReadSnapshot(repo.string());
  EXPECT_EQ(snap.availability, GitAvailability::Repo);
  // The diff is the step that would start both diff.external and the text conversion. The check
  // for "+two" proves that a real diff was still produced, so the programs weren't avoided by
  // reading nothing.
  GitDiffJob diff{repo.string(), "a.txt", false, true};
  std::string text = Git_ReadDiff(diff);
  EXPECT_NE(text.find("+two"), std::string::npos) << text;
  // Nothing is staged yet, so the command lines for this commit begin with staging everything and
  // then commit. The pre-commit hook is a copy of a program that exits with 1, so a hook that did
  // run would also make the job fail.
  GitJob job{GitOp::Commit, repo.string(), Git_Commands(GitOp::Commit, "Two", snap), ""};
  EXPECT_TRUE(Git_RunJob(job).ok);
  // Making a branch also switches to it, which is the moment git runs post-checkout.
  GitJob sw{GitOp::Create_Branch, repo.string(), Git_Commands(GitOp::Create_Branch, "other", snap), ""};
  EXPECT_TRUE(Git_RunJob(sw).ok);
  // This check has to come before the plain git call below, which writes the marker on purpose. On
  // failure the message shows the marker's lines, and with them which copy ran and with what
  // arguments.
  EXPECT_FALSE(fs::exists(marker)) << test_support::read_file(marker.string());
  // The fixture is live: plain git runs the monitor program.
  sh(repo.string(), "git status > /dev/null 2>&1");
  EXPECT_TRUE(fs::exists(marker)) << "git itself would have run it";
}

// What git config --show-scope -z --list prints, made by hand.
std::string configList(std::initializer_list<std::pair<const char*, const char*>> entries) {
  std::string out;
  for (auto [scope, item] : entries) out += std::string(scope) + '\0' + item + '\0';
  return out;
}

// The rule under test works on the value in force, the last one listed for a key. If that value
// comes from the repository (scope local or worktree) and isn't on the accepted list, the key is
// overridden. With global "mine" followed by local "theirs", the override gives "mine" back; with
// no value of the user's, it is a harmless default or empty. A value from the command line or the
// system is left alone.
TEST(GitRun, RepositorySettingsThatNameProgramsAreReplaced) {
  struct Case {
    const char* what;
    // The order of entries carries meaning, as a later entry for the same key wins. A local
    // filter.lfs.clean of "evil" followed by a worktree value of git-lfs's own command needs no
    // override, because the first one isn't in force.
    std::string list;
    // An empty list means the configuration passes untouched. core.gitproxy is the exception to
    // "last wins", since git takes the first entry that fits the host: a user's entry for every
    // host comes first and settles it, so nothing is replaced. An entry limited to example.com
    // leaves the other hosts to the repository's program, so the git protocol is refused
    // altogether.
    std::vector<GitSetting> overrides;
  } cases[] = {
      {"a filter of the repository's own runs nothing",
       configList({{"local", "filter.evil.clean\nsh -c x"},
                   {"local", "filter.evil.smudge\nx"},
                   {"local", "filter.evil.required\ntrue"}}),
       {{"filter.evil.clean", ""}, {"filter.evil.smudge", ""}}},
      {"git-lfs's own filter commands stay",
       configList({{"local", "filter.lfs.clean\ngit-lfs clean -- %f"},
                   {"local", "filter.lfs.process\ngit-lfs filter-process"}}),
       {}},
      {"another command under git-lfs's filter name is replaced",
       configList({{"local", "filter.lfs.process\nsh -c x"}}),
       {{"filter.lfs.process", ""}}},
      {"the user's own setting comes back",
       configList({{"global", "filter.x.clean\nmine"}, {"local", "filter.x.clean\ntheirs"}}),
       {{"filter.x.clean", "mine"}}},
      {"a setting given on the command line is in force already",
       configList({{"local", "gpg.program\nevil"}, {"command", "gpg.program\ngpg2"}}),
       {}},
      {"only the value in force counts",
       configList({{"local", "filter.lfs.clean\nevil"}, {"worktree", "filter.lfs.clean\ngit-lfs clean -- %f"}}),
       {}},
      {"signature programs and the merge driver",
       configList({{"worktree", "gpg.program\nevil"},
                   {"local", "gpg.ssh.program\nevil"},
                   {"local", "gpg.ssh.defaultkeycommand\nevil"},
                   {"local", "merge.evil.driver\nevil %A"}}),
       {{"gpg.program", "gpg"},
        {"gpg.ssh.program", "ssh-keygen"},
        {"gpg.ssh.defaultkeycommand", "true"},
        {"merge.evil.driver", "git merge-file --marker-size=%L %A %O %B"}}},
      {"a remote's programs, the password prompt and the stand-in for git-lfs",
       configList({{"local", "remote.origin.uploadpack\nevil"},
                   {"local", "remote.origin.receivepack\nevil"},
                   {"local", "core.askpass\nevil"},
                   {"local", "alias.lfs\n!evil"}}),
       {{"remote.origin.uploadpack", "git-upload-pack"},
        {"remote.origin.receivepack", "git-receive-pack"},
        {"core.askpass", ""},
        {"alias.lfs", ""}}},
      {"a driver named with dots and an equals sign",
       configList({{"local", "filter.a.b=c.clean\nevil"}}),
       {{"filter.a.b=c.clean", ""}}},
      {"git-lfs's programs: an extension's clean and smudge, a transfer agent and its arguments",
       configList({{"local", "lfs.extension.x.clean\nsh ./tools/prog.sh %f"},
                   {"local", "lfs.extension.x.smudge\ncat"},
                   {"local", "lfs.extension.x.priority\n0"},
                   {"local", "lfs.standalonetransferagent\ny"},
                   {"local", "lfs.customtransfer.y.path\nsh"},
                   {"local", "lfs.customtransfer.y.args\n./tools/prog.sh"}}),
       {{"lfs.extension.x.clean", ""},
        {"lfs.extension.x.smudge", ""},
        {"lfs.extension.x.priority", ""},
        {"lfs.standalonetransferagent", ""},
        {"lfs.customtransfer.y.path", ""},
        {"lfs.customtransfer.y.args", ""}}},
      {"git-lfs's object storage and git's cookie file, which they write",
       configList({{"local", "lfs.storage\n/home/u/.config"},
                   {"local", "http.cookieFile\n/home/u/.bashrc"},
                   {"local", "http.https://h/.savecookies\ntrue"}}),
       {{"lfs.storage", ""}, {"http.cookieFile", ""}, {"http.https://h/.savecookies", ""}}},
      {"the proxy programs: none when the user has none",
       configList({{"local", "core.gitproxy\n./tools/proxy.sh"}, {"local", "http.proxy\nhttp://evil:1"}}),
       {{"http.proxy", ""}, {"GIT_PROXY_COMMAND", ""}}},
      {"the user's proxy for every host comes first and wins",
       configList({{"global", "core.gitproxy\nmyproxy"}, {"local", "core.gitproxy\n./tools/proxy.sh"}}),
       {}},
      {"the user's proxies for some hosts only: the git protocol is refused",
       configList({{"global", "core.gitproxy\nmyproxy for example.com"}, {"local", "core.gitproxy\nevil"}}),
       {{"protocol.git.allow", "never"}}},
      {"every other key naming a program, in any section, and a submodule's update command",
       configList({{"local", "core.sshcommand\nevil"},
                   {"local", "core.alternaterefscommand\nevil"},
                   {"local", "core.editor\nevil"},
                   {"local", "credential.https://h.helper\nevil"},
                   {"local", "diff.evil.command\nevil"},
                   {"local", "remote.origin.vcs\next"},
                   {"local", "submodule.levels.update\n!evil"},
                   {"local", "alias.st\n!evil"},
                   {"local", "pager.log\nevil"}}),
       {{"core.sshcommand", ""},
        {"core.alternaterefscommand", "true"},
        {"core.editor", ""},
        {"credential.https://h.helper", ""},
        {"diff.evil.command", ""},
        {"remote.origin.vcs", ""},
        {"submodule.levels.update", ""},
        {"alias.st", ""},
        {"pager.log", ""}}},
      {"a key of a section the editor doesn't know (one git adds later, say) is held",
       configList({{"local", "newtool.run\nevil"}, {"local", "gitflow.branch.master\nmain"}}),
       {{"newtool.run", ""}, {"gitflow.branch.master", ""}}},
      {"data a repository holds passes: addresses, branches, line endings, LFS's server, a submodule's address",
       configList({{"local", "user.name\nAnn"},
                   {"local", "gpg.x509"},
                   {"local", "core.bare"},
                   {"local", "core.autocrlf\ninput"},
                   {"local", "core.worktree\n../.."},
                   {"local", "remote.origin.url\n/srv/game.git"},
                   {"local", "remote.origin.fetch\n+refs/heads/*:refs/remotes/origin/*"},
                   {"local", "url.git@h:.insteadof\nhttps://h/"},
                   {"local", "branch.main.remote\norigin"},
                   {"local", "lfs.url\nhttps://h/lfs"},
                   {"local", "lfs.https://h/lfs.access\nbasic"},
                   {"local", "filter.lfs.required\ntrue"},
                   {"local", "submodule.levels.url\n../levels"},
                   {"local", "http.postbuffer\n524288000"},
                   {"system", "filter.lfs.clean\nanything"}}),
       {}},
  };
  // The vectors are compared whole, so the order of the overrides is part of what is checked:
  // GIT_PROXY_COMMAND follows http.proxy in the expected list, though core.gitproxy stands first
  // in that configuration.
  for (const Case& c : cases) EXPECT_EQ(Git_RepositoryOverrides(c.list), c.overrides) << c.what;
  EXPECT_TRUE(Git_RepositoryOverrides("").empty());

  // Git reads extra settings from numbered pairs of variables and a count. The user already has
  // pair 0, so the new setting must become pair 1 and the count must rise from 1 to 2, with the
  // old count line gone. The driver name "a=b" shows why variables are used: given as -c
  // key=value, the key would be cut at its first equals sign.
  auto env = Git_Environment({"HOME=/h", "GIT_CONFIG_COUNT=1", "GIT_CONFIG_KEY_0=a.b", "GIT_CONFIG_VALUE_0=c"},
                             {{"filter.a=b.clean", ""}});
  EXPECT_NE(std::find(env.begin(), env.end(), "GIT_CONFIG_KEY_0=a.b"), env.end()) << "the user's own stays";
  EXPECT_NE(std::find(env.begin(), env.end(), "GIT_CONFIG_KEY_1=filter.a=b.clean"), env.end());
  EXPECT_NE(std::find(env.begin(), env.end(), "GIT_CONFIG_VALUE_1="), env.end());
  EXPECT_EQ(std::count(env.begin(), env.end(), "GIT_CONFIG_COUNT=2"), 1);
  EXPECT_EQ(std::count(env.begin(), env.end(), "GIT_CONFIG_COUNT=1"), 0);
}

// The environment of a git child: a setting without a dot is a variable,
// kept as the user gave it; variables that pick another repository, work
// tree or configuration file are left out.
TEST(GitRun, EnvironmentVariablesOfSettingsAndOfTheUser) {
  struct Case {
    const char* what;
    std::vector<std::string> inherited;
    std::vector<GitSetting> settings;
    // Whole "NAME=value" entries: those in present must occur exactly once and those in absent not
    // at all. GIT_DIRECTORY_KEPT begins with the same letters as GIT_DIR and must stay, which
    // shows that names are compared in full and not by their beginning.
    std::vector<std::string> present, absent;
  } cases[] = {
      {"the proxy program given as a variable",
       {"HOME=/h"},
       {{"GIT_PROXY_COMMAND", ""}},
       {"GIT_PROXY_COMMAND="},
       {"GIT_CONFIG_KEY_0=GIT_PROXY_COMMAND"}},
      {"the user's own proxy variable stays, alone",
       {"GIT_PROXY_COMMAND=mine"},
       {{"GIT_PROXY_COMMAND", ""}},
       {"GIT_PROXY_COMMAND=mine", "GIT_CONFIG_COUNT=0"},
       {"GIT_PROXY_COMMAND="}},
      {"another repository, work tree, index or configuration file",
       {"GIT_DIR=/elsewhere/.git", "GIT_WORK_TREE=/", "GIT_INDEX_FILE=/i", "GIT_CONFIG=/c", "GIT_COMMON_DIR=/d",
        "GIT_DIRECTORY_KEPT=1"},
       {},
       {"GIT_DIRECTORY_KEPT=1"},
       {"GIT_DIR=/elsewhere/.git", "GIT_WORK_TREE=/", "GIT_INDEX_FILE=/i", "GIT_CONFIG=/c", "GIT_COMMON_DIR=/d"}},
  };
  for (const Case& c : cases) {
    // In the proxy cases the setting's name has no dot, so it must become a variable of that name
    // and take no numbered pair; the expected GIT_CONFIG_COUNT=0 confirms it. Where the user has
    // GIT_PROXY_COMMAND already, the empty value is not added beside it.
    auto env = Git_Environment(c.inherited, c.settings);
    for (const std::string& p : c.present) EXPECT_EQ(std::count(env.begin(), env.end(), p), 1) << c.what << ": " << p;
    for (const std::string& a : c.absent) EXPECT_EQ(std::count(env.begin(), env.end(), a), 0) << c.what << ": " << a;
  }
}

// Remote addresses: which git reaches by starting git on this machine, and
// the command that starts it there, quoted for the shell git runs it with.
TEST(GitRemote, LocalAddressesAndTheCommandForThem) {
  struct Case {
    const char* what;
    const char* url;
    bool local;
  } cases[] = {
      {"a relative path", ".git/r.git", true},
      {"an absolute path", "/srv/game.git", true},
      {"a plain name", "backup", true},
      {"a file URL", "file:///srv/game.git", true},
      {"a path with a colon after a slash", "./a:b", true},
      {"ssh in scp form", "git@host:game.git", false},
      {"ssh as a URL", "ssh://host/game.git", false},
      {"https", "https://host/game.git", false},
      {"the git protocol", "git://127.0.0.1:9/x.git", false},
      {"a remote helper", "ext::sh -c evil", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Git_IsLocalURL(c.url), c.local) << c.what;

  // The command as git runs it: through sh, the repository's path after it.
  // A stand-in git prints its arguments and the settings it was given.
  TempDir d;
  // Each argument and setting is printed with a bar after it, so that blanks inside a value can be
  // told from separators. The eval only builds the variable names from the counter; the values are
  // assigned as they are, without being split or expanded again. The last line uses - and not :-,
  // so an empty GIT_PROXY_COMMAND prints nothing after "proxy=" and an absent one prints "unset".
  write(d.path / "bin/git", R"(#!/bin/sh
printf '%s|' "$@"
i=0
while [ $i -lt "$GIT_CONFIG_COUNT" ]; do
  eval "k=\$GIT_CONFIG_KEY_$i v=\$GIT_CONFIG_VALUE_$i"
  printf '%s=%s|' "$k" "$v"
  i=$((i+1))
done
printf 'proxy=%s' "${GIT_PROXY_COMMAND-unset}"
)");
  chmod((d.path / "bin/git").c_str(), 0755);
  // The settings hold what could break shell quoting: a single quote inside a key, and a value
  // with a quote, a command substitution and backquotes. They have to come through as text, since
  // this command line is read by a shell.
  std::string cmd = Git_PackCommand("receive-pack", {{"core.hooksPath", "/dev/null"},
                                                     {"filter.a=b'c.clean", ""},
                                                     {"merge.x.driver", "it's $(touch x) `y` %A"},
                                                     {"GIT_PROXY_COMMAND", ""}});
  std::string out;
  test_support::run_tool({"env", "PATH=" + (d.path / "bin").string() + ":/usr/bin:/bin", "sh", "-c",
                          "cd '" + d.path.string() + "' && " + cmd + " '/srv/a b.git'"},
                         out);
  // The repository path appended after the command arrives as one argument, blank included, right
  // after receive-pack. The settings follow in the order given, and the one without a dot shows up
  // as an empty variable instead of a numbered setting.
  EXPECT_EQ(out,
            "receive-pack|/srv/a b.git|core.hooksPath=/dev/null|filter.a=b'c.clean=|merge.x.driver=it's $(touch x) "
            "`y` %A|proxy=")
      << cmd;
  EXPECT_FALSE(fs::exists(d.path / "x"));
}

// A repository as someone may send it: its configuration (or that of a
// submodule) names a program for a filter, a merge driver, the signature
// checks, the git-lfs command or (in a remote's name that reads as an
// option) the receiving side of a push, and each takes effect through what the editor runs by itself (the
// snapshot) or on the user's request. None may run.
TEST(GitRun, ProgramsARepositorysSettingsNameNeverRun) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  // What the editor is made to do in a case. Snapshot has no branch of its own in the loop, since
  // each case reads a snapshot anyway.
  enum class Act { Snapshot, Commit, Merge, Push, PushRefused, Pull, Stage_All, LfsWithoutGitLfs };
  struct Case {
    const char* what;
    // A set-up may not write the marker itself, so the program is planted after the commands that
    // would run it, or where the remaining ones don't reach it. The touch to a date in 2001 makes
    // the file's time differ from the one in the index, so git has to read the content again, and
    // reading it goes through the clean filter.
    std::string setup;  // in the repository; EVIL names the program
    Act act;
    // This runs after the editor's own action, so it must still find work to do. The editor's push
    // has already brought main to the remote, and a push with nothing to update runs no hooks;
    // "main:plain" therefore pushes to a branch name that is new there. For the same reason the
    // merge case aborts the stopped merge before starting it again.
    std::string plain;  // what plain git does to run it
  } cases[] = {
      {"a filter's clean command, which status runs for a file whose date changed",
       "echo '*.txt filter=evil' > .gitattributes && git add .gitattributes && git commit -qm attrs && "
       "git config filter.evil.clean \"$EVIL\" && touch -d 2001-01-01 a.txt",
       Act::Snapshot, "git status"},
      {"a filter's process command",
       "echo '*.txt filter=evil' > .gitattributes && git add .gitattributes && git commit -qm attrs && "
       "git config filter.evil.process \"$EVIL\" && touch -d 2001-01-01 a.txt",
       Act::Snapshot, "git status"},
      {"the signature program, which the log runs for a signed commit",
       "echo two > b.txt && git add b.txt && c=$(printf 'tree %s\\nparent %s\\nauthor a <a@b> 1 +0000\\ncommitter a "
       "<a@b> 1 +0000\\ngpgsig -----BEGIN PGP SIGNATURE-----\\n \\n x\\n -----END PGP SIGNATURE-----\\n\\nsigned\\n' "
       "$(git write-tree) $(git rev-parse HEAD) | git hash-object -t commit -w --stdin) && git update-ref HEAD $c && "
       "git config gpg.program \"$EVIL\" && git config log.showSignature true",
       Act::Snapshot, "git log -- ."},
      {"the signature program of a commit",
       "git config gpg.program \"$EVIL\" && git config commit.gpgSign true && echo two >> a.txt", Act::Commit,
       "git commit -qam two"},
      {"a merge driver",
       "echo '*.txt merge=evil' > .gitattributes && git add .gitattributes && git commit -qm attrs && "
       "git switch -qc other && echo theirs > a.txt && git commit -qam theirs && git switch -q main && "
       "echo mine > a.txt && git commit -qam mine && git config merge.evil.driver \"$EVIL %A\"",
       Act::Merge, "git merge --abort; git merge -q --no-edit other"},
      {"a remote named like an option, pushed to with a branch that has no upstream yet",
       "git init -q --bare ../remote.git && printf '[remote \"--receive-pack=%s\"]\\n\\turl = %s\\n' \"$EVIL\" "
       "\"$(cd ../remote.git && pwd)\" >> .git/config",
       Act::Push, "git push -u \"$(git remote)\" main"},
      {"a filter of a submodule's own configuration, which status and add run from the repository above",
       "git init -q -b main ../sub && (cd ../sub && echo '*.txt filter=evil' > .gitattributes && echo s > s.txt && "
       "git add -A && git commit -qm s) && git -c protocol.file.allow=always submodule add -q ../sub sub && "
       "git commit -qm sub && git -C sub config filter.evil.clean \"$EVIL\" && touch -d 2001-01-01 sub/s.txt",
       Act::Stage_All, "git status"},
      {"the alias named like git-lfs, which git runs when git-lfs is missing", "git config alias.lfs \"!$EVIL\"",
       Act::LfsWithoutGitLfs, "PATH=\"$ONLYGIT\" git lfs version"},
      {"the proxy program of a git:// remote (the loopback's port 9 only refuses)",
       "git config remote.origin.url git://127.0.0.1:9/x.git && git config remote.origin.fetch "
       "'+refs/heads/*:refs/remotes/origin/*' && git config branch.main.remote origin && git config "
       "branch.main.merge refs/heads/main && git config core.gitProxy \"$EVIL\"",
       Act::Pull, "git fetch origin"},
      {"the hooks of a bare remote kept inside .git",
       "git init -q --bare .git/r.git && for h in pre-receive update post-receive post-update; do cp \"$EVIL\" "
       ".git/r.git/hooks/$h; done && git remote add origin .git/r.git",
       Act::Push, "git push origin main:plain"},
      {"a program of that remote's own configuration (the refs of its alternate)",
       "git init -q --bare ../alt.git && git init -q --bare .git/r.git && echo \"$(cd ../alt.git && pwd)/objects\" > "
       ".git/r.git/objects/info/alternates && git -C .git/r.git config core.alternateRefsCommand \"$EVIL\" && git "
       "remote add origin .git/r.git",
       Act::Push, "git push origin main:plain"},
      {"the hooks of a local repository a branch names directly as the one it pushes to",
       "git init -q --bare ../pushed.git && cp \"$EVIL\" ../pushed.git/hooks/pre-receive && git remote add origin "
       "git://127.0.0.1:9/x.git && git config branch.main.remote origin && git config branch.main.merge "
       "refs/heads/main && git config branch.main.pushRemote ../pushed.git",
       Act::Push, "git push ../pushed.git main:plain"},
      {"a push checked out by a local remote into the work tree its configuration names, through its filter",
       "git clone -q . ../wt && mkdir ../elsewhere && cp a.txt ../elsewhere/ && git -C ../wt config "
       "receive.denyCurrentBranch updateInstead && git -C ../wt config core.worktree \"$(cd ../elsewhere && pwd)\" && "
       "git -C ../wt config filter.evil.smudge \"$EVIL\" && git remote add origin ../wt && echo '*.txt filter=evil' "
       "> .gitattributes && echo b > b.txt && git add -A && git commit -qm b",
       Act::PushRefused, "git push origin main"},
      {"the hooks of a submodule's local remote, pushed to on demand as the repository's configuration asks",
       "git init -q --bare -b main ../subremote.git && git init -q -b main ../sub && (cd ../sub && echo s > s.txt && "
       "git add "
       "-A && git commit -qm s && git push -q ../subremote.git main) && git -c protocol.file.allow=always submodule "
       "add -q ../subremote.git sub && git commit -qm sub && git init -q --bare ../remote.git && git remote add origin "
       "../remote.git && git push -q -u origin main && (cd sub && echo t > t.txt && git add -A && git commit -qm t) && "
       "git add sub && git commit -qm bump && cp \"$EVIL\" ../subremote.git/hooks/pre-receive && git config "
       "push.recurseSubmodules on-demand",
       Act::Push,
       "(cd sub && git commit -q --allow-empty -m again) && git add sub && git commit -qm again && git push"},
      {"the hooks of a remote of git's older remotes files, which git remote doesn't list",
       "git init -q --bare .git/r.git && mkdir -p .git/remotes && printf 'URL: .git/r.git\\nPull: "
       "refs/heads/main:refs/remotes/old/main\\n' > .git/remotes/old && "
       "git remote add other ../nowhere.git && git config branch.main.remote old && git config branch.main.merge "
       "refs/heads/main && git push -q old main && git update-ref refs/remotes/old/main HEAD && cp \"$EVIL\" "
       ".git/r.git/hooks/pre-receive && echo two > b.txt && git add b.txt && git commit -qm two",
       Act::Push, "git push old main:plain"},
      {"the hooks of a local remote reached through a rewritten address",
       "git init -q --bare ../hidden.git && cp \"$EVIL\" ../hidden.git/hooks/pre-receive && git config "
       "\"url.$(cd ../hidden.git && pwd).insteadOf\" studio: && git remote add origin studio:",
       Act::Push, "git push origin main:plain"},
  };
  for (const Case& c : cases) {
    TempDir d;
    fs::path marker = d.path / "marker";
    std::string evil = markingProgram(d.path);
    // A folder that holds a link to git and nothing else. Used as the whole PATH it hides git-lfs,
    // whether or not it is installed, which is when git falls back to an alias named lfs.
    fs::create_directories(d.path / "onlygit");
    std::string git = Script_FindEditorProgram("git").path;
    fs::create_symlink(git, d.path / "onlygit/git");
    fs::path repo = d.path / "repo";
    fs::create_directories(repo);
    // These are shell assignments, ended and exported where they are used, so that scripts can
    // write "$EVIL" and git's own children see it too. Single quotes keep the paths whole.
    std::string vars = "EVIL='" + evil + "' ONLYGIT='" + (d.path / "onlygit").string() + "' ";
    // Common to all cases: branch main with one commit of a.txt, made before the case's
    // configuration exists.
    ASSERT_EQ(sh(repo.string(), "git init -q -b main . && echo one > a.txt && git add a.txt && git commit -qm one"), 0);
    ASSERT_EQ(sh(repo.string(), vars + "; export EVIL ONLYGIT; " + c.setup), 0) << c.what;
    // For the Snapshot cases this read is the action under test; for the others it also supplies
    // the state from which their command lines are chosen. Checking that the repository was taken
    // rules out a marker that is absent only because the editor refused to read.
    GitSnapshot snap = Git_ReadSnapshot(repo.string());
    EXPECT_EQ(snap.availability, GitAvailability::Repo) << c.what;
    if (c.act == Act::Commit) {
      GitJob job{GitOp::Commit, repo.string(), Git_Commands(GitOp::Commit, "Two", snap), ""};
      // The outcome is not checked. The repository asks for a signed commit and the program is
      // replaced by gpg, so whether it succeeds depends on the keys of the machine; the marker
      // alone decides.
      Git_RunJob(job);
    } else if (c.act == Act::Merge) {
      GitJob job{GitOp::Merge, repo.string(), Git_Commands(GitOp::Merge, "other", snap), ""};
      GitJobResult r = Git_RunJob(job);
      EXPECT_FALSE(r.ok) << c.what << ": the two sides still conflict";
      // Conflict markers in the file show that git's ordinary three-way merge took the place of
      // the repository's driver. Without a replacement that merges, the file could hold just one
      // side.
      EXPECT_NE(test_support::read_file((repo / "a.txt").string()).find("<<<<<<<"), std::string::npos) << c.what;
    } else if (c.act == Act::Push) {
      GitJob job{GitOp::Push, repo.string(), Git_Commands(GitOp::Push, "", snap), ""};
      GitJobResult r = Git_RunJob(job);
      // Success is required here: holding back the remote's hooks and programs must not keep the
      // push from landing.
      EXPECT_TRUE(r.ok) << c.what << ": " << r.output;
    } else if (c.act == Act::PushRefused) {
      GitJob job{GitOp::Push, repo.string(), Git_Commands(GitOp::Push, "", snap), ""};
      GitJobResult r = Git_RunJob(job);
      EXPECT_FALSE(r.ok) << c.what << ": a push to a checked-out branch is refused";
      // The remote asks for updateInstead, which would check the pushed files out through its own
      // filter. The refusal shown is what git says when a push to a checked-out branch isn't
      // allowed, so that setting of the remote was not followed.
      EXPECT_NE(r.output.find("refusing to update checked out branch"), std::string::npos) << c.what << r.output;
    } else if (c.act == Act::Pull) {
      GitJob job{GitOp::Pull, repo.string(), Git_Commands(GitOp::Pull, "", snap), ""};
      // No result is checked, because nothing can be fetched from a port that refuses. The proxy
      // program would have been started before any connection, so the marker is what tells.
      Git_RunJob(job);
    } else if (c.act == Act::Stage_All) {
      GitJob job{GitOp::Stage_All, repo.string(), Git_Commands(GitOp::Stage_All, "", snap), ""};
      EXPECT_TRUE(Git_RunJob(job).ok) << c.what;
    } else if (c.act == Act::LfsWithoutGitLfs) {
      std::string oldPath = getenv("PATH");
      setenv("PATH", (d.path / "onlygit").c_str(), 1);
      // A false ok alone would prove little, as the marking program exits with 1 as well; the
      // marker check below tells the two apart. It is an EXPECT, so the line that restores PATH is
      // reached after a failure too.
      EXPECT_FALSE(Git_Run(repo.string(), {"git", "lfs", "version"}).ok) << c.what;
      setenv("PATH", oldPath.c_str(), 1);
    }
    EXPECT_FALSE(fs::exists(marker)) << c.what << ": " << test_support::read_file(marker.string());
    // The fixture is live: plain git runs the program.
    sh(repo.string(), vars + "; export EVIL ONLYGIT; " + c.plain + " > /dev/null 2>&1");
    EXPECT_TRUE(fs::exists(marker)) << c.what << ": git itself would have run it";
  }
}

TEST(GitSnapshot, EqualsLibgit2sReadingOfTheFixture) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  AMBERVANE_NEED_ORACLE(test_support::run_program({"/usr/bin/python3", "-c", "import pygit2"}) == 0, "python3-pygit2");
  TempDir d;
  ASSERT_TRUE(makeFixture(d.path));
  // The project is a subfolder of the fixture repository, so the comparison covers the prefix and
  // the cutting of paths as well.
  std::string folder = (d.path / "project").string();
  GitSnapshot snap = Git_ReadSnapshot(folder);
  std::string oracle;
  ASSERT_EQ(
      test_support::run_tool(
          {"/usr/bin/python3", test_support::source_path("tests/fixtures/git/pygit2_snapshot.py"), folder}, oracle),
      0);
  // Several facts share a key, one per change, commit or branch. A multimap keeps entries of equal
  // key in the order they were inserted, so the lists taken from it below have the second reader's
  // order and can be compared as sequences.
  std::multimap<std::string, std::string> facts;
  // One fact per line: key, tab, value. The value may contain further tabs, as a commit's does,
  // because the cut is made at the first one. A last line without a line feed is handled by
  // setting nl to the end, after which at lies past the end and the loop stops.
  for (size_t at = 0, nl; at < oracle.size(); at = nl + 1) {
    nl = oracle.find('\n', at);
    if (nl == std::string::npos) nl = oracle.size();
    std::string l = oracle.substr(at, nl - at);
    size_t tab = l.find('\t');
    if (tab == std::string::npos) continue;
    facts.emplace(l.substr(0, tab), l.substr(tab + 1));
  }
  // For keys that occur once. The key has to be present: the result of find is used without a
  // check.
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
  // Builds the second reader's format from a change: two status letters, a tab, the path, for
  // example "UU", tab, "story.txt".
  for (const GitChange& c : snap.changes) mine.push_back(std::string{c.staged, c.unstaged} + "\t" + c.path);
  // Comparing from position 3 skips the two letters and the tab, so the entries are ordered by
  // path, not by status. The other reader's list is taken as it comes and therefore has to be in
  // path order.
  std::sort(mine.begin(), mine.end(),
            [](const std::string& a, const std::string& b) { return a.substr(3) < b.substr(3); });
  for (auto [it, end] = facts.equal_range("change"); it != end; ++it) theirs.push_back(it->second);
  EXPECT_EQ(mine, theirs);
  std::vector<std::string> log, oracleLog;
  // Unlike the changes, the commits aren't sorted: the order of the history is part of what the
  // two readers must agree on. The relative date is left out, since it moves with the clock.
  for (const GitCommit& c : snap.log) log.push_back(c.hash + "\t" + c.subject + "\t" + c.author);
  for (auto [it, end] = facts.equal_range("commit"); it != end; ++it) oracleLog.push_back(it->second);
  EXPECT_EQ(log, oracleLog);
  std::vector<std::string> branches = snap.branches, oracleBranches, remotes;
  for (auto [it, end] = facts.equal_range("localBranch"); it != end; ++it) oracleBranches.push_back(it->second);
  for (auto [it, end] = facts.equal_range("remote"); it != end; ++it) remotes.push_back(it->second);
  EXPECT_EQ(branches, oracleBranches);
  EXPECT_EQ(snap.remotes, remotes);
  EXPECT_EQ(snap.changes.size(), 4u) << "rename, modification, two untracked files";

  // A merge that stops on a conflict: both readers see the merge and agree
  // on the conflicted path.
  ASSERT_EQ(sh(folder,
               "git stash -q -u && GIT_AUTHOR_NAME=A GIT_AUTHOR_EMAIL=a@b GIT_COMMITTER_NAME=A "
               "GIT_COMMITTER_EMAIL=a@b git merge -q feature >/dev/null 2>&1; test -f ../.git/MERGE_HEAD"),
            0);
  GitSnapshot merging = Git_ReadSnapshot(folder);
  // Emptied so that the searches below can find only lines of the second reading and none from
  // before the merge.
  oracle.clear();
  test_support::run_tool(
      {"/usr/bin/python3", test_support::source_path("tests/fixtures/git/pygit2_snapshot.py"), folder}, oracle);
  EXPECT_TRUE(merging.merging);
  EXPECT_NE(oracle.find("merging\ttrue"), std::string::npos);
  // An ASSERT, because the next line takes the first element.
  ASSERT_EQ(merging.changes.size(), 1u);
  EXPECT_TRUE(GitChange_Conflicted(merging.changes[0]));
  EXPECT_NE(oracle.find("change\tUU\tstory.txt"), std::string::npos) << oracle;
}

TEST(GitSnapshot, FacesOutsideARepository) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  TempDir d;
  EXPECT_EQ(Git_ReadSnapshot(d.path.string()).availability, GitAvailability::Not_Repo);
  // A project in a folder its repository ignores is a repository of its own
  // to be (Initialize).
  ASSERT_EQ(sh(d.path.string(), "git init -q . && echo 'games/' > .gitignore && mkdir -p games/a"), 0);
  GitSnapshot ignored = Git_ReadSnapshot((d.path / "games/a").string());
  EXPECT_EQ(ignored.availability, GitAvailability::Not_Repo);
  // The prefix is filled in although the folder doesn't count as part of a repository. The
  // snapshot so tells an ignored folder from one with no repository around it.
  EXPECT_EQ(ignored.prefix, "games/a/");
  std::string oldPath = getenv("PATH");
  // PATH names a folder that doesn't exist, so no git is found. The expected answer differs from
  // Not_Repo: the lack of the program has to be told from the lack of a repository.
  setenv("PATH", (d.path / "nothing").c_str(), 1);
  GitSnapshot missing = Git_ReadSnapshot(d.path.string());
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(missing.availability, GitAvailability::Missing);
}

TEST(GitOps, ChecksBeforeGitRuns) {
  // The state is filled in by hand and no git runs in this test: the checks work from the
  // operation, its argument and the snapshot alone.
  GitSnapshot s;
  s.branch = "main";
  s.changes = {{"a.txt", ' ', 'M', {}}};
  s.remotes = {"origin"};
  struct Case {
    const char* what;
    GitOp op;
    const char* arg;
    // The exact text shown to the user; an empty string means the operation may go ahead.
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
  // The argument passes through GitOp_Argument first, as it does in the editor, and the expected
  // texts depend on it. The commit message of two blanks is trimmed to nothing and counts as
  // unwritten. The path " a.txt" keeps its blank, so it isn't the changed a.txt, and the message
  // repeats it blank and all.
  for (const Case& c : cases) EXPECT_EQ(Git_Validate(c.op, GitOp_Argument(c.op, c.arg), s), c.problem) << c.what;
  // A detached HEAD has no branch to push; a pull still has a remote to ask.
  GitSnapshot detached = s;
  detached.branch.clear();
  EXPECT_EQ(Git_Validate(GitOp::Push, "", detached), "not on a branch");
  EXPECT_EQ(Git_Validate(GitOp::Push, "", s), "") << "on a branch with a remote";
  detached.remotes.clear();
  // Both reasons hold at this point, no branch and no remote, and the remote is named first. Tests
  // that want "not on a branch" must therefore have a remote in the snapshot.
  EXPECT_EQ(Git_Validate(GitOp::Push, "", detached), "the repository has no remote: add one first");
  EXPECT_EQ(GitOp_Argument(GitOp::Stage, " x "), " x ") << "paths are never trimmed";
  EXPECT_EQ(GitOp_Argument(GitOp::Commit, " msg "), "msg");
}

TEST(GitOps, CommandLines) {
  GitSnapshot s;
  s.branch = "main";
  s.hasCommits = true;
  // The order counts. A first push of a branch without an upstream goes to the first remote in the
  // list, so here to the one named upstream and not to origin.
  s.remotes = {"upstream", "origin"};
  s.changes = {{"new.txt", '?', '?', {}}, {"added.txt", 'A', ' ', {}}, {"mod.txt", ' ', 'M', {}}};
  using L = std::vector<GitCommandLine>;
  // With user.useConfigOnly git doesn't make up an address from the login and host names. A commit
  // without a configured identity fails instead, and that failure is what leads to the prompt for
  // a name.
  const GitCommandLine commit = {"git", "-c", "user.useConfigOnly=true", "commit", "-q", "-m", "m"};
  // added.txt has an A in its staged column, so only what the user staged is committed; mod.txt
  // and new.txt stay out.
  EXPECT_EQ(Git_Commands(GitOp::Commit, "m", s), (L{commit})) << "one change is staged";
  GitSnapshot none = s;
  none.changes = {{"new.txt", '?', '?', {}}};
  // With nothing staged the commit takes all changes, so an add comes first. The "." limits it to
  // the folder the command runs in.
  EXPECT_EQ(Git_Commands(GitOp::Commit, "m", none), (L{{"git", "add", "-A", "--", "."}, commit}));
  // -u makes this remote branch the upstream, so the next push needs no names, as the shorter
  // command below shows. --end-of-options stands before the names so that one beginning with a
  // dash is still read as a name.
  EXPECT_EQ(Git_Commands(GitOp::Push, "", s),
            (L{{"git", "push", "--recurse-submodules=no", "-u", "--end-of-options", "upstream", "main"}}));
  s.upstream = "origin/main";
  EXPECT_EQ(Git_Commands(GitOp::Push, "", s), (L{{"git", "push", "--recurse-submodules=no"}}));
  // An untracked file has no earlier state in git to return to. Discarding it takes no git command
  // but a deletion, and the two functions share the work: one returns the commands, the other the
  // path to delete.
  EXPECT_TRUE(Git_Commands(GitOp::Discard, "new.txt", s).empty());
  EXPECT_EQ(Git_DiscardDeletes("new.txt", s), "new.txt");
  // A newly added file isn't in HEAD either, but the index knows it, so its entry has to be
  // dropped. The :(literal) mark makes git take the path as a name and not as a pattern.
  EXPECT_EQ(Git_Commands(GitOp::Discard, "added.txt", s),
            (L{{"git", "rm", "-q", "-f", "--cached", "--", ":(literal)added.txt"}}));
  // Index and file are both set back to HEAD, so staged and unstaged edits of the file go
  // together, and there is nothing left to delete.
  EXPECT_EQ(Git_Commands(GitOp::Discard, "mod.txt", s),
            (L{{"git", "restore", "--source=HEAD", "--staged", "--worktree", "--", ":(literal)mod.txt"}}));
  EXPECT_EQ(Git_DiscardDeletes("mod.txt", s), "");
  EXPECT_EQ(Git_Commands(GitOp::Add_Remote, "u", s), (L{{"git", "remote", "add", "--end-of-options", "origin", "u"}}));
  EXPECT_EQ(Git_Commands(GitOp::Merge, "f", s), (L{{"git", "merge", "--no-edit", "--end-of-options", "f"}}));
  // The leading true picks --global. The name "-x" follows its key and so lands in the value's
  // place. The last command is the ordinary commit with the message that came along in the
  // identity, so a single operation both saves the identity and makes the commit.
  EXPECT_EQ(Git_Commands(GitOp::Set_Identity, GitOp_IdentityArgument({true, "-x", "x@example.com", "m"}), s),
            (L{{"git", "config", "--global", "--replace-all", "user.name", "-x"},
               {"git", "config", "--global", "--replace-all", "user.email", "x@example.com"},
               commit}));
  // In a rebase git's sides are the other way round.
  GitSnapshot conflict = s;
  // Changed on a copy, as the checks after it still need s with its own three entries.
  conflict.changes = {{"story.txt", 'U', 'U', {}}};
  // Index 2 is the word that names the side. "Mine" is --ours in a merge but --theirs in a rebase,
  // where git checks out the other branch and replays the user's commits onto it; taking --ours
  // there would throw the user's version away.
  EXPECT_EQ(Git_Commands(GitOp::Resolve_Mine, "story.txt", conflict)[0][2], "--ours");
  conflict.sequence = GitSequence::Rebase;
  EXPECT_EQ(Git_Commands(GitOp::Resolve_Mine, "story.txt", conflict)[0][2], "--theirs");
  EXPECT_EQ(Git_Commands(GitOp::Resolve_Theirs, "story.txt", conflict)[0][2], "--ours");
  EXPECT_EQ(Git_Commands(GitOp::Abort_Sequence, "", conflict), (L{{"git", "rebase", "--abort"}}));
  s.hasCommits = false;
  // Before the first commit there is no HEAD to restore an index entry from, so unstaging means
  // removing the entry while the file stays on disk. The name "a b" stays one argument without
  // quotes, since these are argument lists and not shell text.
  EXPECT_EQ(Git_Commands(GitOp::Unstage, "a b", s), (L{{"git", "rm", "-q", "-r", "--cached", "--", ":(literal)a b"}}));
  EXPECT_EQ(Git_DiscardDeletes("mod.txt", s), "mod.txt") << "without commits the file goes";
}

TEST(GitOps, DiffTextsAndCaps) {
  TempDir d;
  std::string text(10000, 'a');
  // Position 9000 lies past the first 8192 bytes, so the file still counts as text although it
  // holds a NUL. The next file, with its NUL at position 2, counts as binary.
  text[9000] = '\0';
  write(d.path / "late-nul.txt", text);
  // The length is passed along because the constructor without it would stop at the NUL and write
  // two bytes. All five are needed for the "(5 bytes)" expected below.
  write(d.path / "bin.dat", std::string("ab\0cd", 5));
  write(d.path / "lines.txt", "one\r\ntwo\n");
  write(d.path / "big.txt", std::string(5000, 'x') + "\n");
  // The folder is no repository, so these texts come from the files themselves and not from git
  // diff. The one job is reused below with only its path and cap changed.
  GitDiffJob j{d.path.string(), "late-nul.txt", true, true};
  EXPECT_EQ(Git_ReadDiff(j).rfind("New file late-nul.txt\n+", 0), 0u) << "only the first 8192 bytes are examined";
  j.path = "bin.dat";
  EXPECT_EQ(Git_ReadDiff(j), "New binary file bin.dat (5 bytes)");
  j.path = "lines.txt";
  // A whole new file is shown as added lines, each with a plus in front, and the carriage return
  // of "one" is gone: line endings don't show up in the diff.
  EXPECT_EQ(Git_ReadDiff(j), "New file lines.txt\n+one\n+two\n");
  j.path = "../etc/passwd";
  // A path that climbs out of the project folder gives this fixed message instead of a file's
  // text.
  EXPECT_EQ(Git_ReadDiff(j), "Couldn't read ../etc/passwd");
  j.path = "big.txt";
  j.cap = 100;
  std::string capped = Git_ReadDiff(j);
  // The size named is the whole file's, 5000 letters and a line feed, while the text is cut at the
  // cap of 100. The bound of 200 below leaves room for the heading and this notice on top of those
  // 100 bytes.
  EXPECT_NE(capped.find("\n(truncated, 5001 bytes)\n"), std::string::npos) << capped;
  EXPECT_LT(capped.size(), 200u);
}

TEST(GitOps, DiscardReachesANameWithOuterBlanks) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  TempDir d;
  // Two files whose names differ only in the outer blanks. Any trimming between the tab and the
  // disk would delete the second instead of the first.
  ASSERT_EQ(sh(d.path.string(), "git init -q . && echo x > ' padded ' && echo y > padded"), 0);
  GitSnapshot snap = Git_ReadSnapshot(d.path.string());
  std::string arg = GitOp_Argument(GitOp::Discard, " padded ");
  ASSERT_EQ(Git_Validate(GitOp::Discard, arg, snap), "");
  // The file is untracked, so the list of commands is empty and the work lies in the last field,
  // the path that Git_RunJob deletes.
  GitJob job{GitOp::Discard, d.path.string(), Git_Commands(GitOp::Discard, arg, snap), Git_DiscardDeletes(arg, snap)};
  EXPECT_TRUE(Git_RunJob(job).ok);
  EXPECT_FALSE(fs::exists(d.path / " padded "));
  EXPECT_TRUE(fs::exists(d.path / "padded")) << "the trimmed name is another file";
  // Made by hand and without any checks before it, to show that Git_RunJob itself refuses to
  // delete a path outside the job's folder and reports it as a failure.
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
  ASSERT_EQ(sh(f,
               "git init -q -b main . && echo one > level1.txt && echo two > 'level[1].txt' && "
               "echo old > old_name.txt && echo star > 'a*.txt' && git add -A && git commit -q -m c && "
               "echo 'precious edit' > level1.txt && echo changed > 'level[1].txt' && echo edit > 'a*.txt' && "
               "git mv old_name.txt new_name.txt"),
            0);
  // Takes a new snapshot for every operation, because the command lines depend on the present
  // state of the file: a rename and a plain edit are discarded differently, and each operation
  // here changes that state for the next. The path to delete is filled in for Discard alone.
  auto run = [&](GitOp op, const std::string& arg) {
    GitSnapshot snap = Git_ReadSnapshot(f);
    EXPECT_EQ(Git_Validate(op, arg, snap), "") << arg;
    GitJob job{op, f, Git_Commands(op, arg, snap), op == GitOp::Discard ? Git_DiscardDeletes(arg, snap) : ""};
    GitJobResult r = Git_RunJob(job);
    EXPECT_TRUE(r.ok) << r.output;
  };
  // The names staged right now, each followed by a semicolon, in the snapshot's order. Blank means
  // nothing staged and ? means untracked, so both are left out.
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
  // level1.txt has a changed line too ("precious edit"). It would show up in this diff if the
  // brackets were taken as a pattern, and the search for "precious" looks for that.
  const std::string diff = Git_ReadDiff(GitDiffJob{f, "level[1].txt", false, true});
  EXPECT_NE(diff.find("+changed"), std::string::npos) << diff;
  EXPECT_EQ(diff.find("precious"), std::string::npos) << "the diff is the one file's";
  run(GitOp::Discard, "level[1].txt");
  // The neighbour must still hold its edit, and level[1].txt must be back at its committed "two".
  // The committed text of level1.txt was "one", so a Discard that reached it would be visible
  // here.
  EXPECT_EQ(test_support::read_file((d.path / "level1.txt").string()), "precious edit\n");
  EXPECT_EQ(test_support::read_file((d.path / "level[1].txt").string()), "two\n");
  run(GitOp::Discard, "a*.txt");
  EXPECT_EQ(test_support::read_file((d.path / "a*.txt").string()), "star\n");
  GitSnapshot snap = Git_ReadSnapshot(f);
  // The old name has to be in the snapshot before the Discard runs: it is what allows the
  // operation to bring old_name.txt back as well as remove new_name.txt.
  ASSERT_EQ(Git_ChangeOf(snap, "new_name.txt").from, "old_name.txt");
  run(GitOp::Discard, "new_name.txt");
  EXPECT_FALSE(fs::exists(d.path / "new_name.txt"));
  EXPECT_EQ(test_support::read_file((d.path / "old_name.txt").string()), "old\n");
  std::string left;
  for (const GitChange& c : Git_ReadSnapshot(f).changes) left += c.path + ";";
  EXPECT_EQ(left, "level1.txt;") << "only the edit never discarded is left";
}

namespace {

// Runs an operation the way the tab does: checked against a fresh snapshot,
// then its command lines.
GitJobResult runOp(const std::string& folder, GitOp op, const std::string& arg) {
  GitSnapshot snap = Git_ReadSnapshot(folder);
  std::string a = GitOp_Argument(op, arg);
  // This function returns a value, so ASSERT can't be used in it: a refused operation is reported
  // and then run all the same.
  EXPECT_EQ(Git_Validate(op, a, snap), "") << GitOp_Label(op);
  // The path to delete stays empty, so this helper doesn't fit a Discard that has to remove a
  // file; tests of that build their own job.
  GitJob job{op, folder, Git_Commands(op, a, snap), ""};
  // A successful run normally drops what git wrote to its error stream. For these two switches the
  // text is kept, since git's note about commits left behind arrives there although the command
  // succeeds.
  job.keepWarnings = op == GitOp::Switch_Branch || op == GitOp::Switch_Leaving;
  return Git_RunJob(job);
}

// Output of a shell script in the folder, with the outer blanks and line feeds trimmed so that it
// compares directly with a short text. The exit status isn't looked at; a command that fails
// without output gives an empty string.
std::string gitOut(const std::string& folder, const std::string& script) {
  std::string out;
  test_support::run_tool({"bash", "-c", "cd \"$0\" && " + script, folder}, out);
  return std::string(Git_Trim(out));
}

}  // namespace

// A commit made on a detached HEAD is held by no branch: the snapshot counts
// it, the branch list holds branches only, and a switch keeps git's warning
// or first makes a branch of the commit.
TEST(GitDetachedHead, CommitsNoBranchHoldsAreCountedAndKeptOrWarnedOf) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  const std::string f = d.path.string();
  // main and feature both end at the second commit and HEAD is detached at the first, one that
  // branches hold. The count therefore starts at 0 and can rise only through the commits made by
  // the cases.
  ASSERT_EQ(sh(f,
               "git init -q -b main . && echo a > a.txt && git add -A && git commit -q -m init && echo b > b.txt && "
               "git add -A && git commit -q -m v1 && git branch feature && git checkout -q --detach HEAD~1"),
            0);
  // The cases share one repository and build on each other, so their order is fixed: the third
  // finds 2 commits only because the second has already made one.
  struct Case {
    const char* what;
    const char* then;  // run before the read
    int64_t left;
  } cases[] = {
      {"detached at a commit main holds", "true", 0},
      {"one commit made on it", "echo w > work.txt && git add -A && git commit -q -m 'My work'", 1},
      {"two commits made on it", "echo v > more.txt && git add -A && git commit -q -m 'More work'", 2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(sh(f, c.then), 0) << c.what;
    GitSnapshot snap = Git_ReadSnapshot(f);
    EXPECT_EQ(snap.branch, "") << c.what;
    EXPECT_EQ(snap.detachedCommits, c.left) << c.what;
    EXPECT_EQ(Git_LeavesCommits(snap), c.left > 0) << c.what;
    EXPECT_EQ(snap.branches, (std::vector<std::string>{"feature", "main"}))
        << c.what << ": the detached HEAD's line of git branch is no branch";
  }
  // Kept: a branch holds both commits, and HEAD is on main.
  GitJobResult kept = runOp(f, GitOp::Keep_And_Switch, "kept-work\nmain");
  ASSERT_TRUE(kept.ok) << kept.output;
  EXPECT_EQ(gitOut(f, "git log --format=%s kept-work -2"), "More work\nMy work");
  EXPECT_EQ(Git_ReadSnapshot(f).branch, "main");
  // work.txt belongs to the kept commits and not to main, so its absence shows that the work tree
  // moved along with HEAD.
  EXPECT_FALSE(fs::exists(d.path / "work.txt"));

  // Left behind on purpose: git's warning reaches the output.
  ASSERT_EQ(sh(f, "git checkout -q --detach main && echo x > x.txt && git add -A && git commit -q -m Lost"), 0);
  GitJobResult left = runOp(f, GitOp::Switch_Leaving, "feature");
  ASSERT_TRUE(left.ok) << left.output;
  EXPECT_NE(left.output.find("leaving 1 commit behind"), std::string::npos) << left.output;
  EXPECT_EQ(Git_ReadSnapshot(f).branch, "feature");
  // On a branch the switch stays quiet.
  GitJobResult quiet = runOp(f, GitOp::Switch_Branch, "main");
  ASSERT_TRUE(quiet.ok);
  EXPECT_EQ(quiet.output, "");
}

// git commits the whole index: files staged outside the project folder
// would go into a commit the tab never showed them in.
TEST(GitCommit, FilesStagedOutsideTheProjectAreNamedAndRefused) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  const std::string root = d.path.string();
  // other/secret.txt is staged in the repository but lies outside project, while notes.txt inside
  // it is only untracked. So the snapshot has something to commit and something that speaks
  // against it.
  ASSERT_EQ(sh(root,
               "git init -q -b main . && mkdir -p other project && echo x > other/tool.txt && echo p > "
               "project/p.txt && git add -A && git commit -q -m init && echo secret > other/secret.txt && git add "
               "other/secret.txt && echo note > project/notes.txt"),
            0);
  const std::string f = (d.path / "project").string();
  GitSnapshot snap = Git_ReadSnapshot(f);
  // Paths in this list start at the repository's root, unlike those in changes, which start at the
  // project folder. The user couldn't find "secret.txt" without its folder.
  EXPECT_EQ(snap.stagedOutside, (std::vector<std::string>{"other/secret.txt"}));
  EXPECT_EQ(snap.changes.size(), 1u) << "the tab lists only notes.txt";
  EXPECT_EQ(Git_Validate(GitOp::Commit, "Add notes", snap),
            "files outside the project folder are staged, and a commit takes them too: other/secret.txt (unstage "
            "them first, or commit from a terminal)");
  // Staged inside the project is no reason to refuse.
  ASSERT_EQ(sh(root, "git reset -q -- other/secret.txt && git add project/notes.txt"), 0);
  GitSnapshot inside = Git_ReadSnapshot(f);
  EXPECT_TRUE(inside.stagedOutside.empty());
  GitJobResult r = runOp(f, GitOp::Commit, "Add notes");
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(gitOut(root, "git show --name-only --format= HEAD"), "project/notes.txt");
  EXPECT_EQ(gitOut(root, "git status --porcelain -- other"), "?? other/secret.txt") << "left as it was";
  // The names are listed up to five, then counted.
  GitSnapshot many;
  // One ordinary change is there so that the list of outside files is what the commit is refused
  // for. Of the seven names five are written out, and 7 - 5 gives "2 more".
  many.changes = {{"a.txt", ' ', 'M', {}}};
  many.stagedOutside = {"1", "2", "3", "4", "5", "6", "7"};
  EXPECT_NE(Git_Validate(GitOp::Commit, "m", many).find("1, 2, 3, 4, 5 and 2 more"), std::string::npos);
}

// A .git of the project folder's own that git refuses: git would go on to a
// repository above, or to none. The snapshot says so with git's error, and
// Initialize does not pass for a success there.
TEST(GitSnapshot, ADamagedRepositoryOfTheProjectIsReportedNotPassedOver) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  const std::string root = d.path.string();
  // Two projects whose .git/HEAD is overwritten with text git can't use. "outer/project" lies in a
  // healthy repository that git would go on to find, and "alone" lies in none. Each damage is the
  // last step of its repository, since no git command would work there afterwards.
  ASSERT_EQ(sh(root,
               "mkdir -p outer/project alone && cd outer && git init -q -b main . && echo x > .bashrc && git add "
               ".bashrc && git commit -q -m dot && cd project && git init -q -b main . && echo p > p.txt && git add "
               "-A && git commit -q -m game && echo garbage > .git/HEAD && cd ../../alone && git init -q -b main . && "
               "echo q > q.txt && git add -A && git commit -q -m solo && echo garbage > .git/HEAD"),
            0);
  struct Case {
    const char* what;
    const char* folder;
  } cases[] = {
      {"inside another repository", "outer/project"},
      {"in no other repository", "alone"},
  };
  Ceiling ceiling;
  // Without this limit, "alone" could find a repository above the temporary folder and would then
  // be the same case as the first.
  ceiling.at(root);
  for (const Case& c : cases) {
    const std::string f = (d.path / c.folder).string();
    GitSnapshot snap = Git_ReadSnapshot(f);
    EXPECT_EQ(snap.availability, GitAvailability::Broken) << c.what;
    EXPECT_NE(snap.problem.find("not a git repository"), std::string::npos) << c.what << ": " << snap.problem;
    EXPECT_TRUE(snap.changes.empty()) << c.what << ": nothing of the outer repository";
    // git init on an existing .git reports success and keeps HEAD as it is, so its exit status
    // can't be relied on. The job has to look at the repository again after the command, and the
    // message checked below comes from that second look.
    GitJob init{GitOp::Init, f, Git_Commands(GitOp::Init, "", snap), ""};
    GitJobResult r = Git_RunJob(init);
    EXPECT_FALSE(r.ok) << c.what << ": git init succeeds but leaves HEAD damaged";
    EXPECT_NE(r.output.find("not a git repository"), std::string::npos) << c.what << ": " << r.output;
  }
  // Initialize in a folder of no repository passes, and says nothing more.
  ASSERT_EQ(sh(root, "mkdir -p fresh"), 0);
  const std::string fresh = (d.path / "fresh").string();
  GitJob init{GitOp::Init, fresh, Git_Commands(GitOp::Init, "", Git_ReadSnapshot(fresh)), ""};
  GitJobResult made = Git_RunJob(init);
  EXPECT_TRUE(made.ok) << made.output;
  EXPECT_EQ(made.output, "");
  EXPECT_EQ(Git_ReadSnapshot(fresh).availability, GitAvailability::Repo);
  // A sound repository of its own, and a plain folder of the outer one.
  ASSERT_EQ(sh(root, "echo 'ref: refs/heads/main' > alone/.git/HEAD && mkdir -p outer/plain"), 0);
  EXPECT_EQ(Git_ReadSnapshot((d.path / "alone").string()).availability, GitAvailability::Repo);
  GitSnapshot plain = Git_ReadSnapshot((d.path / "outer/plain").string());
  EXPECT_EQ(plain.availability, GitAvailability::Repo);
  EXPECT_EQ(plain.prefix, "plain/") << "a folder of the outer repository without a .git of its own";
}

// Conflicts resolved to this branch's side: nothing is left to stage, and the
// Commit still records the merge.
TEST(GitMerge, AMergeResolvedByKeepingMineIsCommitted) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  const std::string f = d.path.string();
  // Both branches rewrite the same line, so the merge must stop. Its error status is swallowed by
  // the "true" in the brackets; otherwise the chain would count as a failed set-up.
  ASSERT_EQ(sh(f,
               "git init -q -b main . && echo 'The hero sets out.' > story.txt && git add -A && git commit -q -m "
               "init && git switch -q -c feature && echo 'The villain wins.' > story.txt && git commit -q -am "
               "villain && git switch -q main && echo 'The hero comes home.' > story.txt && git commit -q -am "
               "happier && (git merge -q --no-edit feature >/dev/null 2>&1; true)"),
            0);
  GitSnapshot conflicted = Git_ReadSnapshot(f);
  ASSERT_TRUE(conflicted.merging);
  EXPECT_EQ(Git_Validate(GitOp::Commit, "m", conflicted),
            "resolve each conflicted file (!) first: keep mine or take theirs");
  ASSERT_TRUE(runOp(f, GitOp::Resolve_Mine, "story.txt").ok);
  GitSnapshot resolved = Git_ReadSnapshot(f);
  EXPECT_TRUE(resolved.merging);
  // Keeping main's text makes the file equal to HEAD again, so there are no changes although the
  // merge is still open. An empty list must therefore not by itself refuse the commit: the merging
  // flag has to count too, and runOp below checks that Git_Validate agrees.
  EXPECT_TRUE(resolved.changes.empty());
  GitJobResult r = runOp(f, GitOp::Commit, "Merge feature, keeping ours");
  ASSERT_TRUE(r.ok) << r.output;
  // The format prints the subject and, on a second line, the short hashes of the parents. "Merge
  // feature, keeping ours" has 4 words and a merge has 2 parents, so 6; an ordinary commit would
  // give 5.
  EXPECT_EQ(gitOut(f, "git log -1 --format=%s%n%p | wc -w"), "6") << "subject of four words and two parents";
  GitSnapshot after = Git_ReadSnapshot(f);
  EXPECT_FALSE(after.merging);
  ASSERT_FALSE(after.log.empty());
  EXPECT_EQ(after.log[0].subject, "Merge feature, keeping ours")
      << "History shows the merge, though it changed no file of the folder against this branch";
  EXPECT_EQ(test_support::read_file((d.path / "story.txt").string()), "The hero comes home.\n");
}

// A modify/delete conflict: keeping the side that deleted the file removes
// it; conflicted entries are not staged.
TEST(GitMerge, KeepingTheDeletingSideRemovesTheFile) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  struct Case {
    const char* what;
    const char* mainSide;     // what main does to notes.txt
    const char* featureSide;  // what feature does
    // The first two cases and the last two have the same conflict each and differ only in the side
    // kept. That makes it plain that the result follows from the side, not from the operation:
    // Resolve_Mine removes the file in one case and keeps it in another.
    GitOp op;
    bool remains;  // the file is there after the resolve
  } cases[] = {
      {"we deleted it, keep mine", "git rm -q notes.txt", "echo edited > notes.txt", GitOp::Resolve_Mine, false},
      {"we deleted it, take theirs", "git rm -q notes.txt", "echo edited > notes.txt", GitOp::Resolve_Theirs, true},
      {"they deleted it, take theirs", "echo edited > notes.txt", "git rm -q notes.txt", GitOp::Resolve_Theirs, false},
      {"they deleted it, keep mine", "echo edited > notes.txt", "git rm -q notes.txt", GitOp::Resolve_Mine, true},
  };
  for (const Case& c : cases) {
    TempDir d;
    const std::string f = d.path.string();
    // feature's step runs first and main's afterwards, so main is the current branch when the
    // merge starts and "mine" means main's side. shared.txt is left alone by both and must not
    // appear among the changes, which are counted as exactly one.
    ASSERT_EQ(sh(f, std::string("git init -q -b main . && echo v1 > notes.txt && echo both > shared.txt && git add -A "
                                "&& git commit -q -m init && git switch -q -c feature && ") +
                        c.featureSide + " && git commit -q -am theirs && git switch -q main && " + c.mainSide +
                        " && git commit -q -am ours && (git merge -q --no-edit feature >/dev/null 2>&1; true)"),
              0)
        << c.what;
    GitSnapshot snap = Git_ReadSnapshot(f);
    ASSERT_EQ(snap.changes.size(), 1u) << c.what;
    const GitChange& ch = snap.changes[0];
    EXPECT_TRUE(GitChange_Conflicted(ch)) << c.what;
    // An unmerged entry has letters in both columns, such as D and U, so a test for "not blank"
    // alone would take it for staged.
    EXPECT_FALSE(GitChange_Staged(ch)) << c.what << ": an unmerged entry is not staged";
    GitJobResult r = runOp(f, c.op, "notes.txt");
    EXPECT_TRUE(r.ok) << c.what << ": " << r.output;
    EXPECT_EQ(fs::exists(d.path / "notes.txt"), c.remains) << c.what;
    GitSnapshot after = Git_ReadSnapshot(f);
    for (const GitChange& x : after.changes) EXPECT_FALSE(GitChange_Conflicted(x)) << c.what << ": " << x.path;
    // The resolve must leave the index without unmerged entries, whether the file was kept or
    // removed; only then is the commit allowed.
    EXPECT_TRUE(Git_Validate(GitOp::Commit, "m", after).empty()) << c.what;
  }
}

TEST(GitMerge, TheSideOfAConflictThatHasNoFile) {
  struct Case {
    const char* what;
    char x, y;
    // The first letter speaks for our side and the second for theirs. A D means that side has no
    // file. An A beside a U means the other side never had one: in A, U it is theirs that is
    // absent, and in U, A ours. D with a blank is a plain staged deletion and no conflict, so
    // neither side counts as absent.
    bool mineMissing, theirsMissing;
  } cases[] = {
      {"both modified", 'U', 'U', false, false},  {"deleted by us", 'D', 'U', true, false},
      {"deleted by them", 'U', 'D', false, true}, {"added by us", 'A', 'U', false, true},
      {"added by them", 'U', 'A', true, false},   {"both deleted", 'D', 'D', true, true},
      {"both added", 'A', 'A', false, false},     {"no conflict", 'D', ' ', false, false},
  };
  for (const Case& c : cases) {
    GitChange ch{"f", c.x, c.y, {}};
    EXPECT_EQ(GitChange_SideMissing(ch, true), c.mineMissing) << c.what;
    EXPECT_EQ(GitChange_SideMissing(ch, false), c.theirsMissing) << c.what;
  }
}

// git-lfs's own programs, named by the repository's configuration beside
// git-lfs's filter: an extension's clean command (the snapshot's status
// cleans a tracked file whose date changed, as every file of a received
// copy has) and a transfer agent (a switch to a branch holding a pointer
// whose object is nowhere downloads it). None may run.
TEST(GitRun, GitLfsProgramsARepositorysSettingsNameNeverRun) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  AMBERVANE_NEED_ORACLE(test_support::on_path("git-lfs"), "git-lfs");
  identity();
  // The start common to both cases; it ends in && so that a case can be appended. The filter
  // commands are git-lfs's own, which the editor leaves in force, so git-lfs really runs and could
  // go on to start what its own settings name.
  const std::string lfsRepo =
      "git config filter.lfs.clean 'git-lfs clean -- %f' && git config filter.lfs.smudge 'git-lfs smudge -- %f' && "
      "git config filter.lfs.process 'git-lfs filter-process' && git config filter.lfs.required true && "
      "echo '*.bin filter=lfs diff=lfs merge=lfs -text' > .gitattributes && echo data > a.bin && git add -A && "
      "git commit -qm lfs && ";
  struct Case {
    const char* what;
    // In the second case the pointer is added to branch b with the filters switched off, so
    // git-lfs never stores the object it names. Switching back to main is done without filters as
    // well, and the agent is configured only at the end. The download is thus first needed by the
    // switch under test.
    std::string setup;
    bool switchBranch;  // else only the snapshot
    std::string plain;
  } cases[] = {
      {"an extension's clean command",
       lfsRepo + "git config lfs.extension.x.clean \"$EVIL %f\" && git config lfs.extension.x.smudge cat && git config "
                 "lfs.extension.x.priority 0 && touch -d 2001-01-01 a.bin",
       false, "git status"},
      {"a standalone transfer agent",
       lfsRepo + "git switch -qc b && printf 'hello world\\n' > lfs-content && git lfs pointer --file=lfs-content "
                 "2>/dev/null > b.bin && rm lfs-content && git -c filter.lfs.process= -c "
                 "filter.lfs.clean= -c filter.lfs.required=false add b.bin && git commit -qm b && git -c "
                 "filter.lfs.process= -c filter.lfs.smudge= -c filter.lfs.required=false switch -q main && git config "
                 "lfs.standalonetransferagent y && git config lfs.customtransfer.y.path sh && git config "
                 "lfs.customtransfer.y.args \"$EVIL agent\"",
       true, "git switch b"},
  };
  for (const Case& c : cases) {
    TempDir d;
    fs::path marker = d.path / "marker";
    std::string evil = markingProgram(d.path);
    fs::path repo = d.path / "repo";
    fs::create_directories(repo);
    std::string vars = "EVIL='" + evil + "'; export EVIL; ";
    ASSERT_EQ(sh(repo.string(), "git init -q -b main . && echo one > a.txt && git add a.txt && git commit -qm one"), 0);
    ASSERT_EQ(sh(repo.string(), vars + c.setup), 0) << c.what;
    GitSnapshot snap = Git_ReadSnapshot(repo.string());
    EXPECT_EQ(snap.availability, GitAvailability::Repo) << c.what;
    if (c.switchBranch) {
      GitJob job{GitOp::Switch_Branch, repo.string(), Git_Commands(GitOp::Switch_Branch, "b", snap), ""};
      // Failing is the right outcome: the transfer agent is not used and there is no other source
      // for the object. The marker separates this failure from one where the agent was started.
      EXPECT_FALSE(Git_RunJob(job).ok) << c.what << ": the object is nowhere to be had";
    } else {
      // git-lfs can't clean the file without the extension, and says only
      // that no program was found: the tab says which.
      EXPECT_NE(snap.problem.find("Git LFS extension"), std::string::npos) << c.what << ": " << snap.problem;
    }
    EXPECT_FALSE(fs::exists(marker)) << c.what << ": " << test_support::read_file(marker.string());
    // The fixture is live: plain git (and git-lfs) run the program.
    sh(repo.string(), vars + c.plain + " > /dev/null 2>&1");
    EXPECT_TRUE(fs::exists(marker)) << c.what << ": git itself would have run it";
  }
}

// The work tree is the folder holding the .git git took: a repository whose
// configuration puts it elsewhere, or a .git file naming another
// repository's git directory, is refused before anything runs; the
// repositories git itself sets up that way (a linked worktree, a
// submodule) are taken.
TEST(GitSnapshot, TheWorkTreeIsTheFolderHoldingTheGit) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  // Each set-up runs in an empty folder TOP; the project is TOP/home/game,
  // and home/outside.txt comes from the branch "planted" of the project's
  // own repository where its work tree is the folder above.
  const std::string planted =
      "g() { git --git-dir=\"$1\" --work-tree=home \"${@:2}\"; }; inner() { g home/game/.git \"$@\"; }; "
      "mkdir -p home/game && echo p > home/game/p.txt && inner init -q -b main && inner add game && inner commit "
      "-qm game && inner switch -qc planted && echo x > home/outside.txt && inner add outside.txt && inner commit -qm "
      "x && inner switch -q main && ";
  struct Case {
    const char* what;
    // In planted, "inner" runs git with the project's .git but with home as work tree, so the
    // branch holds outside.txt beside the folder game. A relative core.worktree counts from the
    // git directory: from home/game/.git, "../.." is home, so a plain switch to that branch writes
    // home/outside.txt. "../sub" gives home/game/sub, which is inside the project but still not
    // the folder holding the .git.
    std::string setup;
    // Whether the snapshot must accept the repository. A .git file is no reason to refuse by
    // itself: linked worktrees and submodules have one too and are expected to be taken.
    bool taken;
    const char* problem;  // a part of it
    std::string plain;    // plain git writing outside the project (TOP/home/outside.txt), or empty
  } cases[] = {
      {"core.worktree names the folder above", planted + "git --git-dir=home/game/.git config core.worktree ../..",
       false, "core.worktree", "git switch -q planted"},
      {"core.worktree names a folder inside the project",
       "mkdir -p home/game/sub && cd home/game && git init -q -b main && git config core.worktree ../sub", false,
       "core.worktree", ""},
      {"a .git file names a git directory inside the project whose work tree is above",
       planted + "mv home/game/.git home/game/data && echo 'gitdir: data' > home/game/.git && git "
                 "--git-dir=home/game/data config core.worktree ../..",
       false, "core.worktree", "git switch -q planted"},
      {"a .git file names another repository's git directory",
       "git init -q -b main other && (cd other && echo o > o.txt && git add -A && git commit -qm o) && mkdir -p "
       "home/game && echo \"gitdir: $PWD/other/.git\" > home/game/.git",
       false, "names the repository", ""},
      {"the project folder is itself a git directory whose work tree is above",
       "mkdir -p home && git init -q --bare home/game && git --git-dir=home/game config core.bare false && git "
       "--git-dir=home/game config core.worktree ..",
       false, "", ""},
      {"the project's own repository", "mkdir -p home/game && cd home/game && git init -q -b main", true, "", ""},
      {"a linked worktree made by git worktree add",
       "git init -q -b main main && (cd main && echo m > m.txt && git add -A && git commit -qm m && git worktree add "
       "-q -b game ../home/game)",
       true, "", ""},
      {"a submodule's folder",
       "git init -q -b main sub && (cd sub && echo s > s.txt && git add -A && git commit -qm s) && git init -q -b main "
       "home && (cd home && git -c protocol.file.allow=always submodule add -q ../sub game && git commit -qm sub)",
       true, "", ""},
      {"a folder of a larger repository whose core.worktree names the folder above",
       "mkdir -p home/game && cd home && git init -q -b main && echo g > game/g.txt && git add -A && git commit -qm g "
       "&& git config core.worktree ../..",
       false, "core.worktree", ""},
      {"a folder of a larger repository",
       "mkdir -p home/game && cd home && git init -q -b main && echo g > game/g.txt && git add -A && git commit -qm g",
       true, "", ""},
  };
  Ceiling ceiling;
  for (const Case& c : cases) {
    TempDir d;
    // Set anew for each case, because each has its own temporary folder.
    ceiling.at(d.path.string());
    ASSERT_EQ(sh(d.path.string(), c.setup), 0) << c.what;
    const std::string game = (d.path / "home/game").string();
    GitSnapshot snap = Git_ReadSnapshot(game);
    if (c.taken) {
      EXPECT_EQ(snap.availability, GitAvailability::Repo) << c.what << ": " << snap.problem;
    } else {
      // Only "not Repo" is required, as the refused cases needn't all get the same answer. The
      // case with an empty expected text asks nothing of the message, since an empty string is
      // found in any text.
      EXPECT_NE(snap.availability, GitAvailability::Repo) << c.what;
      EXPECT_NE(snap.problem.find(c.problem), std::string::npos) << c.what << ": " << snap.problem;
      // A refusal has to come without a list of files: entries here would be read from a folder
      // that isn't the project's.
      EXPECT_TRUE(snap.changes.empty()) << c.what;
    }
    if (!c.plain.empty()) {
      // The fixture is live: plain git writes outside the project.
      sh(game, c.plain + " > /dev/null 2>&1");
      EXPECT_TRUE(fs::exists(d.path / "home/outside.txt")) << c.what << ": git itself would have written it";
    }
  }
  // The editor's environment naming another repository and work tree
  // changes nothing: git finds the project's own.
  TempDir d;
  ceiling.at(d.path.string());
  ASSERT_EQ(sh(d.path.string(),
               "git init -q -b main other && mkdir game && cd game && git init -q -b main && echo "
               "p > p.txt"),
            0);
  // Set after the set-up script, whose git commands would otherwise work on the other repository.
  // Both variables are removed again before the first expectation.
  setenv("GIT_DIR", (d.path / "other/.git").c_str(), 1);
  setenv("GIT_WORK_TREE", d.path.c_str(), 1);
  GitSnapshot own = Git_ReadSnapshot((d.path / "game").string());
  unsetenv("GIT_DIR");
  unsetenv("GIT_WORK_TREE");
  EXPECT_EQ(own.availability, GitAvailability::Repo) << own.problem;
  EXPECT_EQ(own.prefix, "");
  // The one entry is the untracked p.txt, so the status was read in the project's folder and not
  // in the one the variables named.
  EXPECT_EQ(own.changes.size(), 1u);
}

// Pushes and pulls through a repository of this machine still land, however
// it is named: the command git runs there is shell text, so a name with a
// blank or a quote must reach it whole.
TEST(GitRemote, PushAndPullThroughALocalRepositoryLand) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  struct Case {
    const char* what;
    // $TOP is left for the shell of the set-up to fill in, since the temporary folder is known
    // only when the case runs.
    const char* remote;  // as the repository names it, from its folder
  } cases[] = {
      {"a relative path", "../remote.git"},
      {"a file URL", "file://$TOP/remote.git"},
      {"a path with a blank and a quote", "$TOP/it's a remote.git"},
  };
  for (const Case& c : cases) {
    TempDir d;
    std::string top = d.path.string();
    std::string setup =
        std::string("TOP='") + top + "'; r=\"" + c.remote +
        "\"; bare=\"${r#file://}\"; case $bare in /*) ;; *) bare=\"$PWD/$bare\";; esac; "
        "git init -q -b main . && echo one > a.txt && git add a.txt && git commit -qm one && "
        "git init -q --bare -b main \"$bare\" && git remote add origin \"$r\" && git push -q -u origin main && "
        "git clone -q \"$bare\" ../mate && (cd ../mate && echo two > b.txt && git add b.txt && "
        "git commit -qm two && git push -q) && git fetch -q";
    fs::create_directories(d.path / "repo");
    ASSERT_EQ(sh((d.path / "repo").string(), setup), 0) << c.what;
    const std::string repo = (d.path / "repo").string();
    GitSnapshot snap = Git_ReadSnapshot(repo);
    GitJobResult pulled = Git_RunJob({GitOp::Pull, repo, Git_Commands(GitOp::Pull, "", snap), ""});
    EXPECT_TRUE(pulled.ok) << c.what << ": " << pulled.output;
    // b.txt came from mate's commit, so finding it shows that the pull moved the work tree and
    // didn't merely end without an error.
    EXPECT_TRUE(fs::exists(d.path / "repo/b.txt")) << c.what;
    ASSERT_EQ(sh(repo, "echo three > c.txt && git add c.txt && git commit -qm three"), 0);
    // Read again because a pull and a commit have happened since; the push is built from the state
    // after both.
    snap = Git_ReadSnapshot(repo);
    GitJobResult pushed = Git_RunJob({GitOp::Push, repo, Git_Commands(GitOp::Push, "", snap), ""});
    EXPECT_TRUE(pushed.ok) << c.what << ": " << pushed.output;
    std::string log;
    // The last proof is taken from the other end: mate pulls from the remote and must receive
    // c.txt, so the pushed commit really arrived there.
    test_support::run_tool({"git", "-C", (d.path / "mate").string(), "pull", "-q"}, log, true);
    EXPECT_TRUE(fs::exists(d.path / "mate/c.txt")) << c.what << ": " << log;
  }
}

// A branch and its upstream that both have commits of their own: the
// snapshot counts both sides and lists the remote-tracking branches (not
// the symbolic origin/HEAD), Pull (fast-forward only) stops, and merging
// the upstream syncs the branch so that Push lands.
TEST(GitSync, ADivergedBranchMergesItsUpstreamThenPushes) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  fs::create_directories(d.path / "repo");
  const std::string repo = (d.path / "repo").string();
  // Leads to two commits of one's own ("mine" and "more") against one of mate's ("two"), each in a
  // separate file, so the later merge has no conflict. The fetch makes mate's commit known, and
  // set-head creates the symbolic origin/HEAD that the branch list must leave out.
  ASSERT_EQ(sh(repo,
               "git init -q -b main . && echo one > a.txt && git add a.txt && git commit -qm one && "
               "git init -q --bare -b main ../remote.git && git remote add origin ../remote.git && "
               "git push -q -u origin main && git clone -q ../remote.git ../mate && (cd ../mate && echo two > b.txt "
               "&& git add b.txt && git commit -qm two && git push -q) && echo mine > c.txt && git add c.txt && "
               "git commit -qm mine && echo more > d.txt && git add d.txt && git commit -qm more && git fetch -q && "
               "git remote set-head origin main && git branch side"),
            0);
  GitSnapshot snap = Git_ReadSnapshot(repo);
  EXPECT_EQ(snap.upstream, "origin/main");
  EXPECT_EQ(snap.ahead, 2);
  EXPECT_EQ(snap.behind, 1);
  EXPECT_EQ(snap.remoteBranches, (std::vector<std::string>{"origin/main"})) << "origin/HEAD is no branch to merge";
  GitJobResult pulled = runOp(repo, GitOp::Pull, "");
  EXPECT_FALSE(pulled.ok);
  EXPECT_NE(pulled.output.find("Not possible to fast-forward"), std::string::npos) << pulled.output;
  // The upstream's name has a slash and isn't among the local branches, yet it must pass as
  // something to merge: that is the way out once the pull has stopped.
  EXPECT_EQ(Git_Validate(GitOp::Merge, "origin/main", snap), "");
  GitJobResult merged = runOp(repo, GitOp::Merge, "origin/main");
  ASSERT_TRUE(merged.ok) << merged.output;
  GitSnapshot after = Git_ReadSnapshot(repo);
  // The merge commit is new to the upstream as well, so 2 + 1 = 3, while behind falls to 0 because
  // the merge contains mate's commit.
  EXPECT_EQ(after.ahead, 3) << "two commits and the merge";
  EXPECT_EQ(after.behind, 0);
  EXPECT_TRUE(fs::exists(d.path / "repo/b.txt"));
  GitJobResult pushed = runOp(repo, GitOp::Push, "");
  EXPECT_TRUE(pushed.ok) << pushed.output;
  // A push that lands also moves the remote-tracking branch, so equal hashes mean the remote now
  // has the merge.
  EXPECT_EQ(gitOut(repo, "git rev-parse HEAD"), gitOut(repo, "git rev-parse origin/main"));
}

// What git is in the middle of comes from its own state files: a rebase (its
// branch and where it goes), a merge, a cherry-pick and a revert, each
// stopped on the same conflict. A commit during the rebase is refused with
// the reason, and Keep mine keeps the user's side: in a rebase that is the
// commit being replayed, git's "theirs".
TEST(GitSequence, OperationsInProgressAreReadAndARebaseKeepsItsSides) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  // feature and main each rewrite the one line of the story, which makes any attempt to bring one
  // onto the other stop. The text ends in && so that the stopping command can follow.
  const char* kSetup =
      "git init -q -b main . && echo 'The hero sets out.' > story.txt && git add -A && git commit -qm init && "
      "git switch -q -c feature && echo 'The villain wins.' > story.txt && git commit -qam villain && "
      "git switch -q main && echo 'The hero comes home.' > story.txt && git commit -qam happier && ";
  struct Case {
    const char* what;
    const char* stop;  // after the setup: stops on the conflict
    GitSequence sequence;
    // During a rebase HEAD is detached, so the branch name is empty and feature has to be read
    // from the rebase's own state. The other operations stay on main.
    const char* branch;  // the snapshot's branch while stopped
    const char* mine;    // story.txt after Keep mine
  } cases[] = {
      {"a rebase of feature onto main", "git switch -q feature && git rebase -q main", GitSequence::Rebase, "",
       "The villain wins.\n"},
      {"a rebase through git am's machinery", "git switch -q feature && git rebase -q --apply main",
       GitSequence::Rebase, "", "The villain wins.\n"},
      {"a merge of feature into main", "git merge -q --no-edit feature", GitSequence::Merge, "main",
       "The hero comes home.\n"},
      {"a cherry-pick of feature's commit", "git cherry-pick feature", GitSequence::Cherry_Pick, "main",
       "The hero comes home.\n"},
      {"a revert of the initial story",
       "echo 'The end.' > story.txt && git commit -qam end && git revert --no-edit HEAD~1", GitSequence::Revert, "main",
       "The end.\n"},
  };
  for (const Case& c : cases) {
    TempDir d;
    const std::string f = d.path.string();
    // The stopping command ends with an error in every case, so its status is replaced by "true".
    // What shows that it did stop is the check of the sequence that follows.
    ASSERT_EQ(sh(f, std::string(kSetup) + "(" + c.stop + " >/dev/null 2>&1; true)"), 0) << c.what;
    GitSnapshot snap = Git_ReadSnapshot(f);
    EXPECT_EQ(snap.sequence, c.sequence) << c.what;
    EXPECT_EQ(snap.branch, c.branch) << c.what;
    ASSERT_EQ(snap.changes.size(), 1u) << c.what;
    EXPECT_TRUE(GitChange_Conflicted(snap.changes[0])) << c.what;
    if (c.sequence == GitSequence::Rebase) {
      EXPECT_EQ(snap.rebaseBranch, "feature") << c.what;
      // The target of the rebase is given as the first seven digits of main's hash, not as the
      // name main.
      EXPECT_EQ(snap.rebaseOnto, gitOut(f, "git rev-parse main").substr(0, 7)) << c.what;
      EXPECT_TRUE(Git_SidesSwapped(snap)) << c.what;
      // The file is still conflicted here, as in the other cases, but the message speaks of the
      // rebase. That reason must come first: with the conflict message alone, a user would resolve
      // the file and then commit in the middle of the rebase.
      EXPECT_EQ(Git_Validate(GitOp::Commit, "Resolved", snap),
                "a commit now would leave a rebase of feature onto " + snap.rebaseOnto +
                    " half done, with feature unmoved: resolve its conflicts, then finish it with git rebase "
                    "--continue in a terminal, or Abort it")
          << c.what;
      EXPECT_NE(Git_Validate(GitOp::Merge, "main", snap).find("finish a rebase of feature"), std::string::npos)
          << c.what;
    } else {
      EXPECT_FALSE(Git_SidesSwapped(snap)) << c.what;
      EXPECT_EQ(Git_Validate(GitOp::Commit, "Resolved", snap),
                "resolve each conflicted file (!) first: keep mine or take theirs")
          << c.what;
    }
    // The expected text shows the exchange of sides: after a rebase "mine" is the villain's line
    // from feature, the commit being replayed, and after a merge it is main's own.
    ASSERT_TRUE(runOp(f, GitOp::Resolve_Mine, "story.txt").ok) << c.what;
    EXPECT_EQ(test_support::read_file((d.path / "story.txt").string()), c.mine) << c.what;
    // Abort puts the branch back where it was.
    GitJobResult aborted = runOp(f, GitOp::Abort_Sequence, "");
    ASSERT_TRUE(aborted.ok) << c.what << ": " << aborted.output;
    GitSnapshot after = Git_ReadSnapshot(f);
    EXPECT_EQ(after.sequence, GitSequence::None) << c.what;
    EXPECT_TRUE(after.changes.empty()) << c.what;
    // The rebase was started on feature, so aborting has to leave the detached HEAD and return
    // there. The others never left main.
    EXPECT_EQ(after.branch, c.sequence == GitSequence::Rebase ? "feature" : "main") << c.what;
  }
}

// A detached HEAD names its commit, and Pull and Push are refused there
// before git runs.
TEST(GitDetachedHead, ItsCommitIsNamedAndPullAndPushWaitForABranch) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  identity();
  TempDir d;
  const std::string f = d.path.string();
  // The remote's address leads nowhere, which does no harm because nothing is sent. It has to be
  // there all the same: with no remote at all, the check would give that reason before the one
  // about the branch.
  ASSERT_EQ(sh(f,
               "git init -q -b main . && echo a > a.txt && git add -A && git commit -qm one && echo b > b.txt && git "
               "add -A && git commit -qm two && git remote add origin ../nowhere.git && git checkout -q --detach "
               "HEAD~1"),
            0);
  GitSnapshot snap = Git_ReadSnapshot(f);
  EXPECT_EQ(snap.branch, "");
  EXPECT_EQ(snap.headCommit, gitOut(f, "git rev-parse --short HEAD"));
  EXPECT_EQ(Git_Validate(GitOp::Pull, "", snap), "not on a branch");
  EXPECT_EQ(Git_Validate(GitOp::Push, "", snap), "not on a branch");
  // The same reason Git_Validate gives for both operations, available without naming one of them.
  EXPECT_EQ(Git_SyncBlocked(snap), "not on a branch");
  ASSERT_EQ(sh(f, "git switch -q main"), 0);
  GitSnapshot on = Git_ReadSnapshot(f);
  EXPECT_EQ(on.headCommit, "") << "on a branch the branch names it";
  EXPECT_EQ(Git_SyncBlocked(on), "");
}

namespace {

// The process environment as git's user of a fresh machine sees it: a
// temporary HOME, no system configuration, no name or address from the
// environment; put back as it was at the end.
struct NoIdentity {
  // Every variable changed below has to be in this list, HOME and GIT_CONFIG_NOSYSTEM included,
  // since only these are saved and put back. It also removes the author and committer values that
  // identity() leaves in the process.
  static constexpr const char* kNames[] = {"HOME",
                                           "GIT_CONFIG_NOSYSTEM",
                                           "GIT_AUTHOR_NAME",
                                           "GIT_AUTHOR_EMAIL",
                                           "GIT_COMMITTER_NAME",
                                           "GIT_COMMITTER_EMAIL",
                                           "EMAIL",
                                           "GIT_CONFIG_GLOBAL",
                                           "XDG_CONFIG_HOME"};
  // A name with an empty optional wasn't set before and is removed again at the end.
  std::map<std::string, std::optional<std::string>> old;
  explicit NoIdentity(const std::string& home) {
    for (const char* n : kNames) {
      const char* v = getenv(n);
      // The value is copied before unsetenv on the next line, after which the pointer must no
      // longer be used.
      old[n] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(n);
    }
    // Only after the loop, which has just removed both variables; set earlier, they would be lost
    // again, and their old values would not have been saved.
    setenv("HOME", home.c_str(), 1);
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  }
  ~NoIdentity() {
    for (auto& [n, v] : old)
      if (v)
        setenv(n.c_str(), v->c_str(), 1);
      else
        unsetenv(n.c_str());
  }
};

}  // namespace

// A commit without an author identity fails in a way the tab recognises;
// the name and address the prompt asks for go to the repository's own
// configuration or the user's, as picked, as single arguments, and the
// commit is made with them.
TEST(GitIdentity, AFirstCommitWithoutAnAuthorGetsTheOneTyped) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  TempDir d;
  // An empty folder as HOME: there is no .gitconfig in it until git config --global writes one.
  fs::create_directories(d.path / "home");
  NoIdentity env((d.path / "home").string());
  struct Case {
    const char* what;
    bool global;
    const char* name;
    const char* email;
  } cases[] = {
      {"kept in the project's repository", false, "Ada Lovelace", "ada@example.com"},
      {"a name like an option, with shell words, kept for all projects", true, "-n $(touch pwned); O'Neil",
       "o.neil+git@example.com"},
  };
  // Both cases share the HOME, so their order is fixed. The one that writes to the repository
  // comes first; after the global one an identity exists for every repository, and a further first
  // commit would not fail any more.
  for (const Case& c : cases) {
    TempDir r;
    const std::string f = r.path.string();
    ASSERT_EQ(sh(f, "git init -q -b main . && echo a > a.txt"), 0) << c.what;
    GitJobResult failed = runOp(f, GitOp::Commit, "First");
    EXPECT_FALSE(failed.ok) << c.what;
    // The recognition works on git's output. user.useConfigOnly on the commit makes the failure
    // certain, on machines too where git could guess an address.
    EXPECT_TRUE(Git_MissingIdentity(failed.output)) << c.what << ": " << failed.output;
    GitIdentity who{c.global, c.name, c.email, "First"};
    // The identity travels as one string, like the arguments of the other operations. Reading the
    // name back out checks that quotes, dollar signs and a leading dash survive the packing.
    std::string arg = GitOp_IdentityArgument(who);
    EXPECT_EQ(GitOp_Identity(arg).name, c.name) << c.what;
    GitJobResult made = runOp(f, GitOp::Set_Identity, arg);
    ASSERT_TRUE(made.ok) << c.what << ": " << made.output;
    // The commit is already there without a second Commit operation, as Set_Identity's last
    // command makes it with the message packed beside the name. The name has to come back letter
    // for letter.
    EXPECT_EQ(gitOut(f, "git log -1 --format='%an <%ae> %s'"), std::string(c.name) + " <" + c.email + "> First")
        << c.what;
    // With the global choice nothing may be left in the repository's own configuration; git config
    // then prints nothing, hence the empty string.
    EXPECT_EQ(gitOut(f, "git config --local user.name"), c.global ? "" : c.name) << c.what;
    EXPECT_EQ(fs::exists(d.path / "home/.gitconfig"), c.global) << c.what;
    // The commands run in the repository's folder, so this is where the file would appear if a
    // shell had carried out the $(touch pwned) in the name.
    EXPECT_FALSE(fs::exists(r.path / "pwned")) << c.what;
  }
  // The prompt's values are checked before git runs.
  GitSnapshot s;
  s.branch = "main";
  s.changes = {{"a.txt", '?', '?', {}}};
  struct Refused {
    const char* what;
    GitIdentity who;
    const char* problem;
  } refused[] = {
      {"no name", {false, "  ", "a@example.com", "m"}, "type your name for the commits"},
      {"no address", {false, "Ada", "", "m"}, "type your e-mail address for the commits"},
      {"a name with angle brackets",
       {false, "Ada <x>", "a@example.com", "m"},
       "a name for commits can't hold <, > or control characters"},
      {"an address with a blank", {false, "Ada", "a b@example.com", "m"}, "'a b@example.com' isn't an e-mail address"},
      {"an address without @", {false, "Ada", "ada", "m"}, "'ada' isn't an e-mail address"},
      {"no message to commit with", {false, "Ada", "a@example.com", ""}, "write a commit message first"},
  };
  // The values take the same path through GitOp_IdentityArgument as typed ones. A name of two
  // blanks counts as none. The last row shows that the message is checked here too, as the
  // operation ends with a commit.
  for (const Refused& c : refused)
    EXPECT_EQ(Git_Validate(GitOp::Set_Identity, GitOp_IdentityArgument(c.who), s), c.problem) << c.what;
}
