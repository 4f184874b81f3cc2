// Popup menus and the menu bar: measuring, keyboard navigation, activation
// and dismissal, shortcut registration, switching menus by hovering.
// Item tables below name only the fields they need.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include "orvel/render/renderer.h"
#include "orvel/widgets/menu.h"
#include "support/orvel/cpu_window.h"
#include "widget_rig.h"

using namespace orvel;
using rig::Msg;
using Item = Menu_Item<Msg>;

namespace {

const Modifiers CTRL = mod_bit(Modifier::Ctrl);
const Widget_ID MENU = 0xC0;
const Vec2 AT{100, 100};

const Item SUB[] = {
    {"Sub one", {}, Msg{"sub1"}},
    {"", {}, {}, true},
    {"Sub two", {Key::T, CTRL}, Msg{"sub2"}},
};
const Item ITEMS[] = {
    {"Cut", {Key::X, CTRL}, Msg{"cut"}},
    {"", {}, {}, true},
    {"Disabled", {Key::D, CTRL}, Msg{"dis"}, false, true},
    {"Checked", {}, Msg{"chk"}, false, false, true},
    {"Empty sub", {}, Msg{"empty"}, false, false, false, {}, true},
    {"More", {}, Msg{"more"}, false, false, false, SUB},
};

struct Pop {
  rig::Rig r;
  View last;
  Widget_ID shown = 0;  // a widget built every frame beside the menu (0: none)
  std::vector<Msg> frame() {
    r.begin();
    if (shown) widget_use(r.store, shown, Widget_Kind::Text_Input);
    last = popup_menu<Msg>(&r.ctx, ITEMS, AT, Msg{"dismiss"}, MENU);
    auto m = r.take();
    r.end();
    return m;
  }
  Widget_State st() { return r.store.states[MENU]; }
};

TEST(Menu, MeasureGivesCheckColumnAndMinimumWidth) {
  rig::Rig r;
  Menu_Metrics mm = menu_metrics(r.theme);
  EXPECT_EQ(mm.row_h, 14 + 16 + 4);
  EXPECT_EQ(mm.sep_h, 9);
  auto rows = menu_rows<Msg>(ITEMS);
  Menu_Size s = menu_measure(&r.ctx, mm, rows);
  EXPECT_GE(s.card_w, 160);
  EXPECT_GT(s.check_w, 0) << "one checked item gives every row the check column";
  EXPECT_EQ(s.card_h, 5 * mm.row_h + mm.sep_h + 10);
  orvel::temp_reset();
}

TEST(Menu, DownWrapsOverNavigableRowsOnly) {
  Pop p;
  p.frame();
  std::vector<int> seen;
  for (int i = 0; i < 5; i++) {
    p.r.key(Key::Down);
    p.frame();
    seen.push_back(widget_memory<Popup_Memory>(p.st()).cursor_pos - 1);
  }
  // Cut(0), Checked(3), More(5), then wrap to Cut: the separator, the disabled
  // item and the empty submenu are skipped.
  EXPECT_EQ(seen, (std::vector<int>{0, 3, 5, 0, 3}));
  p.r.key(Key::Up);
  p.frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(p.st()).cursor_pos - 1, 0);
  p.r.key(Key::Up);
  p.frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(p.st()).cursor_pos - 1, 5) << "Up from the first wraps to the last";
}

TEST(Menu, RightOpensSubmenuLeftClosesEscapeDismisses) {
  Pop p;
  p.frame();
  p.r.key(Key::Up);  // More
  p.frame();
  p.r.key(Key::Right);
  p.frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(p.st()).selection_anchor - 1, 5);
  EXPECT_EQ(widget_memory<Popup_Memory>(p.st()).marquee_row - 1, 0) << "first navigable row of the submenu";
  ASSERT_EQ(p.last.as<View_Stack>()->children.size(), 2u);
  p.r.key(Key::Down);
  p.frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(p.st()).marquee_row - 1, 2) << "skips the submenu's separator";
  p.r.key(Key::Enter);
  auto m = p.frame();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].what, "sub2");
  EXPECT_EQ(m[1].what, "dismiss");

  Pop q;
  q.frame();
  q.r.key(Key::Up);
  q.frame();
  q.r.key(Key::Right);
  q.frame();
  q.r.key(Key::Left);
  q.frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(q.st()).selection_anchor, 0);
  q.r.key(Key::Escape);
  m = q.frame();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].what, "dismiss");
}

