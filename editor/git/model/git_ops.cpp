// Git operations: checks, command lines, the worker's run and the diff.
#include "editor/git/model/git_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>

#include "base/atomic_file.h"
#include "base/text_lines.h"
#include "editor/git/model/git_run.h"
#include "editor/git/model/git_snapshot.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

const char* const kGitIgnoreText =
    "# Made by Ambervane Editor: what a project's repository leaves out\n"
    "# Exported games (Project Settings > Export)\n"
    "export/\n"
    "# Build output\n"
    "build/\n"
    "# The editor's own per-user state (viewport guides)\n"
    ".editor/\n"
    "# Project archives (File > Export Project Archive)\n"
    "*.zentari\n"
    "*.partial\n"
    "# OS clutter\n"
    ".DS_Store\n"
    "Thumbs.db\n"
    "desktop.ini\n";

const char* const kGitAttributesText =
    "# Made by Ambervane Editor: text files keep the editor's line endings (LF) on every OS\n"
    "* text=auto eol=lf\n";

namespace {

bool pathOp(GitOp op) {
  return op == GitOp::Stage || op == GitOp::Unstage || op == GitOp::Discard || op == GitOp::Resolve_Mine ||
         op == GitOp::Resolve_Theirs;
}

// A branch name git would take as an option, or that git refuses anyway.
bool badBranchName(std::string_view b) {
  if (!b.empty() && b[0] == '-') return true;
  return b.find_first_of(" ~^:?*[\\") != std::string_view::npos;
}

bool anyStaged(const GitSnapshot& s) { return std::any_of(s.changes.begin(), s.changes.end(), GitChange_Staged); }

bool anyConflicted(const GitSnapshot& s) {
  return std::any_of(s.changes.begin(), s.changes.end(), GitChange_Conflicted);
}

// The first few names of a list, then how many more.
std::string someNames(const std::vector<std::string>& names) {
  constexpr size_t kShown = 5;
  std::string out;
  for (size_t i = 0; i < names.size() && i < kShown; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > kShown) out += fmt::format(" and {} more", names.size() - kShown);
  return out;
}

GitCommandLine line(std::initializer_list<std::string> words) {
  GitCommandLine l{"git"};
  l.insert(l.end(), words);
  return l;
}

// A path argument as git must take it: a file name, never a pattern
// ("level[1].txt" would also match level1.txt, and Discard would throw
// away that file's changes too).
std::string literal(const std::string& path) { return ":(literal)" + path; }

std::string truncatedLine(size_t total) { return fmt::format("(truncated, {} bytes)", total); }

// A file of the project folder, opened only when it is a regular file inside
// it; at most cap bytes kept, the size reported.
bool readCapped(const std::string& folder, const std::string& rel, size_t cap, std::string& out, size_t& size) {
  std::string path = ambervane::JoinPath(folder, rel);
  if (!ambervane::Path_IsInside(folder, path)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  size = size_t(st.st_size);
  out.resize(std::min(size, cap));
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  out.resize(got);
  close(fd);
  return true;
}

std::string untrackedDiff(const GitDiffJob& job) {
  std::string bytes;
  size_t size = 0;
  if (!readCapped(job.folder, job.path, job.cap, bytes, size)) return "Couldn't read " + job.path;
  if (std::memchr(bytes.data(), 0, std::min(bytes.size(), size_t(8192))))
    return fmt::format("New binary file {} ({} bytes)", job.path, size);
  std::string text = "New file " + job.path + "\n";
  text.reserve(bytes.size() + bytes.size() / 16 + 64);
  for (std::string_view l : ambervane::TextLines(bytes)) {
    text += '+';
    text += l;
    text += '\n';
  }
  if (size > bytes.size()) text += truncatedLine(size) + "\n";
  return text;
}

// What finishes the operation git is in the middle of, from a terminal.
const char* continueCommand(GitSequence q) {
  switch (q) {
    case GitSequence::Rebase: return "git rebase --continue";
    case GitSequence::Apply: return "git am --continue";
    case GitSequence::Cherry_Pick: return "git cherry-pick --continue";
    case GitSequence::Revert: return "git revert --continue";
    default: return "git commit";
  }
}

}  // namespace

bool Git_SidesSwapped(const GitSnapshot& s) {
  return s.sequence == GitSequence::Rebase || s.sequence == GitSequence::Apply;
}

std::string Git_SequenceText(const GitSnapshot& s) {
  switch (s.sequence) {
    case GitSequence::Rebase: {
      std::string t = "a rebase";
      if (!s.rebaseBranch.empty()) t += " of " + s.rebaseBranch;
      if (!s.rebaseOnto.empty()) t += " onto " + s.rebaseOnto;
      return t;
    }
    case GitSequence::Apply: return "a series of patches being applied (git am)";
    case GitSequence::Merge: return "a merge";
    case GitSequence::Cherry_Pick: return "a cherry-pick";
    case GitSequence::Revert: return "a revert";
    default: return {};
  }
}

std::string Git_SyncBlocked(const GitSnapshot& s) {
  if (s.remotes.empty()) return "the repository has no remote: add one first";
  if (Git_SidesSwapped(s))
    return Git_SequenceText(s) + " is in progress: finish it (" + continueCommand(s.sequence) +
           " in a terminal) or Abort it first";
  if (s.branch.empty()) return "not on a branch";
  return {};
}

std::pair<std::string, std::string> GitOp_KeepAndSwitch(std::string_view arg) {
  size_t nl = arg.find('\n');
  if (nl == std::string_view::npos) return {std::string(Git_Trim(arg)), {}};
  return {std::string(Git_Trim(arg.substr(0, nl))), std::string(Git_Trim(arg.substr(nl + 1)))};
}

std::string GitOp_IdentityArgument(const GitIdentity& who) {
  return std::string(who.global ? "global" : "local") + "\n" + who.name + "\n" + who.email + "\n" + who.message;
}

GitIdentity GitOp_Identity(std::string_view arg) {
  GitIdentity who;
  std::string_view part[3];
  for (std::string_view& p : part) {
    size_t nl = arg.find('\n');
    p = arg.substr(0, nl);
    arg = nl == std::string_view::npos ? std::string_view() : arg.substr(nl + 1);
  }
  who.global = Git_Trim(part[0]) == "global";
  who.name = std::string(Git_Trim(part[1]));
  who.email = std::string(Git_Trim(part[2]));
  who.message = std::string(Git_Trim(arg));
  return who;
}

bool Git_MissingIdentity(std::string_view out) {
  return out.find("Please tell me who you are") != std::string_view::npos ||
         out.find("Author identity unknown") != std::string_view::npos ||
         out.find("Committer identity unknown") != std::string_view::npos ||
         out.find("auto-detection is disabled") != std::string_view::npos;
}

std::string GitOp_Argument(GitOp op, std::string_view arg) {
  // Their parts are trimmed one by one.
  if (op == GitOp::Keep_And_Switch || op == GitOp::Set_Identity) return std::string(arg);
  return pathOp(op) ? std::string(arg) : std::string(Git_Trim(arg));
}

std::string Git_Validate(GitOp op, const std::string& a, const GitSnapshot& s) {
  switch (op) {
    case GitOp::Commit:
      if (a.empty()) return "write a commit message first";
      // A merge whose conflicts all kept this branch's side changes nothing,
      // and its commit still records the merge.
      if (s.changes.empty() && !s.merging) return "there's nothing to commit";
      // A commit in the middle of a rebase is one more commit on a detached
      // HEAD: the rebase stays half done and the branch stays where it was.
      if (Git_SidesSwapped(s))
        return "a commit now would leave " + Git_SequenceText(s) + " half done" +
               (s.rebaseBranch.empty() ? std::string() : ", with " + s.rebaseBranch + " unmoved") +
               ": resolve its conflicts, then finish it with " + continueCommand(s.sequence) +
               " in a terminal, or Abort it";
      if (anyConflicted(s)) return "resolve each conflicted file (!) first: keep mine or take theirs";
      // git commits the whole index: what is staged outside the project
      // folder would go in without the tab ever showing it.
      if (!s.stagedOutside.empty())
        return "files outside the project folder are staged, and a commit takes them too: " +
               someNames(s.stagedOutside) + " (unstage them first, or commit from a terminal)";
      return {};
    case GitOp::Switch_Branch:
    case GitOp::Switch_Leaving:
    case GitOp::Create_Branch:
      if (a.empty()) return "give the branch a name";
      if (badBranchName(a)) return "'" + a + "' isn't a valid branch name";
      return {};
    case GitOp::Keep_And_Switch: {
      auto [keep, target] = GitOp_KeepAndSwitch(a);
      if (keep.empty()) return "give the branch for the commits a name";
      if (badBranchName(keep)) return "'" + keep + "' isn't a valid branch name";
      if (target.empty() || badBranchName(target)) return "pick the branch to switch to";
      return {};
    }
    case GitOp::Pull:
    case GitOp::Push: return Git_SyncBlocked(s);
    case GitOp::Add_Remote:
      if (a.empty()) return "type the remote's URL";
      // git would read it as an option.
      if (a[0] == '-') return "'" + a + "' isn't a remote's URL";
      return {};
    case GitOp::Discard:
      if (Git_ChangeOf(s, a).path.empty() || a.empty()) return a + " has no changes";
      return {};
    case GitOp::Merge:
      if (a.empty() || a == s.branch) return "pick another branch to merge into this one";
      if (s.merging) return "finish the merge in progress first (resolve its conflicts and Commit, or Abort)";
      if (s.sequence != GitSequence::None && s.sequence != GitSequence::Merge)
        return "finish " + Git_SequenceText(s) + " first (" + continueCommand(s.sequence) +
               " in a terminal), or Abort it";
      if (badBranchName(a)) return "'" + a + "' isn't a valid branch name";
      return {};
    case GitOp::Merge_Abort:
      if (!s.merging) return "there's no merge in progress";
      return {};
    case GitOp::Abort_Sequence:
      if (s.sequence == GitSequence::None) return "there's nothing in progress to abort";
      return {};
    case GitOp::Set_Identity: {
      // git drops "<", ">" and line breaks from the line it records; an
      // address has no blanks.
      GitIdentity who = GitOp_Identity(a);
      auto unfit = [](std::string_view v, bool blanks) {
        for (char c : v)
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '<' || c == '>' || (!blanks && c == ' '))
            return true;
        return false;
      };
      if (who.name.empty()) return "type your name for the commits";
      if (who.email.empty()) return "type your e-mail address for the commits";
      if (std::string commit = Git_Validate(GitOp::Commit, who.message, s); !commit.empty()) return commit;
      if (unfit(who.name, true)) return "a name for commits can't hold <, > or control characters";
      if (unfit(who.email, false) || who.email.find('@') == std::string::npos)
        return "'" + who.email + "' isn't an e-mail address";
      return {};
    }
    case GitOp::LFS_Setup:
      if (!s.lfsAvailable) return "Git LFS isn't installed (https://git-lfs.com)";
      return {};
    default: return {};
  }
}

