// The bottom panel: its tab strip, its two buttons and its bodies.
#include "editor/main_view/bottom_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "editor/store/state.h"
#include "editor/main_view/log_view.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/tool_views.h"
#include "editor/main_view/workspace_layout.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

constexpr size_t kTabs = 11;

// Each tab's own tooltip: a short line on what it shows.
std::string_view tabTip(BottomTab t) {
  if (ToolTab tool = Tool_TabOf(t); tool.panel) return tool.tip;
  switch (t) {
    case BottomTab::Console: return "The game's log while it plays, and the editor's messages";
    case BottomTab::Output: return "Builds and exports";
    default: break;  // a tool's own tab: its record gave the tip
  }
  return {};
}

// What the user has seen of the console, kept between frames (one bottom
// panel per program).
ConsoleSeen g_consoleSeen;

Msg tabMsg(int64_t t) { return Msg_Make(Bottom_Tab_Changed{t}); }

orvel::Color mix(orvel::Color a, orvel::Color b, float t) {
  return {a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t, a.a * (1 - t) + b.a * t};
}

// One tab: its button over an underline, 2 pixels in the primary colour
// under the selected tab, 1 in the border colour under the others.
// `name` gives the identity, `label` the text; a tab that calls for the
// user's attention is drawn in `alert` (any alpha).
View tabView(orvel::Ctx<Msg>* ctx, const State& s, int64_t value, std::string_view name, std::string_view label,
             orvel::Color alert) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  bool selected = int64_t(s.layout.bottomTab) == value;
  Button_Options o;
  o.id = widget_id_from_text("bottom-tab-" + std::string(name));
  o.bg = selected ? mix(th.surface, th.primary, 0.06f) : th.surface;
  o.fg = alert.a > 0 ? alert : selected ? th.fg : th.fg_muted;
  o.radius = th.radius_sm;
  o.font_size = th.font_base;
  View_Rect under;
  under.size = {0, selected ? 2.0f : 1.0f};
  under.color = selected ? th.primary : th.border;
  View tab = col({button(ctx, label, tabMsg(value), o), under}, 2, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  return tooltip(ctx, tab, tabTip(BottomTab(value)), widget_id_from_text("bottom-tab-" + std::string(name) + "-tip"));
}

// The strip: the tabs from the first one shown, clipped to the strip's
// width, over a thin bar that shows which part of the strip is in view.
View tabStrip(orvel::Ctx<Msg>* ctx, const State& s, float buttonsWidth) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  View tabs[kTabs];
  float widths[kTabs] = {};
  float height = 30;
  size_t i = 0;
  // The Console tab counts the warnings and errors that arrived while it was
  // not in front, so a failure is seen without opening it.
  ConsoleUnseen unseen =
      ConsoleSeen_Update(g_consoleSeen, s.log, s.layout.bottomPanelOpen && s.layout.bottomTab == BottomTab::Console);
  for (const auto& e : ambervane::EnumTraits<BottomTab>::entries) {
    if (i == kTabs) break;
    bool console = e.value == BottomTab::Console;
    orvel::Color alert = !console          ? orvel::Color{}
                         : unseen.errors   ? th.danger
                         : unseen.warnings ? th.warning
                                           : orvel::Color{};
    std::string label = console ? ConsoleTab_Label(unseen) : std::string(e.name);
    tabs[i] = tabView(ctx, s, int64_t(e.value), e.name, orvel::temp_string(label), alert);
    ++i;
  }
  float stripWidth = 200;
  if (ctx->renderer) {
    for (size_t k = 0; k < kTabs; ++k) {
      orvel::Vec2 sz = view_size(ctx->renderer, &tabs[k]);
      widths[k] = sz.x;
      height = std::max(height, sz.y);
    }
    WorkspaceColumns c = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
    float centre = s.layout.workspaceSize.x - c.left - c.right - 2 * kDivider;
    stripWidth = std::max(centre - buttonsWidth - 3 * th.spacing_xs, 60.0f);
  } else {
    std::fill(std::begin(widths), std::end(widths), 60.0f);
  }

  // The strip's scroll: the first tab shown, kept in the store under the
  // strip's key; the selected tab is scrolled into view when it changes.
  Widget_Store& store = *ctx->widgets;
  Widget_ID id = widget_id_from_text("bottom-tabs-scroll");
  Widget_State& st = widget_use(store, id, Widget_Kind::Scroll);
  Scroll_Memory& sm = widget_memory<Scroll_Memory>(st);
  int steps = 0;
  orvel::Vec2 m = store.mouse_pos;
  Rect r = st.last_rect;
  if (ctx->input && r.w > 0 && m.x >= r.x && m.x < r.x + r.w && m.y >= r.y && m.y < r.y + r.h) {
    float wheel = ctx->input->scroll[0] != 0 ? ctx->input->scroll[0] : -ctx->input->scroll[1];
    if (wheel != 0) {
      steps = wheel > 0 ? 1 : -1;
      ctx->input->scroll[0] = ctx->input->scroll[1] = 0;
    }
  }
  int selected = int(s.layout.bottomTab);
  int reveal = sm.reveal_marker != selected + 1 ? selected : -1;
  sm.reveal_marker = selected + 1;
  size_t first = TabStrip_First(widths, th.spacing_xs, stripWidth, size_t(std::max(sm.scroll_y, 0.0f)), steps, reveal);
  sm.scroll_y = float(first);

  View shown[kTabs];
  float total = 0, before = 0;
  for (size_t k = 0; k < kTabs; ++k) {
    total += widths[k] + (k ? th.spacing_xs : 0);
    if (k < first) before += widths[k] + th.spacing_xs;
  }
  for (size_t k = first; k < kTabs; ++k) shown[k - first] = tabs[k];
  View strip =
      row(std::span<const View>(shown, kTabs - first), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::End);
  View bar = View_Spacer{2};
  if (total > stripWidth && total > 0) {
    View_Rect thumb;
    thumb.size = {std::max(8.0f, stripWidth * stripWidth / total), 2};
    thumb.color = th.fg_muted;
    bar = row({View_Spacer{std::round(stripWidth * before / total)}, thumb}, 0, 0, stripWidth, 2);
  }
  View body = col({clip(orvel::Vec2{stripWidth, height}, strip), bar}, 0, 0, stripWidth, 0);
  return zone(id, body);
}

