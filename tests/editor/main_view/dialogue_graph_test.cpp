// The dialogue graph's record: the canvas's height (nodes far below left
// out), boxes with their summaries (cut at a character boundary), the start
// and the selection, and links: where they run, what they skip, the offset
// that keeps two-way links apart, and that a link reaches the first node of
// its target's name, as a scan in node order finds it, also in a dialogue of
// 50,000 nodes. In the whole window, the Dialogue tab showing texts with line
// feeds edits nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/dialogue/view/dialogue_graph.h"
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
DialogueStep options(std::vector<ambervane::DialogueOption> o) {
  DialogueStep s;
  s.kind = EK::Options;
  s.options = std::move(o);
  return s;
}

// A link's place depends only on its two nodes' positions: a dialogue of
// the two alone gives it, or nothing when they are too close.
std::vector<DialogueGraphLink> pairLink(Vec2 from, Vec2 to, const std::string& label) {
  DialogueData d;
  d.nodes.push_back({"from", from, {options({{label, "to", ""}})}});
  d.nodes.push_back({"to", to, {}});
  DialogueGraphData g;
  DialogueGraph_Build(d, -1, &g);
  return g.links;
}

// The links a scan in node order gives: every jump and option, in order, to
// the first node whose name equals its target.
std::vector<DialogueGraphLink> linearLinks(const DialogueData& d) {
  std::vector<DialogueGraphLink> out;
  auto add = [&](size_t from, const std::string& target, const std::string& label) {
    int64_t to = ambervane::Dialogue_FindNode(&d, target);
    if (to < 0 || size_t(to) == from) return;
    for (DialogueGraphLink& l : pairLink(d.nodes[from].position, d.nodes[size_t(to)].position, label))
      out.push_back(std::move(l));
  };
  for (size_t i = 0; i < d.nodes.size(); ++i)
    for (const DialogueStep& st : d.nodes[i].steps) {
      if (st.kind == EK::Jump) add(i, st.target, {});
      if (st.kind == EK::Options)
        for (const ambervane::DialogueOption& o : st.options) add(i, o.target, o.text);
    }
  return out;
}

void expectSameLinks(const std::vector<DialogueGraphLink>& got, const std::vector<DialogueGraphLink>& want,
                     const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].from, want[k].from) << what << ", link " << k;
    EXPECT_EQ(got[k].to, want[k].to) << what << ", link " << k;
    EXPECT_EQ(got[k].label, want[k].label) << what << ", link " << k;
  }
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

