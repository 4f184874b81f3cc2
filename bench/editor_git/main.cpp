// The Git tab's figures, each printed with its goal and its peer:
// - the repository snapshot of a 20,000-file repository (19,000 committed
//   files, 500 of them modified, 1,000 untracked, in a project subfolder):
//   the editor's read (nine git command lines through its runner, parsed)
//   against the same nine command lines run back to back by a shell script
//   with their output thrown away (goal: within 1.3 times the script's);
// - a frame of the Git tab (built, laid out and painted) while a snapshot
//   read of that repository runs on a worker, against the same frame with
//   no read running (goal: within 1.05 times);
// - a frame of the Git tab listing 10,000 untracked files (goal <= 16 ms;
//   peer: the tab with one screenful of changes);
// - a frame of the Git tab with a change row's context menu open, against
//   the same frame without it (goal: the menu adds <= 1 ms).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <atomic>
#include <memory>
#include <thread>

#include "editor/main_view/context_menu_view.h"
#include "editor/git/view/git_panel.h"
#include "editor/git/model/git_snapshot.h"
#include "editor/store/state.h"
#include "orvel/render/renderer.h"
#include "support/files.h"
#include "support/orvel/cpu_window.h"
#include "support/run.h"
#include "../bench_report.h"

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

// The median milliseconds of a Git tab frame (1400 x 360, as the bottom
// panel of a 1440 x 900 window) showing the snapshot: at least `frames`
// frames, and more while `more()` says so.
// With `menu`, a change row's context menu is open over the tab.
template <class More>
double gitTabFrames(const GitSnapshot& snap, int frames, More more, bool menu = false) {
  State s;
  s.project.name = "Bench";
  s.project.folder = snap.folder;
  s.git.snapshot = std::make_shared<const GitSnapshot>(snap);
  if (menu) s.contextMenu = {true, {300, 120}, Ctx_Graph{GraphKind::Git_Change, 0, -1, {}}};
  test_support::View_Window<Msg> w(1400, 360);
  std::vector<double> ms;
  for (int f = 0; f < frames + 10 || more(); ++f) {
    double t0 = nowMs();
    orvel::batch_reset(&w.win.t);
    w.step(
        [&] {
          return orvel::col({orvel::flex(GitPanel(&w.ctx, s)), ContextMenu_View(s, &w.ctx)}, 0, 0, 1400, 360,
                            orvel::Main_Align::Start, orvel::Cross_Align::Stretch);
        },
        [](const Msg&) {});
    if (f >= 10) ms.push_back(nowMs() - t0);
  }
  return median(ms);
}
double gitTabFrames(const GitSnapshot& snap, int frames) {
  return gitTabFrames(snap, frames, [] { return false; });
}

// Frames for as long as two snapshot reads of the folder take, run one after
// the other on a worker thread as the editor's read job runs them (at the
// job's lower priority).
double gitTabFramesDuringReads(const GitSnapshot& snap, const std::string& folder, int* frames) {
  std::atomic<int> done{0};
  std::thread worker([&] {
    Git_BackgroundPriority();
    for (int i = 0; i < 2; ++i) {
      Git_ReadSnapshot(folder);
      ++done;
    }
  });
  int n = 0;
  double m = gitTabFrames(snap, 0, [&] {
    ++n;
    return done < 2;
  });
  worker.join();
  *frames = n;
  return m;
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
  bench_support::RatioAtMost("snapshot of 20,000 files", m, p, 1, " ms", 1.3, "shell script");

  // A frame of the tab during reads against one with none running,
  // alternated so both see the same machine.
  GitSnapshot shown = Git_ReadSnapshot(project.string());
  std::vector<double> idle, reading;
  int frames = 0;
  for (int round = 0; round < 3; ++round) {
    int n = 0;
    reading.push_back(gitTabFramesDuringReads(shown, project.string(), &n));
    frames += n;
    idle.push_back(gitTabFrames(shown, std::max(n, 60)));
  }
  double fi = median(idle), fr = median(reading);
  std::printf(
      "Git tab frame during snapshot reads of the 20,000-file repository (%d frames over 6 reads): %.3f ms, ratio "
      "%.2f to idle (goal <= 1.05; peer: the same frame with no read running, %.3f ms)\n",
      frames, fr, fr / fi, fi);
  bench_support::RatioAtMost("Git tab frame during snapshot reads", fr, fi, 3, " ms", 1.05, "no read running");

  // 10,000 untracked files: only the visible rows are built.
  fs::path many = root / "many";
  std::string makeMany =
      "set -e; cd \"$0\"; git init -q -b main .; mkdir -p game/new; cd game/new; "
      "for d in $(seq 0 99); do mkdir d$d; for f in $(seq 0 99); do : > d$d/u$f.txt; done; done";
  fs::create_directories(many);
  if (test_support::run_program({"bash", "-c", makeMany, many.string()}) != 0) {
    std::fprintf(stderr, "could not make the repository of untracked files\n");
    return 1;
  }
  GitSnapshot untracked = Git_ReadSnapshot((many / "game").string());
  GitSnapshot screenful = untracked;
  screenful.changes.resize(std::min<size_t>(screenful.changes.size(), 12));
  double fu = gitTabFrames(untracked, 100), fs1 = gitTabFrames(screenful, 100);
  std::printf(
      "Git tab frame with %zu untracked files: %.3f ms (goal <= 16 ms; peer: the tab with one screenful, %zu "
      "changes, %.3f ms)\n",
      untracked.changes.size(), fu, screenful.changes.size(), fs1);
  bench_support::AtMost("Git tab frame with 10,000 untracked files", fu, 3, 16, " ms",
                        "one screenful " + bench_support::Num(fs1, 3, " ms"));

  // The change row's menu over the tab of 10,000 untracked files.
  auto never = [] { return false; };
  double withMenu = gitTabFrames(untracked, 200, never, true), without = gitTabFrames(untracked, 200, never, false);
  std::printf(
      "Git tab frame with a change row's context menu open: %.3f ms, the menu adds %.3f ms (goal <= 1 ms; peer: the "
      "frame without it, %.3f ms)\n",
      withMenu, withMenu - without, without);
  bench_support::AtMost("what a change row's context menu adds to a frame", withMenu - without, 3, 1, " ms",
                        "the frame without it " + bench_support::Num(without, 3, " ms"));
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
