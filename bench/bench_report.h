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

// A number as printf's "%g" writes it, followed by `unit`: a goal as the
// benchmark states it ("8 ms", "1.5x").
inline std::string Goal(double v, const char* unit = "") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g%s", v, unit);
  return buf;
}

// A figure whose goal is a bound in its own unit: at most `goal` (under
// it, when `strict`); `peer` is the peer's name and value where the
// benchmark measures one beside the figure.
inline void AtMost(const std::string& figure, double value, int decimals, double goal, const char* unit,
                   const std::string& peer = "", bool strict = false) {
  Result(figure, Num(value, decimals, unit), (strict ? "< " : "<= ") + Goal(goal, unit), peer,
         strict ? value < goal : value <= goal);
}

// A figure whose goal is a floor in its own unit: at least `goal`.
inline void AtLeast(const std::string& figure, double value, int decimals, double goal, const char* unit,
                    const std::string& peer = "") {
  Result(figure, Num(value, decimals, unit), ">= " + Goal(goal, unit), peer, value >= goal);
}

// A figure whose goal is a ratio to a peer measured in the same run: ours
// over the peer's at most `goal` (the peer's value and the ratio in the
// peer column; a peer that could not run misses).
inline void RatioAtMost(const std::string& figure, double ours, double peer, int decimals, const char* unit,
                        double goal, const std::string& peerName) {
  const bool ran = peer > 0;
  const double ratio = ran ? ours / peer : 0;
  Result(figure, Num(ours, decimals, unit), "<= " + Goal(goal, "x ") + peerName,
         peerName + " " + (ran ? Num(peer, decimals, unit) + " (" + Num(ratio, 2, "x") + ")" : "did not run"),
         ran && ratio <= goal);
}

}  // namespace bench_support
