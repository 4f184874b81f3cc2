// The game's side of the live channel: commands split from standard input,
// what each answers, values set and refused, and the snapshot's round trip.
#include "engine/player/live_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/process.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/node.h"
#include "engine/draw/scene_draw.h"
#include "engine/ui/ui_controls.h"
#include "support/engine/ui_test_util.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace {

using namespace ambervane;

// A two-node scene, B under A. The live commands name a node by its index in scene.nodes, so "0"
// is A and "1" is B. The queues are processed in the constructor, before a test looks at that
// list, and the scene is destroyed while the game it points to still exists.
struct Fixture {
  Game game;
  Scene scene;
  Fixture() {
    Scene_Init(&scene);
    scene.name = "Main";
    scene.game = &game;
    Node* a = CreateNode2D(&scene);
    a->name = "A";
    a->position = {1, 2};
    Node* b = CreateNode2D(&scene);
    b->name = "B";
    Node_AddChild(a, b);
    Scene_ProcessQueues(&scene);
  }
  ~Fixture() { Scene_Destroy(&scene); }
};

// Feeds input in pieces, as a pipe may deliver it. A command runs once its line end arrives, a
// carriage return before that end is ignored, and the unfinished rest is kept in LiveGame between
// calls.
TEST(LiveGame, CommandsArriveLineByLineAndOverlongOnesAreDropped) {
  Fixture f;
  LiveGame live;
  std::string out;
  LiveGame_Feed(live, &f.scene, "wat", out);
  EXPECT_TRUE(out.empty()) << "half a command waits";
  LiveGame_Feed(live, &f.scene, "ch\r\npause\n", out);
  EXPECT_TRUE(live.watching);
  EXPECT_TRUE(live.paused);
  // Looks for the tree message at the very start of the output, since watch is the first command
  // to be answered.
  EXPECT_EQ(out.rfind("@@live {\"type\":\"tree\",\"scene\":\"Main\"", 0), 0u) << out;
  EXPECT_NE(out.find("\"parent\":\"0\""), std::string::npos) << "B's parent is A: " << out;
  // No line end comes with the overlong text, so the following "resume" still belongs to the
  // dropped line; "step" is the next real command and leaves the game paused.
  LiveGame_Feed(live, &f.scene, std::string(kLiveMaxLine + 10, 'x'), out);
  LiveGame_Feed(live, &f.scene, "resume\nstep\n", out);
  EXPECT_TRUE(live.paused) << "the overlong line swallowed its own end only, and resume is that line's rest";
  LiveGame_Feed(live, &f.scene, "resume\n", out);
  EXPECT_FALSE(live.paused);
}

// Each case gets its own scene, so a value set by one cannot help another. The refusals cover a
// bad value, a property the node lacks and an index beyond the two nodes; each is answered with
// "ok":false and not with silence.
TEST(LiveGame, SetChangesAValueOrSaysNo) {
  struct Case {
    const char* what;
    const char* command;
    bool ok;
  } cases[] = {
      {"a number", "set 0 position_x 42", true},       {"a text where a number goes", "set 0 position_x abc", false},
      {"an unknown property", "set 0 speed 1", false}, {"an unknown node", "set 9 position_x 1", false},
      {"visible", "set 1 visible false", true},
  };
  for (const Case& c : cases) {
    Fixture f;
    LiveGame live;
    std::string out;
    LiveGame_Command(live, &f.scene, c.command, out);
    EXPECT_NE(out.find(std::string("\"ok\":") + (c.ok ? "true" : "false")), std::string::npos) << c.what << out;
  }
  // The answer alone does not prove a change, so the node itself is read once more here.
  Fixture f;
  LiveGame live;
  std::string out;
  LiveGame_Command(live, &f.scene, "set 0 position_x 42", out);
  EXPECT_EQ(f.scene.nodes[0]->position.x, 42.0f);
}

TEST(LiveGame, AControlsPositionIsItsOffsetWhichTheLayoutKeeps) {
  // A panel anchored to the bottom right of a 640 x 480 game: the layout
  // places it from its offset every frame, so the live value is the offset.
  ui_test::World w;
  UIControl* panel = w.panel({100, 50});
  panel->settings.anchor = UIAnchor::Bottom_Right;
  panel->offset = {-10, -20};
  w.frame();
  UI_LayoutScene(&w.scene);
  // Shows that the two candidates differ before the live value is tested: the layout puts the
  // panel at 530, while its offset is -10.
  ASSERT_EQ(panel->node.position.x, 640 - 100 - 10);
  LiveGame live;
  std::string out;
  LiveGame_Command(live, &w.scene, "select 0", out);
  EXPECT_NE(out.find("\"position_x\",\"value\":\"-10\""), std::string::npos) << out;
  // Emptied so that the searches below cannot find text from the earlier answer.
  out.clear();
  LiveGame_Command(live, &w.scene, "set 0 position_x 300", out);
  EXPECT_NE(out.find("\"ok\":true"), std::string::npos) << out;
  EXPECT_NE(out.find("\"position_x\",\"value\":\"300\""), std::string::npos) << "shown as set: " << out;
  // A value written to node.position would be overwritten by this second layout; one written to
  // the offset survives it and moves the panel to 640 - 100 + 300 = 840.
  w.frame();
  UI_LayoutScene(&w.scene);
  EXPECT_EQ(panel->offset.x, 300);
  EXPECT_EQ(panel->node.position.x, 640 - 100 + 300) << "the layout uses the value set";
  out.clear();
  LiveGame_Command(live, &w.scene, "select 0", out);
  EXPECT_NE(out.find("\"position_x\",\"value\":\"300\""), std::string::npos) << "and keeps showing it: " << out;
}

