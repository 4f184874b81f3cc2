// The export's file steps against the shell tools on the same files: the
// Pack step (Pack_Append) vs `cat FILES >> EXE`, the Copy_Project_Files step
// vs `cp -r`, and the Zip step vs `zip -0 -r -q`. Goal: each step at least
// 0.8x the speed of its peer. Usage: bench_editor_export [MEGABYTES]; the
// project (many small files and a few large ones) is generated under /tmp
// and removed at the end. Best of three runs each.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../bench_report.h"
#include "editor/build_run/export_steps.h"
#include "engine/resources/pack.h"

// Handed to posix_spawnp, so a tool runs with this program's own environment.
extern char** environ;

using namespace ambervane_editor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Returns paths relative to root, in the order written. That one list later feeds the pack, cat
// and copy steps.
std::vector<std::string> makeProject(const fs::path& root, uint64_t megabytes) {
  std::vector<std::string> names;
  std::vector<char> buf(1 << 20);
  uint32_t seed = 7;
  auto write = [&](const std::string& rel, size_t size) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream out(root / rel, std::ios::binary);
    for (size_t left = size; left > 0;) {
      size_t n = std::min(left, buf.size());
      // Takes the top byte of a 32-bit generator whose unsigned wraparound is defined. The seed is
      // fixed and carries on from file to file, so every run writes the same bytes while the files
      // differ from each other.
      for (size_t i = 0; i < n; ++i) buf[i] = char((seed = seed * 1664525u + 1013904223u) >> 24);
      out.write(buf.data(), std::streamsize(n));
      left -= n;
    }
    names.push_back(rel);
  };
  uint64_t total = megabytes << 20, written = 0;
  // Large files fill the first 80% and may overshoot it. With 256 MB the mark is 51.2 files of 4
  // MB, so 52 are written (208 MB) and the loop below adds 6144 files of 8 KB. With 1 MB the
  // single large file already passes the total and no small ones follow.
  for (int i = 0; written < total * 8 / 10; ++i, written += 4 << 20)
    write("assets/big" + std::to_string(i % 8) + "/tex" + std::to_string(i) + ".png", 4 << 20);
  for (int i = 0; written < total; ++i, written += 8192)
    write("scenes/s" + std::to_string(i % 20) + "/scene" + std::to_string(i) + ".scene.xml", 8192);
  return names;
}

// Gives the tool's exit status, or -1 when it cannot be started or ends by a signal.
int runTool(const std::vector<std::string>& argv, const std::string& dir) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Changes directory in the child only, so this process keeps its own. An empty dir leaves the
  // child where the parent is.
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid;
  int e = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (e != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The preparation stays outside the timed span. One failed run ends the measurement with -1, which
// can't be mistaken for a time.
double best(const std::function<void()>& prepare, const std::function<bool()>& run) {
  double bestMs = 1e18;
  for (int i = 0; i < 3; ++i) {
    prepare();
    auto t0 = Clock::now();
    if (!run()) return -1;
    bestMs = std::min(bestMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return bestMs;
}

void report(const char* what, double ours, double peer, const char* peerName) {
  // Times are turned into speed: ours 100 ms against a peer's 80 ms gives 0.80, just enough. Our
  // failure gives 0 and the peer's a negative ratio, so either misses the goal.
  double ratio = ours > 0 ? peer / ours : 0;
  std::printf("%-34s %9.1f ms   %s %9.1f ms   speed %.2fx of the peer (goal >= 0.80x) %s\n", what, ours, peerName, peer,
              ratio, ratio >= 0.8 ? "ok" : "BELOW GOAL");
  bench_support::Result(
      what, bench_support::Num(ours, 1, " ms"), ">= 0.80x the peer's speed",
      std::string(peerName) + " " + bench_support::Num(peer, 1, " ms") + " (" + bench_support::Num(ratio, 2, "x") + ")",
      ratio >= 0.8);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
  fs::path root = fs::temp_directory_path() / ("bench_export_" + std::to_string(::getpid()));
  fs::path project = root / "project", out = root / "out";
  std::vector<std::string> names = makeProject(project, megabytes);
  std::printf("export steps on %zu files, %llu MB\n", names.size(), (unsigned long long)megabytes);
  std::string exe = (root / "game").string();
  // Both contenders append, so each run needs the 1 MB file written anew or it would grow from run
  // to run. The temporary stream closes at the end of the statement, before timing starts.
  auto freshExe = [&] { std::ofstream(exe, std::ios::binary) << std::string(1 << 20, 'x'); };
  double pack = best(freshExe, [&] {
    return ambervane::Pack_Append(exe, project.string(), names, {{"project.xml", "<p/>"}}).empty();
  });
  // The word after the script becomes $0, so "$@" starts at the first file name.
  std::vector<std::string> catArgs{"sh", "-c", "cat \"$@\" >> " + exe, "cat"};
  for (const std::string& n : names) catArgs.push_back(n);
  double cat = best(freshExe, [&] { return runTool(catArgs, project.string()) == 0; });
  report("Pack (Pack_Append)", pack, cat, "cat >>");

  auto clearOut = [&] { fs::remove_all(out); };
  ExportStep copy;
  copy.kind = ExportStepKind::Copy_Project_Files;
  copy.source = project.string();
  copy.path = (out / "data").string();
  copy.files = names;
  double ours = best(clearOut, [&] { return Export_RunFileStep(copy, "", {}).empty(); });
  double cp = best(clearOut, [&] {
    // cp does not create missing parents. The data folder itself must be absent, or cp would nest
    // the project inside it.
    fs::create_directories(out);
    return runTool({"cp", "-r", project.string(), (out / "data").string()}, "") == 0;
  });
  report("Copy_Project_Files", ours, cp, "cp -r");

  std::string zip = (root / "game.zip").string();
  ExportStep z;
  z.kind = ExportStepKind::Zip;
  z.source = project.string();
  z.path = zip;
  // zip updates an archive that already exists, so a leftover one would change the work measured.
  auto clearZip = [&] { fs::remove(zip); };
  double zipOurs = best(clearZip, [&] { return Export_RunFileStep(z, "", {}).empty(); });
  double zipPeer = best(clearZip, [&] {
    return runTool({"zip", "-0", "-r", "-q", zip, "project"}, root.string()) == 0;
  });
  report("Zip", zipOurs, zipPeer, "zip -0 -r");
  fs::remove_all(root);
  return 0;
}
