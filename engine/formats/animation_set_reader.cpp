// Reader of animation-set files and of the `animation` element.
#include "engine/formats/animation_set_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/formats/animation_element.h"
#include "engine/formats/scene_reader.h"
#include "engine/formats/xml_read.h"

namespace ambervane {

// Notes the values of an animation element that the reader below can't use.
static void noteRefused(const XmlRefusals& r, std::string_view name, XmlValue start, XmlValue end, XmlValue fps,
                        XmlValue loop, XmlValue playMode, XmlValue repeat, XmlValue durations) {
  XmlRefusals here{r.list, "animation \"" + std::string(name) + "\""};
  here.integer("start", start);
  here.integer("end", end);
  here.number("fps", fps);
  here.boolean("loop", loop);
  here.enumeration<AnimationPlayMode>("playMode", playMode);
  here.integer("repeat", repeat);
  bool dropped = false;
  Text_ForEachField(durations.view(), [&](std::string_view piece) {
    float ms;
    dropped = dropped || !(Text_ParseF32(piece, ms) && ms >= 0);
  });
  if (dropped) here.note("durations", durations, "isn't a list of milliseconds apart by spaces");
}

AnimationData Xml_ParseAnimation(XmlNode e, ListBudget& budget, const XmlRefusals* refused) {
  // One pass over the attributes (an element of a scene file is one of
  // hundreds); the first of a name counts, as a lookup by name would give.
  const auto [name, start, end, fps, loop, playMode, repeat, durations, events] =
      Xml_FindAll(e, {"name", "start", "end", "fps", "loop", "playMode", "repeat", "durations", "events"});
  AnimationData a;
  a.name = Xml_CloneValue(name, "default");
  if (refused && refused->list) noteRefused(*refused, a.name, start, end, fps, loop, playMode, repeat, durations);
  a.start = std::max<int64_t>(Xml_ValueInt(start, 0), 0);
  a.end = Xml_ValueInt(end, -1);
  a.fps = Xml_ValueF32(fps, 8);
  a.loop = Xml_ValueBool(loop, false);
  a.playMode = Xml_ValueEnum(playMode, AnimationPlayMode::Forward);
  a.repeat = std::max<int64_t>(Xml_ValueInt(repeat, 0), 0);
  if (durations) {
    Text_ForEachField(durations.view(), [&](std::string_view piece) {
      float ms;
      // "!(ms >= 0)" also skips NaN.
      if (Text_ParseF32(piece, ms) && ms >= 0) a.durations.push_back(ms / 1000.0f);
    });
  }
  if (events && budget.take(events.view(), ';')) {
    std::string_view s = events.view();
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

static ProjectError parseAnimationSet(std::string_view text, AnimationSetData& out, RefusedValues* refused) {
  out = AnimationSetData{};
  thread_local XmlDoc kept;
  XmlDocLease lease(kept);
  XmlDoc& doc = lease.doc();
  if (ProjectError e = Xml_ParseDoc(text, doc); e != ProjectError::None) return e;
  XmlNode root = XmlDoc_Root(doc);
  if (!root.is("animations")) return ProjectError::Wrong_Root;
  if (ProjectError e = Xml_CheckVersion(root); e != ProjectError::None) return e;
  AnimationSetData set;
  set.texture = Xml_CloneAttr(root, "texture");
  set.columns = std::max<int64_t>(Xml_AttrInt(root, "columns", 1), 1);
  set.rows = std::max<int64_t>(Xml_AttrInt(root, "rows", 1), 1);
  set.margin = Xml_AttrF32(root, "margin", 0);
  set.spacing = Xml_AttrF32(root, "spacing", 0);
  set.autoplay = Xml_CloneAttr(root, "autoplay");
  const XmlRefusals notes{refused, {}};
  notes.integer("columns", root.find("columns"));
  notes.integer("rows", root.find("rows"));
  notes.number("margin", root.find("margin"));
  notes.number("spacing", root.find("spacing"));
  ListBudget budget{kAnimationFileBudget.items};
  for (XmlNode c = root.firstChild(); c; c = c.nextSibling())
    if (c.is("animation")) set.animations.push_back(Xml_ParseAnimation(c, budget, &notes));
  if (budget.over()) {
    if (refused) refused->clear();
    return ProjectError::Too_Large;
  }
  out = std::move(set);
  return ProjectError::None;
}

ProjectError ParseAnimationSet(std::string_view text, AnimationSetData& out, RefusedValues* refused) {
  if (refused) refused->clear();
  // Nothing may escape a reader; the only exception left after the bounds
  // on totals is running out of memory, reported as a file too large to read.
  try {
    return parseAnimationSet(text, out, refused);
  } catch (...) {
    out = AnimationSetData{};
    if (refused) refused->clear();
    return ProjectError::Too_Large;
  }
}

}  // namespace ambervane