bool Git_HasConflictMarkers(std::string_view text) {
  bool opened = false;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    if (line.starts_with("<<<<<<<")) opened = true;
    if (opened && line.starts_with(">>>>>>>")) return true;
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  return false;
}

bool GitOp_Reloads(GitOp op) {
  // A conflict resolved to one side changes that file at once (a scene
  // taken from the other branch shows as soon as it is taken).
  return op == GitOp::Switch_Branch || op == GitOp::Switch_Leaving || op == GitOp::Keep_And_Switch ||
         op == GitOp::Pull || op == GitOp::Merge || op == GitOp::Merge_Abort || op == GitOp::Discard ||
         op == GitOp::Abort_Sequence || op == GitOp::Resolve_Mine || op == GitOp::Resolve_Theirs;
}

std::vector<GitCommandLine> Git_Commands(GitOp op, const std::string& a, const GitSnapshot& s) {
  std::vector<GitCommandLine> out;
  switch (op) {
    case GitOp::Init:
      out.push_back(line({"init", "-q", "-b", "main"}));
      // git init leaves a damaged .git as it was and still succeeds: the
      // folder must now be a repository git reads (this lists nothing).
      out.push_back(line({"--git-dir=.git", "for-each-ref", "--count=0"}));
      break;
    case GitOp::Stage: out.push_back(line({"add", "-A", "--", literal(a)})); break;
    case GitOp::Unstage:
      out.push_back(s.hasCommits ? line({"reset", "-q", "HEAD", "--", literal(a)})
                                 : line({"rm", "-q", "-r", "--cached", "--", literal(a)}));
      break;
    case GitOp::Stage_All: out.push_back(line({"add", "-A", "--", "."})); break;
    case GitOp::Unstage_All:
      out.push_back(s.hasCommits ? line({"reset", "-q", "HEAD", "--", "."})
                                 : line({"rm", "-q", "-r", "--cached", "--", "."}));
      break;
    case GitOp::Commit:
      if (!anyStaged(s)) out.push_back(line({"add", "-A", "--", "."}));
      // An identity git would guess from the host's names ("me@laptop.(none)")
      // is refused, so the tab asks for the user's own instead.
      out.push_back(line({"-c", "user.useConfigOnly=true", "commit", "-q", "-m", a}));
      break;
    case GitOp::Switch_Branch:
    case GitOp::Switch_Leaving:
      // Leaving a detached HEAD, git's word on what stays behind is wanted
      // (quiet would drop it).
      if (s.branch.empty() && s.hasCommits)
        out.push_back(line({"switch", a}));
      else
        out.push_back(line({"switch", "-q", a}));
      break;
    case GitOp::Keep_And_Switch: {
      auto [keep, target] = GitOp_KeepAndSwitch(a);
      out.push_back(line({"branch", keep}));
      out.push_back(line({"switch", "-q", target}));
      break;
    }
    case GitOp::Create_Branch: out.push_back(line({"switch", "-q", "-c", a})); break;
    case GitOp::Pull: out.push_back(line({"pull", "--ff-only"})); break;
    case GitOp::Push:
      // Never into submodules (push.recurseSubmodules, submodule.recurse):
      // a submodule's remotes are its own configuration's, and a local one
      // would run its hooks.
      if (!s.upstream.empty())
        out.push_back(line({"push", "--recurse-submodules=no"}));
      else
        // The remote's name and the branch's come from the repository's
        // configuration: a name like an option would be taken as one.
        out.push_back(line({"push", "--recurse-submodules=no", "-u", "--end-of-options",
                            s.remotes.empty() ? std::string("origin") : s.remotes[0], s.branch}));
      break;
    case GitOp::Add_Remote: out.push_back(line({"remote", "add", "--end-of-options", "origin", a})); break;
    case GitOp::Discard: {
      GitChange c = Git_ChangeOf(s, a);
      if (c.unstaged == '?') break;
      if (c.staged == 'A' || !s.hasCommits)
        out.push_back(line({"rm", "-q", "-f", "--cached", "--", literal(a)}));
      else if (c.staged == 'R' && !c.from.empty())
        // The renamed file goes and the old one comes back, as at the commit.
        out.push_back(line({"restore", "--source=HEAD", "--staged", "--worktree", "--", literal(a), literal(c.from)}));
      else
        out.push_back(line({"restore", "--source=HEAD", "--staged", "--worktree", "--", literal(a)}));
      break;
    }
    case GitOp::Merge: out.push_back(line({"merge", "--no-edit", "--end-of-options", a})); break;
    case GitOp::Resolve_Mine:
    case GitOp::Resolve_Theirs: {
      bool ours = (op == GitOp::Resolve_Mine) != Git_SidesSwapped(s);
      // The side kept deleted the file (or never had it): it goes.
      if (GitChange_SideMissing(Git_ChangeOf(s, a), ours)) {
        out.push_back(line({"rm", "-q", "--", literal(a)}));
        break;
      }
      out.push_back(line({"checkout", ours ? "--ours" : "--theirs", "--", literal(a)}));
      out.push_back(line({"add", "--", literal(a)}));
      break;
    }
    case GitOp::Merge_Abort: out.push_back(line({"merge", "--abort"})); break;
    case GitOp::Set_Identity: {
      // The values are single arguments after the key: git takes them as
      // they are, a leading "-" included.
      GitIdentity who = GitOp_Identity(a);
      const char* where = who.global ? "--global" : "--local";
      out.push_back(line({"config", where, "--replace-all", "user.name", who.name}));
      out.push_back(line({"config", where, "--replace-all", "user.email", who.email}));
      for (GitCommandLine& l : Git_Commands(GitOp::Commit, who.message, s)) out.push_back(std::move(l));
      break;
    }
    case GitOp::Abort_Sequence:
      switch (s.sequence) {
        case GitSequence::Rebase: out.push_back(line({"rebase", "--abort"})); break;
        case GitSequence::Apply: out.push_back(line({"am", "--abort"})); break;
        case GitSequence::Merge: out.push_back(line({"merge", "--abort"})); break;
        case GitSequence::Cherry_Pick: out.push_back(line({"cherry-pick", "--abort"})); break;
        case GitSequence::Revert: out.push_back(line({"revert", "--abort"})); break;
        case GitSequence::None: break;
      }
      break;
    case GitOp::LFS_Setup:
      out.push_back(line({"lfs", "install", "--local"}));
      out.push_back(line({"lfs", "track", "*.png", "*.jpg", "*.jpeg", "*.bmp", "*.gif", "*.tga", "*.webp", "*.qoi",
                          "*.wav", "*.ogg", "*.mp3", "*.flac", "*.ttf", "*.otf"}));
      out.push_back(line({"add", "--", ".gitattributes"}));
      break;
  }
  return out;
}

