// The Console and Output log views.
#include "editor/main_view/log_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
  std::span<const size_t> starts;
  size_t reveal;  // index + 1, 0: none
};

// The text without the line breaks at its end, which would take rows that
// show nothing.
std::string_view shownText(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Where each entry of a log begins, kept from frame to frame: a log only
// grows (or is cleared), so only the entries not seen before are counted.
// An entry counts as seen while its text is the same string as before; a
// short text lives inside the list's own storage, where a new entry can
// take its place after a clear, so it is counted again (it is short).
struct StartsCache {
  std::vector<std::pair<const char*, size_t>> seen;
  std::vector<size_t> starts{0};
};

bool seenBefore(const StartsCache& c, size_t i, const LogLine& l) {
  if (c.seen[i].first != l.text.data() || c.seen[i].second != l.text.size()) return false;
  return l.text.size() > 15 || c.starts[i + 1] - c.starts[i] == LogLine_Rows(l);
}

std::span<const size_t> cachedStarts(std::string_view key, std::span<const LogLine> lines) {
  thread_local std::unordered_map<std::string, StartsCache> caches;
  StartsCache& c = caches[std::string(key)];
  size_t same = 0;
  while (same < c.seen.size() && same < lines.size() && seenBefore(c, same, lines[same])) ++same;
  c.seen.resize(same);
  c.starts.resize(same + 1);
  for (size_t i = same; i < lines.size(); ++i) {
    c.seen.push_back({lines[i].text.data(), lines[i].text.size()});
    c.starts.push_back(c.starts.back() + LogLine_Rows(lines[i]));
  }
  return c.starts;
}

View lineView(void* user, size_t i) {
  auto* d = static_cast<LogData*>(user);
  const orvel::Theme& th = *d->ctx->theme;
  const LogLine& l = d->lines[i];
  const std::string_view shown = shownText(l.text);
  orvel::View_Text t;
  t.size = th.font_sm;
  t.color = LogLine_Color(th, l.level);
  // The zone records where the line was drawn, under the line's key; kept
  // alive only while the line is in view.
  orvel::Widget_ID id = orvel::widget_id_from_text(std::string(d->key) + "-line-" + std::to_string(i));
  orvel::widget_use(*d->ctx->widgets, id, orvel::Widget_Kind::None);
  if (shown.find('\n') == std::string_view::npos) {
    t.str = orvel::temp_string(LogLine_Text(LogLine{l.level, std::string(shown)}));
    return orvel::zone(id, t);
  }
  // An entry of several lines: the level tag in a column of its own, so
  // that every line of the text starts where the first one does.
  orvel::View_Text tag = t;
  tag.str = orvel::temp_string(std::string(LogLine_Tag(l.level)) + "  ");
  t.str = orvel::temp_string(std::string(shown));
  return orvel::zone(id,
                     orvel::row({View(tag), View(t)}, 0, 0, 0, 0, orvel::Main_Align::Start, orvel::Cross_Align::Start));
}

View linesBuilder(orvel::Ctx<Msg>* ctx, LogData* d, orvel::Vec2 size) {
  orvel::Scroll_Rows r;
  r.count = d->lines.size();
  r.pitch = d->rows.pitch;
  r.padding = d->rows.padding;
  r.user = d;
  r.row = lineView;
  r.follow_end = true;
  r.starts = d->starts.data();
  const orvel::Widget_ID id = orvel::widget_id_from_text(d->key);
  if (d->reveal >= 1 && d->reveal <= d->lines.size()) {
    // The line is scrolled to once (the marker remembers it); the user's
    // own scrolling wins from then on. The list's state is the one
    // scroll_rows keeps under the same id.
    orvel::Widget_State& st = orvel::widget_use(*ctx->widgets, id | orvel::ID_BIT63, orvel::Widget_Kind::Scroll);
    orvel::Scroll_Memory& sm = orvel::widget_memory<orvel::Scroll_Memory>(st);
    if (sm.reveal_marker != int(d->reveal)) {
      sm.reveal_marker = int(d->reveal);
      const size_t i = d->reveal - 1;
      const float pitch = d->rows.pitch, pad = d->rows.padding;
      const float content = float(double(d->starts.back()) * pitch + 2.0 * pad);
      // A list shown to its end goes on following it when the line is in
      // the last screenful.
      const float shown = st.last_rect.h > 0 ? st.last_rect.h : size.y;
      const bool atEnd = sm.scroll_y >= sm.content_h - shown - 0.5f;
      const float from = atEnd ? std::max(0.0f, content - size.y) : sm.scroll_y;
      sm.scroll_y = Log_RevealOffset(from, size.y, float(double(d->starts[i]) * pitch + pad),
                                     float(double(d->starts[i + 1]) * pitch + pad));
      sm.content_h = content;
    }
  }
  return orvel::scroll_rows(ctx, size, r, id, 40);
}

bool inside(orvel::Rect r, orvel::Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// A right click in the list opens its context menu, from the rectangles and
// the offset of the frame the user saw; the line is found by row arithmetic.
void rightClick(orvel::Ctx<Msg>* ctx, std::span<const size_t> starts, std::string_view key, const LogRows& rows,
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
  int64_t line = orvel::scroll_rows_at(starts, rows.pitch, rows.padding, m.y - area.y + offset);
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

size_t LogLine_Rows(const LogLine& l) {
  std::string_view t = shownText(l.text);
  return 1 + size_t(std::count(t.begin(), t.end(), '\n'));
}

std::vector<size_t> Log_Starts(std::span<const LogLine> lines) {
  std::vector<size_t> starts{0};
  starts.reserve(lines.size() + 1);
  for (const LogLine& l : lines) starts.push_back(starts.back() + LogLine_Rows(l));
  return starts;
}

LogRows Log_Rows(const orvel::Ctx<Msg>* ctx) {
  const orvel::Theme& th = *ctx->theme;
  LogRows r;
  r.padding = th.spacing_sm;
  r.pitch = std::ceil(orvel::line_height(ctx, th.font_sm, std::round(th.font_sm * 1.3f))) + 2;
  return r;
}

float Log_RevealOffset(float offset, float h, float top, float bottom) {
  if (bottom > offset + h) offset = bottom - h;
  if (top < offset) offset = top;
  return std::max(0.0f, offset);
}

View logView(orvel::Ctx<Msg>* ctx, std::span<const LogLine> lines, std::string_view placeholder, std::string_view key,
             bool output, size_t reveal) {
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
  std::span<const size_t> starts = cachedStarts(key, lines);
  rightClick(ctx, starts, key, rows, output);
  auto* d = temp_new(LogData{ctx, lines, temp_string(key), rows, starts, reveal});
  return sized(ctx, d, linesBuilder);
}

}  // namespace ambervane_editor
