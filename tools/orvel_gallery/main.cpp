// The gallery: a page list down the top, the chosen page below, and a second
// window on demand (button or Ctrl+N). Ctrl+W or Escape closes the newest
// second window; Left/Right or 1-9 switch pages.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gallery.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"

namespace gallery {

// Runs a small message-driven program that shows registered pages as tabs with the chosen one
// below, and opens further windows on demand. Keys and buttons produce a Gallery_Msg, update
// changes the state or returns a window command, and view rebuilds the widgets from that state.
// Window commands report back as messages too, so the list of second windows follows what was
// really opened and closed. The page list is a static inside its function because pages register
// during static initialisation, in no fixed order between source files; the first call builds it.
std::vector<Gallery_Page>& gallery_pages() {
  static std::vector<Gallery_Page> pages;
  return pages;
}

// Keeps the list sorted on every insert, so registration order matters only between pages equal in
// both order and title, where the later one goes after. With orders 10 and 30 present, a page of
// order 20 lands at index 1. These positions are the page indexes that messages and the state use.
Page_Registration::Page_Registration(const char* title, int order, Page_Build build) {
  auto& pages = gallery_pages();
  Gallery_Page p{title, order, build};
  auto at = std::upper_bound(pages.begin(), pages.end(), p, [](const auto& a, const auto& b) {
    return a.order != b.order ? a.order < b.order : std::string_view(a.title) < b.title;
  });
  pages.insert(at, p);
}

std::string gallery_asset(std::string_view name) { return std::string(GALLERY_ASSET_DIR) + "/" + std::string(name); }

// A size of zero or less and a colour with zero alpha stand for the theme's defaults, so a fully
// transparent colour can't be asked for here.
View gallery_text(Ctx<Gallery_Msg>* ctx, std::string_view text, float size, Color color) {
  View_Text t;
  t.str = text;
  t.size = size > 0 ? size : ctx->theme->font_base;
  t.color = color.a > 0 ? color : ctx->theme->fg;
  return t;
}

View gallery_button(Ctx<Gallery_Msg>* ctx, std::string_view label, Widget_ID id, Gallery_Msg msg, bool selected) {
  // Setting the top bit keeps button ids apart from ids that leave it clear: 0x5ec0 becomes
  // 0x8000000000005ec0.
  id |= uint64_t(1) << 63;
  Widget_State& st = widget_use(ctx, id, Widget_Kind::Click_Zone);
  bool hover = widget_hovered(ctx, id);
  const Input& in = *ctx->input;
  // A click needs the press and the release both over the button. The press is remembered in the
  // widget's state under its id, so the id must stay the same from frame to frame; a release
  // elsewhere clears it without sending.
  if (hover && in.pressed(Mouse_Button::Left)) st.pressed = true;
  if (st.pressed && in.released(Mouse_Button::Left)) {
    if (hover) send(ctx, msg);
    st.pressed = false;
  }
  if (hover) ctx->widgets->wants_cursor = Cursor_Shape::Pointer;
  const Theme& th = *ctx->theme;
  Color bg = selected ? th.primary : th.surface;
  if (hover) bg = color_tint(bg, st.pressed ? 0.25f : 0.12f);
  View body = row({gallery_text(ctx, label, th.font_sm, selected ? th.on_primary : th.fg)}, 0, th.spacing_sm, 0, 0,
                  Main_Align::Start, Cross_Align::Center, bg, th.radius_sm);
  View_Zone z;
  z.id = id;
  z.child = view_box(body);
  return z;
}

namespace {

Window_Id g_last_opened = 0;

Command<Gallery_Msg> open_second(Gallery_State& s) {
  char title[64];
  // The primary window counts as number 1, so the first title says 2. windows_opened does not go
  // down on a close, so later titles keep counting up.
  std::snprintf(title, sizeof title, "orvel gallery: window %d", s.windows_opened + 2);
  return cmd_open_window<Gallery_Msg>(
      title, 480, 320,
      [](Window_Id id) {
        return Gallery_Msg{Msg_Kind::Second_Opened, 0, id};
      },
      [](Window_Id id) {
        return Gallery_Msg{Msg_Kind::Second_Closed, 0, id};
      });
}

Command<Gallery_Msg> update(Gallery_State& s, const Gallery_Msg& m) {
  int n = int(gallery_pages().size());
  switch (m.kind) {
    case Msg_Kind::Select_Page:
      // An index outside the list is ignored, as when key 9 is pressed with five pages.
      if (m.value >= 0 && m.value < n) s.page = m.value;
      break;
    case Msg_Kind::Next_Page:
      // C++ remainders keep the sign of the dividend, hence the added n: with five pages, going
      // left from page 0 gives -1, then 4, the last page. The check on n avoids dividing by zero.
      if (n > 0) s.page = ((s.page + m.value) % n + n) % n;
      break;
    case Msg_Kind::Open_Second: return open_second(s);
    case Msg_Kind::Second_Opened:
      s.second_windows.push_back(m.window);
      s.windows_opened += 1;
      g_last_opened = m.window;
      break;
    case Msg_Kind::Second_Closed:
      // The id leaves the list when the close is reported, not when it is requested. An id that
      // isn't listed changes nothing.
      s.second_windows.erase(std::remove(s.second_windows.begin(), s.second_windows.end(), m.window),
                             s.second_windows.end());
      break;
    case Msg_Kind::Close_Second:
      // New ids are appended, so the back is the newest window.
      if (!s.second_windows.empty()) return cmd_close_window<Gallery_Msg>(s.second_windows.back());
      break;
    case Msg_Kind::Quit: return cmd_quit<Gallery_Msg>();
    default: break;
  }
  return {};
}

// A secondary window shows a short note; the primary shows the pages.
View second_window_view(const Gallery_State& s, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  char line[96];
  std::snprintf(line, sizeof line, "%zu secondary window(s) open", s.second_windows.size());
  // The line buffer ends with this function, so the view is given the temp_string text instead.
  std::string_view text = temp_string(line);
  return col({gallery_text(ctx, "A second window", th.font_lg), gallery_text(ctx, text, th.font_sm, th.fg_muted),
              gallery_button(ctx, "Close this window", 0x5ec0, {Msg_Kind::Close_Second})},
             th.spacing_md, th.spacing_lg);
}

View view(const Gallery_State& s, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  // The same view function serves all windows; the renderer's first target is taken as the
  // primary. With no target or renderer the pages are shown.
  if (ctx->target && ctx->renderer && ctx->target != ctx->renderer->targets[0]) return second_window_view(s, ctx);
  const auto& pages = gallery_pages();
  std::vector<View> tabs;
  for (size_t i = 0; i < pages.size(); ++i)
    tabs.push_back(gallery_button(ctx, pages[i].title, 0x7ab0 + i, {Msg_Kind::Select_Page, int(i)}, int(i) == s.page));
  tabs.push_back(View_Spacer{th.spacing_lg});
  tabs.push_back(gallery_button(ctx, "Open second window (Ctrl+N)", 0x5ec1, {Msg_Kind::Open_Second}));
  View header = col({gallery_text(ctx, "orvel gallery", th.font_xl), wrap_row(tabs, th.spacing_sm, th.spacing_sm)},
                    th.spacing_sm);
  View body = View_Spacer{};
  // The empty check must come first: the clamp's upper bound would be -1, below its lower bound.
  if (!pages.empty()) body = pages[size_t(std::clamp(s.page, 0, int(pages.size()) - 1))].build(s, ctx);
  return col({header, flex(body)}, th.spacing_md, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

// Keys without a binding, and releases, give a message of kind None, which update ignores.
Gallery_Msg on_key(Key_Event e) {
  if (!e.pressed) return {};
  bool ctrl = has_mod(e.mods, Modifier::Ctrl);
  if (ctrl && e.key == Key::N) return {Msg_Kind::Open_Second};
  if ((ctrl && e.key == Key::W) || e.key == Key::Escape) return {Msg_Kind::Close_Second};
  if (ctrl && e.key == Key::Q) return {Msg_Kind::Quit};
  if (e.key == Key::Right) return {Msg_Kind::Next_Page, 1};
  if (e.key == Key::Left) return {Msg_Kind::Next_Page, -1};
  // Relies on N1 to N9 having consecutive values: key 3 gives index 2.
  if (e.key >= Key::N1 && e.key <= Key::N9) return {Msg_Kind::Select_Page, int(e.key) - int(Key::N1)};
  return {};
}

Theme dark_theme() {
  // Decodes an sRGB channel to linear light, with the curve's straight segment near black. A byte
  // of 128 is about 0.502 and becomes about 0.216, so the theme's colours are linear values, not
  // the hex fractions.
  auto srgb = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  auto hex = [&](uint32_t rgb) {
    return Color{srgb(float((rgb >> 16) & 255) / 255.f), srgb(float((rgb >> 8) & 255) / 255.f),
                 srgb(float(rgb & 255) / 255.f), 1};
  };
  Theme t;
  t.bg = hex(0x17191e);
  t.surface = hex(0x23262e);
  t.elevated = hex(0x2c3039);
  t.border = hex(0x3a3f4b);
  t.fg = hex(0xe6e8ee);
  t.fg_muted = hex(0x9aa1b1);
  t.primary = hex(0x4f8cff);
  t.on_primary = hex(0xffffff);
  t.selection = hex(0x2d4f8f);
  t.success = hex(0x3fb950);
  t.warning = hex(0xd29922);
  t.danger = hex(0xf85149);
  return t;
}

}  // namespace
}  // namespace gallery

int main() {
  using namespace gallery;
  App<Gallery_State, Gallery_Msg> app;
  app.title = "orvel gallery";
  app.size[0] = 1280;
  app.size[1] = 860;
  app.theme = dark_theme();
  app.init = [] { return Gallery_State{}; };
  app.update = update;
  app.view = view;
  app.on_key = on_key;
  run(app);
  return 0;
}