std::string Git_DiscardDeletes(const std::string& path, const GitSnapshot& s) {
  GitChange c = Git_ChangeOf(s, path);
  return c.unstaged == '?' || c.staged == 'A' || !s.hasCommits ? path : std::string();
}

namespace {

// The repository git's receive-pack and upload-pack enter for a local
// address (they try these, in this order): a folder holding a .git, the
// folder itself, then the same with ".git" added. A .git file counts too.
std::string localRepository(const std::string& top, std::string_view url) {
  std::string path(url.starts_with("file://") ? url.substr(7) : url);
  if (path.empty()) return {};
  if (path[0] != '/') path = ambervane::JoinPath(top, path);
  for (const char* suffix : {"/.git", "", ".git/.git", ".git"}) {
    std::string p = path + suffix;
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) return p;
    struct stat head {};
    if (S_ISDIR(st.st_mode) && stat((p + "/HEAD").c_str(), &head) == 0 && stat((p + "/objects").c_str(), &head) == 0)
      return p;
  }
  return {};
}

}  // namespace

std::vector<GitSetting> Git_ReadLocalRemoteSettings(const std::string& folder,
                                                    const std::vector<GitSetting>& overrides) {
  auto run = [&](std::vector<std::string> args) { return Git_Run(folder, args, 0, &overrides); };
  GitRunResult top = run({"git", "rev-parse", "--show-toplevel"});
  if (!top.ok) return {};
  const std::string root(Git_Trim(top.output));
  // Every remote a push or a pull may take: the configured ones, git's
  // default, and the remotes or addresses a branch names as its own.
  std::vector<std::string> names = Git_NonEmptyLines(run({"git", "remote"}).output);
  size_t configured = names.size();
  GitRunResult direct =
      run({"git", "config", "-z", "--get-regexp", "^(branch\\..*\\.(push)?remote|remote\\.pushdefault)$"});
  std::vector<std::string> others = {"origin"};  // git's remote when the branch names none
  for (const std::string& item : Git_ZeroSeparated(direct.output)) {
    size_t nl = item.find('\n');
    if (nl != std::string::npos) others.push_back(item.substr(nl + 1));
  }
  // These may also be remotes of git's older files (.git/remotes/NAME),
  // which "git remote" leaves out; ls-remote resolves them as git does.
  for (std::string& value : others)
    if (!value.empty() && std::find(names.begin(), names.end(), value) == names.end()) names.push_back(value);
  std::vector<GitSetting> out;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    std::vector<std::string> urls;
    if (i < configured) {
      for (bool push : {false, true}) {
        std::vector<std::string> args{"git", "remote", "get-url", "--all"};
        if (push) args.push_back("--push");
        args.insert(args.end(), {"--end-of-options", name});
        for (std::string& u : Git_NonEmptyLines(run(args).output)) urls.push_back(std::move(u));
      }
    } else {
      GitRunResult u = run({"git", "ls-remote", "--get-url", "--end-of-options", name});
      if (u.ok) urls = Git_NonEmptyLines(u.output);
    }
    // The other side runs with no hooks and no program of its own
    // configuration, whichever of the remote's addresses is local; and it
    // never checks a push out into a work tree (its configuration may put
    // that anywhere): a push to its checked-out branch is refused.
    std::vector<GitSetting> side = {{"core.hooksPath", "/dev/null"},
                                    {"core.fsmonitor", "false"},
                                    {"credential.helper", ""},
                                    {"protocol.ext.allow", "never"},
                                    {"receive.denyCurrentBranch", "refuse"}};
    bool local = false;
    for (const std::string& url : urls) {
      if (!Git_IsLocalURL(url)) continue;
      local = true;
      std::string repo = localRepository(root, url);
      if (repo.empty()) continue;
      static const std::vector<GitSetting> kNone;
      GitRunResult list =
          Git_Run(folder, {"git", "--git-dir=" + repo, "config", "--show-scope", "-z", "--list"}, 0, &kNone);
      if (!list.ok) continue;
      for (GitSetting& g : Git_RepositoryOverrides(list.output)) side.push_back(std::move(g));
    }
    if (!local) continue;
    out.push_back({"remote." + name + ".uploadpack", Git_PackCommand("upload-pack", side)});
    out.push_back({"remote." + name + ".receivepack", Git_PackCommand("receive-pack", side)});
  }
  return out;
}