TEST(Menu, ReleaseActivatesPressOutsideDismisses) {
  Pop p;
  p.frame();
  auto rows = menu_rows<Msg>(ITEMS);
  Rect cut = popup_menu_row_rect(&p.r.ctx, rows, AT, 0);
  EXPECT_EQ(cut.x, AT.x + 5);
  EXPECT_EQ(cut.y, AT.y + 5);
  p.r.move(cut.x + 10, cut.y + 10);
  p.frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(p.st()).cursor_pos - 1, 0) << "hover highlights";
  p.r.release();
  auto m = p.frame();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].what, "cut");
  EXPECT_EQ(m[1].what, "dismiss");

  // Hovering "More" opens its submenu at once; releasing on a submenu row.
  Pop q;
  q.frame();
  rows = menu_rows<Msg>(ITEMS);  // the arena was reset by the frames above
  Rect more = popup_menu_row_rect(&q.r.ctx, rows, AT, 5);
  q.r.move(more.x + 5, more.y + 5);
  q.frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(q.st()).selection_anchor - 1, 5);
  rows = menu_rows<Msg>(ITEMS);
  Rect s1 = popup_menu_row_rect(&q.r.ctx, rows, AT, 0, 5);
  EXPECT_EQ(s1.y, more.y) << "the submenu's first row lines up with its parent";
  q.r.move(s1.x + 5, s1.y + 5);
  q.frame();
  q.r.release();
  m = q.frame();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].what, "sub1");

  Pop o;
  o.frame();
  o.r.move(5, 5);
  o.r.press();
  m = o.frame();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].what, "dismiss");
}

TEST(Menu, CheckColumnSpacingFollowsTheTheme) {
  // Without a renderer the mark measures 0 wide: the column is the spacing.
  for (float sm : {8.0f, 16.0f}) {
    rig::Rig r;
    r.theme.spacing_sm = sm;
    auto rows = menu_rows<Msg>(ITEMS);
    Menu_Size s = menu_measure(&r.ctx, menu_metrics(r.theme), rows);
    EXPECT_EQ(s.check_w, sm);
    orvel::temp_reset();
  }
}

// The application may shorten a submenu while the menu stays open (a list of
// recent files, say): a stored highlight beyond the new end is dropped.
TEST(Menu, StoredSubmenuHighlightBeyondShortenedSubmenuIsCleared) {
  const Item long_sub[] = {{"A", {}, Msg{"a"}}, {"B", {}, Msg{"b"}}, {"C", {}, Msg{"c"}}};
  const Item short_sub[] = {{"A", {}, Msg{"a"}}};
  const Item before[] = {{"Recent", {}, Msg{"recent"}, false, false, false, long_sub}};
  const Item after[] = {{"Recent", {}, Msg{"recent"}, false, false, false, short_sub}};
  rig::Rig r;
  auto frame = [&](std::span<const Item> items) {
    r.begin();
    popup_menu<Msg>(&r.ctx, items, AT, Msg{"dismiss"}, MENU);
    auto m = r.take();
    r.end();
    return m;
  };
  frame(before);
  r.key(Key::Down);
  frame(before);
  r.key(Key::Right);
  frame(before);
  r.key(Key::Up);  // wraps to the last row, C
  frame(before);
  ASSERT_EQ(widget_memory<Popup_Memory>(r.store.states[MENU]).marquee_row - 1, 2);

  frame(after);
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[MENU]).marquee_row, 0) << "highlight beyond the end dropped";
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[MENU]).selection_anchor - 1, 0) << "the submenu stays open";
  // Enter now acts on the main card: it opens the submenu at its first row.
  r.key(Key::Enter);
  auto m = frame(after);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[MENU]).marquee_row - 1, 0);
}

