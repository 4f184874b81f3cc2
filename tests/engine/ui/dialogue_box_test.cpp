// The dialogue box node: typing lines out, accept and clicks, options with
// up and down, commands handed out in a run (a share per update when they
// loop), waits and holds, starting by itself or by call, the game's cache of
// dialogues and its failures, and a scripted run through ambervane-render
// that chooses an option by action.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/oracle.h"
#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_nodes.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane;

namespace {

// The tests lean on these contents: a first line of 20 letters for the typing time, three commands
// in a row before the next line, and options whose targets show by their text which one was taken.
// Wait, Hold and Loop are reached only by starting at them.
const char* kDialogue =
    "<dialogue formatVersion=\"13\" start=\"Start\">\n"
    "\t<node name=\"Start\" x=\"0\" y=\"0\">\n"
    "\t\t<line speaker=\"Guide\" text=\"abcdefghijklmnopqrst\"/>\n"
    "\t\t<command text=\"one\"/>\n"
    "\t\t<command text=\"two\"/>\n"
    "\t\t<command text=\"three\"/>\n"
    "\t\t<line text=\"after\"/>\n"
    "\t\t<options>\n"
    "\t\t\t<option text=\"A\" next=\"A\"/>\n"
    "\t\t\t<option text=\"B\" next=\"B\"/>\n"
    "\t\t\t<option text=\"C\" next=\"C\"/>\n"
    "\t\t</options>\n"
    "\t</node>\n"
    "\t<node name=\"A\" x=\"0\" y=\"0\"><line text=\"in A\"/></node>\n"
    "\t<node name=\"B\" x=\"0\" y=\"0\"><line text=\"in B\"/></node>\n"
    "\t<node name=\"C\" x=\"0\" y=\"0\"><line text=\"in C\"/></node>\n"
    "\t<node name=\"Wait\" x=\"0\" y=\"0\"><command text=\"wait 1.5\"/><line text=\"waited\"/></node>\n"
    "\t<node name=\"Hold\" x=\"0\" y=\"0\"><command text=\"slow\"/><line text=\"released\"/></node>\n"
    "\t<node name=\"Loop\" x=\"0\" y=\"0\"><command text=\"tick\"/><jump next=\"Loop\"/></node>\n"
    "</dialogue>\n";

// The handlers get this object's address as their user data, so a Box must stay where it was made
// while its dialogue boxes live.
struct Box {
  test_support::Temp_Dir dir{"dialogue_box"};
  Game game;
  Scene scene;
  std::vector<std::string> commands;
  int finished = 0, lines = 0;
  Box() {
    std::filesystem::create_directories(dir.path / "dialogues");
    test_support::write_file(dir / "dialogues/talk.dialogue.xml", kDialogue);
    // Dialogue paths such as "dialogues/talk.dialogue.xml" are relative to this folder.
    game.projectDir = dir.str();
    Scene_Init(&scene);
    scene.game = &game;
  }
  // The scene goes first, because its boxes' runners point at variables shared through the game.
  // The folder is a member and is removed after this body has run.
  ~Box() {
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
  }
  DialogueBox* make(std::string start = {}, bool autostart = true, bool hide = true) {
    DialogueBoxSettings s;
    s.autostart = autostart;
    s.hideWhenDone = hide;
    DialogueBox* b = CreateDialogueBox(&scene, s, "dialogues/talk.dialogue.xml", start);
    // Takes the new box out of the scene's queue. The handlers are added before any update, and an
    // autostarting dialogue begins in the first one, so its first line and commands are counted.
    Scene_ProcessQueues(&scene);
    Event_Subscribe(
        &b->onCommand,
        [](EventSubject*, void*, const EventData& d, void* u) {
          // The event carries a view of the text, so the list stores its own string to be read
          // after the event is over.
          static_cast<Box*>(u)->commands.emplace_back(std::get<std::string_view>(d));
        },
        this);
    Event_Subscribe(
        &b->onFinished, [](EventSubject*, void*, const EventData&, void* u) { static_cast<Box*>(u)->finished++; },
        this);
    Event_Subscribe(
        &b->onLine, [](EventSubject*, void*, const EventData&, void* u) { static_cast<Box*>(u)->lines++; }, this);
    return b;
  }
};

SDL_Event key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}

SDL_Event click(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Calls the box's update directly, so time passes for this one box and not for the scene. The
// events are taken by value and live until the call returns.
void update(DialogueBox* b, std::vector<SDL_Event> events = {}, double dt = 1.0 / 60) {
  dialogueBoxUpdate(&b->node, {events.data(), events.size()}, dt);
}

}  // namespace

