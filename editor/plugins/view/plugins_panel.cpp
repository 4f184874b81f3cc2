// The Plugins tab: the header buttons, the question whether to trust the
// project's plugin sources, and a block per plugin.
#include "editor/plugins/view/plugins_panel.h"

#include <fmt/format.h>

#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/plugins/update/plugin_host.h"
#include "editor/store/state.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// Draws the Plugins tab from the state on each call and reports clicks as messages, changing no
// plugin itself. PluginsPanel stacks the header buttons, the trust question or the introduction
// when they apply, and one pluginBlock per record, all inside a scroll area. A plugin is known by
// its index in Plugins_Records and a command by its index in that record; widget keys and messages
// both use these numbers, so the lists must be walked in their own order. Each key given to
// compact must be unique within the tab.
View compact(orvel::Ctx<Msg>* ctx, std::string_view label, Msg m, std::string_view key) {
  const orvel::Theme& th = *ctx->theme;
  orvel::Button_Options o;
  o.id = orvel::widget_id_from_text(key);
  o.bg = th.bg;
  o.fg = th.fg;
  o.radius = th.radius_sm;
  o.padding = {th.spacing_sm, 2};
  o.font_size = th.font_xs;
  return orvel::button(ctx, label, std::move(m), o);
}

// The left and top edges count and the right and bottom ones do not: with x 10 and w 20, 10 is
// inside and 30 is outside. Neighbouring rectangles thus never both claim a point, and a rectangle
// of no width holds none.
bool inside(orvel::Rect r, orvel::Vec2 p) {
  return r.w > 0 && p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// A right click on a plugin's title opens its menu (last frame's rectangle).
void titleRightClick(orvel::Ctx<Msg>* ctx, orvel::Widget_ID id, size_t i) {
  using namespace orvel;
  Input* in = ctx->input;
  if (!in || !in->pressed(Mouse_Button::Right)) return;
  Widget_Store& store = *ctx->widgets;
  auto it = store.states.find(id);
  orvel::Vec2 m{in->mouse_pos[0], in->mouse_pos[1]};
  // A title that has no stored state yet can't be hit. While the last frame had a modal open, the
  // click is left alone even when it falls on the title.
  if (it == store.states.end() || !inside(it->second.last_rect, m) || store.modal_rect_prev.w > 0) return;
  // An overlay drawn over the title last frame, if the pointer is on it, keeps the click from
  // reaching the title beneath.
  for (const Rect& r : store.overlay_rects_prev)
    if (inside(r, m)) return;
  send(ctx, Msg_Make(Context_Menu_Opened{ambervane::Vec2{m.x, m.y}, Ctx_Graph{GraphKind::Plugin, int64_t(i), -1, {}}}));
  // Clearing the press keeps code that runs later in the frame from acting on the same click; it
  // comes after the checks, so a click that missed the title stays available to others.
  in->mouse_pressed[unsigned(Mouse_Button::Right)] = false;
}

View pluginBlock(orvel::Ctx<Msg>* ctx, const PluginRecord& r, size_t i, float V) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // These values stand for a waiting plugin with no error; the other cases of the switch replace
  // them.
  std::string status = "Waiting";
  orvel::Color statusColor = th.fg_muted;
  switch (r.status) {
    case PluginStatus::Building: status = "Building..."; break;
    case PluginStatus::Failed:
      status = "Failed: " + r.error;
      statusColor = th.danger;
      break;
    case PluginStatus::Loaded:
      status = "Loaded";
      statusColor = th.success;
      // A rebuild that failed left the build before it running.
      if (!r.error.empty()) {
        status = fmt::format("Running build {} (the last that loaded); its rebuild failed: {}", r.loadedBuild, r.error);
        statusColor = th.warning;
      }
      break;
    case PluginStatus::Waiting:
      if (!r.error.empty()) status = "Waiting: " + r.error;
      break;
  }
  // titleRightClick looks up the stored rectangle by this id, so the zone around the title below
  // must carry the same one.
  Widget_ID titleId = widget_id_from_text(fmt::format("plugin-{}", i));
  titleRightClick(ctx, titleId, i);
  widget_use(*ctx->widgets, titleId, Widget_Kind::None);
  std::vector<View> parts;
  parts.push_back(wrap_row({zone(titleId, Panel_Text("\uf1e6  " + r.name, th.fg, th.font_sm)),
                            Panel_Text(status, statusColor, th.font_xs, std::max(V - 200, 60.0f)),
                            Panel_Text("plugins/" + r.folder, th.fg_muted, th.font_xs, 200)},
                           th.spacing_md, th.spacing_xs, th.spacing_xs, V));
  if (!r.description.empty())
    parts.push_back(
        row({View_Spacer{th.spacing_lg}, Panel_Text(r.description, th.fg_muted, th.font_xs, V - th.spacing_lg)}));
  // Commands, importers and inspectors are listed only for a loaded plugin, including one whose
  // later rebuild failed, since its status is still Loaded.
  if (r.status == PluginStatus::Loaded) {
    std::vector<View> k = {View_Spacer{th.spacing_lg}};
    for (size_t j = 0; j < r.commands.size(); ++j) {
      const PluginCommandCopy& c = r.commands[j];
      // Both indices go into the message in place of names, so two commands of the same name still
      // run separately.
      View b = compact(ctx, c.name, Msg_Make(Plugin_Command_Run{int64_t(i), int64_t(j)}),
                       fmt::format("plugin-{}-command-{}", i, j));
      // The tooltip needs a key of its own, as the button already uses the one without "-tip".
      if (!c.description.empty())
        b = tooltip(ctx, b, c.description, widget_id_from_text(fmt::format("plugin-{}-command-{}-tip", i, j)));
      k.push_back(b);
    }
    for (const PluginImporterCopy& im : r.importers) {
      std::string exts;
      // The dot is added here: "png" and "jpg" become ".png, .jpg".
      for (const std::string& e : im.extensions) exts += (exts.empty() ? "." : ", .") + e;
      k.push_back(Panel_Text("imports " + exts, th.fg_muted, th.font_xs, 200));
    }
    for (const PluginInspectorCopy& in : r.inspectors) {
      std::string targets;
      for (const std::string& t : in.targets) targets += (targets.empty() ? "" : ", ") + t;
      k.push_back(Panel_Text("rows for " + targets, th.fg_muted, th.font_xs, 240));
    }
    // The list starts with the indent spacer, so a size of 1 means that the three loops added
    // nothing.
    if (k.size() == 1) k.push_back(Panel_Text("It adds nothing yet.", th.fg_muted, th.font_xs, 200));
    parts.push_back(wrap_row(std::span<const View>(k), th.spacing_sm, th.spacing_xs, th.spacing_xs, V));
  }
  return col(std::span<const View>(parts), 2);
}

}  // namespace

