// The bottom panel and its log views.
#include "editor/main_view/bottom_panel.h"

#include <cmath>
#include <string>
#include <vector>

#include "editor/core/state.h"
#include "editor/main_view/panel_chrome.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

using orvel::View;

struct LogData {
  const std::vector<LogLine>* lines;
};

float rowHeight(const orvel::Theme& th) { return std::round(th.font_sm * 1.5f); }

View logLines(orvel::Ctx<Msg>* ctx, LogData* d, orvel::Vec2 size) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  float rh = rowHeight(th);
  LogWindow win = Log_Window(d->lines->size(), size.y - 2 * th.spacing_xs, rh);
  std::vector<View> rows;
  rows.reserve(win.shown);
  for (size_t i = win.first; i < win.first + win.shown; ++i) {
    const LogLine& l = (*d->lines)[i];
    View_Text t;
    t.str = l.text;
    t.size = th.font_sm;
    t.color = l.level == LogLevel::Error ? th.danger : l.level == LogLevel::Warning ? th.warning : th.fg;
    t.overflow = Text_Overflow::Ellipsis;
    rows.push_back(row({flex(t)}, 0, 0, 0, rh, Main_Align::Start, Cross_Align::Center));
  }
  return col(std::span<const View>(rows), 0, th.spacing_xs, 0, 0, Main_Align::End, Cross_Align::Stretch, th.bg);
}

Msg tabMsg(BottomTab t) { return Msg_Make(Bottom_Tab_Changed{int64_t(t)}); }

}  // namespace

LogWindow Log_Window(size_t count, float height, float rh) {
  LogWindow w;
  if (!(height > 0) || !(rh > 0)) return w;
  size_t fits = size_t(std::floor(height / rh));
  w.shown = std::min(fits, count);
  w.first = count - w.shown;
  return w;
}

View bottomPanelView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  std::vector<View> tabs;
  for (const auto& e : ambervane::EnumTraits<BottomTab>::entries) {
    bool active = s.bottomPanelOpen && s.bottomTab == e.value;
    std::string key = "bottom-tab-" + std::string(e.name);
    Button_Options o;
    o.id = widget_id_from_text(key);
    o.bg = active ? th.primary : th.surface;
    o.fg = active ? th.on_primary : th.fg_muted;
    o.padding = orvel::Vec2{th.spacing_sm, 3};
    o.font_size = th.font_sm;
    tabs.push_back(button(ctx, e.name, tabMsg(e.value), o));
  }
  tabs.push_back(flex(View_Spacer{}));
  if (s.bottomTab == BottomTab::Console)
    tabs.push_back(panelButton(ctx, "clear-console", "\uf1f8", "Clear console",
                               Msg_Make(Action_Msg{Action::Clear_Console}), false));
  tabs.push_back(panelButton(ctx, "toggle-bottom", s.bottomPanelOpen ? "\uf078" : "\uf077",
                             s.bottomPanelOpen ? "Hide the bottom panel" : "Show the bottom panel",
                             Msg_Make(Action_Msg{Action::Toggle_Bottom_Panel}), false));
  View header = row(std::span<const View>(tabs), th.spacing_xs, th.spacing_xs, 0, 0, Main_Align::Start,
                    Cross_Align::Center, th.surface);
  if (!s.bottomPanelOpen) return header;
  View body = View_Spacer{};
  if (s.bottomTab == BottomTab::Console || s.bottomTab == BottomTab::Output) {
    const std::vector<LogLine>* lines = s.bottomTab == BottomTab::Console ? &s.log : &s.output;
    body = sized(ctx, temp_new(LogData{lines}), logLines);
  } else {
    View_Text t;
    t.str = temp_string("The " + std::string(ambervane::Enum_Name(s.bottomTab)) + " tab is not built yet.");
    t.size = th.font_sm;
    t.color = th.fg_muted;
    body = row({t}, 0, th.spacing_sm);
  }
  return col({header, flex(body)}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
