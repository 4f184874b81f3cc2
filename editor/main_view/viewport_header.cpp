// The header of the centre area: the scene and script tabs in their
// scroller, each with its close button, and the trailing row (the viewport
// toolbar, or a script's save button); the toolbar drops to a second line
// when the centre is too narrow for both.
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/store/scene_queries.h"
#include "editor/store/open_scripts.h"
#include "editor/store/selection.h"
#include "editor/main_view/h_scroll.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/tool_views.h"
#include "editor/main_view/viewport_view.h"
#include "editor/main_view/workspace_layout.h"
#include "orvel/core/temp_arena.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

Msg action(Action a) { return Msg_Make(Action_Msg{a}); }

// The width is fixed at 1.9 base font sizes, rounded to whole pixels (a base of 14 gives 27), so
// buttons with this look line up whatever their glyph, unless a caller sets its own width as the
// zoom button does. Viewport_Toolbar repeats the formula for its gap: change both together.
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

// The tooltip names the action's shortcut, as the menus do.
orvel::View toggleButton(orvel::Ctx<Msg>* ctx, const State& s, std::string_view id, std::string_view glyph,
                         std::string_view tip, Action a, bool on) {
  return Panel_IconButton(ctx, "panel", id, glyph, orvel::temp_string(actionTip(s, tip, a)), action(a),
                          toolButtonLook(*ctx->theme, on));
}

// The strip: scene tabs, then the tools' (the scripts'), in the scroller
// "center-tabs".
orvel::View centerTabs(const State& s, orvel::Ctx<Msg>* ctx, float width) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  std::vector<int64_t> tabs = ViewportTabScenes(s);
  const bool codeActive = Center_CodeTabActive(s);
  // A lone scene tab gets no close button; two must be open before either can be closed from the
  // strip.
  const bool sceneClosable = tabs.size() >= 2;
  std::vector<View> kids;
  kids.reserve(tabs.size());
  // Stays 0 while a script's tab is in front, since no scene tab is selected then; the reveal
  // below falls back on it if no tool names its active tab.
  int64_t selectedPos = 0;
  for (size_t p = 0; p < tabs.size(); ++p) {
    TabText text = SceneTab_Text(s, tabs[p]);
    EditorTab t;
    // Keys follow the tab's position, not its scene: the second tab is "scene-tab-1" whichever
    // scene it shows. The select and close messages carry this position as well, while the context
    // menu's target carries the scene's index.
    std::string key = "scene-tab-" + std::to_string(p);
    t.label = text.label;
    t.tooltip = text.tooltip;
    t.key = key;
    // The current scene stays current behind a script's tab, so the second test keeps two tabs
    // from looking selected at once.
    t.selected = tabs[p] == s.currentScene && !codeActive;
    if (t.selected) selectedPos = int64_t(p);
    t.select = Msg_Make(Scene_Tab_Changed{int64_t(p)});
    t.close = Msg_Make(Scene_Tab_Closed{int64_t(p)});
    t.closable = sceneClosable;
    t.target = Ctx_Scene_Tab{tabs[p]};
    kids.push_back(editorTab(ctx, t));
  }
  // Tools append their tabs after the scenes' and report the key of the active one here; it must
  // be a key given to editorTab, or the reveal looks for a zone that doesn't exist.
  std::string toolShown;
  for (const ToolView* tool : Tool_Views())
    if (tool->centreTabs) tool->centreTabs(ctx, s, kids, toolShown);
  View strip = row(std::span<const View>(kids), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  // The active tab is brought into view, whole: with its close button.
  std::string active = codeActive && !toolShown.empty() ? toolShown : "scene-tab-" + std::to_string(selectedPos);
  // The id has to be made as editorTab makes its outer zone's, so both go through
  // EditorTab_ZoneKey.
  hScroll_Reveal(ctx, kCenterTabsKey, widget_id_from_text(EditorTab_ZoneKey(active)));
  // The scroller needs a height up front, so the strip is measured; 30 stands in when there is no
  // renderer to measure with.
  float height = ctx->renderer ? view_size(ctx->renderer, &strip).y : 30.0f;
  return hScroll(ctx, kCenterTabsKey, strip, std::max(width, 40.0f), height, true);
}

}  // namespace

