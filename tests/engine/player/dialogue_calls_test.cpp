// The dialogue calls a game's scripts make through the C face: find a
// dialogue box by name, start its dialogue at a node, hold it on a command
// and release it; a pointer that is not a dialogue box is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/player/player_api.h"
#include "engine/ui/ui_nodes.h"
#include "support/files.h"

using namespace ambervane;

namespace {

const char* kDialogue =
    "<dialogue formatVersion=\"13\" start=\"Start\">\n"
    "\t<node name=\"Start\" x=\"0\" y=\"0\"><line text=\"hello\"/></node>\n"
    "\t<node name=\"Hold\" x=\"0\" y=\"0\"><command text=\"slow\"/><line text=\"released\"/></node>\n"
    "</dialogue>\n";

AvString str(const char* s) { return AvString{s, int64_t(std::strlen(s))}; }

void update(DialogueBox* b) { dialogueBoxUpdate(&b->node, {}, 1.0 / 60); }

TEST(DialogueCalls, ScriptsStartHoldAndReleaseADialogueBox) {
  test_support::Temp_Dir dir{"dialogue_calls"};
  std::filesystem::create_directories(dir.path / "dialogues");
  test_support::write_file(dir / "dialogues/talk.dialogue.xml", kDialogue);
  Game game;
  game.projectDir = dir.str();
  Scene scene;
  Scene_Init(&scene);
  scene.game = &game;
  DialogueBoxSettings s;
  s.autostart = false;
  DialogueBox* box = CreateDialogueBox(&scene, s, "dialogues/talk.dialogue.xml", "");
  box->node.name = "Talk";
  Scene_ProcessQueues(&scene);

  void* found = AvDialogue_FindBox(&scene, str("Talk"));
  ASSERT_EQ(found, &box->node);
  EXPECT_EQ(AvDialogue_FindBox(&scene, str("Nobody")), nullptr);
  EXPECT_FALSE(AvDialogue_Running(found)) << "a box that does not start by itself waits";

  // A script holds the box from its command listener, as a long command does.
  Event_Subscribe(
      &box->onCommand, [](EventSubject*, void* src, const EventData&, void*) { AvDialogue_Hold(src); }, nullptr);
  ASSERT_TRUE(AvDialogue_Start(found, str("Hold")));
  for (int i = 0; i < 10; ++i) update(box);
  EXPECT_EQ(box->runner.state, DialogueState::Command) << "held on its command";
  EXPECT_TRUE(AvDialogue_Running(found));
  AvDialogue_Release(found);
  update(box);
  EXPECT_EQ(box->runner.text, "released");

  // Calls on something else, or on nothing, do nothing.
  EXPECT_FALSE(AvDialogue_Start(nullptr, str("")));
  AvDialogue_Hold(nullptr);
  AvDialogue_Release(nullptr);
  Scene_Destroy(&scene);
  Game_ReleaseBuildCaches(&game);
}

TEST(DialogueCalls, MalformedScriptTypesAreRefused) {
  struct Rec {
    void* head[3];
    int64_t n;
  };
  AvScriptField inside{str("n"), 1, 4, int64_t(offsetof(Rec, n)), str("0")};
  AvScriptField outside{str("n"), 1, 4, 4096, str("0")};
  AvScriptField inHead{str("n"), 1, 4, 0, str("0")};
  struct Case {
    const char* what;
    const char* name;
    int64_t size;
    const AvScriptField* field;
    bool ok;
  } cases[] = {
      {"a good type", "DialogueCallsGood", sizeof(Rec), &inside, true},
      {"no name", "", sizeof(Rec), &inside, false},
      {"smaller than its head", "DialogueCallsSmall", 8, nullptr, false},
      {"a field past the record", "DialogueCallsFar", sizeof(Rec), &outside, false},
      {"a field over the head", "DialogueCallsHead", sizeof(Rec), &inHead, false},
  };
  for (const Case& c : cases) {
    AvScriptType t{};
    t.name = str(c.name);
    t.size = c.size;
    t.align = 8;
    t.fields = c.field;
    t.fieldCount = c.field ? 1 : 0;
    EXPECT_EQ(AvScript_Register(&t), c.ok) << c.what;
  }
}

}  // namespace
