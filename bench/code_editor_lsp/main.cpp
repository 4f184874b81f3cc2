// Language-server client speed:
//  1. Reading and decoding a recorded clangd stream (a large completion
//     answer and diagnostics, repeated to several MB): framing, JSON and the
//     stores. Goal: >= 50 MB/s and no slower than python3-pylsp-jsonrpc's
//     JsonRpcStreamReader on the same bytes (timed inside Python).
//  2. A flooding server: bytes taken per poll. Goal: <= the per-poll budget.
//  3. Refiltering 5,000 completion items per keystroke. Goal: <= 1 ms.
//  4. Whole-text sync of a 1 MB script to a server that is not reading.
//     Goal: the call returns within a frame (<= 16 ms), the rest queued.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "../bench_best_of.h"
#include "../bench_report.h"
#include "code_editor/lsp/client.h"
#include "code_editor/lsp/completion.h"
#include "code_editor/lsp/doc_sync.h"
#include "code_editor/lsp/messages.h"
#include "code_editor/lsp/text_doc.h"

// Passed to posix_spawn so that the Python child runs with this process's environment.
extern char** environ;
using namespace code_editor::lsp;
using Clock = std::chrono::steady_clock;
using bench_support::BestOf;

namespace {

// Drives the client by polling every 2 ms until done() holds. The condition is tested before the
// clock, so one that already holds returns true without a poll. False means the time ran out; the
// deadline is looked at only between polls, so a slow poll can overrun it.
bool pump(Client& c, const std::function<bool()>& done, int ms = 30000) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    client_poll(c, Lsp_NowNanos());
    usleep(2000);
  }
  return true;
}

std::string programFolder() {
  char buf[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // failure gives -1, which the clamp turns into an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string p(buf, size_t(std::max<ssize_t>(n, 0)));
  return p.substr(0, p.rfind('/'));
}

// Records clangd answering a completion of every name in scope (thousands of
// items with documentation) and publishing diagnostics for many errors.
std::string recordClangd(const std::string& dir) {
  std::string src =
      "#include <vector>\n#include <string>\n#include <map>\n#include <algorithm>\n#include <memory>\n"
      "#include <iostream>\n";
  for (int i = 0; i < 60; ++i)
    src += "int f" + std::to_string(i) + "() { return undefined_" + std::to_string(i) + "; }\n";
  src += "int main() {\n  std::\n}\n";
  std::ofstream(dir + "/rec.cpp") << src;
  // clangd takes its compiler flags from this file, as the folder has no compilation database.
  std::ofstream(dir + "/compile_flags.txt") << "-std=c++17\n";
  Client c = client_init();
  std::string tap;
  // Set before the start, so the recording also holds the answer to initialize. The string has to
  // outlive the client's polling, as the client keeps a pointer to it.
  c.tap = &tap;
  // A limit of 0 lifts clangd's cap on the number of results. An empty return, here or when
  // initializing times out, makes main skip the decode part.
  if (!client_start(c, {"clangd", "--limit-results=0"}, dir)) return {};
  client_initialize(c, file_uri(dir));
  if (!pump(c, [&] { return c.initialized; })) return {};
  std::string uri = file_uri(resolve_path(dir + "/rec.cpp"));
  client_did_open(c, uri, "cpp", 1, src);
  pump(c, [&] { return c.diagnostics_seq > 0; });
  int lines = 0;
  for (char ch : src) lines += ch == '\n';
  // Three answers make the recording heavier in completion items. The sequence number is read
  // before each request, so a change shows that a new answer has arrived.
  for (int k = 0; k < 3; ++k) {
    int seq = c.completion_seq;
    // Positions count from zero. The source has 6 + 60 + 3 = 69 lines, so lines - 2 is 67, the
    // line with "std::", and column 7 is just past its two spaces and five characters.
    client_request_completion(c, uri, lines - 2, 7);
    pump(c, [&] { return c.completion_seq != seq; });
  }
  std::printf("recorded clangd stream: %zu bytes, %zu completion items, %zu diagnostics\n", tap.size(),
              c.completion_items.size(),
              c.diagnostics.begin() != c.diagnostics.end() ? c.diagnostics.begin()->second.size() : 0);
  client_destroy(c);
  return tap;
}

// Gives the best of five passes in seconds, timed inside Python so that starting the interpreter
// isn't counted. The script's output goes to a file that is parsed afterwards. When the spawn
// fails, or the script prints nothing because the module is missing, the result stays -1.
double pythonReaderSeconds(const std::string& path) {
  std::string script =
      "import io,sys,time\n"
      "from pylsp_jsonrpc.streams import JsonRpcStreamReader\n"
      "data=open(sys.argv[1],'rb').read()\n"
      "best=1e9\n"
      "for _ in range(5):\n"
      "  n=[0]\n"
      "  r=JsonRpcStreamReader(io.BytesIO(data))\n"
      "  t=time.perf_counter(); r.listen(lambda m: n.__setitem__(0,n[0]+1)); best=min(best,time.perf_counter()-t)\n"
      "print(best)\n";
  std::string out_path = path + ".py.out";
  std::vector<std::string> args = {"/usr/bin/python3", "-c", script, path};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn. The
  // list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&fa);
  int st = 0;
  waitpid(pid, &st, 0);
  std::ifstream in(out_path);
  double s = -1;
  in >> s;
  return s;
}

}  // namespace

