// Drawing of controls and menus in software: panel fill and border, button
// colours by pointer state, the text field's caret blink, progress bar
// directions, scroll thumbs, focus outlines, and menus whose select holds
// an index outside its options.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/draw/scene_draw.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/render_fixture.h"
#include "support/engine/ui_test_util.h"

using namespace ambervane;
using ambervane_test::Px;
using K = SceneNodeKind;

namespace {

// Owns the renderer, the resource manager and the surfaces read back, so a test can hold several
// frames at once and compare them. The base scene is sized 200 by 120 like the renderer.
struct Soft : ui_test::World {
  Renderer* r = nullptr;
  ResourceManager rm;
  std::vector<SDL_Surface*> shots;
  Soft() : World({200, 120}) {
    RendererOptions o;
    o.width = 200;
    o.height = 120;
    r = CreateSoftwareRenderer(o);
    game.renderer = r;
    ResourceManager_Init(&rm, r);
    game.resourceManager = &rm;
  }
  // The scene goes first, while the manager and renderer it was drawn with still exist; the
  // manager goes before the renderer it was initialised with. Scene_Init leaves a fresh scene
  // behind for the World base, whose destructor runs after this body.
  ~Soft() {
    for (SDL_Surface* s : shots) SDL_FreeSurface(s);
    Scene_Destroy(&scene);
    Scene_Init(&scene);
    ResourceManager_destroy(&rm);
    DestroyRenderer(r);
  }
  // A frame as a game runs it: the update lays the controls out, then the
  // scene draws them where the layout put them.
  SDL_Surface* draw(const std::vector<SDL_Event>& events = {}) {
    Scene_ProcessQueues(&scene);
    // A step of zero seconds keeps timers where a test put them: the caret test sets blink and
    // expects that very phase on screen.
    Scene_Update(&scene, {events.data(), events.size()}, 0);
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    Scene_DrawWithView(&scene, r, {}, true, 1);
    // The surface stays owned by the fixture, so callers must not free it.
    shots.push_back(RenderReadPixels(r, nullptr));
    return shots.back();
  }
};

// The colour's own alpha is replaced by 255. No blending is worked out here, so a translucent
// theme colour needs a wider tolerance.
Px px(Color c) { return Px{c.r, c.g, c.b, 255}; }

}  // namespace

TEST(UIDraw, PanelWithATransparentFillDrawsOnlyItsBorder) {
  Soft t;
  UIControl* p = t.panel({100, 60});
  p->offset = {10, 10};
  UITheme th;
  SDL_Surface* out = t.draw();
  // The default panel colour is 230 alpha over black.
  Px inside = ambervane_test::px_at(out, 60, 40);
  // The panel covers x 10 to 110 and y 10 to 70, so the sample is its centre, well away from the
  // border.
  EXPECT_GT(inside.b, 30) << "filled";
  t.game.uiTheme = "clear.theme.xml";
  t.game.themes["clear.theme.xml"] = new ThemeData{"",
                                                   [] {
                                                     UITheme c;
                                                     c.panelColor.a = 0;
                                                     return c;
                                                   }(),
                                                   ""};
  // Clearing the stamp makes the next update lay the panel out afresh rather than keep the first
  // frame's result.
  p->layoutStamp = 0;
  out = t.draw();
  EXPECT_TRUE(ambervane_test::px_near(out, 60, 40, Px{0, 0, 0, 255}, 0)) << "no fill";
  // Row 10 is the panel's top edge, so this sample falls on the border.
  EXPECT_TRUE(ambervane_test::px_near(out, 60, 10, px(th.borderColor), 40)) << "the border ring";
}

TEST(UIDraw, ButtonColoursFollowThePointer) {
  Soft t;
  UIControl* b = t.make(K::Button);
  b->settings.size = {100, 40};
  b->offset = {50, 50};
  UITheme th;
  // Pointer state carries over from one call to the next, so the order of the calls matters. The
  // sample is the centre of a button spanning 50 to 150 by 50 to 90.
  auto at = [&](std::vector<SDL_Event> ev, Color want, const char* what) {
    EXPECT_TRUE(ambervane_test::px_near(t.draw(ev), 100, 70, px(want), 2)) << what;
  };
  at({}, th.buttonColor, "idle");
  at({ui_test::mouse(SDL_MOUSEMOTION, 60, 60)}, th.buttonHoverColor, "hovered");
  at({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 60, 60)}, th.buttonPressedColor, "pressed");
  // No button-up was sent: the press is still held, yet the idle colour returns once the pointer
  // is outside.
  at({ui_test::mouse(SDL_MOUSEMOTION, 5, 5)}, th.buttonColor, "pressed, pointer gone");
  b->settings.disabled = true;
  at({ui_test::mouse(SDL_MOUSEMOTION, 60, 60)}, th.buttonDisabledColor, "disabled");
}

