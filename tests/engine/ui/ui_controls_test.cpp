// UI controls: text, focus rules and their events, screen rectangles,
// layout edge cases, pointer presses, text editing, focus navigation,
// nine-patch parts and border rings.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "support/engine/ui_test_util.h"

using namespace ambervane;
using ui_test::World;
using K = SceneNodeKind;

namespace {

// Shared by the tests of this program, so a test clears it before the part it checks. An entry is
// the node's name with "+" for focus gained or "-" for focus lost, in the order the events fire.
std::vector<std::string> focusLog;
void logFocus(EventSubject*, void* source, const EventData& d, void*) {
  // The event's source is taken to be the control itself, so this may only be subscribed to a
  // control's focus event.
  auto* c = static_cast<UIControl*>(source);
  focusLog.push_back(c->node.name + (std::get<bool>(d) ? "+" : "-"));
}

// Gives the control a name and logs its focus events under it. Returning the control lets a test
// wrap the call that makes it.
UIControl* named(UIControl* c, const char* name) {
  c->node.name = name;
  Event_Subscribe(&c->onFocusChanged, logFocus, nullptr);
  return c;
}

}  // namespace

TEST(UIControlText, ContainersKeepNoTextAndSettingReusesStorage) {
  World w;
  // One description is used for all three nodes and only its kind changes, so whether the text is
  // kept depends on the kind alone.
  SceneNodeData d;
  d.kind = K::Panel;
  d.textMut() = "ignored";
  UIControl* p = Control_Of(uiBuildNode(&w.scene, d, nullptr));
  EXPECT_EQ(p->text, "");
  d.kind = K::ScrollBox;
  EXPECT_EQ(Control_Of(uiBuildNode(&w.scene, d, nullptr))->text, "");
  d.kind = K::Button;
  UIControl* b = Control_Of(uiBuildNode(&w.scene, d, nullptr));
  EXPECT_EQ(b->text, "ignored");
  // A script setting the text every frame: one buffer, no growth.
  Control_SetText(b, "Score: 100000");
  // The first text has 13 characters and the longest one set in the loop, "Score: 999", has 10.
  // The buffer is therefore large enough from the start, and an unchanged address shows that it is
  // reused.
  const char* data = b->text.data();
  for (int i = 0; i < 1000; i++) Control_SetText(b, "Score: " + std::to_string(i));
  EXPECT_EQ(b->text.data(), data);
  EXPECT_EQ(b->text, "Score: 999");
}

TEST(UIControlFocus, OnlyEnabledVisibleButtonsAndFieldsTakeIt) {
  // Each row changes one thing against the plain button that takes the focus, so a failing row
  // points at one rule.
  struct Case {
    const char* what;
    K kind;
    bool disabled, hiddenParent, clipped;
    bool takes;
  };
  const Case cases[] = {
      {"button", K::Button, false, false, false, true},
      {"text field", K::TextField, false, false, false, true},
      {"panel", K::Panel, false, false, false, false},
      {"progress bar", K::ProgressBar, false, false, false, false},
      {"scroll box", K::ScrollBox, false, false, false, false},
      {"rich text", K::RichText, false, false, false, false},
      {"disabled button", K::Button, true, false, false, false},
      {"button under a hidden panel", K::Button, false, true, false, false},
      {"clipped button", K::Button, false, false, true, false},
  };
  for (const Case& c : cases) {
    World w;
    focusLog.clear();
    UIControl* parent = w.panel({100, 100});
    UIControl* k = named(w.make(c.kind, parent), "k");
    k->settings.disabled = c.disabled;
    // Set by hand, as a scroll box's layout would set it for a child outside its view. No frame
    // runs between here and the focus call, so nothing works it out again.
    k->clipped = c.clipped;
    // Only the parent is hidden. The control's own flag stays as it was, so the focus check has to
    // look up the tree.
    parent->node.visible = !c.hiddenParent;
    Control_Focus(&w.scene, k);
    EXPECT_EQ(uiFocused(&w.scene) == k, c.takes) << c.what;
    // A refused focus is silent as well: no event, not even one for a loss.
    EXPECT_EQ(focusLog.size(), c.takes ? 1u : 0u) << c.what;
  }
}

