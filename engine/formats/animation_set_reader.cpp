// Reader of animation-set files and of the `animation` element.
#include "engine/formats/animation_set_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/formats/animation_element.h"
#include "engine/formats/scene_reader.h"
#include "engine/formats/xml_read.h"

namespace ambervane {

AnimationData Xml_ParseAnimation(pugi::xml_node e, ListBudget& budget) {
  // One pass over the attributes (an element of a scene file is one of
  // hundreds); the first of a name counts, as a lookup by name would give.
  pugi::xml_attribute name, start, end, fps, loop, playMode, repeat, durations, events;
  for (pugi::xml_attribute at = e.first_attribute(); at; at = at.next_attribute()) {
    const char* n = at.name();
    pugi::xml_attribute* slot = nullptr;
    switch (n[0]) {
      case 'n': slot = std::strcmp(n, "name") == 0 ? &name : nullptr; break;
      case 's': slot = std::strcmp(n, "start") == 0 ? &start : nullptr; break;
      case 'e': slot = std::strcmp(n, "end") == 0 ? &end : std::strcmp(n, "events") == 0 ? &events : nullptr; break;
      case 'f': slot = std::strcmp(n, "fps") == 0 ? &fps : nullptr; break;
      case 'l': slot = std::strcmp(n, "loop") == 0 ? &loop : nullptr; break;
      case 'p': slot = std::strcmp(n, "playMode") == 0 ? &playMode : nullptr; break;
      case 'r': slot = std::strcmp(n, "repeat") == 0 ? &repeat : nullptr; break;
      case 'd': slot = std::strcmp(n, "durations") == 0 ? &durations : nullptr; break;
      default: break;
    }
    if (slot && !*slot) *slot = at;
  }
  auto intOr = [](pugi::xml_attribute at, int64_t def) {
    int64_t v;
    return at && Text_ParseInt(Xml_Value(at), v) ? v : def;
  };
  AnimationData a;
  a.name = name ? std::string(name.value()) : std::string("default");
  a.start = std::max<int64_t>(intOr(start, 0), 0);
  a.end = intOr(end, -1);
  float f;
  a.fps = fps && Text_ParseF32(Xml_Value(fps), f) ? f : 8;
  a.loop = loop ? Text_ParseBool(Xml_Value(loop)) : false;
  AnimationPlayMode mode;
  a.playMode = playMode && Enum_FromName(Xml_Value(playMode), mode) ? mode : AnimationPlayMode::Forward;
  a.repeat = std::max<int64_t>(intOr(repeat, 0), 0);
  if (pugi::xml_attribute d = durations) {
    Text_ForEachField(Xml_Value(d), [&](std::string_view piece) {
      float ms;
      // "!(ms >= 0)" also skips NaN.
      if (Text_ParseF32(piece, ms) && ms >= 0) a.durations.push_back(ms / 1000.0f);
    });
  }
  if (pugi::xml_attribute ev = events; ev && budget.take(Xml_Value(ev), ';')) {
    std::string_view s = Xml_Value(ev);
    size_t i = 0;
    while (true) {
      size_t c = s.find(';', i);
      a.events.emplace_back(Text_Trim(s.substr(i, c == std::string_view::npos ? std::string_view::npos : c - i)));
      if (c == std::string_view::npos) break;
      i = c + 1;
    }
  }
  return a;
}

static ProjectError parseAnimationSet(std::string_view text, AnimationSetData& out) {
  out = AnimationSetData{};
  pugi::xml_document doc;
  if (ProjectError e = Xml_Parse(text, doc); e != ProjectError::None) return e;
  pugi::xml_node root = Xml_Root(doc);
  if (std::strcmp(root.name(), "animations") != 0) return ProjectError::Wrong_Root;
  if (ProjectError e = Xml_CheckVersion(root); e != ProjectError::None) return e;
  AnimationSetData set;
  set.texture = Xml_CloneAttr(root, "texture");
  set.columns = std::max<int64_t>(Xml_AttrInt(root, "columns", 1), 1);
  set.rows = std::max<int64_t>(Xml_AttrInt(root, "rows", 1), 1);
  set.margin = Xml_AttrF32(root, "margin", 0);
  set.spacing = Xml_AttrF32(root, "spacing", 0);
  set.autoplay = Xml_CloneAttr(root, "autoplay");
  ListBudget budget{kMaxListItems};
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && std::strcmp(c.name(), "animation") == 0)
      set.animations.push_back(Xml_ParseAnimation(c, budget));
  if (budget.over) return ProjectError::Too_Large;
  out = std::move(set);
  return ProjectError::None;
}

ProjectError ParseAnimationSet(std::string_view text, AnimationSetData& out) {
  // Nothing may escape a reader; the only exception left after the bounds
  // on totals is running out of memory, reported as a file too large to read.
  try {
    return parseAnimationSet(text, out);
  } catch (...) {
    out = AnimationSetData{};
    return ProjectError::Too_Large;
  }
}

}  // namespace ambervane
