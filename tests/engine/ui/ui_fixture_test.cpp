// The in-game UI fixture project (panels, buttons, a text field, a scroll
// box, rich text, a menu of every item kind, labels and touch controls):
// drawn by ambervane-render and compared with its committed picture, and a
// scripted input run through it: Tab and arrows move the focus, typing
// fills the text field, Enter and the pointer press buttons, the wheel
// scrolls, the menu follows the keys and the mouse drags the joystick.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/oracle.h"
#include "engine/builder/scene_builder.h"
#include "engine/formats/scene_reader.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/render_fixture.h"
#include "support/engine/ui_test_util.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane;

namespace {

std::string Project() { return std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/engine/ui_project"; }
std::string Tool() { return std::string(AMBERVANE_BINARY_DIR) + "/bin/ambervane-render"; }

struct FixtureRun {
  Renderer* r = nullptr;
  ResourceManager rm;
  Game game;
  Scene scene;
  std::vector<Node*> nodes;
  FixtureRun() {
    RendererOptions o;
    o.width = 1280;
    o.height = 720;
    r = CreateSoftwareRenderer(o);
    ResourceManager_Init(&rm, r);
    game.resourceManager = &rm;
    game.renderer = r;
    game.size = {1280, 720};
    game.projectDir = Project();
    game.uiTheme = "themes/game.theme.xml";
    Scene_Init(&scene);
    scene.game = &game;
    SceneData data;
    EXPECT_EQ(SceneData_Parse(test_support::read_file(Project() + "/scenes/ui.scene.xml"), data), ProjectError::None);
    nodes = Scene_Build(&scene, data, Project(), true);
    Scene_ProcessQueues(&scene);
    SceneData_Destroy(data);
  }
  ~FixtureRun() {
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    ResourceManager_destroy(&rm);
    DestroyRenderer(r);
  }
  Node* named(std::string_view name) {
    for (Node* n : scene.nodes)
      if (n->name == name) return n;
    return nullptr;
  }
  template <class T>
  T* as(std::string_view name) {
    return reinterpret_cast<T*>(Control_Of(named(name)));
  }
  void frame(std::vector<SDL_Event> events = {}) {
    Input_ReadEvents(game.input, events.data(), events.size());
    TouchControls_Update(&game, {events.data(), events.size()});
    Scene_Update(&scene, {events.data(), events.size()}, 1.0 / 60);
  }
  Vec2 centre(std::string_view name) {
    FRect r = Control_GetRect(Control_Of(named(name)));
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};

}  // namespace

TEST(UIFixture, DrawnByTheRenderToolAsItsPicture) {
  AMBERVANE_NEED_TOOL(Tool());
  test_support::Temp_Dir dir("ui_fixture");
  std::string png = dir / "ui.png", out;
  ASSERT_EQ(test_support::run_tool({Tool(), Project(), "UI", png, "--software", "--size", "1280x720"}, out, true), 0)
      << out;
  SDL_Surface* got = ambervane_test::load_argb(png);
  ASSERT_TRUE(got);
  EXPECT_TRUE(ambervane_test::matches_reference(got, "ui_fixture_software.png", 2, 0));
  SDL_FreeSurface(got);
}

TEST(UIFixture, ScriptedInputRun) {
  FixtureRun t;
  auto* name = t.as<TextField>("Name");
  auto* ok = t.as<Button>("Ok");
  auto* cancel = t.as<Button>("Cancel");
  auto* list = t.as<ScrollBox>("List");
  auto* menu = Node_As<Menu>(t.named("Options"));
  auto* stick = Node_As<VirtualJoystick>(t.named("Stick"));
  ASSERT_TRUE(name && ok && cancel && list && menu && stick);
  t.frame();
  EXPECT_EQ(uiFocused(&t.scene), nullptr);
  EXPECT_EQ(menu->focused, 1) << "the first item that is not a label";

  // Down with nothing focused: the first control that can hold the focus.
  t.frame({ui_test::key(SDL_SCANCODE_DOWN)});
  EXPECT_EQ(uiFocused(&t.scene), &name->control);
  EXPECT_EQ(menu->focused, 2) << "the menu hears the same key";
  t.frame({ui_test::text("Ada")});
  EXPECT_EQ(name->control.text, "Ada");
  t.frame({ui_test::key(SDL_SCANCODE_LEFT), ui_test::key(SDL_SCANCODE_BACKSPACE)});
  EXPECT_EQ(name->control.text, "Aa") << "Left moved the caret back over one character";
  EXPECT_EQ(uiFocused(&t.scene), &name->control) << "Left never moves the focus out of a text field";

  // Tab goes down to the nearest control below (OK, straight under the
  // field's left half); Right and Left move along the row.
  t.frame({ui_test::key(SDL_SCANCODE_TAB)});
  EXPECT_EQ(uiFocused(&t.scene), &ok->control);
  t.frame({ui_test::key(SDL_SCANCODE_RIGHT)});
  EXPECT_EQ(uiFocused(&t.scene), &cancel->control);
  t.frame({ui_test::key(SDL_SCANCODE_LEFT)});
  EXPECT_EQ(uiFocused(&t.scene), &ok->control);
  t.frame({ui_test::key(SDL_SCANCODE_RIGHT)});
  EXPECT_EQ(uiFocused(&t.scene), &cancel->control);

  int okCount = 0, cancelCount = 0;
  Event_Subscribe(
      &ok->onPressed, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &okCount);
  Event_Subscribe(
      &cancel->onPressed, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); },
      &cancelCount);
  t.frame({ui_test::key(SDL_SCANCODE_RETURN)});
  EXPECT_EQ(cancelCount, 1) << "Enter presses the focused button";
  // The pointer presses OK and takes the focus there.
  Vec2 at = t.centre("Ok");
  t.frame({ui_test::mouse(SDL_MOUSEMOTION, at.x, at.y), ui_test::mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y)});
  EXPECT_TRUE(ok->control.pressed);
  t.frame({ui_test::mouse(SDL_MOUSEBUTTONUP, at.x, at.y)});
  EXPECT_EQ(okCount, 1);
  EXPECT_EQ(uiFocused(&t.scene), &ok->control);

  // The wheel over the list scrolls it; the fourth item comes into view.
  auto* fourth = t.as<Button>("Item4");
  t.frame();
  EXPECT_TRUE(fourth->control.clipped);
  Vec2 over = t.centre("List");
  t.frame({ui_test::mouse(SDL_MOUSEMOTION, over.x, over.y), ui_test::wheel(-1)});
  t.frame();
  EXPECT_GT(list->scroll, 0);
  EXPECT_LE(list->scroll, list->contentHeight);
  EXPECT_FALSE(fourth->control.clipped);

  // The joystick follows the mouse from its centre.
  Vec2 s = stick->control.node.position;
  t.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, s.x, s.y), ui_test::mouse(SDL_MOUSEMOTION, s.x, s.y - 48)});
  EXPECT_TRUE(stick->control.held);
  EXPECT_NEAR(stick->control.value.y, -0.75f, 0.02f);
  t.frame({ui_test::mouse(SDL_MOUSEBUTTONUP, s.x, s.y - 48)});
  EXPECT_FALSE(stick->control.held);
  EXPECT_EQ(stick->control.value.y, 0);

  // Space toggles the focused checkbox... after the menu's focus comes back to it.
  menu->focused = 1;
  t.frame({ui_test::key(SDL_SCANCODE_SPACE)});
  EXPECT_FALSE(menu->items[1].checked);
}