// The loser hears of the change before the winner does. Focusing the control that already has the
// focus fires nothing, and a removed control leaves no focus behind.
TEST(UIControlFocus, MovesFireOldFalseThenNewTrueAndForgetRemovedNodes) {
  World w;
  focusLog.clear();
  UIControl* field = named(w.make(K::TextField), "field");
  UIControl* button = named(w.make(K::Button), "button");
  Control_SetText(field, "abc");
  Control_Focus(&w.scene, field);
  // Taking the focus puts the caret at the end of the text, 3 for "abc". The cast relies on the
  // control being the first member of TextField.
  EXPECT_EQ(reinterpret_cast<TextField*>(field)->caret, 3);
  Control_Focus(&w.scene, field);  // already focused: nothing
  Control_Focus(&w.scene, button);
  EXPECT_EQ(focusLog, (std::vector<std::string>{"field+", "field-", "button+"}));
  w.frame();
  Scene_RemoveNode(&w.scene, button->node.id);
  w.frame();
  EXPECT_EQ(uiFocused(&w.scene), nullptr);
  focusLog.clear();
  Control_Focus(&w.scene, field);
  // The field's gain is the whole log: the removed button, which had the focus last, gets no
  // "button-" now.
  EXPECT_EQ(focusLog, (std::vector<std::string>{"field+"}));
}

// The parent's transform moves the control's origin but leaves its size alone. The offset (10, 0)
// is doubled to (20, 0), turned by 90 degrees to (0, 20) and added to (100, 50), which gives (100,
// 70); the size stays 40 x 20.
TEST(UIControlRect, ThroughRotatedScaledParentsButNeverScaledInSize) {
  World w;
  Node* holder = CreateNode2D(&w.scene);
  holder->position = {100, 50};
  holder->rotation = 90;
  holder->scale = {2, 2};
  UIControl* c = w.panel({40, 20});
  c->offset = {10, 0};
  Node_AddChild(holder, &c->node);
  FRect r = Control_GetRect(c);
  EXPECT_NEAR(r.x, 100, 1e-3);
  EXPECT_NEAR(r.y, 70, 1e-3);
  EXPECT_EQ(r.w, 40);
  EXPECT_EQ(r.h, 20);
}

TEST(UILayout, EdgeCases) {
  {
    SCOPED_TRACE("a root under a plain node, centred, sits on the node's origin; Full gets nothing");
    World w;
    Node* holder = CreateNode2D(&w.scene);
    UIControl* c = w.panel({40, 20});
    // A plain node offers an area without size, so centring puts the control at half its own size
    // before the origin: (0 - 40) / 2 = -20 and (0 - 20) / 2 = -10.
    c->settings.anchor = UIAnchor::Center;
    Node_AddChild(holder, &c->node);
    ensureLayout(c);
    EXPECT_EQ(c->node.position.x, -20);
    EXPECT_EQ(c->node.position.y, -10);
    c->settings.anchor = UIAnchor::Full;
    // Zeroing the stamp makes ensureLayout work the layout out again. No frame has passed since
    // the last call, so the changed anchor would otherwise not be seen.
    c->layoutStamp = 0;
    ensureLayout(c);
    EXPECT_EQ(c->size.x, 0);
    EXPECT_EQ(c->size.y, 0);
  }
  {
    SCOPED_TRACE("a set width with a measured height");
    World w;
    UIControl* f = w.make(K::TextField);
    // A size of 0 on one axis means that axis is measured, while the other keeps its set value.
    f->settings.size = {120, 0};
    f->settings.textSize = 20;
    f->settings.padding = 5;
    Vec2 m = measure(f);
    EXPECT_EQ(m.x, 120);
    // The padding of 5 counts above and below, 10 in all, and one line of text at size 20 takes
    // 26.
    EXPECT_FLOAT_EQ(m.y, 10 + 26);
  }
  {
    SCOPED_TRACE("a grid of 3 columns and 7 children: 3 rows, 3 cells wide");
    World w;
    UIControl* g = w.make(K::Panel);
    g->settings.layout = UILayout::Grid;
    g->settings.columns = 3;
    g->settings.padding = 0;
    g->settings.spacing = 0;
    // Seven children fill two rows of three and start a third, so the part-filled row counts
    // whole: 3 x 10 px each way.
    for (int i = 0; i < 7; i++) w.panel({10, 10}, g);
    Vec2 m = measure(g);
    EXPECT_EQ(m.x, 30);
    EXPECT_EQ(m.y, 30);
  }
  {
    SCOPED_TRACE("hiding a child of a row closes its gap at the next frame");
    World w;
    UIControl* row = w.make(K::Panel);
    row->settings.layout = UILayout::Row;
    row->settings.padding = 0;
    row->settings.spacing = 5;
    UIControl* a = w.panel({10, 10}, row);
    UIControl* b = w.panel({10, 10}, row);
    UIControl* c = w.panel({10, 10}, row);
    w.frame();
    ensureLayout(c);
    // Two children of 10 px and two gaps of 5 lie before the third: 30. With the middle one
    // hidden, one child and one gap remain: 15.
    EXPECT_EQ(c->node.position.x, 30);
    b->node.visible = false;
    // The frame is what makes the layout notice the hidden child; the stamp isn't touched by hand
    // here.
    w.frame();
    ensureLayout(c);
    EXPECT_EQ(c->node.position.x, 15);
    (void)a;
  }
  {
    SCOPED_TRACE("Top_Wide with a margin of 8 in a 640-wide area ignores the offset's x");
    World w;
    UIControl* c = w.panel({50, 30});
    c->settings.anchor = UIAnchor::Top_Wide;
    c->settings.margin = 8;
    // The width is 640 - 2 x 8 = 624 and x is the margin alone. On the free axis the offset counts
    // on top of the margin: 8 + 4 = 12.
    c->offset = {100, 4};
    ensureLayout(c);
    EXPECT_EQ(c->size.x, 624);
    EXPECT_EQ(c->node.position.x, 8);
    EXPECT_EQ(c->node.position.y, 12);
  }
}