TEST(UIDraw, CaretBlinksAndProgressFillsFromItsSide) {
  Soft t;
  auto* f = t.make<TextField>(K::TextField);
  f->control.settings.size = {120, 40};
  f->control.settings.padding = 10;
  f->control.settings.textSize = 20;
  Control_Focus(&t.scene, &f->control);
  UITheme th;
  // Just the fraction counts: 1.7 is phase 0.7. With padding 10 the empty field's caret stands at
  // about x 11.
  f->blink = 1.7f;
  EXPECT_FALSE(ambervane_test::px_near(t.draw(), 11, 20, px(th.caretColor), 10)) << "0.7 hides the caret";
  f->blink = 2.3f;
  EXPECT_TRUE(ambervane_test::px_near(t.draw(), 11, 20, px(th.caretColor), 10)) << "0.3 shows it";
  f->control.node.visible = false;

  UIControl* bar = t.make(K::ProgressBar);
  bar->settings.size = {100, 20};
  bar->settings.value = 0.25f;
  bar->settings.direction = ProgressDirection::Left;
  bar->offset = {0, 80};
  // A quarter of 100 pixels filled from the right covers x 75 to 100, so 90 is filled and 50 is
  // not.
  SDL_Surface* out = t.draw();
  EXPECT_TRUE(ambervane_test::px_near(out, 90, 90, px(th.progressFillColor), 2)) << "the right quarter";
  EXPECT_TRUE(ambervane_test::px_near(out, 50, 90, px(th.progressBackColor), 2));
  // Equal bounds leave a range of zero, which cannot be divided by to get a fraction.
  bar->settings.minValue = bar->settings.maxValue = 1;
  out = t.draw();
  EXPECT_TRUE(ambervane_test::px_near(out, 90, 90, px(th.progressBackColor), 2)) << "an empty range fills nothing";
}

TEST(UIDraw, ScrollThumbOnlyWhenTheContentOverflows) {
  Soft t;
  auto* box = t.make<ScrollBox>(K::ScrollBox);
  box->control.settings.size = {150, 100};
  // Without padding or spacing the sums are exact: one child of 100 fits the box of 100, two make
  // 200, so half is in view.
  box->control.settings.padding = 0;
  box->control.settings.spacing = 0;
  UIControl* kid = t.panel({100, 100}, &box->control);
  kid->node.visible = true;
  UITheme th;
  // The thumb's column, away from the child.
  SDL_Surface* out = t.draw();
  EXPECT_FALSE(ambervane_test::px_near(out, 146, 50, Px{90, 104, 150, 255}, 60)) << "content fits exactly";
  t.panel({100, 100}, &box->control);
  box->control.layoutStamp = 0;
  out = t.draw();
  Px thumb = ambervane_test::px_at(out, 146, 20);
  EXPECT_GT(thumb.b, 100) << "a thumb over the top half";
}

// A select whose index is outside its options draws the select as with an
// option of no text: not the first or last option, nothing read past them.
TEST(UIDraw, MenuWithASelectOutsideItsOptionsDrawsNoOption) {
  Soft t;
  Menu* m = CreateMenu(&t.scene);
  Menu_AddItem(m, "Quality", nullptr, nullptr);
  m->items[0].kind = MenuItemKind::Select;
  m->items[0].options = {"Low", "High"};
  m->node.position = {100, 10};
  m->items[0].style = new MenuStyle;
  // The menu is centred on x 100, so items 180 wide span 10 to 190 and fit the 200 pixel frame.
  m->items[0].style->itemSize = {180, 50};
  auto frame = [&](int32_t sel, bool popup) {
    m->items[0].selectedOption = sel;
    m->popupOpen = popup;
    return t.draw();
  };
  auto same = [](const SDL_Surface* a, const SDL_Surface* b) {
    // The pitch has to match too, since whole rows are compared, padding bytes included.
    if (a->w != b->w || a->h != b->h || a->pitch != b->pitch) return false;
    return std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * size_t(a->h)) == 0;
  };
  SDL_Surface* low = frame(0, false);
  SDL_Surface* high = frame(1, false);
  ASSERT_FALSE(same(low, high)) << "the frame shows which option is chosen";
  m->items[0].options = {"", ""};
  SDL_Surface* blank = frame(0, false);
  m->items[0].options = {"Low", "High"};
  ASSERT_FALSE(same(blank, low)) << "an option's text is drawn";
  SDL_Surface* openLow = frame(0, true);
  SDL_Surface* openHigh = frame(1, true);
  SDL_Surface* openOutside = frame(-3, true);
  // With two options, 2 is the first index past the end.
  for (int sel : {-3, 2, 1000000}) {
    SDL_Surface* out = frame(sel, false);
    EXPECT_TRUE(same(out, blank)) << sel << ": no option is drawn";
    // With the popup open too the select shows none, the same for every
    // index outside.
    SDL_Surface* open = frame(sel, true);
    EXPECT_TRUE(same(open, openOutside)) << sel;
    EXPECT_FALSE(same(open, openLow)) << sel;
    EXPECT_FALSE(same(open, openHigh)) << sel;
  }
  // The test allocated this style, so it frees it and clears the pointer before the fixture
  // destroys the scene.
  delete m->items[0].style;
  m->items[0].style = nullptr;
}
