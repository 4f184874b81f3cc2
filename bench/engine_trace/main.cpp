// Collision from sprite's outline tracing on a 1024 x 1024 mask (a large
// sprite-like shape with bites, a notch, holes and a rough edge) at the
// detail 1.5, into convex pieces, against potracelib tracing the same bitmap
// (its default settings) in the same run. Goal: at most 2x potrace's time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "engine/importers/collision_trace.h"

#ifdef AMBERVANE_HAVE_POTRACE
#include <potracelib.h>
#include "../bench_report.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

template <class Fn>
double bestOf(int runs, Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto t0 = Clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// Opaque where the shape is: a disc with four bites, a notch from the
// bottom, three round holes and an edge roughened by a pixel or two.
std::vector<bool> mask(int size) {
  std::mt19937 rng(7);
  std::vector<bool> m(size_t(size) * size_t(size));
  double c = size / 2.0, r = size * 0.42;
  double bites[4][2], holes[3][2];
  for (auto& b : bites) {
    double a = (rng() % 628) / 100.0;
    b[0] = c + r * std::cos(a);
    b[1] = c + r * std::sin(a);
  }
  for (auto& h : holes) {
    h[0] = c + (double(rng() % 400) - 200) * size / 1024.0;
    h[1] = c + (double(rng() % 400) - 200) * size / 1024.0;
  }
  std::vector<double> rough(size_t(size) * 4);
  for (double& v : rough) v = double(rng() % 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c;
      double a = std::atan2(dy, dx) + M_PI;
      double edge = r + rough[size_t(a / (2 * M_PI) * double(rough.size() - 1))];
      bool in = dx * dx + dy * dy < edge * edge;
      for (auto& b : bites) in = in && (x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) > r * r * 0.15;
      for (auto& h : holes) in = in && (x - h[0]) * (x - h[0]) + (y - h[1]) * (y - h[1]) > 900.0 * size / 1024.0;
      if (y > c && std::abs(dx) < size / 100.0) in = false;
      m[size_t(y) * size_t(size) + size_t(x)] = in;
    }
  return m;
}

}  // namespace

int main() {
  const int size = 1024;
  std::vector<bool> m = mask(size);
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i]) std::memset(&rgba[i * 4], 255, 4);
  size_t pieces = 0;
  double ours = bestOf(5, [&] { pieces = ambervane::Image_CollisionPolygons(rgba, size, size, 128, 1.5f).size(); });
  const char* what = "trace 1024x1024 mask, detail 1.5, into convex pieces";
#ifdef AMBERVANE_HAVE_POTRACE
  const int bits = int(sizeof(potrace_word) * 8);
  const int dy = (size + bits - 1) / bits;
  std::vector<potrace_word> words(size_t(dy) * size_t(size), 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (m[size_t(y) * size_t(size) + size_t(x)])
        words[size_t(y) * size_t(dy) + size_t(x / bits)] |= potrace_word(1) << (bits - 1 - x % bits);
  potrace_bitmap_t bm{size, size, dy, words.data()};
  potrace_param_t* param = potrace_param_default();
  int paths = 0;
  double peer = bestOf(5, [&] {
    potrace_state_t* st = potrace_trace(param, &bm);
    paths = 0;
    if (st && st->status == POTRACE_STATUS_OK)
      for (potrace_path_t* p = st->plist; p; p = p->next) ++paths;
    potrace_state_free(st);
  });
  potrace_param_free(param);
  double ratio = ours / peer;
  std::printf("%s: ours %.3f ms (%zu pieces)  potrace %.3f ms (%d paths)  ratio %.2f  goal <= 2.00  %s\n", what,
              ours * 1e3, pieces, peer * 1e3, paths, ratio, ratio <= 2.0 ? "met" : "MISSED");
  bench_support::RatioAtMost(what, ours * 1e3, peer * 1e3, 3, " ms", 2, "potrace");
#else
  std::printf("%s: ours %.3f ms (%zu pieces)  potrace is missing (scripts/setup-deps installs libpotrace-dev)\n", what,
              ours * 1e3, pieces);
#endif
  return 0;
}
