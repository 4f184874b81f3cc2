// The dialogue box section laid out and painted without a GPU: the warnings
// for a dialogue the project doesn't list and for a start node the chosen
// dialogue doesn't have (a box switched to another dialogue keeps its start
// node and then shows nothing).
#include <gtest/gtest.h>

#include <string>

#include "editor/inspector_view/inspector_panel.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"

namespace {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

DialogueDef dialogue(const char* path, std::vector<const char*> nodes) {
  DialogueDef d;
  d.path = path;
  for (const char* name : nodes) {
    ambervane::DialogueNode n;
    n.name = name;
    d.data.nodes.push_back(n);
  }
  return d;
}

struct Panel : test_support::Editor_Window {
  State s = core_test::makeState(1);

  Panel() : Editor_Window(400, 2400) {
    node().kind = K::DialogueBox;
    s.primaryNode = 0;
    s.project.assets = {{"dialogues/elder.dialogue.xml", AssetKind::Dialogue},
                        {"dialogues/jumps.dialogue.xml", AssetKind::Dialogue}};
    s.project.dialogues = {dialogue("dialogues/elder.dialogue.xml", {"Start", "Elder"}),
                           dialogue("dialogues/jumps.dialogue.xml", {"Start", "Jump"})};
    build = [this] { return inspectorView(&ctx, s, 340); };
    on_msg = [this](const Msg& m) { update(s, m); };
  }
  NodeDef& node() { return s.project.scenes[0].nodes.mut()[0]; }
};

TEST(DialogueBoxRows, WarnsOfAStartNodeTheDialogueLacks) {
  struct Case {
    const char* what;
    const char* dialogue;
    const char* start;
    const char* warning;  // a part of the warning's first line; empty: none
  };
  const Case cases[] = {
      {"the dialogue's own start", "dialogues/elder.dialogue.xml", "", ""},
      {"a node it has", "dialogues/elder.dialogue.xml", "Elder", ""},
      {"switched to a dialogue without it", "dialogues/jumps.dialogue.xml", "Elder",
       "jumps.dialogue.xml has no node Elder"},
      {"case counts", "dialogues/jumps.dialogue.xml", "jump", "jumps.dialogue.xml has no node jump"},
      {"no dialogue: nothing to compare with", "", "Elder", ""},
  };
  for (const Case& c : cases) {
    Panel p;
    p.node().dialogueMut() = c.dialogue;
    p.node().dialogueStartMut() = c.start;
    p.two_frames();
    EXPECT_EQ(p.drew_part("has no node"), *c.warning != 0) << c.what;
    if (*c.warning) { EXPECT_TRUE(p.drew_part(c.warning)) << c.what; }
    EXPECT_FALSE(p.drew_part("isn't in the project")) << c.what;
  }
}

TEST(DialogueBoxRows, WarnsOfADialogueTheProjectDoesntList) {
  Panel p;
  p.node().dialogueMut() = "dialogues/village_elder.dialogue.xml";  // removed from the project
  p.node().dialogueStartMut() = "Elder";
  p.two_frames();
  EXPECT_TRUE(p.drew_part("isn't in the project"));
  EXPECT_FALSE(p.drew_part("has no node")) << "no dialogue to have it";
}

}  // namespace