// An open context menu holds the keyboard: a field that had the focus hears
// nothing typed meanwhile, and has it again once the menu is gone.
TEST(Menu, AnOpenPopupHoldsTheFocusAndGivesItBack) {
  Pop p;
  const Widget_ID FIELD = 0xF1;
  p.shown = FIELD;  // the field stays on screen under the menu
  p.r.store.focused_id = FIELD;
  p.frame();
  EXPECT_EQ(p.r.store.focused_id, MENU) << "opening moves the focus into the menu";
  p.frame();
  EXPECT_EQ(p.r.store.focused_id, MENU);
  p.r.begin();
  widget_use(p.r.store, FIELD, Widget_Kind::Text_Input);
  popup_menu_closed(&p.r.ctx, MENU);
  p.r.end();
  EXPECT_EQ(p.r.store.focused_id, FIELD) << "closed: the field has it back";
  EXPECT_TRUE(p.r.store.modal_layers.empty());
  p.r.store.focused_id = 0;
  p.r.begin();
  popup_menu_closed(&p.r.ctx, MENU);
  p.r.end();
  EXPECT_EQ(p.r.store.focused_id, 0u) << "a menu that stays closed moves nothing";
}

TEST(Menu, NoItemsOnlyDismisses) {
  rig::Rig r;
  popup_menu<Msg>(&r.ctx, {}, AT, Msg{"dismiss"}, MENU);
  auto m = r.take();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].what, "dismiss");
}

const Bar_Menu<Msg> BAR[] = {{"File", ITEMS}, {"Edit", SUB}};

// A menu bar across the top of a 400-wide window, one frame at a time.
struct Bar {
  rig::Rig r;
  Widget_ID id = 0;
  bool esc_left = false;  // Escape was still unclaimed after the last frame
  std::vector<Msg> frame(std::span<const Bar_Menu<Msg>> menus) {
    r.begin();
    View v = menu_bar<Msg>(&r.ctx, menus);
    const View_Zone* z = v.as<View_Zone>();
    if (!z) z = v.as<View_Stack>()->children[0].as<View_Zone>();
    id = z->id;
    r.paint(id, Rect{0, 0, 400, 34});
    esc_left = r.input.keys_pressed.has(Key::Escape);
    auto m = r.take();
    r.end();
    return m;
  }
};

// A label longer than the window is wide (an undo step named after a long
// node name) would make its menu's card wider than the window and push
// every shortcut out of sight: the card is cut to the window's width, the
// long label ends in an ellipsis, and every row's shortcut stays in view.
TEST(MenuBar, ACardNeverGrowsPastTheWindow) {
  const std::string longLabel = "Undo Rename " + std::string(240, 'W');
  const Item items[] = {{longLabel, {Key::Z, CTRL}, Msg{"undo"}}, {"Copy", {Key::C, CTRL}, Msg{"copy"}}};
  const Bar_Menu<Msg> bar[] = {{"File", ITEMS}, {"Edit", items}};
  const float W = 640;
  test_support::View_Window<Msg> w(uint32_t(W), 480);
  const Widget_ID BAR_ID = 0xBA | ID_BIT63;
  auto frame = [&] { w.step([&] { return menu_bar<Msg>(&w.ctx, bar, BAR_ID); }, [](const Msg&) {}); };
  frame();
  Rect edit = menu_bar_item_rect(&w.ctx, bar_rows<Msg>(bar), BAR_ID, 1);
  ASSERT_GT(edit.w, 0);
  w.move(edit.x + edit.w / 2, edit.y + edit.h / 2);
  w.press();
  frame();
  w.input.mouse_pressed[0] = false;
  frame();
  ASSERT_EQ(menu_bar_open_menu(&w.ctx, BAR_ID, 2), 1) << "Edit is open";
  bool cut = false;
  std::vector<std::string> shortcuts = {std::string(shortcut_format_for({Key::Z, CTRL})),
                                        std::string(shortcut_format_for({Key::C, CTRL}))};
  size_t seen = 0;
  for (const Paint_Record& r : w.win.ops(Paint_Op::Text)) {
    if (r.text.starts_with("Undo Rename")) {
      cut = r.text.ends_with("\u2026");
      EXPECT_LE(r.rect.x + r.rect.w, W) << "the label ends inside the window";
    }
    for (const std::string& k : shortcuts)
      if (r.text == k) {
        ++seen;
        EXPECT_GE(r.rect.x, 0) << k;
        EXPECT_LE(r.rect.x + r.rect.w, W) << k << " is in view";
      }
  }
  EXPECT_TRUE(cut) << "the long label is cut with an ellipsis";
  EXPECT_EQ(seen, shortcuts.size()) << "both shortcuts are drawn";
  for (const Rect& o : w.win.store.overlay_rects) EXPECT_LE(o.x + o.w, W) << "the card lies inside the window";
}

