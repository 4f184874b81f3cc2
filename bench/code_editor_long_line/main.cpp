// The code editor on a script of one very long line (a string literal, as
// a generated table or minified data makes), each figure printed with its
// goal and, as the peer, the same operation on a script of ordinary lines of
// the same size measured in the same run:
//   opening a 50 MB line and painting the first frame (goal <= 1 s)
//   a frame of a 1440 x 900 tab at the line's start and in its middle
//   (goal <= 16 ms)
//   on a 20 MB line: End, a typed key and Backspace, and Home, each with the
//   frame after it (goal <= 16 ms each; the operation alone a few ms), and a
//   key typed at the end of a 20 MB line of code, not one string
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "code_editor/editor_paint.h"
#include "../bench_code_text.h"
#include "../bench_report.h"

using namespace code_editor;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

std::string oneLine(size_t bytes) { return "x := \"" + std::string(bytes, 'a') + "\"\n"; }

std::string manyLines(size_t bytes) {
  std::string t;
  for (int i = 0; t.size() < bytes; ++i) t += bench_support::CodeSourceLine(i) + "\n";
  return t;
}

struct Tab {
  Editor e;
  Paint_Surface s;
};

// Opens the file in a fresh tab and paints its first frame; milliseconds.
double openAndPaint(Tab& t, Code_Font& font, const std::string& path) {
  auto t0 = Clock::now();
  editor_init(t.e);
  editor_load_file(t.e, path);
  t.e.show_title_bar = true;
  editor_apply_font(t.e, font);
  surface_resize(t.s, 1440, 900);
  editor_fit(t.e, 1440, 900);
  editor_render(t.e, t.s, &font);
  return msSince(t0);
}

std::string writeTemp(const std::string& name, const std::string& text) {
  std::string path = "/tmp/bench_code_editor_long_line_" + std::to_string(getpid()) + "_" + name + ".odin";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The median of nine runs of `op` after `prepare` (not timed), with the
// frame after it and alone.
template <class P, class F>
void keyRow(const char* what, Tab& longTab, Tab& peerTab, Code_Font& font, P&& prepare, F&& op) {
  auto timed = [&](Tab& t, bool frame) {
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
      prepare(t.e);
      editor_render(t.e, t.s, &font);
      auto t0 = Clock::now();
      op(t.e);
      if (frame) editor_render(t.e, t.s, &font);
      ms.push_back(msSince(t0));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  };
  double alone = timed(longTab, false), withFrame = timed(longTab, true);
  double peerAlone = timed(peerTab, false), peerFrame = timed(peerTab, true);
  std::printf("%s on a 20 MB line: %.2f ms, with its frame %.2f ms (goal <= 16 ms); ordinary lines %.2f ms, %.2f ms\n",
              what, alone, withFrame, peerAlone, peerFrame);
  bench_support::AtMost(std::string(what) + " on a 20 MB line, with its frame", withFrame, 2, 16, " ms",
                        "ordinary lines " + bench_support::Num(peerFrame, 2, " ms"));
}

}  // namespace

int main() {
  Code_Font font;
  code_font_open(font, 14);

  // Open and first frame, 50 MB.
  std::string longPath = writeTemp("long50", oneLine(50u << 20));
  std::string peerPath = writeTemp("lines50", manyLines(50u << 20));
  Tab longTab, peerTab;
  double openLong = openAndPaint(longTab, font, longPath);
  double openPeer = openAndPaint(peerTab, font, peerPath);
  std::printf("open and first frame of one 50 MB line: %.1f ms (goal <= 1000 ms); 50 MB of ordinary lines %.1f ms\n",
              openLong, openPeer);
  bench_support::AtMost("open and first frame of one 50 MB line", openLong, 1, 1000, " ms",
                        "50 MB of ordinary lines " + bench_support::Num(openPeer, 1, " ms"));

  // Frames at the line's start and in its middle.
  double frameLong = bench_support::MedianMs(15, [&] { editor_render(longTab.e, longTab.s, &font); });
  double framePeer = bench_support::MedianMs(15, [&] { editor_render(peerTab.e, peerTab.s, &font); });
  std::printf("a frame at the start of a 50 MB line: %.2f ms (goal <= 16 ms); ordinary lines %.2f ms\n", frameLong,
              framePeer);
  bench_support::AtMost("a frame at the start of a 50 MB line", frameLong, 2, 16, " ms",
                        "ordinary lines " + bench_support::Num(framePeer, 2, " ms"));
  longTab.e.scroll_col = 25 << 20;
  peerTab.e.scroll_line = buffer_line_count(peerTab.e.buffer) / 2;
  frameLong = bench_support::MedianMs(15, [&] { editor_render(longTab.e, longTab.s, &font); });
  framePeer = bench_support::MedianMs(15, [&] { editor_render(peerTab.e, peerTab.s, &font); });
  std::printf("a frame in the middle of a 50 MB line: %.2f ms (goal <= 16 ms); ordinary lines %.2f ms\n", frameLong,
              framePeer);
  bench_support::AtMost("a frame in the middle of a 50 MB line", frameLong, 2, 16, " ms",
                        "ordinary lines " + bench_support::Num(framePeer, 2, " ms"));
  unlink(longPath.c_str());
  unlink(peerPath.c_str());

  // Keys on a 20 MB line; the peer's caret on a line in the middle.
  longPath = writeTemp("long20", oneLine(20u << 20));
  peerPath = writeTemp("lines20", manyLines(20u << 20));
  openAndPaint(longTab, font, longPath);
  openAndPaint(peerTab, font, peerPath);
  peerTab.e.buffer.cursors[0].caret = peerTab.e.buffer.cursors[0].anchor = {buffer_line_count(peerTab.e.buffer) / 2, 0};
  editor_ensure_cursor_visible(peerTab.e);
  auto atStart = [](Editor& e) { editor_run_action(e, Action::MoveLineStart); };
  auto atEnd = [](Editor& e) { editor_run_action(e, Action::MoveLineEnd); };
  keyRow("End", longTab, peerTab, font, atStart, atEnd);
  keyRow("a typed key", longTab, peerTab, font, atEnd, [](Editor& e) { editor_type(e, "k"); });
  keyRow("Backspace", longTab, peerTab, font, atEnd, [](Editor& e) { editor_run_action(e, Action::Backspace); });
  keyRow("Home", longTab, peerTab, font, atEnd, atStart);
  unlink(longPath.c_str());
  unlink(peerPath.c_str());

  // A line of code rather than one string: every key colours the line again.
  std::string code;
  for (int i = 0; code.size() < (20u << 20); ++i)
    if (i % 6 != 1) code += bench_support::CodeSourceLine(i) + " ";  // the line with a comment would end the code
  longPath = writeTemp("code20", code + "\n");
  openAndPaint(longTab, font, longPath);
  keyRow("a typed key, one line of code,", longTab, peerTab, font, atEnd, [](Editor& e) { editor_type(e, "k"); });
  unlink(longPath.c_str());
  return 0;
}