View tabBody(const State& s, orvel::Ctx<Msg>* ctx) {
  const orvel::Theme& th = *ctx->theme;
  if (ToolTab tool = Tool_TabOf(s.layout.bottomTab); tool.panel) return tool.panel(ctx, s);
  switch (s.layout.bottomTab) {
    case BottomTab::Console: return logView(ctx, s.log, "Console is empty.", "console-scroll", false, s.logReveal);
    case BottomTab::Output:
      return logView(ctx, s.output, "Build output appears here when you press Play.", "output-scroll", true);
  }
  return orvel::col({}, 0, th.spacing_md);  // no tab of that number
}

}  // namespace

size_t TabStrip_First(std::span<const float> widths, float spacing, float stripWidth, size_t first, int steps,
                      int reveal) {
  size_t n = widths.size();
  if (n == 0) return 0;
  // The smallest first tab from which the rest fits.
  size_t last = n - 1;
  float fit = widths[last];
  while (last > 0 && fit + spacing + widths[last - 1] <= stripWidth) fit += spacing + widths[--last];
  size_t maxFirst = last;
  long f = long(std::min(first, maxFirst)) + steps;
  f = std::clamp(f, 0L, long(maxFirst));
  if (reveal >= 0 && size_t(reveal) < n) {
    size_t t = size_t(reveal);
    if (t < size_t(f)) f = long(t);
    // Move right until the tab's right edge is inside the strip.
    for (;;) {
      float right = 0;
      for (size_t k = size_t(f); k <= t; ++k) right += widths[k] + (k > size_t(f) ? spacing : 0);
      if (right <= stripWidth || size_t(f) >= t) break;
      ++f;
    }
  }
  return size_t(std::min(size_t(f), maxFirst));
}

ConsoleUnseen ConsoleSeen_Update(ConsoleSeen& mem, std::span<const LogLine> lines, bool shown) {
  if (shown || lines.size() < mem.scanned) {
    // In view, or cleared while out of view: everything there counts as seen.
    mem = ConsoleSeen{};
    if (shown) mem.seen = mem.scanned = lines.size();
  }
  for (; mem.scanned < lines.size(); ++mem.scanned) {
    LogLevel level = lines[mem.scanned].level;
    if (level == LogLevel::Warning) ++mem.unseen.warnings;
    if (level == LogLevel::Error) ++mem.unseen.errors;
  }
  return mem.unseen;
}

std::string ConsoleTab_Label(ConsoleUnseen u) {
  size_t n = u.warnings + u.errors;
  return n ? "Console (" + std::to_string(n) + ")" : std::string("Console");
}

bool BottomPanel_CanClear(const State& s) {
  return (s.layout.bottomTab == BottomTab::Console && !s.log.empty()) ||
         (s.layout.bottomTab == BottomTab::Output && !s.output.empty());
}

View bottomPanelView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  View buttons = row({panelButton(ctx, "clear-log", "\uf1f8", "Clear", Msg_Make(Action_Msg{Action::Clear_Console}),
                                  !BottomPanel_CanClear(s)),
                      panelButton(ctx, "toggle-bottom", s.layout.bottomPanelOpen ? "\uf078" : "\uf077",
                                  s.layout.bottomPanelOpen ? "Collapse panel" : "Expand panel",
                                  Msg_Make(Action_Msg{Action::Toggle_Bottom_Panel}), false)},
                     th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  float buttonsWidth = ctx->renderer ? view_size(ctx->renderer, &buttons).x : 0;
  View header = row({tabStrip(ctx, s, buttonsWidth), flex(View_Spacer{}), buttons}, th.spacing_xs, th.spacing_xs, 0, 0,
                    Main_Align::Start, Cross_Align::Center, th.surface);
  if (!s.layout.bottomPanelOpen) return header;
  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  return col({header, rule, flex(tabBody(s, ctx))}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
