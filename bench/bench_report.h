// The line scripts/run-benchmarks collects from a benchmark for its closing
// table, printed after the benchmark's own line for the same figure: the
// figure's name, its value, the goal, the peer measured in the same run
// ("-" for a goal with none) and whether the goal was met, separated by
// tabs after "@result".
#pragma once

#include <cstdio>
#include <string>

namespace bench_support {

inline void Result(const std::string& figure, const std::string& value, const std::string& goal,
                   const std::string& peer, bool met) {
  std::printf("@result\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), value.c_str(), goal.c_str(),
              peer.empty() ? "-" : peer.c_str(), met ? "met" : "missed");
  std::fflush(stdout);
}

// A number as printf's "%.*f" writes it, followed by `unit`.
inline std::string Num(double v, int decimals, const char* unit = "") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f%s", decimals, v, unit);
  return buf;
}

}  // namespace bench_support