TEST(DialogueBox, TypesALineAndAcceptCompletesThenContinues) {
  Box t;
  DialogueBox* b = t.make();
  update(b);  // the first update starts the dialogue
  ASSERT_EQ(b->runner.state, DialogueState::Line);
  EXPECT_EQ(t.lines, 1);
  // The starting update types nothing. 29 updates then give 29 * 40 / 60 = 19.3 code points, and
  // the next one reaches 20.
  for (int i = 0; i < 29; i++) update(b);
  EXPECT_LT(b->typed, 20.0f) << "20 code points at 40 a second take half a second";
  update(b);
  EXPECT_FLOAT_EQ(b->typed, 20.0f);
  Box u;
  DialogueBox* c = u.make();
  update(c);
  update(c, {key(SDLK_SPACE)});
  EXPECT_FLOAT_EQ(c->typed, 20.0f) << "Space while typing shows the line whole";
  EXPECT_EQ(c->runner.text, "abcdefghijklmnopqrst");
  // The line is whole by now, so this Space moves on. The run goes through all the commands and
  // stops at the next line within the same update.
  update(c, {key(SDLK_SPACE)});
  EXPECT_EQ(u.commands, (std::vector<std::string>{"one", "two", "three"})) << "three commands in one update";
  EXPECT_EQ(c->runner.text, "after");
}

TEST(DialogueBox, OptionsWrapAndClicksChoose) {
  Box t;
  DialogueBox* b = t.make();
  update(b);
  update(b, {key(SDLK_RETURN)});
  update(b, {key(SDLK_RETURN)});
  // Any value past the five letters of "after" marks the line as fully typed, so the next Return
  // opens the options instead of completing the text.
  b->typed = 100;
  update(b, {key(SDLK_RETURN)});
  ASSERT_EQ(b->runner.state, DialogueState::Options);
  update(b, {key(SDLK_UP)});
  EXPECT_EQ(b->pick, 2) << "up from the first option highlights the last";
  update(b, {key(SDLK_DOWN)});
  EXPECT_EQ(b->pick, 0);
  // Row 1: padding 14 + 1.4 * 20 + 1.35 * 20 and a little.
  update(b, {click(30, int(14 + 28 + 27 + 5))});
  EXPECT_EQ(b->runner.text, "in B");
  // The choice above began "in B", four code points that are still being typed. A click that
  // counted would bring typed to 4 at once.
  update(b, {click(700, 50)});
  EXPECT_LT(b->typed, 4.0f) << "a click outside the box counts for nothing";
  update(b, {click(10, 10)});
  EXPECT_FLOAT_EQ(b->typed, 4.0f) << "a click inside completes the line";
}

TEST(DialogueBox, ActionsChooseOptions) {
  Box t;
  // The actions are filled in by hand, and the box finds them by name. Index 0 is accept and 1 is
  // down in the presses below.
  t.game.input.actions.resize(2);
  t.game.input.actions[0].data.name = "ui_accept";
  t.game.input.actions[1].data.name = "ui_down";
  DialogueBox* b = t.make();
  update(b);
  auto press = [&](int i) {
    // The flag is up for exactly one update. Left set, it would count as a new press in each later
    // update.
    t.game.input.actions[size_t(i)].pressed = true;
    update(b);
    t.game.input.actions[size_t(i)].pressed = false;
  };
  press(0);
  press(0);
  b->typed = 100;
  press(0);
  ASSERT_EQ(b->runner.state, DialogueState::Options);
  // Two downs go from option 0 to 2, so the accept that follows takes C.
  press(1);
  press(1);
  press(0);
  EXPECT_EQ(b->runner.text, "in C");
}

TEST(DialogueBox, WaitsAndHolds) {
  Box t;
  DialogueBox* b = t.make("Wait");
  update(b);
  ASSERT_EQ(b->runner.state, DialogueState::Command);
  EXPECT_TRUE(t.commands.empty()) << "a wait is the box's own";
  // 89 updates come to about 1.483 seconds, short of the 1.5 asked for. The 0.02 after them makes
  // 1.503, clearly past the end, so rounding in the sum can't decide the result.
  for (int i = 0; i < 89; i++) update(b);
  EXPECT_EQ(b->runner.state, DialogueState::Command);
  update(b, {}, 0.02);
  EXPECT_EQ(b->runner.text, "waited");
  Box h;
  DialogueBox* held = h.make("Hold");
  // The hold is set from inside the command's own event, with the box as the event's source. It
  // must take effect before the run goes on, or "released" would show in the same update.
  Event_Subscribe(
      &held->onCommand,
      [](EventSubject*, void* src, const EventData&, void*) { DialogueBox_Hold(static_cast<DialogueBox*>(src)); },
      nullptr);
  update(held);
  for (int i = 0; i < 10; i++) update(held);
  EXPECT_EQ(held->runner.state, DialogueState::Command);
  // After the release one update is enough to move on to the line; the ten before it changed
  // nothing.
  DialogueBox_Release(held);
  update(held);
  EXPECT_EQ(held->runner.text, "released");
}

