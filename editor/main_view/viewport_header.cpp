// The scene header of the centre area: the scene and script tabs and the
// viewport toolbar (animation, view toggles, align menu, fit, zoom).
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/core/own_cases.h"
#include "editor/core/selection.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/viewport_view.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

Msg action(Action a) { return Msg_Make(Action_Msg{a}); }

orvel::Button_Options toolButtonLook(const orvel::Theme& th, bool on) {
  orvel::Button_Options o;
  o.bg = on ? th.primary : th.surface;
  o.fg = on ? th.on_primary : th.fg_muted;
  o.radius = 0;
  o.padding = orvel::Vec2{0, 3};
  o.font_size = th.font_sm;
  o.width = std::round(th.font_base * 1.9f);
  return o;
}

orvel::View toggleButton(orvel::Ctx<Msg>* ctx, std::string_view id, std::string_view glyph, std::string_view tip,
                         Action a, bool on) {
  return iconButton(ctx, "panel", id, glyph, tip, action(a), toolButtonLook(*ctx->theme, on));
}

bool sceneDirty(const SceneDef& sc, int64_t editVersion) {
  return sc.dirtyKnown && sc.dirtyVersion == editVersion && sc.dirty;
}

std::string fileName(std::string_view path) {
  if (path.empty()) return ".";
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

orvel::View centerTabs(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  std::vector<int64_t> tabs = ViewportTabScenes(s);
  bool codeActive = s.activeCodeTab >= 1 && s.activeCodeTab <= int64_t(s.codeTabs.size()) &&
                    !s.codeTabs[size_t(s.activeCodeTab - 1)].path.empty();
  std::vector<View> kids;
  for (size_t p = 0; p < tabs.size(); ++p) {
    const SceneDef& sc = s.project.scenes[size_t(tabs[p])];
    bool modified = sceneDirty(sc, s.editVersion);
    std::string mark = modified ? "\uf111 " : "";
    std::string text = sc.component.empty() ? mark + sc.name : "\uf1b3 " + mark + sc.name;
    std::string tip = sc.component.empty() ? "Scene " + sc.name : sc.component;
    if (modified) tip += " (unsaved changes: Save)";
    bool selected = tabs[p] == s.currentScene && !codeActive;
    Button_Options o;
    o.id = widget_id_from_text("scene-tab-" + std::to_string(p));
    o.bg = selected ? th.bg : th.surface;
    o.fg = selected ? th.fg : th.fg_muted;
    o.padding = orvel::Vec2{th.spacing_sm, 3};
    o.font_size = th.font_sm;
    View b = button(ctx, temp_string(text), Msg_Make(Scene_Tab_Changed{int64_t(p)}), o);
    kids.push_back(tooltip(ctx, b, temp_string(tip), widget_id_from_text("scene-tab-" + std::to_string(p) + "-tip")));
  }
  for (size_t i = 0; i < s.codeTabs.size(); ++i) {
    const CodeTab& t = s.codeTabs[i];
    bool selected = int64_t(i) + 1 == s.activeCodeTab;
    Button_Options o;
    o.id = widget_id_from_text("code-tab-" + std::to_string(i));
    o.bg = selected ? th.bg : th.surface;
    o.fg = selected ? th.fg : th.fg_muted;
    o.padding = orvel::Vec2{th.spacing_sm, 3};
    o.font_size = th.font_sm;
    std::string text = "\uf1c9  " + fileName(t.path) + (t.dirty ? " \u25cf" : "");
    View b = button(ctx, temp_string(text), Msg_Make(Code_Tab_Selected{int64_t(i)}), o);
    kids.push_back(tooltip(ctx, b, temp_string(t.path), widget_id_from_text("code-tab-" + std::to_string(i) + "-tip")));
  }
  return row(std::span<const View>(kids), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

}  // namespace

orvel::View viewportToolbar(orvel::Ctx<Msg>* ctx, const State& s) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const ViewportState& v = s.viewport;
  std::vector<View> kids;
  kids.push_back(panelButton(ctx, "viewport-animate", v.animate ? "\uf04c" : "\uf04b",
                             v.animate ? "Pause viewport animations (P)" : "Play viewport animations (P)",
                             action(Action::Toggle_Animation), false));
  kids.push_back(toggleButton(ctx, "viewport-grid", "\uf00a", "Show grid", Action::Toggle_Grid, v.showGrid));
  kids.push_back(toggleButton(ctx, "viewport-snap", "\uf076", "Snap to grid", Action::Toggle_Snap, v.snap));
  kids.push_back(toggleButton(ctx, "viewport-shapes", "\uf5ee", "Show collision shapes",
                              Action::Toggle_Collision_Shapes, v.showCollisionShapes));
  kids.push_back(
      toggleButton(ctx, "viewport-lighting", "\uf0eb", "Show lit scenes lit", Action::Toggle_Lighting, !v.unlit));
  kids.push_back(toggleButton(ctx, "viewport-local-axes", "\uf14e",
                              "Move along the selected node's own axes (turned with it)", Action::Toggle_Local_Axes,
                              v.localAxes));
  if (Selection_Roots(s).size() >= 2) {
    Rect at = lastRect(ctx, widget_id_from_text("panel-viewport-align"));
    ambervane_editor::Vec2 corner{at.x, at.y + at.h};
    kids.push_back(iconButton(ctx, "panel", "viewport-align", "\uf036", "Align or distribute the selected nodes",
                              Msg_Make(Context_Menu_Opened{corner, ContextTarget::Align}),
                              toolButtonLook(th, false)));
  } else {
    View_Spacer gap;
    gap.size = std::round(th.font_base * 1.9f);
    kids.push_back(gap);
  }
  kids.push_back(panelButton(ctx, "viewport-fit", "\uf424", "Fit game area", action(Action::View_Fit), false));
  char zoom[32];
  std::snprintf(zoom, sizeof zoom, "%.0f%%", double(v.zoom) * 100);
  Button_Options o = toolButtonLook(th, false);
  o.width = 64;
  o.id = widget_id_from_text("viewport-zoom");
  kids.push_back(button(ctx, temp_string(zoom), action(Action::Zoom_100), o));
  return row(std::span<const View>(kids), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

orvel::View centerHeader(const State& s, orvel::Ctx<Msg>* ctx, const orvel::View& trailing) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  View tabs = centerTabs(s, ctx);
  return row({flex(tabs), trailing}, th.spacing_xs, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Center,
             th.surface);
}

}  // namespace ambervane_editor
