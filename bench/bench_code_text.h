// Odin-like source text for the code editor's benchmarks (six kinds of line
// in turn), and the median of timed runs in milliseconds.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench_support {

inline std::string CodeSourceLine(int i) {
  switch (i % 6) {
    case 0: return "update_" + std::to_string(i) + " :: proc(p: ^Player, dt: f32) -> bool {";
    case 1: return "\tp.speed += 1.5 * dt // keep moving, \"fast\"";
    case 2: return "\tif len(p.name) > MAX_NAME { return false }";
    case 3: return "\tfmt.println(\"hello\", p.name, 0x1F, 3.14)";
    case 4: return "\treturn true";
    default: return "}";
  }
}

inline std::string CodeSourceText(size_t lines) {
  std::string t;
  for (size_t i = 0; i < lines; ++i) t += CodeSourceLine(int(i)) + "\n";
  return t;
}

template <class F>
double MedianMs(int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace bench_support