// `scene` indexes the project's scenes unchecked, so the caller must pass a valid index.
TabText SceneTab_Text(const State& s, int64_t scene) {
  const SceneDef& sc = s.project.scenes[size_t(scene)];
  // The flag the core keeps for the scene (refreshed for the current scene
  // after every message); a scene saved since has none.
  const bool modified = sc.dirtyKnown && sc.dirty;
  const std::string mark = modified ? "\uf111 " : "";
  TabText t;
  // A component's scene gets its own glyph before the change mark, and its tooltip is the
  // component's text instead of "Scene " and the name.
  t.label = sc.component.empty() ? mark + sc.name : "\uf1b3 " + mark + sc.name;
  t.tooltip = sc.component.empty() ? "Scene " + sc.name : sc.component;
  if (modified) t.tooltip += " (unsaved changes: Save" + keyParen(s, Action::Save_Project) + ")";
  return t;
}

// A null pointer and an empty string both mean that no script is in front.
bool Center_CodeTabActive(const State& s) {
  const std::string* shown = Scripts_Shown(s);
  return shown && !shown->empty();
}

// Both suffixes derive further widget ids from one tab key: "scene-tab-0" gives
// "scene-tab-0-close" for the button and "scene-tab-0-whole" for the zone around the tab.
std::string tabCloseKey(std::string_view key) { return std::string(key) + "-close"; }
std::string EditorTab_ZoneKey(std::string_view key) { return std::string(key) + "-whole"; }

// Builds the label button first, adds the close button beside it if the tab is closable, then
// wraps the result in one zone. `t.key` must be unique in the strip, as the ids of all these parts
// come from it.
orvel::View editorTab(orvel::Ctx<Msg>* ctx, const EditorTab& t) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const orvel::Color bg = t.selected ? th.bg : th.surface;
  Button_Options o;
  o.id = widget_id_from_text(t.key);
  o.bg = bg;
  o.fg = t.selected ? th.fg : th.fg_muted;
  o.radius = 0;
  o.padding = orvel::Vec2{th.spacing_sm, 3};
  o.font_size = th.font_sm;
  View label = button(ctx, t.label, t.select, o);
  label = tooltip(ctx, label, t.tooltip, widget_id_from_text(std::string(t.key) + "-tip"));
  // A right click on the tab offers its context menu.
  if (ctx->input && ctx->input->pressed(Mouse_Button::Right) && widget_hovered(ctx, o.id))
    send(ctx, Msg_Make(Context_Menu_Opened{Vec2{ctx->input->mouse_pos[0], ctx->input->mouse_pos[1]}, t.target}));
  View body = label;
  if (t.closable) {
    Button_Options c;
    c.id = widget_id_from_text(tabCloseKey(t.key));
    c.bg = bg;
    c.fg = th.fg_muted;
    c.radius = 0;
    c.padding = orvel::Vec2{th.spacing_xs, 3};
    c.font_size = th.font_xs;
    View close = button(ctx, "\uf00d", t.close, c);
    close = tooltip(ctx, close, "Close", widget_id_from_text(tabCloseKey(t.key) + "-tip"));
    // The row is painted in the tab's own colour so that label and close button read as one tab.
    body = row({label, close}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Center, bg);
  }
  // The whole tab's rectangle is what the scroller reveals; marking it seen
  // this frame tells a tab drawn last frame from one that is gone.
  Widget_ID whole = widget_id_from_text(EditorTab_ZoneKey(t.key));
  if (ctx->widgets) widget_use(*ctx->widgets, whole, Widget_Kind::Click_Zone);
  return zone(whole, body);
}

// On one row the strip gets what the toolbar leaves, less four spacings: two gaps around the
// flexible spacer and the padding at both ends. With a spacing of 4 and a toolbar of 400, a centre
// of 900 leaves 484, so one row; a centre of 500 leaves 84, under 200, so the strip takes its own
// line, 492 wide.
CenterHeaderLayout CenterHeader_Layout(float centre, float toolbar, float spacing) {
  CenterHeaderLayout l;
  l.centre = centre;
  l.room = centre - toolbar - 4 * spacing;
  l.oneRow = l.room >= 200;
  l.stripWidth = l.oneRow ? l.room : centre - 2 * spacing;
  return l;
}