TEST(MenuBar, ShortcutsOfEnabledItemsAndSubmenusWork) {
  struct Case {
    Key key;
    const char* sends;
  } cases[] = {{Key::X, "cut"}, {Key::D, nullptr}, {Key::T, "sub2"}};
  for (auto& c : cases) {
    rig::Rig r;
    r.key(c.key, CTRL);
    r.begin();
    menu_bar<Msg>(&r.ctx, BAR);
    auto m = r.take();
    r.end();
    // "Sub two" is both a submenu item of File and an item of Edit: one message.
    if (c.sends) {
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0].what, c.sends);
    } else {
      EXPECT_TRUE(m.empty());
    }
  }
}

TEST(MenuBar, EmptySubmenuRowIsDisabled) {
  // A row whose submenu is set but empty neither registers its shortcut nor
  // activates on release, in the bar as in the popup menu.
  const Item nested_empty[] = {{"Nothing", {Key::N, CTRL}, Msg{"nested"}, false, false, false, {}, true}};
  const Item items[] = {
      {"Recent", {Key::R, CTRL}, Msg{"recent"}, false, false, false, {}, true},
      {"Group", {}, Msg{"group"}, false, false, false, nested_empty},
  };
  const Bar_Menu<Msg> bar[] = {{"File", items}};
  for (Key k : {Key::R, Key::N}) {
    rig::Rig r;
    r.key(k, CTRL);
    r.begin();
    menu_bar<Msg>(&r.ctx, bar);
    EXPECT_TRUE(r.take().empty()) << "shortcut of a dimmed row";
    r.end();
  }

  Bar b;
  rig::Rig& r = b.r;
  Widget_ID& bar_id = b.id;
  auto frame = [&] { return b.frame(bar); };
  frame();
  r.move(10, 10);
  r.press();
  frame();
  r.release();
  frame();
  ASSERT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 1);
  // File's card hangs at (0, 34); "Recent" is its first row at +5.
  r.move(20, 34 + 5 + 10);
  frame();
  r.release();
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 1) << "the menu stays open";
  // "Group" opens its submenu; its only row has an empty nested submenu.
  r.move(20, 34 + 5 + 34 + 10);
  frame();
  ASSERT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).selection_anchor, 2);
  r.move(160 + 20, 34 + 5 + 34 + 10);
  frame();
  r.release();
  EXPECT_TRUE(frame().empty());
}

TEST(MenuBar, EscapeClosesWithoutConsumingTheKey) {
  Bar b;
  rig::Rig& r = b.r;
  Widget_ID& bar_id = b.id;
  auto frame = [&] {
    b.frame(BAR);
    return b.esc_left;
  };
  frame();
  r.move(10, 10);
  r.press();
  frame();
  r.release();
  frame();
  ASSERT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 1);
  r.key(Key::Escape);
  EXPECT_TRUE(frame()) << "the bar closes on Escape but leaves the key to others";
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 0);
}

