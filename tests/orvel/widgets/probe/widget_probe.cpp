// A small application of every interactive widget, driven from outside by
// the xdotool test. It prints one line per message its update receives
// ("MSG kind value text"), the rectangles of its widgets when they change
// ("RECT name x y w h"), the focused widget ("FOCUS name") and the scroll
// offset ("SCROLL y"), so the test can aim the pointer and check results.
// Menu tables below name only the fields they need.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <cstdio>
#include <map>
#include <vector>
#include <string>

#include "orvel/app/app.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/menu.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

using namespace orvel;

namespace {

// One type carries each event, with kind naming it. The text holds a string payload, value a
// number such as the checkbox's 0 or 1, and x and y are filled in just for "menu_open".
struct Msg {
  std::string kind;
  std::string text;
  int value = 0;
  float x = 0, y = 0;
};

struct State {
  int clicks = 0;
  bool checked = false;
  std::string text = "ae\xCC\x81\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";  // a, e + acute, flag
  std::string choice = "Two";
  bool dialog = false;
  bool menu = false;
  Vec2 menu_at;
};

// CLICK, DIALOG_BTN and OK go to button() as they stand here, but their state is looked up with
// bit 63 set. SCROLL already carries that bit, and the remaining ids are used unchanged for both
// purposes.
const Widget_ID CLICK = 0xB1, DIALOG_BTN = 0xB2, OK = 0xB3, CHECK = 0xC1, FIELD = 0x71, SELECT = 0x51,
                SCROLL = 0x5C | (1ull << 63), ZONE = 0x7C, DIALOG = 0xD1, MENU = 0x3E;

// Escapes line feeds and backslashes so that a message stays on one output line and can be read
// back unambiguously: a line feed becomes the two characters \n, a backslash becomes two. Other
// bytes, UTF-8 included, go out raw.
void print_escaped(const std::string& s) {
  for (unsigned char c : s) {
    if (c == '\n')
      std::fputs("\\n", stdout);
    else if (c == '\\')
      std::fputs("\\\\", stdout);
    else
      std::fputc(c, stdout);
  }
}

// Prints the message before acting on it, so kinds without a branch here, such as "new", "undo" or
// "ctx", still show up in the output and change no state. The flush matters because stdout to a
// pipe is block buffered, and a waiting reader would otherwise see nothing.
Command<Msg> update(State& s, const Msg& m) {
  std::printf("MSG %s %d ", m.kind.c_str(), m.value);
  print_escaped(m.text);
  std::printf("\n");
  std::fflush(stdout);
  if (m.kind == "click")
    s.clicks++;
  else if (m.kind == "check")
    s.checked = m.value != 0;
  else if (m.kind == "text")
    s.text = m.text;
  else if (m.kind == "select")
    s.choice = m.text;
  else if (m.kind == "dialog_open")
    s.dialog = true;
  else if (m.kind == "dialog_ok" || m.kind == "dialog_dismiss")
    s.dialog = false;
  else if (m.kind == "menu_open") {
    // The position is kept in the state because the menu is rebuilt in each view call while it is
    // open, long after the pointer may have moved.
    s.menu = true;
    s.menu_at = Vec2{m.x, m.y};
  } else if (m.kind == "menu_dismiss")
    s.menu = false;
  else if (m.kind == "quit")
    return cmd_quit<Msg>();
  return {};
}

Msg kind(const char* k, std::string text = {}, int value = 0) { return Msg{k, std::move(text), value}; }
Msg on_check(bool v) { return kind("check", {}, v ? 1 : 0); }
Msg on_text(std::string_view t) { return kind("text", std::string(t)); }
Msg on_select(std::string_view t) { return kind("select", std::string(t)); }
Msg on_dismiss() { return kind("dialog_dismiss"); }

// Prints a rectangle when it differs from the last one printed under that name. A widget with no
// state yet or no width is skipped. One that vanishes and returns at the same place prints nothing
// new, so a reader must keep the earlier line.
void report(Ctx<Msg>* ctx, const char* name, Widget_ID id) {
  static std::map<std::string, Rect> seen;
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end()) return;
  Rect r = it->second.last_rect;
  if (r.w <= 0 || seen[name] == r) return;
  seen[name] = r;
  std::printf("RECT %s %g %g %g %g\n", name, r.x, r.y, r.w, r.h);
  std::fflush(stdout);
}