// Every anchor with a margin of 8 and an offset of (3, 5), for a 50 x 30
// control in a 640 x 360 area at (10, 20): the margin keeps the stretched
// anchors off the edges; the wide ones ignore the offset's x, the tall ones
// its y.
TEST(UILayout, EveryAnchorWithAMargin) {
  // The margin moves no anchor that keeps both sizes: Right gives 10 + 640 - 50 + 3 = 603. Full
  // takes it off both sides, 640 - 16 = 624, and starts at 10 + 8 + 3 = 21. Bottom_Wide also stays
  // 8 off its own edge: 20 + 360 - 30 - 8 + 5 = 347.
  struct Row {
    UIAnchor anchor;
    Vec2 position, size;
  } rows[] = {
      {UIAnchor::Top_Left, {13, 25}, {50, 30}},       {UIAnchor::Top, {308, 25}, {50, 30}},
      {UIAnchor::Top_Right, {603, 25}, {50, 30}},     {UIAnchor::Left, {13, 190}, {50, 30}},
      {UIAnchor::Center, {308, 190}, {50, 30}},       {UIAnchor::Right, {603, 190}, {50, 30}},
      {UIAnchor::Bottom_Left, {13, 355}, {50, 30}},   {UIAnchor::Bottom, {308, 355}, {50, 30}},
      {UIAnchor::Bottom_Right, {603, 355}, {50, 30}}, {UIAnchor::Full, {21, 33}, {624, 344}},
      {UIAnchor::Top_Wide, {18, 33}, {624, 30}},      {UIAnchor::Bottom_Wide, {18, 347}, {624, 30}},
      {UIAnchor::Left_Tall, {21, 28}, {50, 344}},     {UIAnchor::Right_Tall, {595, 28}, {50, 344}},
  };
  World w;
  UIControl* c = w.panel({50, 30});
  c->settings.margin = 8;
  c->offset = {3, 5};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(Enum_Name(r.anchor)));
    c->settings.anchor = r.anchor;
    // The placing is called with its size and area given, so no parent, stamp or frame plays a
    // part and one control serves all rows.
    Placed p = anchored(c, {50, 30}, {10, 20}, {640, 360});
    EXPECT_EQ(p.position, r.position);
    EXPECT_EQ(p.size, r.size);
  }
}

