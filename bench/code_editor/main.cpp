// The code editor's speed goals, each printed with its goal and, for find,
// GNU grep's time on the same text as the peer:
//   a full repaint of a 1440 x 900 code tab (goal <= 8 ms)
//   a frame at line 100,000 (goal <= 2 ms) and a keystroke's widest-line
//   update there (goal <= 1 ms)
//   find in 10 MB (goal <= 3x grep -F / -P, <= 5x with -i)
//   replace all of 10,000 matches and its undo (goal <= 200 ms)
//   typing one key at 10,000 cursors (goal <= 50 ms), and at 10,000 cursors on
//   one line of 72 KB (goal <= 50 ms), the redo of such a key (goal <= 50 ms)
//   and Down and Up at those cursors (goal <= 50 ms)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "code_editor/editor_paint.h"
#include "code_editor/find.h"
#include "../bench_code_text.h"
#include "../bench_report.h"

using namespace code_editor;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Runs a program with its output to a file (GNU grep stops at the first
// match when its output is /dev/null); milliseconds, -1 when it could not run.
double timeProgram(std::vector<std::string> argv) {
  std::vector<char*> a;
  for (std::string& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  std::string out = "/tmp/bench_code_editor_out_" + std::to_string(getpid());
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&fa);
  double ms = msSince(t0);
  unlink(out.c_str());
  return ms;
}

}  // namespace

