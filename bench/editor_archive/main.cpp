// Project archives against Info-ZIP on a generated project of about 1 GB:
// writing (ProjectArchive_Create vs `zip -0 -r -q`) with the writer's peak
// resident memory, and unpacking (ProjectArchive_Extract vs `unzip -q`).
// Usage: bench_editor_archive [MEGABYTES] [FOLDER]; the tree is generated in
// FOLDER (default: a new folder under /tmp) and removed at the end. Each
// side runs in its own child process, timed by the parent, best of two.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/archive/project_archive.h"
#include "../bench_report.h"

extern char** environ;

using namespace ambervane_editor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A project of big assets (textures, sounds, videos) and many small files
// (scenes, scripts, data), in about the mix real projects have.
void makeTree(const fs::path& root, uint64_t megabytes) {
  std::vector<char> buf(1 << 20);
  uint32_t seed = 12345;
  auto fill = [&](size_t n) {
    // Half noise, half runs: neither a trivial nor an incompressible file.
    for (size_t i = 0; i < n; i++) {
      seed = seed * 1664525u + 1013904223u;
      buf[i] = (i / 4096) % 2 ? char(seed >> 24) : char('a' + (i % 26));
    }
  };
  fs::create_directories(root / "scenes");
  std::ofstream(root / "project.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project name=\"Bench\"/>\n";
  const uint64_t total = megabytes << 20;
  uint64_t written = 0;
  int n = 0;
  // 80 %: files of 4 MiB in a dozen folders.
  while (written < total * 8 / 10) {
    fs::path dir = root / "assets" / ("pack" + std::to_string(n % 12));
    fs::create_directories(dir);
    std::ofstream f(dir / ("big" + std::to_string(n++) + ".bin"), std::ios::binary);
    for (int k = 0; k < 4; k++) {
      fill(buf.size());
      f.write(buf.data(), std::streamsize(buf.size()));
    }
    written += 4 << 20;
  }
  // 20 %: files of 1 to 100 KiB in nested folders.
  while (written < total) {
    size_t size = 1024 + (size_t(n) * 7919) % (100 * 1024);
    fs::path dir = root / "data" / ("d" + std::to_string(n % 40)) / ("e" + std::to_string(n % 7));
    fs::create_directories(dir);
    fill(size);
    std::ofstream(dir / ("f" + std::to_string(n++) + ".json"), std::ios::binary)
        .write(buf.data(), std::streamsize(size));
    written += size;
  }
}

struct Run {
  double seconds = 0;
  long maxRssKb = 0;
  int status = 0;
};

// Runs fn in a child process; the child's own peak resident memory comes back.
template <class Fn>
Run inChild(Fn fn) {
  auto t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  return {std::chrono::duration<double>(Clock::now() - t0).count(), ru.ru_maxrss, status};
}

Run program(const std::vector<std::string>& args, const std::string& cwd) {
  return inChild([&] {
    if (chdir(cwd.c_str()) != 0) return 2;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    return 127;
  });
}

void dropTree(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  fs::path base;
  if (argc > 2) {
    base = argv[2];
    fs::create_directories(base);
  } else {
    std::string tmpl = "/tmp/ambervane-archive-bench-XXXXXX";
    base = mkdtemp(tmpl.data());
  }
  const fs::path project = base / "Bench";
  std::printf("generating %llu MB in %s...\n", (unsigned long long)megabytes, project.c_str());
  makeTree(project, megabytes);
  // Reading everything once puts both contenders on a warm page cache.
  program({"/usr/bin/tar", "-cf", "/dev/null", "Bench"}, base.string());

  Run zipBest, oursBest, unzipBest, extractBest;
  const std::string zipOut = (base / "info.zip").string(), ours = (base / "ours.zentari").string();
  for (int round = 0; round < 2; round++) {
    dropTree(zipOut);
    Run z = program({"/usr/bin/zip", "-0", "-r", "-q", zipOut, "Bench"}, base.string());
    dropTree(ours);
    Run o = inChild([&] {
      ProjectArchive_Job job;
      job.root = project.string();
      job.name = "Bench";
      job.archive = ours;
      ArchiveResult r = ProjectArchive_Create(job);
      if (!r.problem.empty()) std::fprintf(stderr, "%s\n", r.problem.c_str());
      return r.problem.empty() ? 0 : 1;
    });
    if (z.status != 0 || o.status != 0) {
      std::fprintf(stderr, "a writer failed (zip %d, ours %d)\n", z.status, o.status);
      return 1;
    }
    if (round == 0 || z.seconds < zipBest.seconds) zipBest = z;
    if (round == 0 || o.seconds < oursBest.seconds) oursBest = o;
  }
  for (int round = 0; round < 2; round++) {
    dropTree(base / "unzipped");
    Run u = program({"/usr/bin/unzip", "-q", ours, "-d", (base / "unzipped").string()}, base.string());
    dropTree(base / "extracted");
    fs::create_directories(base / "extracted");
    Run e = inChild([&] {
      ExtractResult r = ProjectArchive_Extract(ours, (base / "extracted").string());
      if (!r.problem.empty()) std::fprintf(stderr, "%s\n", r.problem.c_str());
      return r.problem.empty() ? 0 : 1;
    });
    if (u.status != 0 || e.status != 0) {
      std::fprintf(stderr, "an unpacker failed (unzip %d, ours %d)\n", u.status, e.status);
      return 1;
    }
    if (round == 0 || u.seconds < unzipBest.seconds) unzipBest = u;
    if (round == 0 || e.seconds < extractBest.seconds) extractBest = e;
  }
  const double mb = double(fs::file_size(ours)) / 1048576.0;
  std::printf("archive: %.0f MB, %s\n", mb, ours.c_str());
  std::printf("write   zip -0 -r -q      %6.2f s\n", zipBest.seconds);
  std::printf("write   ProjectArchive    %6.2f s  ratio %.2f (goal <= 1.20)  peak RSS %ld KB (goal < 65536)\n",
              oursBest.seconds, oursBest.seconds / zipBest.seconds, oursBest.maxRssKb);
  bench_support::RatioAtMost("write the archive (ProjectArchive)", oursBest.seconds, zipBest.seconds, 2, " s", 1.2,
                             "zip -0 -r -q");
  bench_support::AtMost("write the archive, peak RSS", double(oursBest.maxRssKb), 0, 65536, " KB", "", true);
  std::printf("extract unzip -q          %6.2f s\n", unzipBest.seconds);
  std::printf("extract ProjectArchive    %6.2f s  ratio %.2f (goal <= 1.50)  peak RSS %ld KB\n", extractBest.seconds,
              extractBest.seconds / unzipBest.seconds, extractBest.maxRssKb);
  bench_support::RatioAtMost("extract the archive (ProjectArchive)", extractBest.seconds, unzipBest.seconds, 2, " s",
                             1.5, "unzip -q");
  if (argc <= 2) dropTree(base);
  return 0;
}
