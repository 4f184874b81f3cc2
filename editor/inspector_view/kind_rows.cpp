// The kind block of the node inspector: the opening rule and caption, the
// dispatch by kind (to the tools' registered sections too), and the inline
// rows of sprites, cameras, labels and menus.
#include "editor/inspector_view/kind_rows.h"

#include <string>

#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/inspector_view/tool_inspectors.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::SceneNodeKind;
using K = SceneNodeKind;

// A select over option texts, each option sending Node_Text_Changed with its
// own text for the field.
View textChoice(Ctx<Msg>* ctx, std::string_view shown, std::vector<std::string_view> options, NodeTextField field,
                std::string_view id, float width) {
  std::span<const std::string_view> opts(options);
  return lazySelect(ctx, shown, opts, widget_id_from_text(id), width, {},
                    [&](size_t i) { return Inspector_OnText(field, options[i]); });
}

void spriteRows(Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index, const InspectorWidths& w,
                std::vector<View>& rows) {
  rows.push_back(inspectorRow(ctx, "Texture", textureSelect(ctx, s, index, n.texture, w.text, true)));
  if (Asset_IsAtlas(s.project, n.texture)) {
    std::vector<std::string> names = Atlas_RegionNames(s.project, n.texture);
    std::vector<std::string_view> options{"(choose a region)"};
    for (const std::string& r : names) options.push_back(temp_string(r));
    std::string_view shown = n.region().empty() ? std::string_view("(choose a region)") : std::string_view(n.region());
    rows.push_back(inspectorRow(ctx, "Region",
                                textChoice(ctx, shown, std::move(options), NodeTextField::Region,
                                           "inspector-region-" + std::to_string(index), w.text)));
  }
}

void labelRows(Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index, const InspectorWidths& w,
               std::vector<View>& rows) {
  rows.push_back(inspectorRow(ctx, "Text", Inspector_TextField(ctx, index, n.text(), w.text)));
  rows.push_back(inspectorRow(
      ctx, "Font size", Inspector_Number(ctx, s, index, NodeField::Font_Size, n.fontSize(), 2, w.number, 1, 400, 0)));
  rows.push_back(inspectorRow(ctx, "Color", Inspector_ColorPicker(ctx, index, n.color, w.text)));
  rows.push_back(inspectorRow(ctx, "Centered", Inspector_Flag(ctx, index, n.centered())));
}

void menuRows(Ctx<Msg>* ctx, const NodeDef& n, std::vector<View>& rows) {
  const Theme& th = *ctx->theme;
  if (n.items().empty()) {
    rows.push_back(Inspector_Text("No buttons", th.fg_muted, th.font_sm));
    return;
  }
  for (const MenuItemDef& item : n.items())
    rows.push_back(inspectorRow(ctx, item.label, Inspector_Text(item.action, th.fg_muted, th.font_sm)));
}

// The section of a kind whose rows come from a kind section, or null. Each
// of the inspector's own kind sections adds its kinds here, one case each;
// the tools' sections come from their records.
using KindSectionFn = void (*)(const KindSection&);
KindSectionFn kindSection(K kind) {
  switch (kind) {
    case K::StaticBody:
    case K::DynamicBody:
    case K::CharacterMover:
    case K::Area:
    case K::CollisionShape:
    case K::RayCast:
    case K::Joint: return physicsInspectorRows;
    case K::ParticleEmitter: return particleInspectorRows;
    case K::Panel:
    case K::Button:
    case K::ProgressBar:
    case K::TextField:
    case K::ScrollBox:
    case K::RichText: return uiInspectorRows;
    case K::Light2D:
    case K::LightOccluder: return lightInspectorRows;
    case K::ParallaxLayer:
    case K::CameraZone:
    case K::CameraView: return cameraToolInspectorRows;
    case K::Line2D:
    case K::Trail2D: return lineInspectorRows;
    case K::NavRegion:
    case K::NavAgent: return navInspectorRows;
    case K::VirtualJoystick:
    case K::TouchButton: return touchInspectorRows;
    default: break;
  }
  for (const ToolInspector* t : Tool_Inspectors())
    for (K k : t->kinds)
      if (k == kind) return t->kindRows;
  return nullptr;
}

// The rows each tool closes the kind block with.
void closingRows(const KindSection& k) {
  for (const ToolInspector* t : Tool_Inspectors())
    if (t->closingRows) t->closingRows(k);
}

}  // namespace

void Inspector_KindRows(Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index, const InspectorWidths& w,
                        std::vector<View>& rows) {
  const Theme& th = *ctx->theme;
  if (n.kind != K::Node2D) {
    View_Rect rule;
    rule.size = {0, 1};
    rule.color = th.border;
    rows.push_back(rule);
    rows.push_back(Inspector_Text(ambervane::Enum_Name(n.kind), th.fg, th.font_sm));
  }
  if (KindSectionFn section = kindSection(n.kind)) {
    KindSection k{ctx, s, n, index, KindSection_ControlWidth(w), KindSection_WideWidth(th, w), rows};
    section(k);
    closingRows(k);
    return;
  }
  switch (n.kind) {
    case K::Node2D: break;
    case K::Sprite: spriteRows(ctx, s, n, index, w, rows); break;
    case K::Camera:
      rows.push_back(inspectorRow(
          ctx, "Zoom", Inspector_Number(ctx, s, index, NodeField::Zoom, n.zoom(), 0.1, w.number, 0.05, 20, 2)));
      break;
    case K::Label: labelRows(ctx, s, n, index, w, rows); break;
    case K::Menu: menuRows(ctx, n, rows); break;
    default:
      // A kind whose rows come from a kind section above, or that has no
      // rows of its own: the block shows only its caption.
      break;
  }
  // The tools' closing rows (the node shader's, of most kinds) end the block.
  closingRows(KindSection{ctx, s, n, index, KindSection_ControlWidth(w), KindSection_WideWidth(th, w), rows});
}

}  // namespace ambervane_editor
