// The dialogue box section laid out and painted without a GPU: the warning
// for a dialogue the project doesn't list.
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

TEST(DialogueBoxRows, WarnsOfADialogueTheProjectDoesntList) {
  Panel p;
  p.node().dialogueMut() = "dialogues/village_elder.dialogue.xml";  // removed from the project
  p.node().dialogueStartMut() = "Elder";
  p.two_frames();
  EXPECT_TRUE(p.drew_part("isn't in the project"));
}

}  // namespace
