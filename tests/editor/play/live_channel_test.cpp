// The editor's side of the live channel: the game's messages read into the
// live record, the commands the Live tab sends, and what a typed value can
// never do (add a command of its own).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "editor/play/update/live_edit.h"
#include "editor/play/update/play_session.h"
#include "editor/store/tool_handlers.h"
#include "support/files.h"

namespace {

using namespace ambervane_editor;

int64_t g_now = 0;
int64_t fakeNow() { return g_now; }

struct Clock {
  Clock() { Play_SetClockForTesting(fakeNow); }
  ~Clock() { Play_SetClockForTesting(nullptr); }
};

TEST(LiveChannel, TheTreeGivesDepthsInArrayOrder) {
  State s;
  Live_Ingest(s, R"({"type":"tree","scene":"Level","nodes":[
      {"id":"a","name":"A"},{"id":"b","parent":"a","name":"B"},{"id":"c","parent":"b","name":"C"},
      {"id":"d","parent":"x","name":"D","visible":true},7]})");
  ASSERT_EQ(s.live.nodes.size(), 4u) << "a number in the array is skipped";
  std::vector<int64_t> depths;
  for (const LiveNode& n : s.live.nodes) depths.push_back(n.depth);
  EXPECT_EQ(depths, (std::vector<int64_t>{0, 1, 2, 1}));
  EXPECT_EQ(s.live.scene, "Level");
  EXPECT_TRUE(s.live.connected);
  EXPECT_TRUE(s.live.nodes[3].visible);
  EXPECT_FALSE(s.live.nodes[0].visible);
}

// The game's tree message grows with its scene, some 70 bytes a node: read
// through the play child's own drain, the tree of a large scene arrives
// whole (it was cut at 64 KiB and dropped, and the tab said "No nodes.").
TEST(LiveChannel, TheTreeOfALargeSceneArrivesWholeThroughThePlayDrain) {
  for (int count : {1500, 20000}) {
    std::string line = "@@live {\"type\":\"tree\",\"scene\":\"Bullets\",\"nodes\":[";
    for (int i = 0; i < count; ++i)
      line += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i) +
              "\",\"parent\":\"\",\"visible\":true,\"name\":\"N" + std::to_string(i) + "\",\"type\":\"Node2D\"}";
    line += "]}\n";
    std::string file = (test_support::temp_dir_until_exit("ambervane-live-tree") / "tree.txt").string();
    std::ofstream(file, std::ios::binary) << line;
    State s;
    ASSERT_TRUE(Child_Start(s.play.process, {"/bin/cat", file}, "", false).ok);
    s.play.output = OutputMode::Game;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      Play_DrainOutput(s, false);
      ChildWait w = Child_Wait(s.play.process, false);
      if (w.exited || w.failed) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Play_DrainOutput(s, true);
    Child_Close(s.play.process);
    EXPECT_EQ(s.live.nodes.size(), size_t(count)) << count << " nodes";
    EXPECT_EQ(s.live.scene, "Bullets") << count << " nodes";
    EXPECT_FALSE(s.live.tooLarge) << count << " nodes";
    EXPECT_TRUE(s.log.empty()) << count << " nodes";
  }
}

// A line past the drain's bound arrives cut: it can't be read, and instead
// of a silent "No nodes." the console says why, once, and so does the tree
// column. A later message that fits is read as usual.
TEST(LiveChannel, AMessageTooLargeToReadIsSaidOnceInsteadOfNoNodes) {
  State s;
  s.play.output = OutputMode::Game;
  EXPECT_EQ(Live_NoNodesText(s.live), "No nodes.");
  Play_EmitLine(s, "@@live {\"type\":\"tree\",\"nodes\":[{\"id\":\"0\"", true);
  Play_EmitLine(s, "@@live {\"type\":\"tree\",\"nodes\":[{\"id\":\"0\"", true);
  EXPECT_TRUE(s.live.tooLarge);
  EXPECT_TRUE(s.live.nodes.empty());
  ASSERT_EQ(s.log.size(), 1u) << "said once, not with every tree the game sends";
  EXPECT_EQ(s.log[0].level, LogLevel::Warning);
  EXPECT_EQ(s.log[0].text,
            "Live: the game sent a message larger than 64 MiB, which the Live tab can't read: its nodes or values "
            "aren't shown");
  EXPECT_EQ(Live_NoNodesText(s.live), "The game's scene is too large to show here (see the Console).");
  Play_EmitLine(s, R"(@@live {"type":"tree","nodes":[{"id":"0","name":"A"}]})");
  EXPECT_EQ(s.live.nodes.size(), 1u);
  Live_Reset(s.live);
  EXPECT_EQ(Live_NoNodesText(s.live), "No nodes.") << "a new game starts afresh";
}