orvel::View Viewport_Toolbar(orvel::Ctx<Msg>* ctx, const State& s) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const ViewportState& v = s.viewport;
  std::vector<View> kids;
  // Glyph and tooltip name what a click will do, not the present state, so this button is never
  // shown as on.
  kids.push_back(panelButton(ctx, "viewport-animate", v.animate ? "\uf04c" : "\uf04b",
                             v.animate ? "Pause viewport animations (P)" : "Play viewport animations (P)",
                             action(Action::Toggle_Animation), false));
  kids.push_back(toggleButton(ctx, s, "viewport-grid", "\uf00a", "Show grid", Action::Toggle_Grid, v.showGrid));
  kids.push_back(toggleButton(ctx, s, "viewport-snap", "\uf076", "Snap to grid", Action::Toggle_Snap, v.snap));
  kids.push_back(toggleButton(ctx, s, "viewport-shapes", "\uf5ee", "Show collision shapes",
                              Action::Toggle_Collision_Shapes, v.showCollisionShapes));
  kids.push_back(
      toggleButton(ctx, s, "viewport-lighting", "\uf0eb", "Show lit scenes lit", Action::Toggle_Lighting, !v.unlit));
  kids.push_back(toggleButton(ctx, s, "viewport-local-axes", "\uf14e",
                              "Move along the selected node's own axes (turned with it)", Action::Toggle_Local_Axes,
                              v.localAxes));
  // This toggle sends its own message instead of an Action, so its tooltip names no shortcut.
  kids.push_back(Panel_IconButton(ctx, "panel", "viewport-game-input", "\uf11b",
                                  v.gameInput
                                      ? "Stop sending keys and clicks over the viewport to the scene's menus and UI"
                                      : "Send keys and clicks over the viewport to the scene's menus and UI",
                                  Msg_Make(Viewport_Game_Input_Toggled{}), toolButtonLook(th, v.gameInput)));
  if (Selection_Roots(s).size() >= 2) {
    // The menu opens at the button's lower left corner, taken from the rectangle it had when last
    // laid out. The id is the "panel" prefix joined to the button's id, so renaming the button
    // means changing this text too.
    Rect at = lastRect(ctx, widget_id_from_text("panel-viewport-align"));
    ambervane_editor::Vec2 corner{at.x, at.y + at.h};
    kids.push_back(Panel_IconButton(ctx, "panel", "viewport-align", "\uf036", "Align or distribute the selected nodes",
                                    Msg_Make(Context_Menu_Opened{corner, Ctx_Align{}}), toolButtonLook(th, false)));
  } else {
    // A gap as wide as the missing button keeps the later buttons in place as the selection
    // changes, and keeps the toolbar's measured width, on which the choice of one or two rows
    // depends.
    View_Spacer gap;
    gap.size = std::round(th.font_base * 1.9f);
    kids.push_back(gap);
  }
  kids.push_back(panelButton(ctx, "viewport-fit", "\uf424",
                             temp_string(actionTip(s, "Fit game area", Action::View_Fit)), action(Action::View_Fit),
                             false));
  char zoom[32];
  std::snprintf(zoom, sizeof zoom, "%.0f%%", double(v.zoom) * 100);
  Button_Options o = toolButtonLook(th, false);
  // A fixed width keeps the toolbar from resizing as the percentage gains or loses a digit; a zoom
  // of 1.25 shows as 125%.
  o.width = 64;
  o.id = widget_id_from_text("viewport-zoom");
  kids.push_back(button(ctx, zoom, action(Action::Zoom_100), o));
  return row(std::span<const View>(kids), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

orvel::View centerHeader(const State& s, orvel::Ctx<Msg>* ctx, const orvel::View& trailing) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // The centre's width is worked out from the stored workspace and side panel sizes, because the
  // header must pick its layout before it is laid out.
  float centre = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth).centre;
  // The trailing row is measured before the tabs are built, since the strip's width depends on it.
  // Without a renderer it counts as 0.
  float toolbar = ctx->renderer ? view_size(ctx->renderer, &trailing).x : 0;
  CenterHeaderLayout l = CenterHeader_Layout(centre, toolbar, th.spacing_xs);
  View tabs = centerTabs(s, ctx, l.stripWidth);
  if (l.oneRow)
    return row({tabs, flex(View_Spacer{}), trailing}, th.spacing_xs, th.spacing_xs, 0, 0, Main_Align::Start,
               Cross_Align::Center, th.surface);
  return col({tabs, trailing}, th.spacing_xs, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Start, th.surface);
}

}  // namespace ambervane_editor
