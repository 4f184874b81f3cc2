// The LDtk tool's UI-script checks (the level a node shows, what the
// viewport's preview built for it), its click on a level of the browser's
// thumbnail, and the thumbnails' pictures for thumbnail_has_color.
#include <string>

#include "editor/ldtk/model/ldtk_thumbnail.h"
#include "editor/script_driver/script_built_nodes.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/viewport/preview.h"
#include "engine/importers/ldtk_nodes.h"

namespace ambervane_editor::ldtk_tool {

namespace {

const ambervane::LDtkLevelNode* builtLevel(const CheckCtx& c) {
  return ambervane::Node_As<ambervane::LDtkLevelNode>(BuiltNode_Selected(c));
}

// "VIEWS SPAWNED COLLISION": the level views the preview built, the
// entities it spawned and the collision bodies under the views.
Outcome ldtkPreview(const CheckCtx& c) {
  const ambervane::LDtkLevelNode* level = builtLevel(c);
  if (!level) return Check_Fail("the selected node isn't a built LDtkLevel");
  int64_t collision = 0;
  for (ambervane::NodeHandle h : level->views)
    if (const ambervane::Node* view = ambervane::Scene_ResolveNode(preview.scene, h))
      collision += BuiltNode_GrandchildrenNamed(view, "Collision");
  return Check_Exact(c, std::to_string(level->views.size()) + " " + std::to_string(level->spawned.size()) + " " +
                            std::to_string(collision));
}

// "NAME CHILDREN, ...": the areas the preview built under the level views
// ("none").
Outcome ldtkAreas(const CheckCtx& c) {
  const ambervane::LDtkLevelNode* level = builtLevel(c);
  if (!level) return Check_Fail("the selected node isn't a built LDtkLevel");
  std::string v;
  for (ambervane::NodeHandle h : level->views)
    if (const ambervane::Node* view = ambervane::Scene_ResolveNode(preview.scene, h))
      for (const ambervane::Node* child : view->children)
        if (BuiltNode_IsArea(child))
          v += (v.empty() ? "" : ", ") + child->name + " " + std::to_string(child->children.size());
  return Check_Exact(c, v.empty() ? "none" : v);
}

constexpr CheckRow kChecks[] = {
    {"ldtk_level", "ldtk_level NAME|first", "The level the selected LDtkLevel node shows (first: it names none).",
     [](const CheckCtx& c) {
       if (!c.node) return Outcome{"nothing selected", false};
       return Check_Exact(c, c.node->ldtk().level.empty() ? "first" : c.node->ldtk().level);
     }},
    {"ldtk_preview", "ldtk_preview VIEWS SPAWNED COLLISION",
     "What the preview built for the selected LDtkLevel: level views, spawned entities and collision bodies.",
     ldtkPreview},
    {"ldtk_areas", "ldtk_areas NAME N, ...|none",
     "The areas the preview built under its level views, each with its children.", ldtkAreas},
};

// click_ldtk_level NAME: a click in the middle of level NAME of the
// browser's LDtk thumbnail, where its last picture drew it.
bool clickLevel(const State&, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, "ldtk-map-Browser") : orvel::Rect{};
  const LDtkPicture* pic = LDtkThumbnail_Picture(LDtkThumbnailSlot::Browser);
  if (r.w <= 0 || !pic) return Script_LineFailed(l.line + ": the browser's LDtk thumbnail wasn't drawn last frame");
  std::string name = l.args.empty() ? std::string() : l.args[0];
  for (const LDtkLevelRect& level : pic->levels)
    if (level.level == name) {
      Script_LeftClick({r.x + level.x + level.width / 2, r.y + level.y + level.height / 2});
      return Script_LineOk(l);
    }
  return Script_LineFailed(l.line + ": the thumbnail shows no level " + name);
}

constexpr ToolCommandRow kCommands[] = {{"click_ldtk_level", clickLevel}};

template <LDtkThumbnailSlot slot>
const std::vector<uint8_t>* pixels() {
  const LDtkPicture* p = LDtkThumbnail_Picture(slot);
  return p ? &p->pixels : nullptr;
}

constexpr ScriptPictureRow kPictures[] = {
    {"ldtk-browser", pixels<LDtkThumbnailSlot::Browser>},
    {"ldtk-inspector", pixels<LDtkThumbnailSlot::Inspector>},
};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "LDtk levels", .checks = kChecks, .commands = kCommands, .pictures = kPictures};

}  // namespace ambervane_editor::ldtk_tool