int main() {
  Code_Font font;
  code_font_open(font, 14);

  // Full repaint of a 1440 x 900 tab.
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, bench_support::CodeSourceText(200000));
  e.show_title_bar = false;
  editor_apply_font(e, font);
  Paint_Surface s;
  surface_resize(s, 1440, 900);
  editor_fit(e, 1440, 900);
  double repaint = bench_support::MedianMs(30, [&] { editor_render(e, s, &font); });
  std::printf("full repaint 1440x900: %.3f ms (goal <= 8 ms)\n", repaint);
  bench_support::AtMost("full repaint 1440x900", repaint, 3, 8, " ms");

  // A frame at line 100,000 while typing there (cached tokenizer states).
  e.buffer.cursors[0].caret = {100000, 3};
  editor_ensure_cursor_visible(e);
  editor_render(e, s, &font);
  double frame = bench_support::MedianMs(30, [&] {
    editor_type(e, "x");
    editor_render(e, s, &font);
  });
  std::printf("frame at line 100,000 after a keystroke: %.3f ms (goal <= 2 ms)\n", frame);
  bench_support::AtMost("frame at line 100,000 after a keystroke", frame, 3, 2, " ms");
  double widest = bench_support::MedianMs(30, [&] {
    editor_type(e, "y");
    editor_max_visual_width(e);
  });
  std::printf("keystroke and widest-line update at line 100,000: %.3f ms (goal <= 1 ms)\n", widest);
  bench_support::AtMost("keystroke and widest-line update at line 100,000", widest, 3, 1, " ms");

  // Find in 10 MB against GNU grep.
  std::string ten;
  while (ten.size() < (10u << 20)) ten += bench_support::CodeSourceText(6000);
  std::string path = "/tmp/bench_code_editor_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path, std::ios::binary) << ten;
  Buffer big = buffer_init();
  buffer_set_text(big, ten);
  struct Case {
    const char* what;
    const char* needle;
    bool match_case, regex;
    std::vector<std::string> grep;
    double goal;
  } cases[] = {
      {"plain", "MAX_NAME", true, false, {"grep", "-o", "-b", "-F", "MAX_NAME", path}, 3},
      {"regex", "p\\.[a-z]+", true, true, {"grep", "-o", "-b", "-P", "p\\.[a-z]+", path}, 3},
      {"caseless", "max_name", false, false, {"grep", "-o", "-b", "-i", "-F", "max_name", path}, 5},
      // No match: every byte of the 10 MB is searched (the rows above stop
      // at the 10,000-match cap, grep does not).
      {"plain, no match", "MAX_NAMES", true, false, {"grep", "-o", "-b", "-F", "MAX_NAMES", path}, 3},
      {"regex, no match", "p\\.[0-9]+x", true, true, {"grep", "-o", "-b", "-P", "p\\.[0-9]+x", path}, 3},
      {"caseless, no match", "max_names", false, false, {"grep", "-o", "-b", "-i", "-F", "max_names", path}, 5},
  };
  for (const Case& c : cases) {
    size_t n = 0;
    double ours = bench_support::MedianMs(
        5, [&] { n = find_matches(big.lines, c.needle, c.match_case, false, c.regex).ranges.size(); });
    double peer = bench_support::MedianMs(5, [&] { timeProgram(c.grep); });
    std::printf("find %s in 10 MB (%zu matches, capped at 10000): %.1f ms, grep %.1f ms, %.2fx (goal <= %.0fx)\n",
                c.what, n, ours, peer, peer > 0 ? ours / peer : 0.0, c.goal);
    bench_support::RatioAtMost(std::string("find ") + c.what + " in 10 MB", ours, peer, 1, " ms", c.goal,
                               c.regex        ? "grep -P"
                               : c.match_case ? "grep -F"
                                              : "grep -i -F");
  }
  unlink(path.c_str());

  // Replace all of 10,000 matches and undo it.
  Editor r;
  editor_init(r);
  buffer_set_text(r.buffer, bench_support::CodeSourceText(60000));
  r.find.find_query = "MAX_NAME";
  r.find.find_replacement = "LIMIT";
  auto t0 = Clock::now();
  editor_replace_all(r);
  buffer_undo(r.buffer);
  const double replaceMs = msSince(t0);
  std::printf("replace all 10,000 matches and undo: %.1f ms (goal <= 200 ms)\n", replaceMs);
  bench_support::AtMost("replace all 10,000 matches and undo", replaceMs, 1, 200, " ms");

  // One key at 10,000 cursors.
  Editor m;
  editor_init(m);
  buffer_set_text(m.buffer, bench_support::CodeSourceText(10000));
  m.buffer.cursors.clear();
  for (int i = 0; i < 10000; ++i) {
    Cursor c;
    c.caret = c.anchor = {i, 1};
    m.buffer.cursors.push_back(c);
  }
  double key = bench_support::MedianMs(9, [&] { editor_type(m, "k"); });
  std::printf("typing one key at 10,000 cursors: %.2f ms (goal <= 50 ms)\n", key);
  bench_support::AtMost("typing one key at 10,000 cursors", key, 2, 50, " ms");

  // One key at 10,000 cursors on one line: a generated table of 12,000
  // numbers, a caret after each of its first 10,000 commas.
  Editor w;
  editor_init(w);
  std::string table = "TABLE := [?]int{";
  std::vector<int64_t> commas;
  for (int i = 0; i < 12000; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", i % 10000);
    if (i) {
      if (commas.size() < 10000) commas.push_back(int64_t(table.size()) + 1);
      table += ", ";
    }
    table += number;
  }
  // The table afresh, a caret after each of the commas.
  auto tableWithCarets = [&] {
    buffer_set_text(w.buffer, "package game\n\n" + table + "}\n");
    w.buffer.cursors.clear();
    for (int64_t col : commas) {
      Cursor c;
      c.caret = c.anchor = {2, col};
      w.buffer.cursors.push_back(c);
    }
  };
  tableWithCarets();
  double longKey = bench_support::MedianMs(9, [&] { editor_type(w, "k"); });
  std::printf("typing one key at 10,000 cursors on one 72 KB line: %.2f ms (goal <= 50 ms)\n", longKey);
  bench_support::AtMost("typing one key at 10,000 cursors on one 72 KB line", longKey, 2, 50, " ms");

  // The redo of one key at those cursors after its undo, and the carets
  // moved down off the line and up onto it again.
  tableWithCarets();
  editor_type(w, "k");
  std::vector<double> redos;
  for (int i = 0; i < 9; ++i) {
    buffer_undo(w.buffer);
    auto t1 = Clock::now();
    buffer_redo(w.buffer);
    redos.push_back(msSince(t1));
  }
  std::sort(redos.begin(), redos.end());
  std::printf("redo of one key at 10,000 cursors on one 72 KB line: %.2f ms (goal <= 50 ms)\n", redos[4]);
  bench_support::AtMost("redo of one key at 10,000 cursors on one 72 KB line", redos[4], 2, 50, " ms");
  double upDown = bench_support::MedianMs(9, [&] {
    editor_run_action(w, Action::MoveDown);
    editor_run_action(w, Action::MoveUp);
  });
  std::printf("Down and Up at 10,000 cursors on one 72 KB line: %.2f ms (goal <= 50 ms)\n", upDown);
  bench_support::AtMost("Down and Up at 10,000 cursors on one 72 KB line", upDown, 2, 50, " ms");
  return 0;
}