// Through the drain itself: a live line past the bound is handed out cut,
// and the cut is what the Live tab hears of.
TEST(LiveChannel, ALiveLinePastTheBoundReachesTheTabAsTooLarge) {
  State s;
  std::string command = "printf '@@live {\"type\":\"tree\",\"nodes\":[\"'; head -c " +
                        std::to_string(kMaxChildLine + 1024) + " /dev/zero | tr '\\0' x; printf '\"]}\\n'";
  ASSERT_TRUE(Child_Start(s.play.process, {"/bin/sh", "-c", command}, "", false).ok);
  s.play.output = OutputMode::Game;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    Play_DrainOutput(s, false);
    ChildWait w = Child_Wait(s.play.process, false);
    if (w.exited || w.failed) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  Play_DrainOutput(s, true);
  Child_Close(s.play.process);
  EXPECT_TRUE(s.live.tooLarge);
  EXPECT_EQ(s.log.size(), 1u);
}

// A hot reload asks the game for a snapshot of its state: a snapshot the
// game could not save is not taken as made, so the new player starts from
// the scene and the console says so.
TEST(LiveChannel, AFailedSnapshotRestartsFromTheSceneAndSaysSo) {
  const std::string startsOver = "Hot reload: the game didn't save its state; it starts over";
  struct Case {
    const char* what;
    const char* line;
    bool ok;
  } cases[] = {
      {"the game couldn't save it", R"({"type":"snapshot","ok":false})", false},
      {"the game saved it", R"({"type":"snapshot","ok":true})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    State s;
    s.play.reload.phase = ReloadPhase::Snapshot;
    Live_Ingest(s, c.line);
    EXPECT_TRUE(s.play.reload.snapshotAnswered);
    EXPECT_EQ(s.play.reload.snapshotOk, c.ok);
    Play_ReloadTick(s);  // answered: the reload restarts the game now
    bool said = false;
    for (const LogLine& l : s.log) said = said || l.text == startsOver;
    EXPECT_EQ(said, !c.ok);
  }
}

TEST(LiveChannel, MalformedLinesAreDroppedWithoutAWord) {
  struct Case {
    const char* what;
    const char* line;
    bool connected;
  } cases[] = {
      {"not JSON", "hello", false},
      {"not an object", "[1,2]", false},
      {"an object without a type", "{\"x\":1}", true},
      {"an unknown type", "{\"type\":\"zzz\"}", true},
  };
  for (const Case& c : cases) {
    State s;
    Live_Ingest(s, c.line);
    EXPECT_EQ(s.live.connected, c.connected) << c.what;
    EXPECT_TRUE(s.log.empty()) << c.what;
  }
}

TEST(LiveChannel, NodeValuesCountOnlyForTheSelectedNode) {
  State s;
  s.live.selected = "5";
  s.live.properties = {{"old", "1"}};
  Live_Ingest(s, R"({"type":"node","id":"4","properties":[{"name":"x","value":"1"}]})");
  EXPECT_EQ(s.live.properties.size(), 1u) << "another node's values change nothing";
  EXPECT_EQ(s.live.properties[0].name, "old");
  Live_Ingest(s, R"({"type":"node","id":"5"})");
  EXPECT_TRUE(s.live.properties.empty()) << "the selected node without properties clears them";
  Live_Ingest(s, R"({"type":"node","id":"5","properties":[{"name":"x","value":"3"},1]})");
  ASSERT_EQ(s.live.properties.size(), 1u);
  EXPECT_EQ(s.live.properties[0].value, "3");
}

TEST(LiveChannel, StatsKeepAHundredAndTwentyFramesAndReconcileThePause) {
  Clock clock;
  State s;
  for (int i = 1; i <= 121; ++i)
    Live_Ingest(s, "{\"type\":\"stats\",\"frame\":" + std::to_string(i) + ",\"nodes\":12.9,\"drawn\":3}");
  ASSERT_EQ(s.live.frameTimes.size(), 120u);
  EXPECT_EQ(s.live.frameTimes.front(), 2.0f) << "the 121st drops the oldest";
  EXPECT_EQ(s.live.stats.nodes, 12);
  EXPECT_EQ(s.live.stats.drawn, 3);

  g_now = 10'000'000'000;
  s.live.paused = true;
  s.live.pausePending = true;
  s.live.pauseSentAt = g_now;
  g_now += 500'000'000;
  Live_Ingest(s, R"({"type":"stats","paused":false})");
  EXPECT_TRUE(s.live.paused) << "0.5 s after a pause the game's old word is ignored";
  g_now += 2'000'000'000;
  Live_Ingest(s, R"({"type":"stats","paused":false})");
  EXPECT_FALSE(s.live.paused) << "after 2 s the game's word wins";
  EXPECT_FALSE(s.live.pausePending);
}

TEST(LiveChannel, TheGraphScalesToItsLongestFrame) {
  std::vector<float> quick = {10, 20, 30};
  EXPECT_EQ(Live_GraphScale(quick).scale, 33.4f);
  EXPECT_NEAR(Live_GraphScale(quick).budget, 0.5f, 1e-6);
  std::vector<float> slow = {10, 50};
  EXPECT_EQ(Live_GraphScale(slow).scale, 50.0f);
}

TEST(LiveChannel, ARejectedValueWarnsWithTheTypedText) {
  State s;
  s.live.edits["speed"] = "fast";
  Live_Ingest(s, R"({"type":"set","ok":false,"property":"speed"})");
  Live_Ingest(s, R"({"type":"set","ok":false,"property":"other"})");
  Live_Ingest(s, R"({"type":"set","ok":true,"property":"speed"})");
  ASSERT_EQ(s.log.size(), 2u);
  EXPECT_EQ(s.log[0].text, "Live: fast isn't a value of speed");
  EXPECT_EQ(s.log[1].text, "Live:  isn't a value of other");
  EXPECT_EQ(s.log[0].level, LogLevel::Warning);
  // With the values sent still waiting for their answers, each answer takes
  // the oldest of its property: the refused one is named, whatever was typed
  // since.
  s.log.clear();
  s.live.edits["speed"] = "12";
  s.live.setsWaiting = {{"speed", "abc"}, {"other", "1"}, {"speed", "12"}};
  Live_Ingest(s, R"({"type":"set","ok":false,"property":"speed"})");
  Live_Ingest(s, R"({"type":"set","ok":true,"property":"speed"})");
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].text, "Live: abc isn't a value of speed");
  ASSERT_EQ(s.live.setsWaiting.size(), 1u);
  EXPECT_EQ(s.live.setsWaiting[0].first, "other");
}