// The bar's id is passed in because it is known only after menu_bar has run, so it can't stand in
// the static table. Id 0 means that nothing has the focus.
const char* name_of(Widget_ID id, Widget_ID bar) {
  static const std::pair<Widget_ID, const char*> N[] = {{CLICK | (1ull << 63), "click"},
                                                        {DIALOG_BTN | (1ull << 63), "dialog_btn"},
                                                        {OK | (1ull << 63), "ok"},
                                                        {CHECK, "check"},
                                                        {FIELD, "field"},
                                                        {SELECT, "select"},
                                                        {SCROLL, "scroll"}};
  if (id == 0) return "none";
  if (id == bar) return "bar";
  for (auto& [k, v] : N)
    if (k == id) return v;
  return "other";
}

using Item = Menu_Item<Msg>;
// Used by both the File menu and the context menu, so a pick from either prints the same "recent"
// message. It has to be defined before those two tables.
const Item RECENT[] = {{"First.scene", {}, kind("recent", "first")}, {"Second.scene", {}, kind("recent", "second")}};
// Of these entries, update acts on "quit" alone; the others serve to show that the right message
// arrives.
const Item FILE_MENU[] = {
    {"New", {Key::N, mod_bit(Modifier::Ctrl)}, kind("new")},
    {"Open", {Key::O, mod_bit(Modifier::Ctrl)}, kind("open")},
    {"", {}, {}, true},
    {"Recent", {}, {}, false, false, false, RECENT},
    {"Quit", {Key::Q, mod_bit(Modifier::Ctrl)}, kind("quit")},
};
const Item EDIT_MENU[] = {
    {"Undo", {Key::Z, Modifiers(mod_bit(Modifier::Ctrl) | mod_bit(Modifier::Alt))}, kind("undo"), false, true},
    {"Duplicate", {Key::D, mod_bit(Modifier::Ctrl)}, kind("duplicate")},
};
const Bar_Menu<Msg> BAR[] = {{"File", FILE_MENU}, {"Edit", EDIT_MENU}};
const Item CONTEXT[] = {
    {"Rename", {}, kind("ctx", "rename")},
    {"", {}, {}, true},
    {"Locked", {}, kind("ctx", "locked"), false, true},
    {"Delete", {}, kind("ctx", "delete")},
    {"Move to", {}, {}, false, false, false, RECENT},
};
const std::string_view OPTIONS[] = {"One", "Two", "Three"};