// An item bound to plain Escape (a "Deselect") runs from the keyboard while
// the menus are closed; while one is open, Escape closes it and the item
// does not run.
TEST(MenuBar, AnOpenMenuKeepsItsItemsShortcutsFromTheKeys) {
  const Item items[] = {{"Deselect", {Key::Escape, 0}, Msg{"deselect"}}};
  const Bar_Menu<Msg> bar[] = {{"Edit", items}};
  const Widget_ID BAR_ID = 0xBA5 | ID_BIT63;
  rig::Rig r;
  auto frame = [&] {
    r.begin();
    menu_bar<Msg>(&r.ctx, bar, BAR_ID);
    r.paint(BAR_ID, Rect{0, 0, 400, 34});
    auto m = r.take();
    r.end();
    return m;
  };
  frame();
  r.key(Key::Escape);
  auto closed = frame();
  ASSERT_EQ(closed.size(), 1u) << "menus closed: the shortcut runs";
  EXPECT_EQ(closed[0].what, "deselect");
  r.move(10, 10);
  r.press();
  frame();
  r.release();
  frame();
  ASSERT_EQ(widget_memory<Popup_Memory>(r.store.states[BAR_ID]).cursor_pos, 1);
  r.key(Key::Escape);
  EXPECT_TRUE(frame().empty()) << "a menu open: Escape does not run the item";
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[BAR_ID]).cursor_pos, 0) << "and the menu closed";
}

TEST(MenuBar, PressOpensHoverSwitchesReleaseActivates) {
  Bar b;
  rig::Rig& r = b.r;
  Widget_ID& bar_id = b.id;
  auto frame = [&] { return b.frame(BAR); };
  frame();
  // Without a renderer every title is 24 wide: File at 0, Edit at 28.
  r.move(10, 10);
  r.press();
  frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 1);
  r.release();
  frame();
  r.move(35, 10);
  frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 2) << "hovering another title switches";
  // Edit's card hangs below its title at (28, 34); its first row at +5.
  r.move(40, 34 + 5 + 10);
  frame();
  r.release();
  auto m = frame();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].what, "sub1");
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 0);
  // Escape closes an open menu.
  r.move(10, 10);
  r.press();
  frame();
  r.release();
  r.key(Key::Escape);
  frame();
  EXPECT_EQ(widget_memory<Popup_Memory>(r.store.states[bar_id]).cursor_pos, 0);
}

// Where a test driver points: the title cells and rows menu_bar_item_rect
// gives are the ones the bar reacts to, for a card's row and a submenu's row.
TEST(MenuBar, ItemRectanglesAreWhereTheBarReacts) {
  struct Case {
    const char* what;
    int menu, row, sub;
    const char* sends;
  } cases[] = {
      {"a row of the second menu", 1, 0, -1, "sub1"},
      {"a row of the first menu", 0, 0, -1, "cut"},
      {"a row of a submenu", 0, 2, 5, "sub2"},
  };
  for (const Case& c : cases) {
    Bar b;
    rig::Rig& r = b.r;
    b.frame(BAR);
    // The rows live in the pass's temporary memory: built again after each frame.
    auto rect = [&](int menu, int row = -1, int sub = -1) {
      return menu_bar_item_rect(&r.ctx, bar_rows<Msg>(BAR), b.id, menu, row, sub);
    };
    Rect title = rect(c.menu);
    ASSERT_GT(title.w, 0) << c.what;
    EXPECT_EQ(menu_bar_open_menu(&r.ctx, b.id, 2), -1) << c.what;
    r.move(title.x + title.w / 2, title.y + title.h / 2);
    r.press();
    b.frame(BAR);
    r.release();
    b.frame(BAR);
    EXPECT_EQ(menu_bar_open_menu(&r.ctx, b.id, 2), c.menu) << c.what;
    if (c.sub >= 0) {
      Rect parent = rect(c.menu, c.sub);
      r.move(parent.x + parent.w / 2, parent.y + parent.h / 2);
      b.frame(BAR);
    }
    Rect row = rect(c.menu, c.row, c.sub);
    ASSERT_GT(row.w, 0) << c.what;
    r.move(row.x + row.w / 2, row.y + row.h / 2);
    r.press();
    b.frame(BAR);
    r.release();
    auto m = b.frame(BAR);
    ASSERT_EQ(m.size(), 1u) << c.what;
    EXPECT_EQ(m[0].what, c.sends) << c.what;
    orvel::temp_reset();
  }
}