// Commands that lead back to themselves without a line are handed out a
// share per update: the frame ends and the next update goes on from there.
TEST(DialogueBox, ACommandLoopGoesOnOverUpdates) {
  Box t;
  DialogueBox* b = t.make("Loop");
  // Without a share per update the first one would never end; the hold
  // stops such a run so that the test fails instead of hanging.
  Event_Subscribe(
      &b->onCommand,
      [](EventSubject*, void* src, const EventData&, void* u) {
        if (static_cast<Box*>(u)->commands.size() >= size_t(3 * kDialogueBoxCommandsPerUpdate))
          DialogueBox_Hold(static_cast<DialogueBox*>(src));
      },
      &t);
  update(b);
  // The share is used up exactly, and the box stays in the Command state and visible: a pause
  // between updates isn't the end of the dialogue.
  EXPECT_EQ(t.commands.size(), size_t(kDialogueBoxCommandsPerUpdate));
  EXPECT_EQ(b->runner.state, DialogueState::Command);
  EXPECT_TRUE(b->node.visible);
  update(b);
  EXPECT_EQ(t.commands.size(), size_t(2 * kDialogueBoxCommandsPerUpdate)) << "none lost, none repeated";
  EXPECT_EQ(t.commands.back(), "tick");
}

TEST(DialogueBox, StartsByCallAndHidesWhenDone) {
  Box t;
  DialogueBox* b = t.make("", false, true);
  update(b);
  EXPECT_FALSE(b->node.visible) << "hidden until a script starts it";
  // A start by call works at once: the box is visible and has its text before another update.
  DialogueBox_Start(b, "A");
  EXPECT_TRUE(b->node.visible);
  EXPECT_EQ(b->runner.text, "in A");
  // The first Space completes "in A" and the second goes on. Node A has nothing after its line, so
  // the dialogue ends and the box hides.
  update(b, {key(SDLK_SPACE)});
  update(b, {key(SDLK_SPACE)});
  EXPECT_EQ(t.finished, 1);
  EXPECT_EQ(b->runner.state, DialogueState::Idle);
  EXPECT_FALSE(b->node.visible);
  ambervane_test::LogCapture log;
  // An unknown node is logged and also sends onFinished, so a script that waits for the end of the
  // talk still gets it.
  DialogueBox_Start(b, "Nowhere");
  EXPECT_EQ(t.finished, 2);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "dialogues/talk.dialogue.xml has no node Nowhere");
}

TEST(DialogueBox, TheGameReadsEachDialogueOnce) {
  Box t;
  ambervane_test::LogCapture log;
  DialogueBox* a = t.make();
  DialogueBox* b = t.make();
  update(a);
  update(b);
  EXPECT_EQ(t.game.dialogues.size(), 1u);
  EXPECT_EQ(t.game.dialoguesOwned.size(), 1u) << "two boxes, one read";
  EXPECT_EQ(a->runner.shared, b->runner.shared) << "the game's variables are shared";
  DialogueBoxSettings s;
  // Both boxes are updated twice, yet the log below holds one line per path: a failed read isn't
  // tried and reported again each frame.
  for (const char* path : {"dialogues/missing.dialogue.xml", "../outside.dialogue.xml"}) {
    DialogueBox* m = CreateDialogueBox(&t.scene, s, path, "");
    Scene_ProcessQueues(&t.scene);
    update(m);
    update(m);
    EXPECT_EQ(m->runner.state, DialogueState::Idle) << path;
  }
  ASSERT_EQ(log.lines.size(), 2u) << "each failure reported once";
  EXPECT_NE(log.lines[0].find("Couldn't read the dialogue"), std::string::npos);
  // This file can be read but has the wrong root, so the message says "load" instead of "read" and
  // names the kind of error.
  test_support::write_file(t.dir / "dialogues/bad.dialogue.xml", "<scene/>");
  DialogueBox* bad = CreateDialogueBox(&t.scene, s, "dialogues/bad.dialogue.xml", "");
  Scene_ProcessQueues(&t.scene);
  update(bad);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[2].find("Couldn't load the dialogue"), std::string::npos);
  EXPECT_NE(log.lines[2].find("Wrong_Root"), std::string::npos);
}

