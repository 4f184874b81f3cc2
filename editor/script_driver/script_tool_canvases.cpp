// The UI test driver's gestures on the Dialogue graph and the tool canvases:
// click_ldtk_level, click_dialogue_node, right_click_dialogue_node,
// drag_dialogue_node and click_frame, aimed from
// the state and the canvases (the Animation tab's frame strip among them)
// as they were drawn last frame. All checks come
// before the first event.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/dialogue/update/dialogue_edit.h"
#include "editor/ldtk/ldtk_thumbnail.h"
#include "editor/main_view/animation_panel.h"
#include "editor/dialogue/view/dialogue_graph.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"

namespace ambervane_editor {

namespace {

bool ok(const ScriptLine& l) {
  report(true, l.line);
  return false;
}
bool failed(const std::string& message) {
  fail(message);
  return true;
}

bool dialogueNodeCommand(const State& s, const ScriptLine& l, BoxGesture g) {
  const DialogueDef* d = Dialogue_Shown(s);
  int64_t i = atoi(l.args, 0, 0);
  if (!d || i < 0 || i >= int64_t(d->data.nodes.size()))
    return failed(l.line + ": no node " + std::to_string(i) + " in the Dialogue tab");
  Vec2 pos = d->data.nodes[size_t(i)].position;
  return Script_BoxGesture(l, {dialogueGraphOrigin.x + pos.x + 65, dialogueGraphOrigin.y + pos.y + 19}, g);
}

// click_ldtk_level NAME: a click in the middle of level NAME of the
// browser's LDtk thumbnail, where its last picture drew it.
bool ldtkLevelCommand(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, "ldtk-map-Browser") : orvel::Rect{};
  const LDtkPicture* pic = LDtkThumbnail_Picture(LDtkThumbnailSlot::Browser);
  if (r.w <= 0 || !pic) return failed(l.line + ": the browser's LDtk thumbnail wasn't drawn last frame");
  std::string name = l.args.empty() ? std::string() : l.args[0];
  for (const LDtkLevelRect& level : pic->levels)
    if (level.level == name) {
      Script_LeftClick({r.x + level.x + level.width / 2, r.y + level.y + level.height / 2});
      return ok(l);
    }
  return failed(l.line + ": the thumbnail shows no level " + name);
}

// click_frame I [right or shift]: frame I's cell of the Animation tab's
// strip, 28 px into the cell from its corner; the strip's columns are those
// of the last frame.
bool frameCommand(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, "animation-frames") : orvel::Rect{};
  if (r.w <= 0) return failed(l.line + ": the frames weren't drawn last frame");
  const int64_t i = std::max<int64_t>(atoi(l.args, 0, 0), 0);
  const int64_t columns = std::max<int64_t>(AnimationPanel_StripColumns(), 1);
  const orvel::Vec2 p{r.x + float(i % columns) * 62 + 28, float(double(r.y) + double(i / columns) * 74 + 28)};
  const std::string_view how = l.args.size() > 1 ? std::string_view(l.args[1]) : std::string_view();
  if (how == "right")
    Script_RightClick(p);
  else
    Script_LeftClick(p, how == "shift" ? kModShift : 0);
  return ok(l);
}

}  // namespace

bool Script_BoxGesture(const ScriptLine& l, orvel::Vec2 p, BoxGesture g) {
  if (g == BoxGesture::Left) {
    Script_LeftClick(p);
  } else if (g == BoxGesture::Right) {
    Script_RightClick(p);
  } else {
    orvel::Vec2 q{p.x + float(atoi(l.args, 1, 0)), p.y + float(atoi(l.args, 2, 0))};
    drag(p, q, 4, 1, 0);
  }
  return ok(l);
}

bool Script_IsToolCanvasCommand(std::string_view n) {
  return n == "click_ldtk_level" || n == "click_dialogue_node" || n == "right_click_dialogue_node" ||
         n == "drag_dialogue_node" || n == "click_frame";
}

bool Script_RunToolCanvasCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.name == "click_ldtk_level") return ldtkLevelCommand(ctx, l);
  if (l.name == "click_frame") return frameCommand(ctx, l);
  if (l.name == "click_dialogue_node") return dialogueNodeCommand(s, l, BoxGesture::Left);
  if (l.name == "right_click_dialogue_node") return dialogueNodeCommand(s, l, BoxGesture::Right);
  return dialogueNodeCommand(s, l, BoxGesture::Drag);
}

}  // namespace ambervane_editor
