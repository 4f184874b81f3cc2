// The console with its process-log mirror, and node selection.
#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>

#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// Captures the process log in a temporary file and reads its lines back.
struct LogCapture {
  // Opened by the member initialiser, so the file exists before the constructor body hands it to
  // the log as its sink.
  FILE* f = std::tmpfile();
  LogCapture() { ProcessLog_SetSink(f); }
  // The sink is taken away before the file is closed; in the other order a log line written in
  // between would go to a closed FILE.
  ~LogCapture() {
    ProcessLog_SetSink(nullptr);
    std::fclose(f);
  }
  // Reads the whole capture from its start. The flush comes first so that text still buffered for
  // writing is in the file before the position moves back to the beginning.
  std::vector<std::string> lines() {
    std::fflush(f);
    std::rewind(f);
    std::vector<std::string> out;
    // fgets takes at most 4095 characters at a time, so a log line longer than 4094 characters
    // plus its newline would come back as several entries.
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) {
      std::string l(buf);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      out.push_back(l);
    }
    return out;
  }
};

}  // namespace

TEST(Console, MirrorsToTheProcessLog) {
  LogCapture cap;
  State s;
  logLine(s, LogLevel::Info, "Opened 'x'");
  logLine(s, LogLevel::Warning, "careful");
  logLine(s, LogLevel::Error, "Couldn't write a.txt: No space left on device");
  logLine(s, LogLevel::Info, "");
  // A value outside the named levels: the console keeps it as it is, while the process log leaves
  // it out.
  logLine(s, LogLevel(7), "odd level");
  logLine(s, LogLevel::Info, "not mirrored", false);
  ASSERT_EQ(s.log.size(), 6u);
  EXPECT_EQ(s.log[0].text, "Opened 'x'") << "the console line carries no header";
  EXPECT_EQ(s.log[3].text, "") << "an empty text still makes a line";
  EXPECT_EQ(s.log[4].level, LogLevel(7));
  std::vector<std::string> lines = cap.lines();
  // Six lines were logged; the one with level 7 and the one sent with false are missing here,
  // which leaves four. The count is asserted because the loop below indexes up to lines[3].
  ASSERT_EQ(lines.size(), 4u) << "unknown levels and unmirrored lines stay out of the process log";
  // Level names are padded to five characters, so "INFO " and "WARN " carry a blank inside the
  // brackets. The place in the header must be this test file, so logLine has to pass on its
  // caller's position and not its own. The last group may be empty, which the fourth line needs.
  const std::regex form(
      R"(^\[(INFO |WARN |ERROR)\] --- \[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[console_selection_test\.cpp:\d+:\w+\(\)\] (.*)$)");
  struct Want {
    const char* level;
    const char* text;
  } want[] = {{"INFO ", "Opened 'x'"},
              {"WARN ", "careful"},
              {"ERROR", "Couldn't write a.txt: No space left on device"},
              {"INFO ", ""}};
  for (size_t i = 0; i < 4; ++i) {
    std::smatch m;
    // Has to stop the test on a mismatch, since m holds no usable groups then.
    ASSERT_TRUE(std::regex_match(lines[i], m, form)) << lines[i];
    EXPECT_EQ(m[1].str(), want[i].level) << lines[i];
    EXPECT_EQ(m[2].str(), want[i].text) << lines[i];
  }
}

TEST(Console, KeepsEveryLineInOrder) {
  State s;
  // The false keeps ten thousand lines out of the process log.
  for (int i = 0; i < 10000; ++i) logLine(s, LogLevel::Info, std::to_string(i), false);
  ASSERT_EQ(s.log.size(), 10000u);
  // Steps of 997 sample eleven lines, from 0 to 9970, enough to show a dropped or moved stretch
  // without ten thousand checks.
  for (int i = 0; i < 10000; i += 997) EXPECT_EQ(s.log[size_t(i)].text, std::to_string(i));
  act(s, Action::Clear_Console);
  EXPECT_TRUE(s.log.empty());
}

