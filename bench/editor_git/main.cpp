// The repository snapshot of a 20,000-file repository (19,000 committed
// files, 500 of them modified, 1,000 untracked, in a project subfolder):
// the editor's read (nine git command lines through its runner, parsed)
// against the same nine command lines run back to back by a shell script
// with their output thrown away. Goal: the editor's median within 1.3 times
// the script's. Prints figure, goal and peer.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/project/git_snapshot.h"
#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;
using namespace ambervane_editor;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/ambervane-bench-git-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  fs::path project = root / "game";
  std::string make =
      "set -e; cd \"$0\"; git init -q -b main .; mkdir -p game/assets; cd game/assets; "
      "for d in $(seq 0 189); do mkdir -p d$d; for f in $(seq 0 99); do echo \"$d $f\" > d$d/f$f.txt; done; done; "
      "cd ../..; git add -A; GIT_AUTHOR_NAME=b GIT_AUTHOR_EMAIL=b@b GIT_COMMITTER_NAME=b GIT_COMMITTER_EMAIL=b@b "
      "git commit -qm files; cd game/assets; for d in $(seq 0 4); do for f in $(seq 0 99); do echo x >> d$d/f$f.txt; "
      "done; done; mkdir -p new; for f in $(seq 0 999); do echo n > new/n$f.txt; done";
  if (test_support::run_program({"bash", "-c", make, root.string()}) != 0) {
    std::fprintf(stderr, "could not make the repository\n");
    return 1;
  }
  std::string script = (root / "peer.sh").string();
  test_support::write_file(script,
                           "cd \"$1\"\n"
                           "git rev-parse --show-toplevel --show-prefix >/dev/null 2>&1\n"
                           "(cd .. && git check-ignore -q -- game) >/dev/null 2>&1\n"
                           "git rev-parse -q --verify HEAD >/dev/null 2>&1\n"
                           "git status --porcelain=v1 -z --branch --untracked-files=all -- . >/dev/null 2>&1\n"
                           "git log -n 50 '--pretty=format:%h%x1f%s%x1f%an%x1f%ar%x1e' -- . >/dev/null 2>&1\n"
                           "git branch '--format=%(refname:short)' >/dev/null 2>&1\n"
                           "git remote >/dev/null 2>&1\n"
                           "git rev-parse -q --verify MERGE_HEAD >/dev/null 2>&1\n"
                           "git lfs version >/dev/null 2>&1\n");
  std::vector<double> mine, peer;
  size_t changes = 0;
  for (int i = 0; i < 9; ++i) {
    double t0 = nowMs();
    GitSnapshot s = Git_ReadSnapshot(project.string());
    double t1 = nowMs();
    test_support::run_program({"bash", script, project.string()});
    double t2 = nowMs();
    changes = s.changes.size();
    if (i == 0) continue;  // warms the file system cache
    mine.push_back(t1 - t0);
    peer.push_back(t2 - t1);
  }
  double m = median(mine), p = median(peer);
  std::printf(
      "snapshot of 20,000 files (%zu changes): editor %.1f ms, shell script %.1f ms, ratio %.2f (goal <= 1.30)\n",
      changes, m, p, m / p);
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