// A press on the bar beside the titles closes an open menu like any press
// away from the titles and cards.
TEST(MenuBar, PressBesideTheTitlesCloses) {
  Bar b;
  rig::Rig& r = b.r;
  b.frame(BAR);
  r.move(10, 10);
  r.press();
  b.frame(BAR);
  r.release();
  b.frame(BAR);
  ASSERT_EQ(menu_bar_open_menu(&r.ctx, b.id, 2), 0);
  r.move(300, 10);
  r.press();
  b.frame(BAR);
  EXPECT_EQ(menu_bar_open_menu(&r.ctx, b.id, 2), -1);
  orvel::temp_reset();
}

// A bar in a window of this height (400 wide): the menus place their cards
// in it. The bare renderer measures every text as empty.
struct Short_Bar : Bar {
  Renderer renderer;
  Window_Target target;
  explicit Short_Bar(uint32_t h) {
    target.fb_size[0] = 400;
    target.fb_size[1] = h;
    renderer.cur = &target;
    r.ctx.renderer = &renderer;
  }
  Rect item(int menu, int row) { return menu_bar_item_rect(&r.ctx, bar_rows<Msg>(BAR), id, menu, row, -1); }
};

// File's card (189 high) does not fit below its title in a short window and
// is moved up over it, so a row lies under the title: the click that opens
// the menu only opens it, and a click on that row then activates the row.
TEST(MenuBar, TheClickThatOpensACardOverItsTitleOnlyOpensIt) {
  struct Case {
    const char* what;
    uint32_t h;
    float card_y;
  } cases[] = {
      {"a card taller than the window, at its top", 120, 0},
      {"a card moved up to end at the window's bottom", 210, 210 - 189},
      {"a card below its title", 600, 34},
  };
  for (const Case& c : cases) {
    Short_Bar b(c.h);
    rig::Rig& r = b.r;
    b.frame(BAR);
    EXPECT_EQ(b.item(0, 0).y, c.card_y + 5) << c.what;
    r.move(10, 30);
    r.press();
    EXPECT_TRUE(b.frame(BAR).empty()) << c.what;
    r.release();
    EXPECT_TRUE(b.frame(BAR).empty()) << c.what << ": the release of the opening press runs nothing";
    EXPECT_EQ(menu_bar_open_menu(&r.ctx, b.id, 2), 0) << c.what << ": the menu stays open";
    Rect cut = b.item(0, 0);
    r.move(cut.x + cut.w / 2, cut.y + cut.h / 2);
    b.frame(BAR);
    r.press();
    b.frame(BAR);
    r.release();
    auto m = b.frame(BAR);
    ASSERT_EQ(m.size(), 1u) << c.what;
    EXPECT_EQ(m[0].what, "cut") << c.what;
    orvel::temp_reset();
  }
}

// A card taller than the window scrolls under the wheel until its last row
// shows, and the rows scrolled into view answer where they are drawn.
TEST(MenuBar, ACardTallerThanTheWindowScrolls) {
  Short_Bar b(100);
  rig::Rig& r = b.r;
  b.frame(BAR);
  r.move(10, 10);
  r.press();
  b.frame(BAR);
  r.release();
  b.frame(BAR);
  ASSERT_EQ(menu_bar_open_menu(&r.ctx, b.id, 2), 0);
  // "Checked", the fourth row, starts at 5 + 34 + 9 + 34 = 82 and ends past the window.
  EXPECT_EQ(b.item(0, 3).y, 82);
  auto wheel = [&](float steps) {
    r.move(100, 60);
    r.input.scroll[1] = steps;
    b.frame(BAR);
  };
  for (int step = 0; step < 3; step++) wheel(-1);
  EXPECT_EQ(b.item(0, 0).y, 5 - (189 - 100)) << "scrolled until the card's foot meets the window's";
  wheel(1);
  Rect checked = b.item(0, 3);
  EXPECT_EQ(checked.y, 82 - 89 + 40);
  r.move(checked.x + checked.w / 2, checked.y + checked.h / 2);
  b.frame(BAR);
  r.press();
  b.frame(BAR);
  r.release();
  auto m = b.frame(BAR);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].what, "chk");
  // Opened again, the card starts unscrolled.
  r.move(10, 10);
  r.press();
  b.frame(BAR);
  r.release();
  b.frame(BAR);
  EXPECT_EQ(b.item(0, 3).y, 82);
  orvel::temp_reset();
}

