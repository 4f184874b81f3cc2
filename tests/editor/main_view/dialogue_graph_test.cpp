// The dialogue graph's record: boxes with their summaries (cut at a
// character boundary), the start and the selection, and links: where they
// run, what they skip, and the offset that keeps two-way links apart. In the
// whole window, the Dialogue tab showing texts with line feeds edits nothing.
#include <gtest/gtest.h>

#include "editor/main_view/dialogue_graph.h"
#include "main_view_fixture.h"

using namespace ambervane_editor;
using ambervane::DialogueData;
using ambervane::DialogueStep;
using EK = ambervane::DialogueStepKind;

namespace {

DialogueStep line(std::string speaker, std::string text) {
  DialogueStep s;
  s.speaker = std::move(speaker);
  s.text = std::move(text);
  return s;
}
DialogueStep jump(std::string to) {
  DialogueStep s;
  s.kind = EK::Jump;
  s.target = std::move(to);
  return s;
}

}  // namespace

TEST(DialogueGraph, Summaries) {
  struct Case {
    const char* what;
    DialogueStep step;
    std::string summary;
  } cases[] = {
      {"22 bytes stay whole", line("", "1234567890123456789012"), "1234567890123456789012"},
      {"27 bytes are cut to 20", line("Bob", "hello there, all of you"), "Bob: hello there, al\u2026"},
      {"a cut never splits a character", line("", "1234567890123456789\u00e9\u00e9\u00e9"),
       "1234567890123456789\u2026"},
      {"no line, no summary", jump("x"), ""},
  };
  for (const Case& c : cases) {
    ambervane::DialogueNode n{"N", {}, {c.step}};
    EXPECT_EQ(DialogueGraph_Summary(n), c.summary) << c.what;
  }
}

TEST(DialogueGraph, Links) {
  DialogueData d;
  d.start = "A";
  d.nodes.push_back({"A", {0, 0}, {jump("B"), jump("A"), jump("Missing"), jump("")}});
  d.nodes.push_back({"B", {300, 0}, {jump("A")}});
  d.nodes.push_back({"C", {300, 0}, {jump("B")}});  // same place as B: no link
  DialogueGraphData g;
  DialogueGraph_Build(d, 1, &g);
  ASSERT_EQ(g.boxes.size(), 3u);
  EXPECT_TRUE(g.boxes[0].isStart);
  EXPECT_TRUE(g.boxes[1].selected);
  ASSERT_EQ(g.links.size(), 2u) << "self, missing, empty and same-place links are skipped";
  EXPECT_EQ(g.links[0].from, (Vec2{130, 24}));
  EXPECT_EQ(g.links[0].to, (Vec2{300, 24}));
  EXPECT_EQ(g.links[1].from.y, 14) << "the way back runs 10 apart";
}

// The step editor's single-line fields show a line's and an option's texts
// without their line feeds; showing and focusing them edits nothing, so the
// dialogue keeps its texts and the project stays unmodified with no undo
// step. Typing into a field is an edit.
TEST(DialogueTab, ShowingTextsWithLineFeedsEditsNothing) {
  main_view_test::Window w;
  DialogueStep options;
  options.kind = EK::Options;
  options.options = {{"yes\r\nplease", "Start", ""}};
  DialogueData d;
  d.start = "Start";
  d.nodes.push_back({"Start", {20, 20}, {line("Guide\nOld", "Hello\nsecond line"), options}});
  w.s.project.dialogues.push_back({"dialogues/talk.dialogue.xml", d, {}});
  w.s.project.assets.push_back({"dialogues/talk.dialogue.xml", AssetKind::Dialogue});
  update(w.s, Msg_Make(Dialogue_View{DialogueViewOp::Show, 0, "dialogues/talk.dialogue.xml", {}}));
  w.s.layout.bottomPanelOpen = true;
  w.s.layout.bottomTab = BottomTab::Dialogue;
  w.s.layout.bottomHeight = 500;  // the step editor below the graph, unscrolled
  const char* keys[] = {"dialogue-step-0-Speaker", "dialogue-step-0-Text", "dialogue-step-1-option-0-Text"};
  w.frame();
  w.frame();
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(w.laid_out(key));
    w.click(w.rect_of(key));
    w.frame();
    EXPECT_EQ(w.win.store.focused_id, orvel::widget_id_from_text(key)) << "the click focuses the field";
  }
  const DialogueData& kept = w.s.project.dialogues[0].data;
  EXPECT_EQ(kept, d);
  EXPECT_EQ(kept.nodes[0].steps[0].text, "Hello\nsecond line");
  EXPECT_FALSE(State_Modified(w.s));
  EXPECT_TRUE(w.s.undoStack.empty());
  EXPECT_EQ(w.count<Dialogue_Changed>(), 0);
  // The user's own edit goes through.
  w.click(w.rect_of("dialogue-step-0-Text"));
  test_support::select_all_and_type(w, "typed");
  EXPECT_EQ(w.s.project.dialogues[0].data.nodes[0].steps[0].text, "typed");
  EXPECT_TRUE(State_Modified(w.s));
}
