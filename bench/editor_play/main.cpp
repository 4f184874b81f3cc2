// Playing a game: from Play to the game's first frame on the demo project
// (no scripts, so the prebuilt player; goal <= 1 s on lavapipe, peer: the
// player started by hand until its first frame); draining a 50 MB log from a
// child (goal >= 0.5x the speed of cat into /dev/null, printed also against
// cat reading the same bytes from a pipe, and against the most any reader of
// the pipe reaches: the kernel moving it into /dev/null); reading "@@live" lines into the
// live record, through the plain-JSON reader (goal >= 2x python's json.loads
// of the same lines). Needs a display (xvfb-run) for the game's window.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../bench_best_of.h"
#include "../bench_report.h"
#include "editor/build_run/child_process.h"
#include "editor/build_run/toolchain.h"
#include "editor/play/update/live_edit.h"
#include "editor/play/update/play_session.h"
#include "editor/project/new_project.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool hasLine(const std::vector<LogLine>& lines, std::string_view text) {
  for (const LogLine& l : lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

// Runs argv to its end, draining its output as the play tick does; the
// seconds it took and the bytes seen.
double drainAll(const std::vector<std::string>& argv, size_t* bytes) {
  auto t0 = Clock::now();
  ChildProcess c;
  if (!Child_Start(c, argv, "", false).ok) return -1;
  LineBuffer buf;
  size_t seen = 0;
  auto line = [&](std::string_view l) { seen += l.size() + 1; };
  for (;;) {
    bool more = Child_Drain(c.output, buf, false, {}, line);
    ChildWait w = Child_Wait(c, false);
    if (w.exited || w.failed) break;
    if (!more) {
      pollfd p{c.output, POLLIN, 0};
      ::poll(&p, 1, 100);
    }
  }
  Child_Drain(c.output, buf, true, {.maxBytes = SIZE_MAX, .maxLine = 64 * 1024, .maxLines = SIZE_MAX}, line);
  Child_Close(c);
  *bytes = seen;
  return secondsSince(t0);
}

// The most any reader of the pipe can reach: argv's output moved into
// /dev/null by the kernel (splice, no copy to the reader), with the pipe and
// start the drain has. What is left is the writer's own cost: its copy from
// its file and its copy into the pipe, where cat > /dev/null makes one.
double spliceAll(const std::vector<std::string>& argv, size_t* bytes) {
  auto t0 = Clock::now();
  ChildProcess c;
  if (!Child_Start(c, argv, "", false).ok) return -1;
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int flags = ::fcntl(c.output, F_GETFL);
  ::fcntl(c.output, F_SETFL, flags & ~O_NONBLOCK);
  size_t seen = 0;
  for (;;) {
    ssize_t n = ::splice(c.output, nullptr, sink, nullptr, size_t(1) << 20, SPLICE_F_MOVE);
    if (n <= 0) break;
    seen += size_t(n);
  }
  ::close(sink);
  Child_Wait(c, true);
  Child_Close(c);
  *bytes = seen;
  return secondsSince(t0);
}

void firstFrame(const fs::path& dir) {
  State s;
  s.project = Project_CreateDemo(dir.string());
  Demo_WritePictures(dir.string());
  auto t0 = Clock::now();
  Play_Start(s, "");
  while (!hasLine(s.log, "First frame drawn") && secondsSince(t0) < 20 && s.play.output != OutputMode::None) {
    Play_OnTick(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  double play = hasLine(s.log, "First frame drawn") ? secondsSince(t0) : -1;
  Play_Stop(s);
  // The peer: the player alone, started by hand, until it says the same.
  auto t1 = Clock::now();
  ChildProcess c;
  double peer = -1;
  if (Child_Start(c, {Toolchain_PrebuiltPlayer(), dir.string(), "--frames", "2"}, "", false).ok) {
    LineBuffer buf;
    bool seen = false;
    while (!seen && secondsSince(t1) < 20) {
      Child_Drain(c.output, buf, false, {}, [&](std::string_view l) {
        if (l.find("First frame drawn") != std::string_view::npos) seen = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (seen) peer = secondsSince(t1);
    Child_Kill(c);
    Child_Close(c);
  }
  std::printf("play to first frame: %.3f s   goal <= 1.000 s   peer (the player by hand): %.3f s\n", play, peer);
  bench_support::Result("play to first frame", bench_support::Num(play, 3, " s"), "<= 1.000 s",
                        "the player by hand " + bench_support::Num(peer, 3, " s"), play >= 0 && play <= 1.0);
}

void drainLog(const fs::path& dir) {
  fs::path log = dir / "game.log";
  {
    std::ofstream o(log, std::ios::binary);
    std::string line = "[INFO ] --- [2026-12-18 01:02:03] [player] count 123456 and some words of a chatty game\n";
    for (size_t n = 0; n < (size_t(50) << 20); n += line.size()) o << line;
  }
  size_t bytes = 0, catBytes = 0;
  // cat alone, into /dev/null, as the peer; and cat reading the same bytes
  // from a pipe, the job the drain does (its reads are 128 KiB, the
  // editor's 64 KiB). The best of eleven runs each, taken in turns, so
  // that a busy spell of the shared machine falls on all three alike.
  double drain = 1e30, cat = 1e30, piped = 1e30, ceiling = 1e30;
  size_t ceilingBytes = 0;
  bool ok = true;
  auto timed = [&](const std::string& command) {
    return bench_support::BestOf(1, [&] { ok = std::system(command.c_str()) == 0 && ok; });
  };
  for (int i = 0; i < 11; ++i) {
    drain = std::min(drain, drainAll({"cat", log.string()}, &bytes));
    cat = std::min(cat, timed("cat '" + log.string() + "' > /dev/null"));
    piped = std::min(piped, timed("cat '" + log.string() + "' | cat > /dev/null"));
    ceiling = std::min(ceiling, spliceAll({"cat", log.string()}, &ceilingBytes));
  }
  if (!ok) cat = piped = -1;
  catBytes = fs::file_size(log);
  double ours = double(bytes) / drain;
  std::printf("drain a 50 MB log: %.1f MB/s   goal >= 0.5x cat   peer (cat > /dev/null): %.1f MB/s   ratio %.2f\n",
              ours / 1e6, double(catBytes) / cat / 1e6, ours / (double(catBytes) / cat));
  const double ratio = ours / (double(catBytes) / cat);
  bench_support::Result("drain a 50 MB log", bench_support::Num(ours / 1e6, 1, " MB/s"), ">= 0.5x cat",
                        "cat > /dev/null " + bench_support::Num(double(catBytes) / cat / 1e6, 1, " MB/s") + " (" +
                            bench_support::Num(ratio, 2, "x") + ")",
                        ratio >= 0.5);
  std::printf(
      "drain a 50 MB log: %.1f MB/s   goal >= 0.5x cat   peer (cat | cat > /dev/null): %.1f MB/s   ratio %.2f\n",
      ours / 1e6, double(catBytes) / piped / 1e6, ours / (double(catBytes) / piped));
  std::printf(
      "drain a 50 MB log: %.1f MB/s   the pipe's ceiling (cat into a pipe spliced to /dev/null): %.1f MB/s"
      " = %.2fx cat > /dev/null   ours %.2fx of the ceiling\n",
      ours / 1e6, double(ceilingBytes) / ceiling / 1e6, (double(ceilingBytes) / ceiling) / (double(catBytes) / cat),
      ours / (double(ceilingBytes) / ceiling));
}

void parseLive(const fs::path& dir) {
  std::vector<std::string> lines;
  std::string tree = R"({"type":"tree","scene":"PlayScene","nodes":[)";
  for (int i = 0; i < 40; ++i)
    tree += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i) + "\",\"parent\":\"" +
            (i ? std::to_string(i / 2) : "") + "\",\"visible\":true,\"name\":\"Node" + std::to_string(i) +
            "\",\"type\":\"Sprite\"}";
  tree += "]}";
  for (int i = 0; i < 20000; ++i)
    lines.push_back(i % 5 == 0 ? tree
                               : "{\"type\":\"stats\",\"fps\":59.9,\"frame\":16.7,\"update\":0.12,\"physics\":0.3,"
                                 "\"draw\":4.5,\"nodes\":40,\"drawn\":38,\"paused\":false}");
  size_t total = 0;
  for (const std::string& l : lines) total += l.size();
  State s;
  double ours = bench_support::BestOf(5, [&] {
    for (const std::string& l : lines) Live_Ingest(s, l);
  });
  fs::path file = dir / "live.txt";
  {
    std::ofstream o(file);
    for (const std::string& l : lines) o << l << "\n";
  }
  std::string py =
      "/usr/bin/python3 -c \"import json,time,sys\nls=open(sys.argv[1]).read().splitlines()\n"
      "b=1e30\nfor k in range(5):\n t=time.perf_counter()\n for l in ls: json.loads(l)\n "
      "b=min(b,time.perf_counter()-t)\n"
      "print(b)\" '" +
      file.string() + "'";
  double theirs = -1;
  if (FILE* p = ::popen(py.c_str(), "r")) {
    if (std::fscanf(p, "%lf", &theirs) != 1) theirs = -1;
    ::pclose(p);
  }
  std::printf("parse @@live lines: %.1f MB/s   goal >= 2x python   peer (python json.loads): %.1f MB/s   ratio %.2f\n",
              double(total) / ours / 1e6, theirs > 0 ? double(total) / theirs / 1e6 : 0.0,
              theirs > 0 ? theirs / ours : 0.0);
  bench_support::Result(
      "parse @@live lines", bench_support::Num(double(total) / ours / 1e6, 1, " MB/s"), ">= 2x python",
      "python json.loads " + bench_support::Num(theirs > 0 ? double(total) / theirs / 1e6 : 0.0, 1, " MB/s"),
      theirs > 0 && theirs / ours >= 2);
}

}  // namespace

int main() {
  Child_IgnoreSigpipe();
  fs::path dir = fs::temp_directory_path() / ("ambervane-bench-play-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  firstFrame(dir / "demo");
  drainLog(dir);
  parseLive(dir);
  fs::remove_all(dir);
  return 0;
}