// A context menu in a window of this height (400 wide), opened at `at`.
struct Short_Pop {
  rig::Rig r;
  Renderer renderer;
  Window_Target target;
  Vec2 at;
  Short_Pop(uint32_t h, Vec2 where) : at(where) {
    target.fb_size[0] = 400;
    target.fb_size[1] = h;
    renderer.cur = &target;
    r.ctx.renderer = &renderer;
  }
  std::vector<Msg> frame() {
    r.begin();
    popup_menu<Msg>(&r.ctx, ITEMS, at, Msg{"dismiss"}, MENU);
    auto m = r.take();
    r.end();
    return m;
  }
  Rect item(int row) {
    Rect out = popup_menu_row_rect(&r.ctx, menu_rows<Msg>(ITEMS), at, row, -1, MENU);
    orvel::temp_reset();
    return out;
  }
  void wheel(float steps) {
    r.move(at.x + 10, 60);
    r.input.scroll[1] = steps;
    frame();
  }
};

// A context menu's card taller than the window is placed at the window's
// top and scrolls under the wheel as the menu bar's cards do, until its last
// row shows; the rows scrolled into view answer where they are drawn, and a
// menu opened anew starts unscrolled. A card that fits does not move.
TEST(Menu, ACardTallerThanTheWindowScrollsAsTheBarsDo) {
  Short_Pop p(100, {100, 50});
  p.frame();
  // "Checked", the fourth row, starts at 5 + 34 + 9 + 34 = 82 and ends past the window.
  EXPECT_EQ(p.item(0).y, 5);
  EXPECT_EQ(p.item(3).y, 82);
  for (int step = 0; step < 3; step++) p.wheel(-1);
  EXPECT_EQ(p.item(0).y, 5 - (189 - 100)) << "scrolled until the card's foot meets the window's";
  p.wheel(1);
  Rect checked = p.item(3);
  EXPECT_EQ(checked.y, 82 - 89 + 40);
  p.r.move(checked.x + checked.w / 2, checked.y + checked.h / 2);
  p.frame();
  p.r.release();
  auto m = p.frame();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].what, "chk");

  // The bar's File menu holds the same rows: its card sits and scrolls alike.
  Short_Bar b(100);
  b.frame(BAR);
  b.r.move(10, 10);
  b.r.press();
  b.frame(BAR);
  b.r.release();
  b.frame(BAR);
  Short_Pop q(100, {0, 30});
  q.frame();
  EXPECT_EQ(q.item(3).y, b.item(0, 3).y) << "placed alike";
  for (int step = 0; step < 3; step++) {
    q.wheel(-1);
    b.r.move(100, 60);
    b.r.input.scroll[1] = -1;
    b.frame(BAR);
    EXPECT_EQ(q.item(3).y, b.item(0, 3).y) << "scrolled alike, step " << step;
  }
  // Opened at another point, the card starts unscrolled.
  q.at = {120, 40};
  q.frame();
  EXPECT_EQ(q.item(3).y, 82);

  Short_Pop tall(600, {100, 50});
  tall.frame();
  tall.wheel(-1);
  EXPECT_EQ(tall.item(0).y, 55) << "a card that fits stays below its point";
  orvel::temp_reset();
}

}  // namespace