// A part whose server can't be started is skipped, and the exit status is still 0.
int main() {
  // The process id keeps the folders of simultaneous runs apart.
  std::string dir = std::filesystem::temp_directory_path() / ("bench_lsp_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  // 1. Decoding a recorded clangd stream.
  std::string one = recordClangd(dir);
  if (one.empty()) {
    std::printf("decode: clangd is missing; skipped\n");
  } else {
    std::string stream;
    while (stream.size() < (size_t(16) << 20)) stream += one;
    std::ofstream(dir + "/stream.bin", std::ios::binary) << stream;
    // A new client for each run starts with empty stores. The 64 KiB slices ignore message
    // borders, so framing has to join messages cut in two, as with reads from a pipe; 16 MiB makes
    // 256 slices.
    double ours = BestOf(5, [&] {
      Client c;
      for (size_t at = 0; at < stream.size(); at += 65536)
        client_feed_bytes(c, std::string_view(stream).substr(at, 65536));
    });
    // Bytes over seconds in decimal megabytes: 20,000,000 bytes in 0.1 s are 200 MB/s.
    double mbs = double(stream.size()) / ours / 1e6;
    double py = pythonReaderSeconds(dir + "/stream.bin");
    std::printf(
        "decode clangd stream (%.1f MB, framing+JSON+stores): %.1f MB/s  goal >= 50 MB/s  peer pylsp-jsonrpc "
        "reader %.1f MB/s\n",
        double(stream.size()) / 1e6, mbs, py > 0 ? double(stream.size()) / py / 1e6 : 0.0);
    bench_support::AtLeast(
        "decode clangd stream", mbs, 1, 50, " MB/s",
        "pylsp-jsonrpc reader " + bench_support::Num(py > 0 ? double(stream.size()) / py / 1e6 : 0.0, 1, " MB/s"));
  }

  // 2. A flooding server.
  {
    Client c = client_init();
    if (client_start(c, {programFolder() + "/fake-lsp-server", "flood"}, dir)) {
      client_initialize(c, "file:///");
      uint64_t most = 0;
      for (int i = 0; i < 40; ++i) {
        usleep(20000);  // let the pipe fill
        uint64_t before = c.bytes_read;
        client_poll(c, Lsp_NowNanos());
        // The counter is cumulative, so the difference around one poll is what that poll took.
        most = std::max(most, c.bytes_read - before);
      }
      std::printf("flooding server: at most %.1f MB taken per poll  goal <= budget %.1f MB (+ one 64 KiB read)\n",
                  double(most) / 1e6, double(kReadBudgetPerPoll) / 1e6);
      // The limit is the budget plus 65536 bytes, so a poll that ends one read past the budget
      // still passes.
      bench_support::Result(
          "flooding server, taken per poll", bench_support::Num(double(most) / 1e6, 1, " MB"),
          "<= budget " + bench_support::Num(double(kReadBudgetPerPoll) / 1e6, 1, " MB") + " + one 64 KiB read", "",
          most <= uint64_t(kReadBudgetPerPoll) + 65536);
      client_destroy(c);
    }
  }

  // 3. Refiltering 5,000 completion items per keystroke.
  {
    std::vector<Completion_Item> items;
    // The fixed seed gives the same labels on each run. Three of twelve parts make only 1,728
    // combinations, so the index is appended to keep the 5,000 labels distinct.
    std::mt19937 rng(7);
    const char* parts[] = {"get",    "set", "value", "Node", "draw",  "Sprite",
                           "update", "pos", "rect",  "_x",   "Color", "tile"};
    for (int i = 0; i < 5000; ++i) {
      std::string l;
      for (int k = 0; k < 3; ++k) l += parts[rng() % std::size(parts)];
      items.push_back({.label = l + std::to_string(i)});
    }
    const char* typed[] = {"", "g", "ge", "get", "getV", "getVa", "getVal", "s", "sp", "spr"};
    double worst = 0;
    for (const char* p : typed) {
      Completion_Popup pop;
      pop.active = true;
      double t = BestOf(20, [&] {
        // Set again for each repeat, so that a timed call doesn't depend on the state the one
        // before left.
        pop.active = true;
        completion_refilter(pop, items, p, 10);
      });
      // The best of 20 removes noise for one prefix; the maximum then reports the slowest prefix.
      worst = std::max(worst, t);
    }
    std::printf("refilter 5,000 items per keystroke: worst %.3f ms  goal <= 1 ms\n", worst * 1e3);
    bench_support::AtMost("refilter 5,000 items per keystroke, worst", worst * 1e3, 3, 1, " ms");
  }

  // 4. Whole-text sync of a 1 MB script to a server that stopped reading.
  {
    Client c = client_init();
    if (client_start(c, {programFolder() + "/fake-lsp-server", "stall"}, dir)) {
      client_initialize(c, "file:///");
      pump(c, [&] { return c.initialized; });
      Text_Doc d;
      std::string big;
      while (big.size() < (size_t(1) << 20)) big += "player_speed := 10.0 // \xC3\xA9t\xC3\xA9 \"quoted\"\n";
      d.set_text(big);
      Doc_Sync s;
      Doc_Sync_Load(s, c, dir + "/big.odin");
      // The text is fetched through a reference to d and so follows each edit, but the version is
      // a copy and must be set again after every replace.
      Doc_Source src{.version = d.version, .changes = {}, .overflowed = false, .text = [&] { return d.text(); }};
      // The first sync happens before the loop and stays out of the timings.
      Doc_Sync_Update(s, c, true, src);
      // Each call is one frame's sync; the frames after it only flush. The
      // text's JSON is built on a worker, so neither waits for it.
      double worst = 0, worstFlush = 0;
      for (int i = 0; i < 5; ++i) {
        d.replace({0, 0}, {0, 0}, "x");
        src.version = d.version;
        auto t0 = Clock::now();
        Doc_Sync_NotifyChanged(s, c, true, src);
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - t0).count());
        // True while a worker is still building at least one message waiting in out_later.
        auto building = [&] {
          return std::any_of(c.out_later.begin(), c.out_later.end(),
                             [](const Out_Later& l) { return !l.message->done.load(); });
        };
        // Only flushes made during a build are timed. If the worker finishes first, no flush runs
        // and worstFlush keeps its value. The short sleep leaves the processor to the worker.
        while (building()) {
          auto f0 = Clock::now();
          client_flush(c, Lsp_NowNanos());
          worstFlush = std::max(worstFlush, std::chrono::duration<double>(Clock::now() - f0).count());
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
      // The same text serialised on the frame, as a peer.
      double inline_ms = BestOf(3, [&] {
        std::string body;
        Json_AppendString(body, d.text());
        // Using the result keeps the compiler from dropping the timed work.
        if (body.empty()) std::abort();
      });
      std::printf(
          "whole-text sync of 1 MB to a stalled server: worst %.2f ms per frame (sync call), %.2f ms per later "
          "frame (flush), %.1f MB queued  goal <= 16 ms  peer: escaping it on the frame %.2f ms\n",
          worst * 1e3, worstFlush * 1e3, double(client_queued_bytes(c)) / 1e6, inline_ms * 1e3);
      const std::string peer = "escaping it on the frame " + bench_support::Num(inline_ms * 1e3, 2, " ms");
      bench_support::AtMost("whole-text sync of 1 MB, stalled server, sync call", worst * 1e3, 2, 16, " ms", peer);
      bench_support::AtMost("whole-text sync of 1 MB, stalled server, later flush", worstFlush * 1e3, 2, 16, " ms",
                            peer);
      client_destroy(c);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