TEST(DialogueBox, UsableSettingsAreClamped) {
  DialogueBoxSettings s;
  s.size = {1e9f, -5};
  // NaN is false in each comparison, so a plain clamp would let it through. It has to come out as
  // a usable number, here 4.
  s.fontSize = std::nanf("");
  s.padding = 1e30f;
  DialogueBoxSettings u = DialogueBox_UsableSettings(s);
  EXPECT_EQ(u.size.x, 4096);
  EXPECT_EQ(u.size.y, 16);
  EXPECT_EQ(u.fontSize, 4);
  EXPECT_EQ(u.padding, 200);
}

TEST(DialogueBox, ScriptedRenderChoosesAnOptionByAction) {
  std::string tool = test_support::built_program("ambervane-render");
  AMBERVANE_NEED_TOOL(tool);
  test_support::Temp_Dir dir("dialogue_render");
  std::filesystem::create_directories(dir.path / "dialogues");
  std::filesystem::create_directories(dir.path / "scenes");
  // Only the third option leads to a line; the others end the talk, which
  // hides the box.
  test_support::write_file(dir / "dialogues/talk.dialogue.xml",
                           "<dialogue formatVersion=\"13\">\n\t<node name=\"Start\" x=\"0\" y=\"0\">\n"
                           "\t\t<line speaker=\"Guide\" text=\"Pick one\"/>\n\t\t<options>\n"
                           "\t\t\t<option text=\"A\" next=\"End\"/>\n\t\t\t<option text=\"B\" next=\"End\"/>\n"
                           "\t\t\t<option text=\"C\" next=\"C\"/>\n\t\t</options>\n\t</node>\n"
                           "\t<node name=\"End\" x=\"0\" y=\"0\">\n\t</node>\n"
                           "\t<node name=\"C\" x=\"0\" y=\"0\">\n\t\t<line text=\"You took C\"/>\n\t</node>\n"
                           "</dialogue>\n");
  test_support::write_file(dir / "project.xml",
                           "<project formatVersion=\"13\" name=\"T\" width=\"640\" height=\"360\" "
                           "startScene=\"Main\">\n\t<scene name=\"Main\" path=\"scenes/main.scene.xml\"/>\n"
                           "</project>\n");
  // With typeSpeed 0 the line needs no accept to complete it, so the press at frame 2 opens the
  // options directly.
  test_support::write_file(dir / "scenes/main.scene.xml",
                           "<scene formatVersion=\"13\" name=\"Main\">\n\t<node kind=\"DialogueBox\" name=\"Talk\" "
                           "dialogue=\"dialogues/talk.dialogue.xml\" typeSpeed=\"0\" x=\"20\" y=\"200\" "
                           "boxColor=\"#ff0000\"/>\n</scene>\n");
  // A press is written as frame=action. The last one is at frame 8 of 10, which leaves the box
  // time to show the new line or hide before the picture is taken.
  struct Case {
    const char* what;
    std::vector<std::string> presses;
    bool boxShown;
  } cases[] = {
      {"down twice and accept: the third option, a line",
       {"2=ui_accept", "4=ui_down", "6=ui_down", "8=ui_accept"},
       true},
      {"down once and accept: the second option ends the talk", {"2=ui_accept", "4=ui_down", "8=ui_accept"}, false},
      {"no choice yet: the options show", {"2=ui_accept"}, true},
  };
  for (const Case& c : cases) {
    // The cases write to the same file, so each picture has to be loaded before the next run
    // replaces it.
    std::string png = dir / "out.png", out;
    std::vector<std::string> args = {tool, dir.str(), "Main", png, "--software", "--frames", "10"};
    for (const std::string& p : c.presses) args.insert(args.end(), {"--press", p});
    ASSERT_EQ(test_support::run_tool(args, out, true), 0) << c.what << out;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_TRUE(s) << c.what;
    // The conversion fixes the layout that the reader below relies on: four bytes per pixel with
    // red in bits 16 to 23. Rows are stepped by pitch, which may be more than four times the
    // width.
    SDL_Surface* px = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    auto red = [&](int x, int y) {
      return (*reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->pixels) + y * px->pitch + x * 4) >>
              16) &
             0xff;
    };
    // The box's background covers (20, 200) to (620, 340).
    EXPECT_EQ(red(500, 330) > 150, c.boxShown) << c.what;
    // This point lies outside the box and must not be red, so a picture that is red all over can't
    // pass for a visible box.
    EXPECT_LT(red(10, 10), 100u) << c.what;
    SDL_FreeSurface(px);
  }
}
