// Dialogue files: the written layout, reading back what was written (white
// space of every kind included), the reading rules, copies and comparison,
// and xmllint on written files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/dialogue/dialogue_data.h"
#include "engine/dialogue/yarn_convert.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;

namespace {

// An empty speaker or condition is the same as none: the writer leaves the attribute out.
DialogueStep line(std::string speaker, std::string text, std::string cond = {}) {
  DialogueStep s;
  s.kind = DialogueStepKind::Line;
  s.speaker = std::move(speaker);
  s.text = std::move(text);
  s.condition = std::move(cond);
  return s;
}

// Everything but the kind keeps its default, so a jump made this way has an empty target.
DialogueStep ofKind(DialogueStepKind k) {
  DialogueStep s;
  s.kind = k;
  return s;
}

// The start and the only node share the name "Start"; cases that need something else change the
// result afterwards.
DialogueData oneNode(std::vector<DialogueStep> steps, Vec2 at = {0, 0}) {
  DialogueData d;
  d.start = "Start";
  d.nodes.push_back({"Start", at, std::move(steps)});
  return d;
}

// Used both for reading back and for the xmllint run, so a new case is covered by the two at once.
struct EdgeCase {
  const char* what;
  DialogueData data;
};

std::vector<EdgeCase> edgeCases() {
  DialogueStep opts = ofKind(DialogueStepKind::Options);
  // The second option is empty throughout: it has to survive as an option and not vanish.
  opts.options = {{"Yes & <no>", "A \"quoted\" node", "$gold >= 10"}, {"", "", ""}};
  DialogueStep jump = ofKind(DialogueStepKind::Jump);
  DialogueStep set = ofKind(DialogueStepKind::Set);
  set.variable = "$name";
  set.expression = "\"Bob\" + $x";
  DialogueStep cmd = ofKind(DialogueStepKind::Command);
  cmd.command = "shake 2";
  cmd.condition = "visited(\"Start\")";
  DialogueStep stop = ofKind(DialogueStepKind::Stop);
  stop.condition = "true";
  DialogueData many = oneNode({line("Bob", "Hi"), opts, jump, set, cmd, stop}, {120, -35.5f});
  // Coordinates of very different size have to come back as exactly the same floats, and a node
  // without steps has to stay.
  many.nodes.push_back({"Empty", {1e6f, 2.5e-05f}, {}});
  DialogueData noStart = oneNode({});
  // Drops the start but keeps the node, so a missing start must read back as empty and not as the
  // first node's name.
  noStart.start.clear();
  return {
      {"an empty dialogue", DialogueData{}},
      {"every step kind, options with markup characters", many},
      {"a line feed, a tab and a carriage return", oneNode({line("", "one\ntwo\tthree\r\nfour")})},
      {"leading, trailing and doubled spaces", oneNode({line(" Bob ", "  two  spaces   ")})},
      {"a lone space", oneNode({line(" ", " ")})},
      {"apostrophes and UTF-8", oneNode({line("Zoë", "it's ¯\\_(ツ)_/¯ — “ok”")})},
      {"an empty node without a start", noStart},
  };
}

}  // namespace

TEST(DialogueFile, EmptyDialogueIsTwoLines) {
  // An empty start is left out, and the root still gets its closing tag on a line of its own.
  EXPECT_EQ(FormatDialogue({}), "<dialogue formatVersion=\"13\">\n</dialogue>\n");
}

TEST(DialogueFile, WritesTheLayout) {
  DialogueStep opts = ofKind(DialogueStepKind::Options);
  // Empty conditions and speakers are not written, but next is written even when empty, as for
  // option B and the jump.
  opts.options = {{"A", "N", ""}, {"B", "", "$x"}};
  DialogueStep jump = ofKind(DialogueStepKind::Jump);
  jump.condition = "c";
  DialogueData d = oneNode({line("", "Hi"), opts, jump}, {1000, 0.25f});
  d.nodes[0].steps[0].target = "left over";  // not a line's field: never written
  EXPECT_EQ(FormatDialogue(d),
            "<dialogue formatVersion=\"13\" start=\"Start\">\n"
            "\t<node name=\"Start\" x=\"1000\" y=\"0.25\">\n"
            "\t\t<line text=\"Hi\"/>\n"
            "\t\t<options>\n"
            "\t\t\t<option text=\"A\" next=\"N\"/>\n"
            "\t\t\t<option text=\"B\" next=\"\" if=\"$x\"/>\n"
            "\t\t</options>\n"
            "\t\t<jump next=\"\" if=\"c\"/>\n"
            "\t</node>\n"
            "</dialogue>\n");
}