TEST(LiveChannel, ATypedValueCannotAddACommand) {
  struct Case {
    const char* what;
    std::string id, name, text, command;
  } cases[] = {
      {"a plain value", "3", "speed", "2.5", "set 3 speed 2.5"},
      {"a line break in the value becomes a blank", "3", "speed", "1\nsnapshot /etc/x",
       "set 3 speed 1 snapshot /etc/x"},
      {"a carriage return too", "3", "speed", "1\r\nquit", "set 3 speed 1  quit"},
      {"a name with a blank is not sent", "3", "a b", "1", ""},
      {"an id with a line break is not sent", "3\nquit", "x", "1", ""},
      {"an empty name is not sent", "3", "", "1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Live_SetCommand(c.id, c.name, c.text), c.command) << c.what;
  State s;
  EXPECT_FALSE(Live_Send(s, "pause")) << "no game: nothing is sent";
}

TEST(LiveChannel, SelectingANodeClearsItsEditsAndEditingNeedsASelection) {
  State s;
  s.live.edits["x"] = "1";
  s.live.properties = {{"x", "0"}};
  Live_Update(s, LiveFamily{Live_Selected{"7"}});
  EXPECT_EQ(s.live.selected, "7");
  EXPECT_TRUE(s.live.edits.empty());
  EXPECT_TRUE(s.live.properties.empty());
  Live_Update(s, LiveFamily{Live_Property_Edited{"x", "5"}});
  EXPECT_EQ(s.live.edits["x"], "5");
  State none;
  Live_Update(none, LiveFamily{Live_Property_Edited{"x", "5"}});
  EXPECT_TRUE(none.live.edits.empty()) << "no node chosen: nothing is kept or sent";
}

TEST(LiveChannel, PauseAndResumeFromTheTabMoveThePlayState) {
  Clock clock;
  State s;
  s.playState = PlayState::Playing;
  Live_Update(s, LiveFamily{Live_Command{"pause"}});
  EXPECT_EQ(s.playState, PlayState::Paused);
  EXPECT_TRUE(s.live.paused);
  EXPECT_TRUE(s.live.pausePending);
  Live_Update(s, LiveFamily{Live_Command{"resume"}});
  EXPECT_EQ(s.playState, PlayState::Playing);
  ASSERT_EQ(s.log.size(), 2u);
  EXPECT_EQ(s.log[0].text, "Live: pause");
}

}  // namespace