// Selection_Set is fed raw indices and has to leave a sorted list without repeats that holds the
// primary node, or an empty list with primary -1. Toggling is then checked on a scene of its own.
TEST(Selection, SetToggleNormalize) {
  struct Case {
    const char* what;
    std::vector<int64_t> indices;
    int64_t primary;
    int64_t wantPrimary;
    std::vector<int64_t> wantSelection;
  } cases[] = {
      {"nothing", {}, -1, -1, {}},
      {"primary out of range", {5, 2}, 9, -1, {}},
      {"primary not among them", {5, 2}, 3, 3, {3}},
      {"last is primary, sorted, no repeats", {5, 2, 5}, -1, 5, {2, 5}},
      {"out-of-range entries dropped", {7, 1, -2, 4}, 4, 4, {1, 4}},
  };
  for (const auto& c : cases) {
    State s;
    SceneDef sc = makeScene("S", {"n0", "n1", "n2", "n3", "n4", "n5"});
    s.project.scenes.push_back(sc);
    // Six nodes make 0 to 5 valid. With {5, 2} a primary of 9 is out of range and clears
    // everything, while 3 is valid but unlisted and replaces the list with {3}. With {5, 2, 5} and
    // -1 the last entry, 5, becomes primary and the list becomes {2, 5}.
    Selection_Set(s, c.indices, c.primary);
    EXPECT_EQ(s.primaryNode, c.wantPrimary) << c.what;
    EXPECT_EQ(s.selection, c.wantSelection) << c.what;
    // Holds for the rows that end with nothing selected too: the flag tells that a selection was
    // made, not that it has nodes.
    EXPECT_TRUE(s.selectionTouched) << c.what;
  }
  State s;
  s.project.scenes.push_back(makeScene("S", {"n0", "n1", "n2"}));
  Selection_Toggle(s, 1);
  EXPECT_EQ(s.primaryNode, 1);
  Selection_Toggle(s, 1);
  EXPECT_EQ(s.primaryNode, -1) << "toggling the only selected node leaves nothing";
  EXPECT_TRUE(s.selection.empty());
}

TEST(Selection, Roots) {
  State s;
  SceneDef sc;
  sc.name = "S";
  // The returned index is what later calls take as parent; -1 puts a node at the top level.
  int64_t parent = Scene_InsertNode(sc, "parent", K::Node2D, -1);
  int64_t child = Scene_InsertNode(sc, "child", K::Node2D, parent);
  int64_t grandchild = Scene_InsertNode(sc, "grandchild", K::Node2D, child);
  int64_t sibling = Scene_InsertNode(sc, "sibling", K::Node2D, -1);
  s.project.scenes.push_back(sc);
  // The node between these two, child, is not selected, so looking at the direct parent alone
  // would wrongly make grandchild a root.
  Selection_Set(s, std::vector<int64_t>{parent, grandchild}, parent);
  EXPECT_EQ(Selection_Roots(s), std::vector<int64_t>{parent}) << "a selected ancestor hides the descendant";
  Selection_Set(s, std::vector<int64_t>{parent, sibling}, sibling);
  EXPECT_EQ(Selection_Roots(s), (std::vector<int64_t>{parent, sibling})) << "siblings are both roots";
}

// A large selection takes the one-pass way: the same roots, in selection
// order, as each node's ancestors held against the selection give.
TEST(Selection, RootsOfALargeSelectionAreTheSame) {
  State s;
  SceneDef sc;
  sc.name = "S";
  // The fixed seed gives the same tree on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    // About one node in five goes to the top level. The test for i == 0 comes first, so the
    // remainder is never taken by an empty scene's size. A parent is drawn from the nodes already
    // there, so no cycle can arise and the walk up below ends.
    const int64_t parent = i == 0 || rng() % 5 == 0 ? -1 : int64_t(rng() % uint32_t(sc.nodes.size()));
    Scene_InsertNode(sc, "n" + std::to_string(i), K::Node2D, parent);
  }
  s.project.scenes.push_back(sc);
  const NodeList& nodes = s.project.scenes[0].nodes;
  // These are numbers of draws; repeats are removed, so the selection may be smaller.
  for (size_t count : {9u, 40u, 150u, 300u}) {
    std::vector<int64_t> chosen;
    for (size_t i = 0; i < count; ++i) chosen.push_back(int64_t(rng() % nodes.size()));
    std::sort(chosen.begin(), chosen.end());
    // std::unique drops neighbours that are equal, so it depends on the sort before it.
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    std::shuffle(chosen.begin(), chosen.end(), rng);
    Selection_Set(s, chosen, chosen[0]);
    std::vector<int64_t> expected;
    // Walks s.selection and not chosen, because the roots are expected in the order Selection_Set
    // stored, not in the shuffled one.
    for (int64_t e : s.selection) {
      bool root = true;
      // Climbs from the parent to the top level; one selected ancestor at any height is enough to
      // rule the node out.
      for (int64_t p = nodes[size_t(e)].parent; p >= 0; p = nodes[size_t(p)].parent)
        root = root && std::find(s.selection.begin(), s.selection.end(), p) == s.selection.end();
      if (root) expected.push_back(e);
    }
    EXPECT_EQ(Selection_Roots(s), expected) << count << " chosen";
  }
}