TEST(UILayout, ScrollBoxMeasuresAtLeastItsFloorClampsScrollAndClipsByHalfAPixel) {
  World w;
  auto* box = w.make<ScrollBox>(K::ScrollBox);
  box->control.settings.padding = 0;
  box->control.settings.spacing = 0;
  // Still empty and without padding, the box measures its floor of 300 x 200. The numbers below
  // build on that height.
  EXPECT_EQ(measure(&box->control).x, 300);
  EXPECT_EQ(measure(&box->control).y, 200);
  UIControl* a = w.panel({100, 120}, &box->control);
  UIControl* b = w.panel({100, 80.4f}, &box->control);
  UIControl* c = w.panel({100, 50}, &box->control);
  // Far past the end on purpose. The children are 120 + 80.4 + 50 = 250.4 high in a box of 200, so
  // the scroll is cut back to 50.4. That moves the first child 50.4 px above the top, while the
  // last one ends exactly at the bottom edge.
  box->scroll = 1e6f;
  ensureLayout(a);
  EXPECT_EQ(box->contentHeight, 250.4f);
  EXPECT_FLOAT_EQ(box->scroll, 50.4f);
  EXPECT_TRUE(a->clipped);
  EXPECT_FALSE(c->clipped);
  // Scrolled back to the top, the second child runs from 120 to 200.4. Under half a pixel past the
  // edge doesn't count as clipped, so rounding alone can't make a control lose its focus; at 80.6
  // high it does.
  box->scroll = -5;
  box->control.layoutStamp = 0;
  ensureLayout(&box->control);
  EXPECT_EQ(box->scroll, 0);
  EXPECT_FALSE(b->clipped) << "reaches 0.4 px past the box";
  b->settings.size.y = 80.6f;
  box->control.layoutStamp = 0;
  ensureLayout(&box->control);
  EXPECT_TRUE(b->clipped) << "reaches 0.6 px past the box";
}

// A press needs both ends over the button. The events come in separate frames, so the button has
// to remember between them where the press began.
TEST(UIControlInput, PressFiresOnlyWhenPressedAndReleasedOverTheButton) {
  struct Case {
    const char* what;
    float downX, upX;
    int presses;
  };
  const Case cases[] = {
      {"down and up over it", 20, 30, 1},
      {"down over it, up outside", 20, 300, 0},
      {"down outside, up over it", 300, 20, 0},
  };
  for (const Case& k : cases) {
    World w;
    auto* b = w.make<Button>(K::Button);
    b->control.settings.size = {100, 40};
    int presses = 0;
    Event_Subscribe(
        &b->onPressed, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &presses);
    w.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, k.downX, 10)});
    w.frame({ui_test::mouse(SDL_MOUSEMOTION, k.upX, 10), ui_test::mouse(SDL_MOUSEBUTTONUP, k.upX, 10)});
    EXPECT_EQ(presses, k.presses) << k.what;
    // The flag is cleared by the release wherever it happens; a drag off the button must not leave
    // it looking pressed.
    EXPECT_FALSE(b->control.pressed) << k.what;
  }
}

// Disabling stops what the control does, not the pointer test: it still reports hovering, but the
// same click neither presses nor focuses it.
TEST(UIControlInput, DisabledButtonHoversButNeverPressesNorFocuses) {
  World w;
  auto* b = w.make<Button>(K::Button);
  b->control.settings.size = {100, 40};
  b->control.settings.disabled = true;
  w.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
  EXPECT_TRUE(b->control.hovered);
  EXPECT_FALSE(b->control.pressed);
  EXPECT_EQ(uiFocused(&w.scene), nullptr);
}

// A button at the window's top-left corner is under the pointer only once a
// mouse event has put the pointer there, and no longer once it has left the
// window (a game that starts, or the editor's preview, has heard none).
TEST(UIControlInput, NothingIsHoveredBeforeThePointerIsInTheWindow) {
  World w;
  auto* b = w.make<Button>(K::Button);
  b->control.settings.size = {100, 40};
  w.frame({});
  EXPECT_FALSE(b->control.hovered) << "no mouse event yet";
  w.frame({ui_test::mouse(SDL_MOUSEMOTION, 10, 10)});
  EXPECT_TRUE(b->control.hovered) << "moved over it";
  // This event carries no pointer position, so the hover has to end because of the event itself.
  // The last known position, (10, 10), is still over the button.
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  w.frame({leave});
  EXPECT_FALSE(b->control.hovered) << "left the window";
  w.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
  EXPECT_TRUE(b->control.hovered) << "a press puts it back";
}

