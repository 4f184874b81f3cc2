// The Animation tool's UI-script checks: what the tab edits, its animations,
// the selected one's settings and the preview, whether the sheet loaded and
// the edited atlas; click_frame, which clicks a frame of the strip; and the
// messages "send" makes for it.
#include <fmt/format.h>

#include "editor/animation/update/anim_edit.h"
#include "editor/animation/model/anim_sets.h"
#include "editor/animation/update/atlas_edit.h"
#include "editor/animation/view/animation_panel.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/tool_checks.h"

namespace ambervane_editor::animation_tool {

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

constexpr CheckRow kChecks[] = {
    {"atlas", "atlas FIELD VALUE",
     "The edited atlas's path, image, padding, filter, regions (N or NAME,NAME,...), region (NAME X Y W H) or packing; "
     "other fields fail while it packs.",
     atlas},
    {"anim_source", "anim_source None|Node|Set|Aseprite [PATH]", "What the Animation tab edits, and its file.",
     animSource},
    {"animations", "animations N|NAME,NAME,...", "How many animations the tab's source has, or their names in order.",
     animations},
    {"animation", "animation FIELD VALUE",
     "The selected animation's name, frames (S-E), start, end, fps, loop, mode, autoplay, shown (the preview's frame) "
     "or playing.",
     animation},
    {"sheet_loaded", "sheet_loaded true|false", "Whether the Animation tab's sheet picture has loaded.", sheetLoaded},
};

// click_frame I [right or shift]: frame I's cell of the Animation tab's
// strip, 28 px into the cell from its corner; the strip's columns are those
// of the last frame.
bool clickFrame(const State&, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, "animation-frames") : orvel::Rect{};
  if (r.w <= 0) return Script_LineFailed(l.line + ": the frames weren't drawn last frame");
  const int64_t i = std::max<int64_t>(atoi(l.args, 0, 0), 0);
  const int64_t columns = std::max<int64_t>(AnimationPanel_StripColumns(*ctx->widgets), 1);
  const orvel::Vec2 p{r.x + float(i % columns) * 62 + 28, float(double(r.y) + double(i / columns) * 74 + 28)};
  const std::string_view how = l.args.size() > 1 ? std::string_view(l.args[1]) : std::string_view();
  if (how == "right")
    Script_RightClick(p);
  else
    Script_LeftClick(p, how == "shift" ? kModShift : 0);
  return Script_LineOk(l);
}

constexpr ToolCommandRow kCommands[] = {{"click_frame", clickFrame}};

bool queuedMsg(orvel::Ctx<Msg>* ctx, const ScriptLine& l, Msg m) { return Script_LineQueued(ctx, l, std::move(m)); }

constexpr ScriptSendRow kSends[] = {
    {"Atlas_Created", [](orvel::Ctx<Msg>* ctx, const ScriptLine& l,
                         std::string_view) { return queuedMsg(ctx, l, Msg_Make(Atlas_Created{})); }},
    {"Anim_Set_From_Node", [](orvel::Ctx<Msg>* ctx, const ScriptLine& l,
                              std::string_view) { return queuedMsg(ctx, l, Msg_Make(Anim_Set_From_Node{})); }},
    {"Anim_Set_New", [](orvel::Ctx<Msg>* ctx, const ScriptLine& l,
                        std::string_view) { return queuedMsg(ctx, l, Msg_Make(Anim_Set_New{})); }},
    {"Anim_Asset_Shown",
     [](orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view v) {
       return queuedMsg(ctx, l, Msg_Make(Anim_Asset_Shown{std::string(v)}));
     }},
};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "The Animation tab and the atlases", .checks = kChecks, .commands = kCommands, .sends = kSends};

}  // namespace ambervane_editor::animation_tool