// Builds the whole interface from the state, then prints what changed since the previous call. The
// state is const here, so input takes effect through messages handled by update. The
// function-local statics below remember what was last printed across calls.
View view(const State& s, Ctx<Msg>* ctx) {
  const Theme& t = *ctx->theme;
  View bar = menu_bar<Msg>(ctx, BAR);
  // menu_bar gives either the zone itself or a stack whose first child is that zone, so both
  // shapes are handled to reach the id.
  const View_Zone* bz = bar.as<View_Zone>();
  if (!bz) bz = bar.as<View_Stack>()->children[0].as<View_Zone>();
  Widget_ID bar_id = bz->id;

  View click = button(ctx, "Click", kind("click"), {.id = CLICK});
  View open = button(ctx, "Dialog", kind("dialog_open"), {.id = DIALOG_BTN});
  View check = checkbox_simple(ctx, s.checked, "Check", on_check, CHECK);
  View field = text_input_simple(ctx, s.text, on_text, FIELD, {.placeholder = "Type here", .width = 320});
  View sel = select_simple(ctx, s.choice, OPTIONS, on_select, SELECT, 160);
  std::vector<View> rows;
  // Thirty lines are far taller than the 120 high scroll area, so there is something to scroll.
  for (int i = 0; i < 30; i++) {
    View_Text tx;
    tx.str = temp_string("Line " + std::to_string(i + 1));
    tx.color = t.fg;
    tx.size = t.font_base;
    rows.push_back(tx);
  }
  View list = scroll(ctx, Vec2{220, 120}, col(rows, 4, 8), SCROLL, 40, {}, {}, true);
  // The step must run in every build for its effect on the zone's state, but its result doesn't
  // decide anything: the body is entered either way and looks at click_fired itself.
  if (clickable_zone_step(ctx, ZONE) || true) {
    Widget_State z = ctx->widgets->states[ZONE];
    if (widget_memory<Click_Memory>(z).click_fired & 4) {
      // The pointer position travels inside the message, since update has no access to the input.
      // The popup isn't built until update has set the menu flag.
      Msg m = kind("menu_open");
      m.x = ctx->input->mouse_pos[0];
      m.y = ctx->input->mouse_pos[1];
      send(ctx, m);
    }
  }
  View_Text zt;
  zt.str = "Right-click for a menu";
  zt.color = t.fg;
  zt.size = t.font_base;
  View zone_v =
      zone(ZONE, col({View(zt)}, 0, 12, 220, 60, Main_Align::Start, Cross_Align::Start, t.elevated, t.radius_md));
  // A closed menu leaves a spacer in its place, so the column below has the same number of
  // children in the same order.
  View menu = s.menu ? popup_menu<Msg>(ctx, CONTEXT, s.menu_at, kind("menu_dismiss"), MENU) : View(View_Spacer{});
  View ok = button(ctx, "OK", kind("dialog_ok"), {.id = OK});
  View_Text dt;
  dt.str = "A modal dialog";
  dt.color = t.fg;
  dt.size = t.font_lg;
  // Called in every build with its open flag, unlike the popup menu, which is built only while
  // open. The OK id is passed with bit 63, the form under which the button's state is found.
  View dlg = dialog(ctx, s.dialog, col({View(dt), ok}, 12), on_dismiss, DIALOG, OK | (1ull << 63), 300);

  // Rectangles are recorded while painting: ask for a few more frames at
  // the start so the layout is printed without waiting for input.
  static int frames = 0;
  if (frames++ < 3) widget_request_frame_at(*ctx->widgets, widget_now_ns() + 1000000);
  report(ctx, "bar", bar_id);
  report(ctx, "click", CLICK | (1ull << 63));
  report(ctx, "dialog_btn", DIALOG_BTN | (1ull << 63));
  report(ctx, "ok", OK | (1ull << 63));
  report(ctx, "check", CHECK);
  report(ctx, "field", FIELD);
  report(ctx, "select", SELECT);
  report(ctx, "scroll", SCROLL);
  report(ctx, "zone", ZONE);
  // No widget here has this id, so the first call prints a FOCUS line even when it is "FOCUS
  // none".
  static Widget_ID last_focus = ~0ull;
  if (ctx->widgets->focused_id != last_focus) {
    last_focus = ctx->widgets->focused_id;
    std::printf("FOCUS %s\n", name_of(last_focus, bar_id));
    std::fflush(stdout);
  }
  // Any change prints the complete new list, not just the rectangles that differ. When the last
  // overlay goes away the list is empty, so the change is remembered but no line appears.
  static std::vector<Rect> last_overlays;
  if (ctx->widgets->overlay_rects_prev != last_overlays) {
    last_overlays = ctx->widgets->overlay_rects_prev;
    for (const Rect& o : last_overlays) std::printf("OVERLAY %g %g %g %g\n", o.x, o.y, o.w, o.h);
    std::fflush(stdout);
  }
  // Starting at -1 makes an initial offset of 0 count as a change, so "SCROLL 0" is printed once
  // the state exists.
  static float last_scroll = -1;
  if (auto it = ctx->widgets->states.find(SCROLL); it != ctx->widgets->states.end()) {
    if (widget_memory<Scroll_Memory>(it->second).scroll_y != last_scroll) {
      last_scroll = widget_memory<Scroll_Memory>(it->second).scroll_y;
      std::printf("SCROLL %g\n", last_scroll);
      std::fflush(stdout);
    }
  }
  return col({bar, row({click, open, check}, 12, 0, 0, 0, Main_Align::Start, Cross_Align::Center), field, sel,
              row({list, zone_v}, 16), menu, dlg},
             16, 16);
}

// Sets colours only; font sizes and corner radii, which view reads as well, keep the defaults of
// Theme.
Theme theme() {
  Theme th;
  th.bg = {0.02f, 0.02f, 0.03f, 1};
  th.surface = {0.05f, 0.05f, 0.06f, 1};
  th.elevated = {0.08f, 0.08f, 0.1f, 1};
  th.border = {0.2f, 0.2f, 0.22f, 1};
  th.fg = {0.85f, 0.85f, 0.88f, 1};
  th.fg_muted = {0.4f, 0.4f, 0.45f, 1};
  th.primary = {0.1f, 0.3f, 0.9f, 1};
  th.on_primary = {1, 1, 1, 1};
  th.selection = {0.05f, 0.15f, 0.4f, 1};
  th.success = {0.1f, 0.6f, 0.2f, 1};
  th.warning = {0.8f, 0.5f, 0.05f, 1};
  th.danger = {0.8f, 0.1f, 0.1f, 1};
  return th;
}

}  // namespace

int main() {
  App<State, Msg> app;
  app.title = "orvel widget probe";
  app.size[0] = 800;
  app.size[1] = 600;
  app.theme = theme();
  app.init = [] { return State{}; };
  app.update = update;
  app.view = view;
  // READY comes before run, so it tells that the process has started, not that a window is up; the
  // first RECT lines show that. EXIT follows once run has returned, and needs no flush because
  // returning from main flushes stdout.
  std::printf("READY\n");
  std::fflush(stdout);
  run(app);
  std::printf("EXIT\n");
  return 0;
}