TEST(UIControlInput, TextFieldEditing) {
  World w;
  auto* f = w.make<TextField>(K::TextField);
  f->control.settings.size = {200, 30};
  std::vector<std::string> changes, submits;
  Event_Subscribe(
      &f->onChanged,
      [](EventSubject*, void*, const EventData& d, void* u) {
        // The event hands over a view of the text. Building a std::string from it keeps the value
        // after the field is edited again.
        static_cast<std::vector<std::string>*>(u)->emplace_back(std::get<std::string_view>(d));
      },
      &changes);
  Event_Subscribe(
      &f->onSubmitted,
      [](EventSubject*, void*, const EventData& d, void* u) {
        static_cast<std::vector<std::string>*>(u)->emplace_back(std::get<std::string_view>(d));
      },
      &submits);
  w.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 5, 5)});
  ASSERT_EQ(uiFocused(&w.scene), &f->control);
  w.frame({ui_test::mouse(SDL_MOUSEBUTTONUP, 5, 5), ui_test::text("hé")});
  EXPECT_EQ(f->control.text, "hé");
  // The caret counts bytes, not letters: one for h and two for é.
  EXPECT_EQ(f->caret, 3);
  w.frame({ui_test::key(42)});  // Backspace takes both bytes of é
  EXPECT_EQ(f->control.text, "h");
  w.frame({ui_test::key(42), ui_test::key(42)});  // the second at the start changes nothing
  EXPECT_EQ(f->control.text, "");
  f->control.settings.maxLength = 3;
  // Two letters leave room for one more under the limit of 3, so the second text is cut to "x" and
  // not refused whole.
  w.frame({ui_test::text("ab"), ui_test::text("xyz")});
  EXPECT_EQ(f->control.text, "abx");
  w.frame({ui_test::key(74), ui_test::key(76), ui_test::key(77)});  // Home, Delete, End
  EXPECT_EQ(f->control.text, "bx");
  EXPECT_EQ(f->caret, 2);
  w.frame({ui_test::key(40)});  // Enter submits and keeps the focus
  EXPECT_EQ(submits, (std::vector<std::string>{"bx"}));
  EXPECT_EQ(uiFocused(&w.scene), &f->control);
  // The changes are told once a frame, with the text as it ends up: "ab" never appears by itself
  // although it came as an event of its own. Enter adds nothing, and the second Backspace, which
  // found no text, adds no entry either.
  EXPECT_EQ(changes, (std::vector<std::string>{"hé", "h", "", "abx", "bx"}));
  w.frame({ui_test::text("\xff")});  // not UTF-8: stored as U+FFFD, within the limit of 3
  // The field now holds 5 bytes, two letters and the three bytes of U+FFFD. They pass the limit of
  // 3 because it counts characters.
  EXPECT_EQ(f->control.text, "bx\xEF\xBF\xBD");
  // A click elsewhere drops the field's focus.
  w.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 400, 400)});
  EXPECT_EQ(uiFocused(&w.scene), nullptr);
}

