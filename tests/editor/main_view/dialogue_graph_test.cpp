// The dialogue graph's record: boxes with their summaries (cut at a
// character boundary), the start and the selection, and links: where they
// run, what they skip, and the offset that keeps two-way links apart.
#include <gtest/gtest.h>

#include "editor/main_view/dialogue_graph.h"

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
