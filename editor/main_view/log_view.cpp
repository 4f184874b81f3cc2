// The Console and Output log views.
#include "editor/main_view/log_view.h"

#include <cmath>
#include <string>

#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"

namespace ambervane_editor {

namespace {

using orvel::View;

struct LogData {
  orvel::Ctx<Msg>* ctx;
  std::span<const LogLine> lines;
  std::string_view key;
  LogRows rows;
};

View lineView(void* user, size_t i) {
  auto* d = static_cast<LogData*>(user);
  const orvel::Theme& th = *d->ctx->theme;
  const LogLine& l = d->lines[i];
  orvel::View_Text t;
  t.str = orvel::temp_string(LogLine_Text(l));
  t.size = th.font_sm;
  t.color = LogLine_Color(th, l.level);
  // The zone records where the line was drawn, under the line's key; kept
  // alive only while the line is in view.
  orvel::Widget_ID id = orvel::widget_id_from_text(std::string(d->key) + "-line-" + std::to_string(i));
  orvel::widget_use(*d->ctx->widgets, id, orvel::Widget_Kind::None);
  return orvel::zone(id, t);
}

View linesBuilder(orvel::Ctx<Msg>* ctx, LogData* d, orvel::Vec2 size) {
  orvel::Scroll_Rows r;
  r.count = d->lines.size();
  r.pitch = d->rows.pitch;
  r.padding = d->rows.padding;
  r.user = d;
  r.row = lineView;
  r.follow_end = true;
  return orvel::scroll_rows(ctx, size, r, orvel::widget_id_from_text(d->key), 40);
}

bool inside(orvel::Rect r, orvel::Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// A right click in the list opens its context menu, from the rectangles and
// the offset of the frame the user saw; the line is found by row arithmetic.
void rightClick(orvel::Ctx<Msg>* ctx, std::span<const LogLine> lines, std::string_view key, const LogRows& rows,
                bool output) {
  orvel::Input* in = ctx->input;
  if (!in || !in->pressed(orvel::Mouse_Button::Right)) return;
  orvel::Widget_Store& store = *ctx->widgets;
  auto it = store.states.find(orvel::widget_id_from_text(key));
  if (it == store.states.end() || !(it->second.last_rect.w > 0)) return;
  orvel::Rect area = it->second.last_rect;
  orvel::Vec2 m{in->mouse_pos[0], in->mouse_pos[1]};
  if (!inside(area, m) || store.modal_rect_prev.w > 0) return;
  for (const orvel::Rect& r : store.overlay_rects_prev)
    if (inside(r, m)) return;
  const orvel::Widget_State& st = it->second;
  float offset = orvel::widget_memory<orvel::Scroll_Memory>(st).scroll_y;
  int64_t line = orvel::scroll_rows_at(lines.size(), rows.pitch, rows.padding, m.y - area.y + offset);
  orvel::send(ctx, Msg_Make(Context_Menu_Opened{Vec2{m.x, m.y}, Ctx_Log{output, line}}));
  in->mouse_pressed[unsigned(orvel::Mouse_Button::Right)] = false;
}

}  // namespace

std::string_view LogLine_Tag(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "WARN ";
    case LogLevel::Error: return "ERROR";
    default: return "INFO ";
  }
}

std::string LogLine_Text(const LogLine& l) {
  std::string s(LogLine_Tag(l.level));
  s += "  ";
  s += l.text;
  return s;
}

orvel::Color LogLine_Color(const orvel::Theme& th, LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return th.warning;
    case LogLevel::Error: return th.danger;
    default: return th.fg;
  }
}

LogRows Log_Rows(const orvel::Ctx<Msg>* ctx) {
  const orvel::Theme& th = *ctx->theme;
  LogRows r;
  r.padding = th.spacing_sm;
  r.pitch = std::ceil(orvel::line_height(ctx, th.font_sm, std::round(th.font_sm * 1.3f))) + 2;
  return r;
}

View logView(orvel::Ctx<Msg>* ctx, std::span<const LogLine> lines, std::string_view placeholder, std::string_view key,
             bool output) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  if (lines.empty()) {
    View_Text t;
    t.str = temp_string(placeholder);
    t.size = th.font_sm;
    t.color = th.fg_muted;
    return col({t}, 0, th.spacing_md);
  }
  LogRows rows = Log_Rows(ctx);
  rightClick(ctx, lines, key, rows, output);
  auto* d = temp_new(LogData{ctx, lines, temp_string(key), rows});
  return sized(ctx, d, linesBuilder);
}

}  // namespace ambervane_editor