// An arrow takes a control that lies further in its direction even when it is off to the side, and
// there is no wrapping round: with nothing further down, the focus stays where it is.
TEST(UIControlNavigation, TabAndArrowsMoveToTheNearestInTheirDirection) {
  World w;
  // Buttons in a column, one to the right of the middle one.
  auto place = [&](const char* name, Vec2 at) {
    UIControl* b = named(w.make(K::Button), name);
    b->settings.size = {80, 30};
    b->offset = at;
    return b;
  };
  UIControl* top = place("top", {100, 100});
  UIControl* mid = place("mid", {100, 200});
  UIControl* right = place("right", {300, 200});
  UIControl* low = place("low", {100, 300});
  focusLog.clear();
  w.frame({ui_test::key(81)});  // Down with nothing focused: the first eligible control
  EXPECT_EQ(uiFocused(&w.scene), top);
  w.frame({ui_test::key(43)});  // Tab
  EXPECT_EQ(uiFocused(&w.scene), mid);
  w.frame({ui_test::key(79)});  // Right
  EXPECT_EQ(uiFocused(&w.scene), right);
  // low is 100 px down and 200 px to the left, but neither top nor mid lies below, so it is the
  // one candidate.
  w.frame({ui_test::key(81)});  // Down from the right: low is below and left
  EXPECT_EQ(uiFocused(&w.scene), low);
  w.frame({ui_test::key(81)});  // nothing further down
  EXPECT_EQ(uiFocused(&w.scene), low);
  int presses = 0;
  Event_Subscribe(
      &reinterpret_cast<Button*>(low)->onPressed,
      [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &presses);
  w.frame({ui_test::key(40)});  // Enter presses the focused button
  w.frame({ui_test::key(44)});  // and so does Space
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(uiFocused(&w.scene), low);
}

// With the ui_ actions set, navigation listens to them and no longer to the raw keys. The actions
// have no keys here, so the test works them by hand.
TEST(UIControlNavigation, ActionsDriveItWhenTheProjectHasThem) {
  World w;
  InputActionData accept{"ui_accept", 0, {}}, down{"ui_down", 0, {}};
  Input_SetActions(w.game.input, {accept, down});
  UIControl* a = w.make(K::Button);
  a->settings.size = {80, 30};
  UIControl* b = w.make(K::Button);
  b->settings.size = {80, 30};
  b->offset = {0, 100};
  w.frame({ui_test::key(81)});  // keys are not read in action mode
  EXPECT_EQ(uiFocused(&w.scene), nullptr);
  // w.frame() doesn't read the input's events, so nothing clears this flag between the two frames
  // below. Each counts as another press of Down: the first focuses a, the next moves on to b.
  w.game.input.actions[1].pressed = true;
  w.frame();
  EXPECT_EQ(uiFocused(&w.scene), a);
  w.frame();
  EXPECT_EQ(uiFocused(&w.scene), b);
}

TEST(UIControlNavigation, FromATextFieldOnlyUpAndDownMove) {
  World w;
  UIControl* f = w.make(K::TextField);
  f->settings.size = {80, 30};
  UIControl* b = w.make(K::Button);
  b->settings.size = {80, 30};
  // This button lies straight to the right, so Right would move to it if the field didn't keep
  // that key for its caret. Space is kept in the same way, as it is text.
  b->offset = {200, 0};
  UIControl* below = w.make(K::Button);
  below->settings.size = {80, 30};
  below->offset = {0, 100};
  Control_Focus(&w.scene, f);
  w.frame({ui_test::key(79)});
  w.frame({ui_test::key(44)});
  EXPECT_EQ(uiFocused(&w.scene), f);
  w.frame({ui_test::key(81)});
  EXPECT_EQ(uiFocused(&w.scene), below);
  (void)b;
}

// What keeps the focus is the text that comes with the key, not the key itself. A letter bound to
// a navigation action is typed when text arrives in the same frame, and navigates when none does.
TEST(UIControlNavigation, LettersOfTheNavigationActionsTypeIntoAFocusedField) {
  // A new project's actions put W on "ui_up" and S on "ui_down": typing a
  // word with them stays in the field, the arrows still move on.
  World w;
  Input_SetActions(w.game.input, {{"ui_accept", 0, {KeyBinding{Key::Enter}, KeyBinding{Key::Space}}},
                                  {"ui_up", 0, {KeyBinding{Key::Up}, KeyBinding{Key::W}}},
                                  {"ui_down", 0, {KeyBinding{Key::Down}, KeyBinding{Key::S}}}});
  auto* f = w.make<TextField>(K::TextField);
  f->control.settings.size = {200, 30};
  UIControl* above = w.make(K::Button);
  above->settings.size = {80, 30};
  above->offset = {0, -100};
  UIControl* below = w.make(K::Button);
  below->settings.size = {80, 30};
  below->offset = {0, 100};
  auto frame = [&](std::vector<SDL_Event> ev) {
    // The actions have to be read from the events first, since the frame then looks at them to
    // navigate.
    Input_ReadEvents(w.game.input, ev.data(), ev.size());
    w.frame(ev);
  };
  // The matching release of a key. Without it W would still be held from typing the word, and the
  // last step's W would not count as a new press.
  auto up = [](int scancode) {
    SDL_Event e = ui_test::key(scancode);
    e.type = SDL_KEYUP;
    return e;
  };
  frame({});
  Control_Focus(&w.scene, &f->control);
  for (const char* letter : {"s", "w", "o", "r", "d"}) {
    // SDL numbers the letter keys in alphabetical order, so a letter's distance from "a" gives its
    // key: "s" is 18 after SDL_SCANCODE_A.
    const int scancode = SDL_SCANCODE_A + (letter[0] - 'a');
    frame({ui_test::key(scancode), ui_test::text(letter)});
    frame({up(scancode)});
  }
  EXPECT_EQ(f->control.text, "sword");
  EXPECT_EQ(uiFocused(&w.scene), &f->control) << "the letters kept the focus in the field";
  frame({ui_test::key(SDL_SCANCODE_DOWN)});
  EXPECT_EQ(uiFocused(&w.scene), below) << "the Down arrow types nothing and moves on";
  frame({up(SDL_SCANCODE_DOWN)});
  Control_Focus(&w.scene, &f->control);
  // The same key as in the word, but with no text event beside it.
  frame({ui_test::key(SDL_SCANCODE_W)});
  EXPECT_EQ(uiFocused(&w.scene), above) << "W without text (no text input running) still navigates";
}

TEST(UIControlInput, WheelScrollsAHoveredScrollBoxForty) {
  World w;
  auto* box = w.make<ScrollBox>(K::ScrollBox);
  // Ten children of 100 px make at least 1000, far over the box's floor of 200. Without that
  // overflow the scroll would be held at 0.
  for (int i = 0; i < 10; i++) w.panel({100, 100}, &box->control);
  // The move has to come before the wheel, as the wheel goes to the box under the pointer. The
  // next frame sends no move: the pointer's place is kept.
  w.frame({ui_test::mouse(SDL_MOUSEMOTION, 10, 10), ui_test::wheel(-1)});
  EXPECT_EQ(box->scroll, 40);
  w.frame({ui_test::wheel(1)});
  ensureLayout(&box->control);
  EXPECT_EQ(box->scroll, 0);
}

TEST(UIControlDraw, NinePatchPartsAndBorderRings) {
  PatchPart parts[9];
  // The parts come row by row, so 0, 4 and 8 are the top left, the centre and the bottom right.
  // Corners keep their 10 px and the centre takes the rest: 100 - 20 = 80 by 50 - 20 = 30.
  int n = UI_PatchParts({30, 30}, {10, 10, 10, 10}, {0, 0, 100, 50}, parts);
  ASSERT_EQ(n, 9);
  EXPECT_EQ(parts[0].dest, (FRect{0, 0, 10, 10}));
  EXPECT_EQ(parts[4].dest, (FRect{10, 10, 80, 30}));
  EXPECT_EQ(parts[8].dest, (FRect{90, 40, 10, 10}));
  // 12 - 20 is below zero, so the middle has no size and is left out. Only the four corners
  // remain, packed together in the array, and the last one starts after the left and top margins
  // and reaches 20.
  n = UI_PatchParts({30, 30}, {10, 10, 10, 10}, {0, 0, 12, 12}, parts);
  ASSERT_EQ(n, 4) << "the middle row and column shrink to nothing";
  EXPECT_EQ(parts[3].dest, (FRect{10, 10, 10, 10})) << "the far corner is drawn whole past the rectangle";
  // Without margins the eight outer parts are empty, and the whole image is stretched as a single
  // part.
  n = UI_PatchParts({30, 20}, {0, 0, 0, 0}, {5, 5, 100, 50}, parts);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(parts[0].source, (FRect{0, 0, 30, 20}));

  // A ring takes a pixel from each side, so the count stops at half the shorter side, rounded up:
  // 25 for a height of 50 and 4 for 7. Converting NaN or infinity to int is undefined in C++, so
  // the limits have to apply before any such conversion.
  struct Ring {
    const char* what;
    float width, w, h;
    int rings;
  };
  const Ring rings[] = {
      {"2.5 rounds up", 2.5f, 100, 50, 3},
      {"0.4 draws none", 0.4f, 100, 50, 0},
      {"negative draws none", -3, 100, 50, 0},
      {"NaN draws none", std::nanf(""), 100, 50, 0},
      {"a width of 1e9 stops where rings vanish", 1e9f, 100, 50, 25},
      {"infinite likewise", INFINITY, 10, 7, 4},
  };
  for (const Ring& r : rings) EXPECT_EQ(UI_BorderRings(r.width, r.w, r.h), r.rings) << r.what;
}

TEST(UIControlStyle, TextSizesFromFilesAreClampedAtUse) {
  World w;
  UIControl* c = w.make(K::TextField);
  // Settings can hold any number a file had, so the limits are applied when the style is worked
  // out.
  c->settings.textSize = 1e30f;
  EXPECT_EQ(Control_Style(c).ts, kUIMaxTextSize);
  c->settings.textSize = 0;
  EXPECT_EQ(Control_Style(c).ts, 20) << "the theme's";
  // A negative padding stands for "not set" and gives the theme's 10, while the spacing of 3 is
  // the control's own and is kept.
  c->settings.padding = -1;
  c->settings.spacing = 3;
  EXPECT_EQ(Control_Style(c).pad, 10);
  EXPECT_EQ(Control_Style(c).sp, 3);
}
