// Animation sets from Aseprite tags, and the frame events cels carry.
#include "engine/formats/aseprite_animations.h"

#include <algorithm>
#include <cctype>

namespace ambervane {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
  while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
  return s;
}

AnimationPlayMode playMode(AsepriteDirection d) {
  switch (d) {
    case AsepriteDirection::Reverse: return AnimationPlayMode::Reverse;
    case AsepriteDirection::Ping_Pong: return AnimationPlayMode::PingPong;
    case AsepriteDirection::Ping_Pong_Reverse: return AnimationPlayMode::PingPongReverse;
    default: return AnimationPlayMode::Forward;
  }
}

// Covers start to end inclusive. The durations get one entry per frame, and so do the events
// unless the whole range has none.
AnimationData clip(const Aseprite& ase, std::string_view name, int64_t start, int64_t end, AsepriteDirection direction,
                   int64_t repeat) {
  AnimationData a;
  a.name = std::string(name);
  a.start = start;
  a.end = end;
  int64_t total = 0;
  bool anyEvent = false;
  for (int64_t i = start; i <= end; ++i) {
    // A frame the file doesn't have counts as 100 ms. A file without frames reaches this through
    // the range 0 to 0 and still gets a one-entry clip at 10 fps.
    int64_t ms = i >= 0 && (size_t)i < ase.frames.size() ? ase.frames[(size_t)i].duration : 100;
    total += ms;
    a.durations.push_back((float)ms / 1000.0f);
    a.events.push_back(Aseprite_FrameEvents(ase, i));
    anyEvent = anyEvent || !a.events.back().empty();
  }
  // The event list is either empty or exactly parallel to the durations, so an index into one fits
  // the other.
  if (!anyEvent) a.events.clear();
  // The average rate over the clip: frames of 100, 100 and 200 ms give 3 * 1000 / 400 = 7.5. A
  // total of zero would divide by zero, so it falls back to 8.
  a.fps = total < 1 ? 8.0f : (float)((double)(end - start + 1) * 1000.0 / (double)total);
  a.playMode = playMode(direction);
  // A repeat count of 0 means the clip loops without end.
  a.loop = repeat == 0;
  a.repeat = repeat;
  return a;
}

}  // namespace

std::string Aseprite_FrameEvents(const Aseprite& ase, int64_t frame) {
  if (frame < 0 || (size_t)frame >= ase.frames.size()) return {};
  std::string out;
  auto add = [&](std::string_view name) {
    if (!out.empty()) out += ',';
    out += name;
  };
  const std::vector<AsepriteCel>& cels = ase.frames[(size_t)frame].cels;
  for (size_t layer = 0; layer < ase.layers.size(); ++layer) {
    auto it = std::find_if(cels.begin(), cels.end(), [&](const AsepriteCel& c) { return c.layer == (int64_t)layer; });
    if (it == cels.end()) continue;
    std::string_view text = trim(it->userData.text);
    if (!text.empty()) add(text);
    const AsepriteValue* event = it->userData.property("event");
    if (event && event->isText() && !event->s.empty()) add(event->s);
  }
  return out;
}

AnimationSetData AnimationSet_FromAseprite(const Aseprite& ase, std::string_view path) {
  AnimationSetData set;
  set.texture = std::string(path) + "#sheet";
  Aseprite_SheetGrid(ase, &set.columns, &set.rows);
  int64_t last = ase.frames.size() < 2 ? 0 : (int64_t)ase.frames.size() - 1;
  for (const AsepriteTag& t : ase.tags) {
    // Clamped first, then ordered by min and max: in a file of four frames, a tag from 5 to 2
    // becomes 3 and 2 and plays the range 2 to 3.
    int64_t from = std::clamp<int64_t>(t.from, 0, last), to = std::clamp<int64_t>(t.to, 0, last);
    set.animations.push_back(clip(ase, t.name, std::min(from, to), std::max(from, to), t.direction, t.repeat));
  }
  // A file without tags still yields one animation, running over all frames and looping.
  if (set.animations.empty()) set.animations.push_back(clip(ase, "default", 0, last, AsepriteDirection::Forward, 0));
  return set;
}

}  // namespace ambervane