// Four nodes exist but one counts as drawn: A has a draw function and is visible, B has no draw
// function, the third is hidden, and the fourth sits below the hidden one.
TEST(LiveGame, TheDrawnCountIsWhatTheSceneDrew) {
  Fixture f;
  f.game.currentScene = &f.scene;
  auto drawNothing = [](Node*, Renderer*) {};
  Node* a = f.scene.nodes[0];
  Node* b = f.scene.nodes[1];
  a->draw = drawNothing;  // A draws; B, a plain node, draws nothing
  Node* hidden = CreateNode2D(&f.scene);
  hidden->visible = false;
  hidden->draw = drawNothing;
  Node* underHidden = CreateNode2D(&f.scene);
  underHidden->draw = drawNothing;
  Node_AddChild(hidden, underHidden);
  Scene_ProcessQueues(&f.scene);
  // The fourth node's own flag is still true, so leaving it out of the count has to come from its
  // parent.
  ASSERT_TRUE(b->visible && underHidden->visible);
  // The renderer may be null here because the draw functions set above do not touch it.
  Scene_Draw(&f.scene, nullptr);
  LiveFrameStats stats;
  LiveGame_CountNodes(&f.scene, stats);
  EXPECT_EQ(stats.nodes, 4);
  EXPECT_EQ(stats.drawn, 1) << "hidden subtrees and nodes that draw nothing are not drawn";
}

// The values are written from one scene and restored into another that starts at position (1, 2)
// with both nodes visible, so 7, 8 and the hidden node can come from nowhere but the file.
TEST(LiveGame, ASnapshotBringsTheValuesBack) {
  // The process id keeps test runs going on at the same time from sharing a file.
  std::string path =
      (std::filesystem::temp_directory_path() / ("ambervane-snap-" + std::to_string(::getpid()) + ".json")).string();
  std::string error;
  {
    Fixture f;
    f.scene.nodes[0]->position = {7, 8};
    f.scene.nodes[1]->visible = false;
    ASSERT_TRUE(LiveGame_WriteSnapshot(&f.scene, path, &error)) << error;
  }
  Fixture g;
  ASSERT_TRUE(LiveGame_Restore(&g.scene, path, &error)) << error;
  EXPECT_EQ(g.scene.nodes[0]->position.x, 7.0f);
  EXPECT_EQ(g.scene.nodes[0]->position.y, 8.0f);
  EXPECT_FALSE(g.scene.nodes[1]->visible);
  EXPECT_FALSE(LiveGame_Restore(&g.scene, path + ".missing", &error));
  EXPECT_NE(error.find(".missing"), std::string::npos) << "the error names the file";
  std::filesystem::remove(path);
}

// Checks the messages with an independent parser. The name set below holds a quote, a backslash
// and a tab, which would break the text if they were not escaped.
TEST(LiveGame, EveryMessageParsesWithPythonsJson5) {
  bool present = ambervane::Process_Run({.argv = {"/usr/bin/python3", "-c", "import json5"},
                                         .output = ambervane::ProcessStream::Null,
                                         .errors = ambervane::ProcessStream::Null})
                     .ok();
  AMBERVANE_NEED_ORACLE(present, "python3-json5");
  Fixture f;
  f.scene.nodes[0]->name = "quote \" back \\ tab \t";
  LiveFrameStats st{.fps = 59.5f, .frame = 16.7f, .nodes = 2, .drawn = 1};
  std::string out;
  LiveGame live;
  LiveGame_Command(live, &f.scene, "watch", out);
  LiveGame_Command(live, &f.scene, "select 0", out);
  LiveGame_Command(live, &f.scene, "set 0 nothing 1", out);
  // The stats message is the bare object, so the prefix and the line end that the commands write
  // themselves are added here.
  out += "@@live " + LiveGame_StatsMessage(st, true) + "\n";
  std::string path =
      (std::filesystem::temp_directory_path() / ("ambervane-live-" + std::to_string(::getpid()) + ".txt")).string();
  ASSERT_TRUE(test_support::write_file(path, out));
  // Cuts off the seven characters of "@@live " and parses the rest of each line. A failed assert
  // ends Python with a nonzero code; the printed count shows that each of the four messages took
  // exactly one line.
  const std::string py =
      "import json5,sys\nn=0\nfor l in open(sys.argv[1]):\n"
      "  assert l.startswith('@@live ')\n  v=json5.loads(l[7:])\n  assert isinstance(v,dict) and "
      "'type' in v\n  n+=1\nprint(n)";
  std::string counted;
  EXPECT_EQ(test_support::run_program({"/usr/bin/python3", "-c", py, path}, &counted), 0);
  int n = 0;
  EXPECT_EQ(std::sscanf(counted.c_str(), "%d", &n), 1);
  EXPECT_EQ(n, 4) << "tree, node, set and stats: " << out;
  std::filesystem::remove(path);
}

TEST(LiveGame, JsonStringsEscapeEverythingBelowABlank) {
  EXPECT_EQ(LiveGame_JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
}

}  // namespace
