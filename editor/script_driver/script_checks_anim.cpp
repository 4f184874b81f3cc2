// Script checks on the Animation tab: what it edits, its animations, the
// selected one's settings and the preview, and whether the sheet loaded;
// and the texts a live node of the viewport drew.
#include <fmt/format.h>

#include "editor/animation/anim_edit.h"
#include "editor/animation/anim_sets.h"
#include "editor/animation/atlas_edit.h"
#include "editor/main_view/animation_panel.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_input.h"
#include "editor/viewport/preview.h"
#include "engine/text/text_draw.h"
#include "engine/gameplay/sprite_nodes.h"

namespace ambervane_editor {

namespace {

constexpr const char* kKinds[] = {"None", "Node", "Set", "Aseprite"};

// "anim_source KIND" or "anim_source KIND PATH": what the tab edits.
Outcome animSource(const CheckCtx& c) {
  AnimSource src = AnimEdit_Source(c.s);
  std::string v = kKinds[size_t(src.kind)];
  if (!src.path.empty()) v += " " + src.path;
  return Check_Exact(c, v);
}

// "animations N": how many the tab's source has; "animations NAME,NAME,...":
// the list in order.
Outcome animations(const CheckCtx& c) {
  AnimSource src = AnimEdit_Source(c.s);
  if (src.kind == AnimSourceKind::None || !src.animations) return Check_Fail("no animations shown");
  int64_t n = 0;
  if (Script_ParseInt(c.expected, &n)) return Check_Exact(c, std::to_string(src.animations->size()));
  std::string v;
  for (const AnimationDef& a : *src.animations) v += (v.empty() ? "" : ",") + a.name;
  return Check_Exact(c, v);
}

// "animation FIELD VALUE": name, frames (S-E), fps, loop, mode, autoplay,
// shown (the preview's frame), playing.
Outcome animation(const CheckCtx& c) {
  AnimSelection sel = AnimEdit_Selection(c.s);
  if (!sel.anim) return Check_Fail("no animation selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const AnimationDef& a = *sel.anim;
  const int64_t frames = AnimSource_Frames(sel.source);
  AnimRange r = Animation_Range(a, frames);
  std::string v;
  if (field == "name")
    v = a.name;
  else if (field == "frames")
    v = fmt::format("{}-{}", r.first, r.final);
  else if (field == "start")
    v = std::to_string(r.first);
  else if (field == "end")
    v = std::to_string(r.final);
  else if (field == "fps")
    v = Check_Float(a.fps);
  else if (field == "loop")
    v = Check_Bool(a.loop);
  else if (field == "mode")
    v = Check_Name(a.playMode);
  else if (field == "autoplay")
    v = Check_OrNone(*sel.source.autoplay);
  else if (field == "shown")
    v = std::to_string(AnimEdit_PreviewFrame(c.s, a, frames));
  else if (field == "playing")
    v = Check_Bool(c.s.anim.playing);
  else
    return Check_Fail("unknown animation field '" + field + "'");
  return Check_FieldValue(rest, v);
}

Outcome sheetLoaded(const CheckCtx& c) {
  AnimSource src = AnimEdit_Source(c.s);
  return Check_Exact(c, Check_Bool(src.texture && AnimationPanel_SheetLoaded(c.s, *src.texture)));
}

// "atlas FIELD VALUE" of the edited atlas: path, image, padding, regions
// (names joined by ","), "region NAME" (x y w h), or packing (true while a
// packing of it runs on its worker thread). While one runs, every other
// field matches nothing, so a wait_until on one waits for the packing's
// files, rectangles and console lines too.
Outcome atlas(const CheckCtx& c) {
  int64_t i = Project_FindAtlas(c.s.project, c.s.atlas.path);
  if (i < 0) return Check_Fail("no atlas shown");
  const AtlasDef& a = c.s.project.atlases[size_t(i)];
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const bool packing = AtlasEdit_Packing(c.s, a.path);
  if (field == "packing") return Check_FieldValue(rest, Check_Bool(packing));
  if (packing) return {"packing " + a.path, false};
  std::string v;
  if (field == "path") {
    v = a.path;
  } else if (field == "image") {
    v = a.data.image;
  } else if (field == "padding") {
    v = std::to_string(a.data.padding);
  } else if (field == "filter") {
    v = Check_Name(a.data.filter);
  } else if (field == "regions") {
    // A number counts them; anything else names them in order.
    if (int64_t n = 0; Script_ParseInt(rest, &n)) return Check_FieldValue(rest, std::to_string(a.data.regions.size()));
    for (const ambervane::AtlasRegion& r : a.data.regions) v += (v.empty() ? "" : ",") + r.name;
  } else if (field == "region") {
    size_t sp = rest.find(' ');
    std::string_view name = rest.substr(0, sp);
    const ambervane::AtlasRegion* r = ambervane::Atlas_Find(&a.data, name);
    if (!r) return Check_Fail("no region " + std::string(name));
    v = fmt::format("{} {} {} {} {}", name, r->rect[0], r->rect[1], r->rect[2], r->rect[3]);
  } else {
    return Check_Fail("unknown atlas field '" + field + "'");
  }
  return Check_FieldValue(rest, v);
}

// "viewport_animation NAME": what the live sprite of the selected node
// plays in the viewport ("(none)" when it plays nothing or isn't one).
Outcome viewportAnimation(const CheckCtx& c) {
  std::string v = "(none)";
  if (c.s.primaryNode >= 0 && size_t(c.s.primaryNode) < preview.nodes.size())
    if (auto* a = ambervane::Node_As<ambervane::AnimatedSprite>(preview.nodes[size_t(c.s.primaryNode)]))
      if (a->animation.current >= 0 && size_t(a->animation.current) < a->animation.animations.size())
        v = a->animation.animations[size_t(a->animation.current)].name;
  return Check_Exact(c, v);
}

// "viewport_text TEXT": the texts the selected node drew into the viewport's
// last frame (a label after the translation tables, a button's caption, a
// dialogue box's lines), joined with " | "; it passes when one of them or
// all joined is TEXT. They are read from the preview's log of drawn texts,
// so a text the node holds but that the frame did not show (hidden, outside
// the picture, not rendered yet, characters the font lacks) does not pass;
// "(none)" when the node drew no text.
Outcome viewportText(const CheckCtx& c) {
  const void* node = c.s.primaryNode >= 0 && size_t(c.s.primaryNode) < preview.nodes.size()
                         ? preview.nodes[size_t(c.s.primaryNode)]
                         : nullptr;
  std::string v;
  bool found = false;
  for (const ambervane::DrawnText& t : preview.drawnTexts.texts) {
    if (!node || t.owner != node) continue;
    v += (v.empty() ? "" : " | ") + t.text;
    found = found || t.text == c.expected;
  }
  if (v.empty()) v = "(none)";
  return {v, found || v == c.expected};
}

// clang-format off
constexpr CheckRow kChecks[] = {
    {"atlas", atlas},         {"anim_source", animSource},   {"animations", animations},
    {"animation", animation}, {"sheet_loaded", sheetLoaded}, {"viewport_animation", viewportAnimation},
    {"viewport_text", viewportText},
};
// clang-format on

}  // namespace

std::span<const CheckRow> Script_AnimChecks() { return kChecks; }

}  // namespace ambervane_editor