GitJobResult Git_RunJob(const GitJob& job) {
  GitJobResult r;
  r.ok = true;
  std::vector<GitSetting> overrides = Git_ReadRepositoryOverrides(job.folder);
  // A push or pull to a repository of this machine starts git there, with
  // none of the settings above: that side gets its own.
  if (job.op == GitOp::Push || job.op == GitOp::Pull)
    for (GitSetting& g : Git_ReadLocalRemoteSettings(job.folder, overrides)) overrides.push_back(std::move(g));
  for (const GitCommandLine& cmd : job.commands) {
    GitRunResult one = Git_Run(job.folder, cmd, 0, &overrides);
    // git's warnings on a success go to standard error (leaving commits
    // behind, say): the switches keep them for the console.
    if (one.ok && job.keepWarnings) {
      std::string_view w = Git_Trim(one.errors);
      if (!w.empty())
        one.output = std::string(Git_Trim(one.output)) + (Git_Trim(one.output).empty() ? "" : "\n") + std::string(w);
    }
    std::string_view out = Git_Trim(one.output);
    if (!r.output.empty() && !out.empty()) r.output += "\n";
    r.output += out;
    if (!one.ok) {
      r.ok = false;
      return r;
    }
  }
  if (!job.deletePath.empty()) {
    std::string path = ambervane::JoinPath(job.folder, job.deletePath);
    struct stat st {};
    int err = 0;
    if (!ambervane::Path_IsInside(job.folder, path) || path == ambervane::Path_Clean(job.folder))
      err = EPERM;
    else if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      err = EISDIR;
    else if (unlink(path.c_str()) != 0)
      err = errno;
    if (err) {
      if (!r.output.empty()) r.output += "\n";
      r.output += fmt::format("couldn't delete {}: {}", job.deletePath, std::strerror(err));
      r.ok = false;
      return r;
    }
  }
  if (job.op == GitOp::Init) {
    for (auto [name, text] :
         {std::pair{".gitignore", kGitIgnoreText}, std::pair{".gitattributes", kGitAttributesText}}) {
      std::string path = ambervane::JoinPath(job.folder, name);
      struct stat st {};
      if (lstat(path.c_str(), &st) == 0) continue;
      ambervane::File_WriteAtomic(path, text);
    }
  }
  return r;
}

std::string Git_ReadDiff(const GitDiffJob& job) {
  if (job.untracked) return untrackedDiff(job);
  GitRunResult r = Git_Run(
      job.folder,
      {"git", "diff", "--no-ext-diff", "--no-textconv", job.hasCommits ? "HEAD" : "--cached", "--", literal(job.path)},
      job.cap);
  if (r.ok && Git_Trim(r.output).empty()) return "No differences (only the file's mode or line endings changed)";
  if (r.truncated) {
    // Cut at the last whole line.
    size_t nl = r.output.rfind('\n');
    r.output.resize(nl == std::string::npos ? 0 : nl + 1);
    r.output += truncatedLine(r.outputBytes) + "\n";
  }
  return r.output;
}

}  // namespace ambervane_editor