View PluginsPanel(orvel::Ctx<Msg>* ctx, const State& s) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  WorkspaceColumns c = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
  // The width left for content after the side columns and fixed insets, never below 200. With a
  // workspace of 1200, columns of 250 and 300 and a spacing_sm of 8, it is 1200 - 550 - 12 - 16 -
  // 14 = 608.
  float V = std::max(s.layout.workspaceSize.x - c.left - c.right - 12 - 2 * th.spacing_sm - 14, 200.0f);
  std::vector<View> k;
  k.push_back(wrap_row({compact(ctx, "\uf067  New Plugin", Msg_Make(Plugin_New_Requested{}), "plugins-new"),
                        compact(ctx, "Rebuild All", Msg_Make(Plugins_Rebuild_Requested{}), "plugins-rebuild"),
                        compact(ctx, "\uf05a  Manual", Msg_Make(Manual_Opened{"plugins"}), "plugins-manual")},
                       th.spacing_md, th.spacing_xs, th.spacing_sm, V, th.surface));
  const std::vector<PluginRecord>& records = Plugins_Records(s);
  // The question is added above the list and replaces nothing: the plugins' blocks still follow
  // while it is open.
  if (Plugins_AwaitingTrust(s)) {
    k.push_back(
        wrap_row({Panel_Text("This project has plugins: they are built from its plugins/ folder and run inside the "
                             "editor with your rights. Trust the project (its scripts too) only if you know where "
                             "it came from. (Asked again whenever what they read changes.)",
                             th.warning, th.font_xs, V - 160),
                  compact(ctx, "Trust and Build", Msg_Make(Plugins_Trust_Granted{}), "plugins-trust")},
                 th.spacing_md, th.spacing_xs, th.spacing_sm, V));
  }
  if (records.empty()) {
    k.push_back(
        Panel_Text("Plugins add tools to the editor: commands that change the project, importers for other file "
                   "formats, extra inspector rows. A plugin is an Odin package in the project's plugins/ folder; "
                   "New Plugin writes one to start from, and the editor builds and loads it (again whenever you "
                   "save it).",
                   th.fg_muted, th.font_xs, V));
  }
  for (size_t i = 0; i < records.size(); ++i) k.push_back(pluginBlock(ctx, records[i], i, V));
  View content = col(std::span<const View>(k), th.spacing_xs, th.spacing_sm, V);
  return scroll(ctx, {}, content, widget_id_from_text("plugins-scroll"), 40, {}, {}, false, true);
}

}  // namespace ambervane_editor