// The canvas makes room down to the lowest node, but a position from a
// file far below, or not finite, doesn't stretch it past drawing.
TEST(DialogueGraph, HeightLeavesOutFarNodes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float below = kDialogueBoxH + 30;
  struct Case {
    const char* what;
    std::vector<float> ys;
    float height;
  } cases[] = {
      {"no nodes", {}, 180},
      {"a node near the top", {20}, 180},
      {"the lowest node counts", {20, 900, 400}, 900 + below},
      {"the lowest place a node may have", {kDialogueGraphMaxY}, kDialogueGraphMaxY + below},
      {"far below is left out", {900, 1e30f}, 900 + below},
      {"infinity is left out", {900, inf}, 900 + below},
      {"not a number is left out", {900, std::nanf("")}, 900 + below},
      {"minus infinity is above the top", {-inf}, 180},
  };
  for (const Case& c : cases) {
    DialogueData d;
    for (float y : c.ys) d.nodes.push_back({"N", {0, y}, {}});
    EXPECT_EQ(DialogueGraph_Height(d), c.height) << c.what;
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
// with a mark for each line feed; showing and focusing them edits nothing,
// so the dialogue keeps its texts and the project stays unmodified with no
// undo step. Typing at the end of a field keeps its line feeds; typing over
// the whole text replaces them.
TEST(DialogueTab, TextsWithLineFeedsKeepThemInTheirFields) {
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
  struct Append {
    const char* key;
    std::string (*get)(const DialogueData&);
    const char* want;
  } appends[] = {
      {"dialogue-step-0-Speaker", [](const DialogueData& e) { return e.nodes[0].steps[0].speaker; }, "Guide\nOld!"},
      {"dialogue-step-0-Text", [](const DialogueData& e) { return e.nodes[0].steps[0].text; }, "Hello\nsecond line!"},
      {"dialogue-step-1-option-0-Text", [](const DialogueData& e) { return e.nodes[0].steps[1].options[0].text; },
       "yes\r\nplease!"},
  };
  for (const Append& a : appends) {
    SCOPED_TRACE(a.key);
    w.click(w.rect_of(a.key));
    test_support::end_and_type(w, "!");
    EXPECT_EQ(a.get(w.s.project.dialogues[0].data), a.want);
  }
  // The user's own edit goes through.
  w.click(w.rect_of("dialogue-step-0-Text"));
  test_support::select_all_and_type(w, "typed");
  EXPECT_EQ(w.s.project.dialogues[0].data.nodes[0].steps[0].text, "typed");
  EXPECT_TRUE(State_Modified(w.s));
}

TEST(DialogueGraph, LinksGoToTheFirstNodeOfTheName) {
  using Nodes = std::vector<ambervane::DialogueNode>;
  struct Case {
    const char* what;
    Nodes nodes;
    size_t links;
  } cases[] = {
      {"equal names: links go to the first",
       Nodes{{"A", {0, 0}, {jump("B")}},
             {"B", {300, 0}, {jump("A")}},
             {"A", {0, 200}, {jump("B")}},
             {"B", {300, 200}, {jump("A")}}},
       4},
      {"a jump to its own name from a later copy reaches the first",
       Nodes{{"A", {0, 0}, {jump("A")}}, {"A", {300, 0}, {jump("A")}}}, 1},
      {"missing, empty, (None), other case and trailing space draw nothing",
       Nodes{{"A", {0, 0}, {jump("Missing"), jump(""), jump("(None)"), jump("b"), jump("B "), jump("B")}},
             {"B", {300, 0}, {}}},
       1},
      {"an empty name is a name an empty target finds",
       Nodes{{"A", {0, 0}, {jump("")}}, {"", {0, 200}, {jump("A")}}, {"", {300, 200}, {jump("")}}}, 3},
      {"options in order, each with its label, the first of equal names",
       Nodes{{"A", {0, 0}, {options({{"Yes", "B", ""}, {"No", "C", ""}, {"Again", "A", ""}, {"Gone", "X", ""}})}},
             {"B", {300, 0}, {}},
             {"C", {0, 300}, {jump("C"), options({{"Back", "A", ""}})}},
             {"C", {300, 300}, {jump("C")}}},
       4},
  };
  for (const Case& c : cases) {
    DialogueData d;
    d.nodes = c.nodes;
    DialogueGraphData g;
    DialogueGraph_Build(d, -1, &g);
    std::vector<DialogueGraphLink> want = linearLinks(d);
    EXPECT_EQ(want.size(), c.links) << c.what;
    expectSameLinks(g.links, want, c.what);
  }
}

TEST(DialogueGraph, FiftyThousandNodes) {
  // A ring as large as a 5 MB file: each node a line and a jump to the next.
  constexpr int N = 50000;
  DialogueData d;
  d.start = "N0";
  for (int i = 0; i < N; ++i)
    d.nodes.push_back({"N" + std::to_string(i),
                       {float((i % 200) * 180), float((i / 200) * 120)},
                       {line("", "hello " + std::to_string(i)), jump("N" + std::to_string((i + 1) % N))}});
  DialogueGraphData g;
  DialogueGraph_Build(d, 7, &g);
  ASSERT_EQ(g.boxes.size(), size_t(N));
  ASSERT_EQ(g.links.size(), size_t(N));
  EXPECT_TRUE(g.boxes[0].isStart);
  EXPECT_TRUE(g.boxes[7].selected);
  for (size_t k = 0; k < size_t(N); ++k) {
    std::string what = "the ring's link " + std::to_string(k);
    expectSameLinks({g.links[k]}, pairLink(d.nodes[k].position, d.nodes[(k + 1) % N].position, {}), what.c_str());
    if (HasFailure()) break;
  }
}