TEST(DialogueFile, EscapesWhatReadersWouldChange) {
  // XML readers turn a raw tab or line feed in an attribute into a space, so these are written as
  // character references. In a run of spaces the first stays and the next becomes a reference. The
  // apostrophe needs nothing, as values stand in double quotes. Bytes that aren't valid text
  // become U+FFFD, so such texts can't read back equal.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"markup characters", "a&<>\"'", "a&amp;&lt;&gt;&quot;'"},
      {"tab, line feed, carriage return", "\t\n\r", "&#9;&#10;&#13;"},
      {"a single inner space stays", "a b", "a b"},
      {"leading and trailing spaces", " a ", "&#32;a&#32;"},
      {"a doubled space keeps its first", "a  b", "a &#32;b"},
      {"bytes that aren't UTF-8", std::string("x\xff", 2), "x\xEF\xBF\xBD"},
      {"control characters", std::string("a\x01", 2), "a\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogueEscape(c.in), c.out) << c.what;
}

TEST(DialogueFile, ReadsBackEqual) {
  for (const EdgeCase& c : edgeCases()) {
    DialogueData back;
    // Stops at the first unreadable case, since comparing a half-read result would say nothing.
    ASSERT_EQ(ParseDialogue(FormatDialogue(c.data), &back), ProjectError::None) << c.what;
    EXPECT_TRUE(DialogueData_Equal(back, c.data)) << c.what << "\n" << FormatDialogue(back);
  }
}

TEST(DialogueFile, OldFilesWithRawWhiteSpaceStillRead) {
  DialogueData d;
  ASSERT_EQ(ParseDialogue("<dialogue><node name=\"N\"><line text=\"a\tb  c\"/></node></dialogue>", &d),
            ProjectError::None);
  ASSERT_EQ(d.nodes.size(), 1u);
  // The tab and both spaces must come through unchanged, where a reader that normalises attributes
  // would hand back spaces only.
  EXPECT_EQ(d.nodes[0].steps[0].text, "a\tb  c");
}

TEST(DialogueFile, ReadingRules) {
  // A version that is absent or not a number is accepted, and 14 is refused. "0x20" is read as
  // hex, 32, and refused too, not taken for text. An empty text counts as a wrong root and not as
  // broken XML.
  struct Case {
    const char* what;
    std::string text;
    ProjectError error;
  } cases[] = {
      {"not XML", "<dialogue", ProjectError::Invalid_XML},
      {"another root", "<scene/>", ProjectError::Wrong_Root},
      {"no element at all", "<!-- nothing -->", ProjectError::Wrong_Root},
      {"an empty text", "", ProjectError::Wrong_Root},
      {"version 13", "<dialogue formatVersion=\"13\"/>", ProjectError::None},
      {"no version", "<dialogue/>", ProjectError::None},
      {"a version that isn't a number", "<dialogue formatVersion=\"abc\"/>", ProjectError::None},
      {"version 14", "<dialogue formatVersion=\"14\"/>", ProjectError::Unsupported_Version},
      {"version in hex", "<dialogue formatVersion=\"0x20\"/>", ProjectError::Unsupported_Version},
  };
  for (const Case& c : cases) {
    DialogueData d;
    // Left over from an earlier use: a failed read has to empty the output and not leave old
    // content in it.
    d.start = "left";
    EXPECT_EQ(ParseDialogue(c.text, &d), c.error) << c.what;
    if (c.error != ProjectError::None) { EXPECT_TRUE(d.start.empty() && d.nodes.empty()) << c.what; }
  }
  DialogueData d;
  // Unknown elements are passed over at each level: in a node, among the options and beside the
  // nodes. An empty y reads as 0, and 1e3 as 1000.
  ASSERT_EQ(ParseDialogue("<dialogue><node name=\"A\" x=\"1e3\" y=\"\"><wobble if=\"x\"/><jump/>"
                          "<options><option text=\"o\"/><junk/></options></node><other/></dialogue>",
                          &d),
            ProjectError::None);
  ASSERT_EQ(d.nodes.size(), 1u);
  EXPECT_EQ(d.nodes[0].position, (Vec2{1000, 0}));
  ASSERT_EQ(d.nodes[0].steps.size(), 2u);  // the unknown element is skipped
  EXPECT_EQ(d.nodes[0].steps[0].kind, DialogueStepKind::Jump);
  EXPECT_EQ(d.nodes[0].steps[1].options.size(), 1u);
  // The number is written in the writer's own form, not as it stood in the file.
  EXPECT_NE(FormatDialogue(d).find("x=\"1000\""), std::string::npos);
}

TEST(DialogueFile, CopiesComparesAndFinds) {
  DialogueData d = oneNode({line("a", "b")});
  d.nodes[0].steps[0].options.push_back({"stray", "", ""});  // a line's options are not copied
  DialogueData c = DialogueData_Clone(d);
  EXPECT_TRUE(c.nodes[0].steps[0].options.empty());
  // The comparison does look at the stray option, so the clone and its source differ until that
  // option is removed.
  EXPECT_FALSE(DialogueData_Equal(c, d));
  d.nodes[0].steps[0].options.clear();
  EXPECT_TRUE(DialogueData_Equal(c, d));
  c.nodes[0].position = {-0.0f, 0};
  EXPECT_TRUE(DialogueData_Equal(c, d)) << "0 and -0 are one place";
  // Makes the name occur twice; the search returns the first, index 0.
  d.nodes.push_back({"Start", {}, {}});
  EXPECT_EQ(Dialogue_FindNode(&d, "Start"), 0);
  EXPECT_EQ(Dialogue_FindNode(&d, "Nope"), -1);
  EXPECT_EQ(Dialogue_FindNode(nullptr, "Start"), -1);
  DialogueData_Destroy(&d);
  // A second call on emptied data must do no harm.
  DialogueData_Destroy(&d);
  EXPECT_TRUE(d.nodes.empty());
}

TEST(DialogueFile, WrittenFilesPassXmllint) {
  AMBERVANE_NEED_ORACLE(std::filesystem::exists("/usr/bin/xmllint"), "/usr/bin/xmllint");
  test_support::Temp_Dir dir("dialogue");
  std::vector<std::pair<std::string, DialogueData>> files;
  for (const EdgeCase& c : edgeCases()) files.push_back({c.what, c.data});
  // The sample files join the list only where they are present; the edge cases are checked either
  // way.
  if (test_support::have_oracle(test_support::samples_present(), "the sample files (../shared/samples)")) {
    for (const auto& e : std::filesystem::directory_iterator(test_support::samples_path("yarn"))) {
      if (e.path().extension() != ".yarn") continue;
      files.push_back({e.path().filename().string(), Yarn_Convert(test_support::read_file(e.path())).data});
    }
  }
  int n = 0;
  for (const auto& [what, data] : files) {
    // Files are numbered because the case names hold spaces and commas.
    std::string path = dir / ("d" + std::to_string(n++) + ".dialogue.xml");
    std::string text = FormatDialogue(data);
    ASSERT_TRUE(test_support::write_file(path, text));
    std::string out;
    // Exit code 0 means the file is well formed. --noout keeps the document itself out of the
    // output, so what is printed on failure is just the messages.
    EXPECT_EQ(test_support::run_program({"/usr/bin/xmllint", "--noout", path}, &out, {.with_stderr = true}), 0)
        << what << out;
    // Converted Yarn files go through the same round trip as the hand-made cases.
    DialogueData back;
    ASSERT_EQ(ParseDialogue(text, &back), ProjectError::None) << what;
    EXPECT_TRUE(DialogueData_Equal(back, data)) << what;
  }
}
