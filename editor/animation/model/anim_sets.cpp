// Animation records and sets: the frame rule, names, and new set files.
#include "editor/animation/model/anim_sets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "editor/project/anim_writer.h"
#include "editor/project/project_paths.h"

namespace ambervane_editor {

namespace {

namespace fs = std::filesystem;

// Names are compared exactly, case included. except leaves out one index, and its default of -1
// matches none.
bool hasName(const std::vector<AnimationDef>& list, std::string_view name, int64_t except = -1) {
  for (size_t i = 0; i < list.size(); ++i)
    if (int64_t(i) != except && list[i].name == name) return true;
  return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Letters, digits and '-' stay; everything else becomes '_'; then lower case.
std::string fileStem(std::string_view name, std::string_view fallback) {
  // Only spaces are trimmed, so a name made of spaces falls through to the fallback. " Hero Walk!
  // " gives "hero_walk_".
  size_t b = 0, e = name.size();
  while (b < e && name[b] == ' ') ++b;
  while (e > b && name[e - 1] == ' ') --e;
  std::string out;
  for (char c : name.substr(b, e - b)) {
    unsigned char u = static_cast<unsigned char>(c);
    out += std::isalnum(u) || c == '-' ? char(std::tolower(u)) : '_';
  }
  return out.empty() ? std::string(fallback) : out;
}

}  // namespace

// The result keeps 0 <= first <= final <= last, whatever the record holds. A negative end means
// the last frame. On 8 frames, start 3 and end -1 give 3 to 7, while start 10 and end 2 give 7 to
// 7. With no frames all three are 0.
AnimRange Animation_Range(const AnimationDef& a, int64_t frames) {
  AnimRange r;
  r.last = std::max<int64_t>(frames - 1, 0);
  r.first = std::clamp<int64_t>(a.start, 0, r.last);
  r.final = a.end < 0 ? r.last : std::clamp<int64_t>(a.end, r.first, r.last);
  return r;
}

// Works in two stages: the time becomes a number of steps n, then the play mode and loop turn n
// into a frame. For frames 2 to 5, span is 3 and count is 4.
int64_t AnimationDef_FrameAt(const AnimationDef& a, int64_t frames, double seconds) {
  AnimRange r = Animation_Range(a, frames);
  const int64_t first = r.first, final = r.final;
  const int64_t span = final - first, count = span + 1;
  using M = AnimationPlayMode;
  const bool reversed = a.playMode == M::Reverse || a.playMode == M::PingPongReverse;
  const int64_t initial = reversed ? final : first;
  // The position of step n within the range, for the duration lookup.
  auto position = [&](int64_t n) -> int64_t {
    switch (a.playMode) {
      case M::Forward: return n % count;
      case M::Reverse: return span - n % count;
      // A ping-pong cycle has 2 * span steps, as the end frames aren't shown twice. With span 3
      // the positions run 0 1 2 3 2 1, so q = 4 gives 2.
      case M::PingPong: {
        int64_t q = n % (2 * span);
        return q < count ? q : 2 * span - q;
      }
      case M::PingPongReverse: {
        int64_t q = n % (2 * span);
        return span - (q < count ? q : 2 * span - q);
      }
    }
    return 0;
  };
  int64_t n = 0;
  if (a.fps > 0 && count <= 1) return initial;
  // Written as a negation so that a NaN fps counts as no fps. Past these two returns count is at
  // least 2, so the remainders by 2 * span never divide by zero.
  if (!(a.fps > 0) && (a.durations.empty() || count < 2)) return initial;
  // NaN is replaced before the max, which would let it through, and a NaN can't be converted to a
  // step count.
  const double t0 = std::isnan(seconds) ? 0.0 : std::max(seconds, 0.0);
  if (a.fps > 0 && a.durations.empty()) {
    // Saturate: a huge time must not overflow the step count.
    double steps = std::floor(t0 * double(a.fps));
    n = steps >= 4e18 ? int64_t(4e18) : int64_t(steps);
  } else {
    double t = t0;
    // Durations may differ, so steps are taken off the time one by one. A time that falls exactly
    // on a boundary belongs to the next step. The cap also ends the loop for an infinite time,
    // which subtraction never uses up.
    while (n < kAnimStepCap) {
      int64_t p = position(n);
      // A frame's own positive duration wins, then 1 / fps, then 0.1 s. With durations {0.2, 0}
      // and fps 10, a time of 0.25 passes step 0 and stops in step 1.
      double d = p >= 0 && p < int64_t(a.durations.size()) && a.durations[size_t(p)] > 0 ? a.durations[size_t(p)]
                 : a.fps > 0                                                             ? 1.0 / double(a.fps)
                                                                                         : 0.1;
      if (d > t) break;
      t -= d;
      ++n;
    }
  }
  // Without loop it plays out and back once and then rests where it began: with span 3, m = 10 is
  // held at 6, which gives 0.
  auto pingPong = [&](int64_t m) {
    int64_t w = a.loop ? m % (2 * span) : std::min(m, 2 * span);
    return w < count ? w : 2 * span - w;
  };
  // With frames 2 to 5 and n = 6, Forward gives 2 + 6 % 4 = 4 when looping and stays at 5 when
  // not.
  switch (a.playMode) {
    case M::Forward: return a.loop ? first + n % count : first + std::min(n, span);
    case M::Reverse: return a.loop ? final - n % count : final - std::min(n, span);
    case M::PingPong: return first + pingPong(n);
    case M::PingPongReverse: return final - pingPong(n);
  }
  return first;
}

// If "walk3" is taken, its digits are dropped and the count starts at 2, so "walk2" is tried next.
// The list is finite, so a free number is always found.
std::string AnimEdit_UniqueName(const std::vector<AnimationDef>& list, std::string_view base) {
  if (!hasName(list, base)) return std::string(base);
  std::string_view stem = base;
  while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.remove_suffix(1);
  for (int64_t k = 2;; ++k) {
    std::string name = fmt::format("{}{}", stem, k);
    if (!hasName(list, name)) return name;
  }
}

std::string AnimEdit_NameProblem(const std::vector<AnimationDef>& list, int64_t index, std::string_view name) {
  // all_of is true for an empty name as well, which makes front() and back() valid in the next
  // check.
  if (std::all_of(name.begin(), name.end(), isSpace)) return "Give it a name";
  if (isSpace(name.front()) || isSpace(name.back())) return "No spaces at the ends";
  // The animation's own index is left out, so it may keep the name it has.
  if (hasName(list, name, index)) return "Another animation has that name";
  return {};
}

std::string AnimationSet_CandidatePath(const Project& p, std::string_view name) {
  const std::string base = fileStem(name, "animations");
  auto taken = [&](const std::string& path) { return Project_PathTaken(p, path); };
  // Cut so that the file's name, a number with it, fits in a file name.
  constexpr std::string_view kSuffix = ".anim.xml";
  const size_t max = FileName_MaxFor(kSuffix);
  std::string path = fmt::format("animations/{}{}", Name_FitBytes(base, max), kSuffix);
  // Each step needs a taken path, so the count ends long before it wraps.
  for (int64_t k = 2; taken(path) && k < 1000000; ++k) {
    // The number's length comes off the room for the base, so a long name loses more bytes at
    // "_10" than at "_9" and the suffix stays whole.
    const std::string number = fmt::format("_{}", k);
    path = fmt::format("animations/{}{}{}", Name_FitBytes(base, max - number.size()), number, kSuffix);
  }
  return path;
}

// The file is written before the project is changed, so a result of -1 leaves the lists of assets
// and sets as they were.
int64_t Project_CreateAnimationSet(Project& p, std::string_view name, const AnimationSetDef& source,
                                   std::string& problem) {
  const std::string path = AnimationSet_CandidatePath(p, name);
  AnimationSetDef set = source;
  set.path = path;
  // The copy must not carry over the source's save problem, as it gets a file of its own.
  set.notSaved.clear();
  if (set.animations.empty()) set.animations.push_back(AnimationDef_Default());
  const std::string file = JoinPath_Inside(p.folder, path);
  if (file.empty()) {
    problem = fmt::format("Couldn't write {}: it would be outside the project folder", path);
    return -1;
  }
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);  // a failure shows in the write
  if (int err = ambervane::File_WriteAtomic(file, AnimationSetToXML(set))) {
    problem = fmt::format("Couldn't write {}: {}", path, std::strerror(err));
    return -1;
  }
  DiskStamps_Note(p.disk, file);
  p.assets.push_back({path, AssetKind::Animation, ambervane::TextureFilter::Default, false});
  p.animationSets.push_back(std::move(set));
  problem.clear();
  return int64_t(p.animationSets.size()) - 1;
}

}  // namespace ambervane_editor
