// The Yarn converter: nodes and headers, lines and speakers, tails, option
// groups and their generated nodes, if blocks, assignments, declarations,
// commands, what it drops with a warning, hostile nesting, and the bound on
// the text one script makes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/dialogue/dialogue_runner.h"
#include "engine/dialogue/yarn_convert.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;

namespace {

const DialogueNode* node(const DialogueData& d, std::string_view name) {
  int64_t i = Dialogue_FindNode(&d, name);
  return i < 0 ? nullptr : &d.nodes[size_t(i)];
}

std::string body(std::string lines, std::string title = "Start") {
  return "title: " + title + "\n---\n" + lines + "\n===\n";
}

}  // namespace

TEST(YarnConvert, NodeWithHeaders) {
  YarnConversion c = Yarn_Convert("title: Start\nposition: 100, 200\ncolor: red\n---\nBob: Hello there #line:1\n===\n");
  ASSERT_EQ(c.data.nodes.size(), 1u);
  EXPECT_EQ(c.data.start, "Start");
  const DialogueNode& n = c.data.nodes[0];
  EXPECT_EQ(n.position, (Vec2{100, 200}));
  ASSERT_EQ(n.steps.size(), 1u);
  EXPECT_EQ(n.steps[0].speaker, "Bob");
  EXPECT_EQ(n.steps[0].text, "Hello there");
  EXPECT_TRUE(c.warnings.empty());
}

// Windows editors start a file with a byte order mark: it is read past, so
// the first node keeps its title (a title it hid would drop the node).
TEST(YarnConvert, ByteOrderMarkIsReadPast) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string two = body("Guide: Hi", "Start") + body("Bye", "Second");
  struct Case {
    const char* what;
    std::string in;
  } cases[] = {
      {"no mark", two},
      {"a mark", bom + two},
      {"a mark, CRLF line ends",
       bom + "title: Start\r\n---\r\nGuide: Hi\r\n===\r\ntitle: Second\r\n---\r\nBye\r\n===\r\n"},
      {"a mark, then blank lines", bom + "\n\n" + two},
      {"a mark, then a header before the title", bom + "tags: a\n" + two},
  };
  for (const Case& c : cases) {
    YarnConversion r = Yarn_Convert(c.in);
    ASSERT_EQ(r.data.nodes.size(), 2u) << c.what;
    EXPECT_EQ(r.data.nodes[0].name, "Start") << c.what;
    EXPECT_EQ(r.data.nodes[1].name, "Second") << c.what;
    EXPECT_EQ(r.data.start, "Start") << c.what;
    ASSERT_EQ(r.data.nodes[0].steps.size(), 1u) << c.what;
    EXPECT_EQ(r.data.nodes[0].steps[0].speaker, "Guide") << c.what;
    EXPECT_TRUE(r.warnings.empty()) << c.what;
  }
  // Only a mark at the very start is one: later, the bytes are text.
  YarnConversion later = Yarn_Convert(body(bom + "Hi"));
  ASSERT_EQ(later.data.nodes.size(), 1u);
  ASSERT_EQ(later.data.nodes[0].steps.size(), 1u);
  EXPECT_EQ(later.data.nodes[0].steps[0].text.substr(0, 3), bom);
}

TEST(YarnConvert, NodesWithoutPositionsAreLaidOutFourARow) {
  std::string s;
  for (int i = 0; i < 5; i++) s += body("x", "N" + std::to_string(i));
  s += "---\nno title\n===\n";  // skipped
  s += "title: Cut\n";          // ends inside a header: dropped
  YarnConversion c = Yarn_Convert(s);
  ASSERT_EQ(c.data.nodes.size(), 5u);
  EXPECT_EQ(c.data.nodes[1].position, (Vec2{260, 0}));
  EXPECT_EQ(c.data.nodes[4].position, (Vec2{0, 200}));
  EXPECT_TRUE(Yarn_Convert("just text\n").data.nodes.empty());
}

TEST(YarnConvert, LinesSpeakersAndTails) {
  struct Case {
    const char* what;
    const char* in;
    const char* speaker;
    const char* text;
    const char* condition;
  } cases[] = {
      {"a speaker", "Note: {$x} left", "Note", "{$x} left", ""},
      {"a brace before the colon", "Time {$h}: late", "", "Time {$h}: late", ""},
      {"a condition", "Hi <<if $a > 1>> #tag", "", "Hi", "$a > 1"},
      {"a condition without its end", "Hi <<if $a", "", "Hi", ""},
      {"trailing tags only", "Hi #a #b", "", "Hi", ""},
      {"a tag in the middle stays", "Hi #a there", "", "Hi #a there", ""},
      {"a trailing comment", "Mae: Hello // note", "Mae", "Hello", ""},
      {"a comment after a tag", "Mae: Hi #tag//note", "Mae", "Hi", ""},
      {"an escaped hashtag", "Hi \\#tag", "", "Hi #tag", ""},
      {"an escaped colon", "Who\\: me", "", "Who: me", ""},
      {"an escaped comment", "a \\/\\/ b", "", "a // b", ""},
      {"escaped braces: an expression giving the opening one", "\\{0\\}", "", "{\"{\"}0}", ""},
      {"an escaped closing brace alone", "a\\} b", "", "a} b", ""},
  };
  for (const Case& c : cases) {
    YarnConversion r = Yarn_Convert(body(c.in));
    ASSERT_EQ(r.data.nodes.size(), 1u) << c.what;
    ASSERT_EQ(r.data.nodes[0].steps.size(), 1u) << c.what;
    const DialogueStep& s = r.data.nodes[0].steps[0];
    EXPECT_EQ(s.speaker, c.speaker) << c.what;
    EXPECT_EQ(s.text, c.text) << c.what;
    EXPECT_EQ(s.condition, c.condition) << c.what;
  }
}

// Escaped braces reach the player as braces, in lines and options, while
// an expression beside them is still evaluated.
TEST(YarnConvert, EscapedBracesShowAsBraces) {
  struct Case {
    const char* what;
    const char* in;
    const char* shown;
  } cases[] = {
      {"a line", "Here's \\{0\\} and {1 + 1}", "Here's {0} and 2"},
      {"at the start", "\\{0\\} escaped", "{0} escaped"},
      {"two in a row", "\\{\\{x\\}\\}", "{{x}}"},
      {"a speaker's line", "Ann: a \\{b\\}", "Ann: a {b}"},
      {"an option", "-> pick \\{0\\}\n    done", "option pick {0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YarnConversion conv = Yarn_Convert(body(c.in));
    EXPECT_TRUE(conv.warnings.empty());
    DialogueRunner r;
    Dialogue_Start(&r, &conv.data, "");
    std::string shown;
    if (r.state == DialogueState::Line) shown = r.speaker.empty() ? r.text : r.speaker + ": " + r.text;
    if (r.state == DialogueState::Options && !r.options.empty()) shown = "option " + r.options[0].text;
    EXPECT_EQ(shown, c.shown);
    DialogueRunner_Destroy(&r);
  }
}

// An option's <<if>> is its condition: the runner offers it only while the
// condition holds (a Yarn plan lists it as [disabled] otherwise).
TEST(YarnConvert, AConditionedOptionIsOfferedOnlyWhileItsConditionHolds) {
  struct Case {
    const char* what;
    const char* set;
    std::vector<std::string> offered;
  } cases[] = {
      {"the condition is false", "<<set $open to false>>", {"Leave"}},
      {"the condition is true", "<<set $open to true>>", {"Buy", "Leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YarnConversion conv = Yarn_Convert(body(std::string(c.set) + "\n-> Buy <<if $open>>\n-> Leave"));
    EXPECT_TRUE(conv.warnings.empty());
    const DialogueNode* start = node(conv.data, "Start");
    ASSERT_TRUE(start);
    ASSERT_EQ(start->steps.size(), 3u);
    ASSERT_EQ(start->steps[1].options.size(), 2u);
    EXPECT_EQ(start->steps[1].options[0].condition, "$open");
    EXPECT_EQ(start->steps[1].options[1].condition, "");
    DialogueRunner r;
    Dialogue_Start(&r, &conv.data, "");
    ASSERT_EQ(r.state, DialogueState::Options);
    std::vector<std::string> offered;
    for (const DialogueShownOption& o : r.options) offered.push_back(o.text);
    EXPECT_EQ(offered, c.offered);
    DialogueRunner_Destroy(&r);
  }
}

TEST(YarnConvert, OptionGroupsMakeNodes) {
  YarnConversion c = Yarn_Convert(body("-> Buy\n    Bob: Thanks\n-> Leave\nBye", "Shop"));
  const DialogueNode* shop = node(c.data, "Shop");
  ASSERT_TRUE(shop);
  ASSERT_EQ(shop->steps.size(), 2u);
  ASSERT_EQ(shop->steps[0].kind, DialogueStepKind::Options);
  EXPECT_EQ(shop->steps[0].options[0].target, "Shop.1.1");
  EXPECT_EQ(shop->steps[0].options[1].target, "Shop.after1");
  EXPECT_EQ(shop->steps[1].kind, DialogueStepKind::Jump);
  EXPECT_EQ(shop->steps[1].target, "Shop.after1");
  const DialogueNode* branch = node(c.data, "Shop.1.1");
  ASSERT_TRUE(branch);
  EXPECT_EQ(branch->position, (Vec2{-110, 160}));
  ASSERT_EQ(branch->steps.size(), 2u);
  EXPECT_EQ(branch->steps[0].text, "Thanks");
  EXPECT_EQ(branch->steps[1].target, "Shop.after1");
  const DialogueNode* after = node(c.data, "Shop.after1");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->position, (Vec2{0, 320}));
  ASSERT_EQ(after->steps.size(), 1u);
  EXPECT_EQ(after->steps[0].text, "Bye");
}

TEST(YarnConvert, IfBranchesBecomeConditions) {
  YarnConversion c = Yarn_Convert(body("<<if A>>\na\n<<elseif B>>\nb\n<<else>>\nc\n<<endif>>"));
  const auto& st = c.data.nodes[0].steps;
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[0].condition, "A");
  EXPECT_EQ(st[1].condition, "(not (A)) and (B)");
  EXPECT_EQ(st[2].condition, "not ((A) or (B))");
  YarnConversion open = Yarn_Convert(body("<<if A>>\na\n<<else>>\nb"));
  ASSERT_EQ(open.data.nodes[0].steps.size(), 1u) << "the open branch is dropped";
}

TEST(YarnConvert, AssignmentsDeclarationsAndCommands) {
  YarnConversion c = Yarn_Convert(
      body("<<declare $coins = 0 as Number>>\n<<set $x to 5>>\n<<set $x = 5>>\n<<set $x += 1>>\n<<shake 2>>\n"
           "<<jump Far>>\n<<stop>>",
           "Town"));
  const auto& st = c.data.nodes[0].steps;
  ASSERT_EQ(st.size(), 7u);
  EXPECT_EQ(st[0].variable, "$coins");
  EXPECT_EQ(st[0].expression, "0");
  EXPECT_EQ(st[0].condition, "visited_count(\"Town\") <= 1");
  EXPECT_EQ(st[1].expression, "5");
  EXPECT_EQ(st[2].variable, "$x");
  EXPECT_EQ(st[2].expression, "5");
  EXPECT_EQ(st[3].variable, "$x");
  EXPECT_EQ(st[3].expression, "$x + (1)");
  EXPECT_EQ(st[4].command, "shake 2");
  EXPECT_EQ(st[5].target, "Far");
  EXPECT_EQ(st[6].kind, DialogueStepKind::Stop);
  EXPECT_TRUE(c.warnings.empty());
}

// A comment after a command is no part of it, as after a line or an
// option; a ">>" inside a string is no end of the command.
TEST(YarnConvert, CommentsAfterCommandsAreLeftOut) {
  struct Case {
    const char* what;
    const char* line;
    DialogueStepKind kind;
    const char* field;  // the variable's expression, the jump's target or the command
  } cases[] = {
      {"set", "<<set $gold to 5>> // note", DialogueStepKind::Set, "5"},
      {"jump", "<<jump Other>> // go", DialogueStepKind::Jump, "Other"},
      {"command", "<<shake 2>>   // hard", DialogueStepKind::Command, "shake 2"},
      {"a string holding >>", "<<set $s to \"a >> b\">> // c", DialogueStepKind::Set, "\"a >> b\""},
      {"no space before the comment", "<<jump Other>>// go", DialogueStepKind::Jump, "Other"},
  };
  for (const Case& c : cases) {
    YarnConversion y = Yarn_Convert(body(c.line));
    ASSERT_EQ(y.data.nodes[0].steps.size(), 1u) << c.what;
    const DialogueStep& st = y.data.nodes[0].steps[0];
    EXPECT_EQ(st.kind, c.kind) << c.what;
    std::string got = c.kind == DialogueStepKind::Set    ? std::string(st.expression)
                      : c.kind == DialogueStepKind::Jump ? std::string(st.target)
                                                         : std::string(st.command);
    EXPECT_EQ(got, c.field) << c.what;
  }
  // An if's condition and an elseif's likewise.
  YarnConversion branches =
      Yarn_Convert(body("<<if $gold > 2>> // rich\na\n<<elseif $gold > 1>> // less\nb\n<<endif>> // done"));
  const auto& st = branches.data.nodes[0].steps;
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].condition, "$gold > 2");
  EXPECT_EQ(st[1].condition, "(not ($gold > 2)) and ($gold > 1)");
  EXPECT_TRUE(branches.warnings.empty()) << branches.warnings[0];
}

TEST(YarnConvert, DropsWhatItCannotExpress) {
  struct Case {
    const char* what;
    std::string in;
    const char* warning;
  } cases[] = {
      {"a line group", body("=> Item 1"), "line 3: line groups (=>) aren't converted: => Item 1"},
      {"once", body("<<once>>\nx\n<<endonce>>"), "line 3: <<once>> isn't converted"},
      {"an enum", body("<<enum E>>\n<<case A>>\n<<endenum>>"), "line 3: <<enum>> isn't converted"},
      {"a detour", body("<<detour X>>"), "line 3: <<detour>> isn't converted"},
      {"a jump to an expression", body("<<jump {$n}>>"), "line 3: jumps to an expression aren't converted: {$n}"},
      {"a smart variable", body("<<declare $c = $m > 10>>"),
       "line 3: smart variables aren't converted: $c keeps the value of its first visit"},
      {"a node group", "title: A\nwhen: once\n---\nx\n===\n",
       "line 2: node groups (when:) aren't converted: A when once"},
      {"a format function", body("[plural value={$n} one=\"a\"/]"),
       "line 3: format functions ([select], [plural], [ordinal]) aren't converted: [plural value={$n} one=\"a\"/]"},
  };
  for (const Case& c : cases) {
    YarnConversion r = Yarn_Convert(c.in);
    ASSERT_FALSE(r.warnings.empty()) << c.what;
    EXPECT_EQ(r.warnings[0], c.warning) << c.what;
  }
  // The line counts every line of the script: the second node's, blank and
  // comment lines before it included.
  YarnConversion later = Yarn_Convert(body("a") + "\n// note\n" + body("b\n\n<<detour X>>", "Two"));
  ASSERT_EQ(later.warnings.size(), 1u);
  EXPECT_EQ(later.warnings[0], "line 11: <<detour>> isn't converted");
}

TEST(YarnConvert, CarriageReturnsAndHostileNesting) {
  YarnConversion crlf = Yarn_Convert("title: Start\r\n---\r\nBob: Hi\r\n===\r\n");
  ASSERT_EQ(crlf.data.nodes.size(), 1u);
  EXPECT_EQ(crlf.data.nodes[0].steps[0].text, "Hi");
  std::string deep;
  for (int i = 0; i < 5000; i++) deep += std::string(size_t(i), ' ') + "-> o\n";
  YarnConversion r = Yarn_Convert(body(deep));
  EXPECT_FALSE(r.warnings.empty()) << "options nested past the limit are refused with a warning";
  std::string ifs;
  for (int i = 0; i < 5000; i++) ifs += "<<if true>>\n";
  ifs += "x\n";
  for (int i = 0; i < 5000; i++) ifs += "<<endif>>\n";
  EXPECT_FALSE(Yarn_Convert(body(ifs)).warnings.empty());
}

// Each branch of an if block carries the negation of all earlier ones, so a
// long elseif chain grows with the square of its length: past the bound the
// rest of the script is dropped with a warning, also when the branches are
// empty and only the chain itself grows.
TEST(YarnConvert, LongElseIfChainsStopAtTheTextBound) {
  const std::string warning = "scripts that make more than 16 MB of dialogue aren't converted whole";
  std::string chain = "<<if $a>>\nx\n";
  for (int i = 0; i < 5000; i++) chain += "<<elseif $a>>\nx\n";
  chain += "<<endif>>\n";
  YarnConversion r = Yarn_Convert(body(chain) + body("Bob: Hi", "After"));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], warning);
  ASSERT_FALSE(r.data.nodes.empty());
  EXPECT_EQ(node(r.data, "After"), nullptr) << "the rest of the script is dropped";
  const DialogueNode& start = r.data.nodes[0];
  ASSERT_GE(start.steps.size(), 2u);
  EXPECT_EQ(start.steps[0].condition, "$a");
  EXPECT_EQ(start.steps[1].condition, "(not ($a)) and ($a)");
  size_t bytes = 0;
  for (const DialogueStep& s : start.steps) bytes += kYarnStepBytes + s.condition.size() + s.text.size();
  EXPECT_LE(bytes, kYarnMaxTextBytes);
  std::string empty = "<<if $a>>\n";
  for (int i = 0; i < 50000; i++) empty += "<<elseif $a>>\n";
  empty += "<<else>>\nx\n<<endif>>\n";
  YarnConversion e = Yarn_Convert(body(empty));
  ASSERT_EQ(e.warnings.size(), 1u);
  EXPECT_EQ(e.warnings[0], warning);
}

// The budget bounds the parse, not only what is written: a node's body is
// read only up to kYarnMaxTextBytes (each line counted with kYarnStepBytes
// more, as its step would be), so a script of millions of short lines stops
// there instead of making an item of each. Rows at and over the bound, and
// nodes that add up.
TEST(YarnConvert, TheBudgetBoundsTheParse) {
  const std::string warning = "scripts that make more than 16 MB of dialogue aren't converted whole";
  const size_t fit = kYarnMaxTextBytes / (kYarnStepBytes + 1);  // lines "a" that fit one body
  auto lines = [](size_t n) {
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; i++) s += "a\n";
    return s;
  };
  struct Row {
    const char* what;
    std::string script;
    bool whole;
    size_t steps;  // of the first node
  } rows[] = {
      {"a body of exactly the bound converts whole", body(lines(fit)), true, fit},
      {"one line more stops at the bound", body(lines(fit + 1)), false, fit},
      {"blank lines cost nothing", body(lines(fit) + std::string(1000, '\n')), true, fit},
      {"two nodes of half the bound each add up to it", body(lines(fit / 2)) + body(lines(fit / 2), "Next"), true,
       fit / 2},
      {"two nodes past it together: the second is cut", body(lines(fit / 2 + 1)) + body(lines(fit / 2 + 1), "Next"),
       false, fit / 2 + 1},
  };
  for (const Row& r : rows) {
    YarnConversion c = Yarn_Convert(r.script);
    ASSERT_FALSE(c.data.nodes.empty()) << r.what;
    EXPECT_EQ(c.data.nodes[0].steps.size(), r.steps) << r.what;
    bool warned = !c.warnings.empty() && c.warnings.back() == warning;
    EXPECT_EQ(warned, !r.whole) << r.what;
  }
}

// The script of twelve million short lines: under a 1 GiB address space it
// converts up to the bound, with no more items than the bound allows.
TEST(YarnConvert, MillionsOfLinesStayWithinTheBudget) {
  int status = test_support::run_in_child([] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    std::string script = "title: Start\n---\n";
    script.reserve(script.size() + 24000000 + 4);
    for (int i = 0; i < 12000000; i++) script += "a\n";
    script += "===\n";
    YarnConversion c = Yarn_Convert(script);
    if (c.data.nodes.size() != 1) return 4;
    if (c.data.nodes[0].steps.size() > kYarnMaxTextBytes / kYarnStepBytes) return 5;
    if (c.warnings.empty() || c.warnings.back().find("16 MB") == std::string::npos) return 6;
    return 0;
  });
  EXPECT_EQ(status, 0) << "3: no limit; 4-6: the conversion's shape; else it ran out of memory";
}

// Warnings are bounded in count and each in length: every line of a script
// can make one, and a warning quotes its line.
TEST(YarnConvert, WarningsAreBounded) {
  std::string onces;
  for (size_t i = 0; i < kYarnMaxWarnings + 500; i++) onces += "<<once>>\n";
  YarnConversion many = Yarn_Convert(body(onces));
  ASSERT_EQ(many.warnings.size(), kYarnMaxWarnings + 1);
  EXPECT_EQ(many.warnings[0], "line 3: <<once>> isn't converted");
  EXPECT_EQ(many.warnings[999], "line 1002: <<once>> isn't converted");
  EXPECT_EQ(many.warnings.back(), "more than 1000 warnings: the rest aren't listed");
  std::string onesLess;
  for (size_t i = 0; i < kYarnMaxWarnings; i++) onesLess += "<<once>>\n";
  EXPECT_EQ(Yarn_Convert(body(onesLess)).warnings.size(), kYarnMaxWarnings) << "exactly the bound: all listed";
  YarnConversion longLine = Yarn_Convert(body("[select " + std::string(100000, 'x') + "\xC3\xA9]"));
  ASSERT_EQ(longLine.warnings.size(), 1u);
  EXPECT_EQ(longLine.warnings[0].size(), kYarnMaxWarningBytes + 3);
  EXPECT_EQ(longLine.warnings[0].substr(0, 27), "line 3: format functions ([");
  // Cut at a character's start: for either parity of the cut, the text
  // before "..." ends with a whole two-byte character.
  for (std::string lead : {"", "x"}) {
    std::string e;
    for (int i = 0; i < 400; i++) e += "\xC3\xA9";
    YarnConversion accented = Yarn_Convert(body("[select " + lead + e + "]"));
    ASSERT_EQ(accented.warnings.size(), 1u);
    const std::string& w = accented.warnings[0];
    ASSERT_GE(w.size(), 5u);
    EXPECT_EQ(w.substr(w.size() - 3), "...");
    EXPECT_EQ(w.substr(w.size() - 5, 2), "\xC3\xA9") << "lead \"" << lead << "\"";
  }
}

// Options one after another are one choice until something parts them: a
// blank line, a comment or an option less indented than the one before.
TEST(YarnConvert, WhatPartsOptionGroups) {
  struct Case {
    const char* what;
    const char* lines;
    std::vector<size_t> groups;  // the options of each choice, in order
  } cases[] = {
      {"options one after another", "-> A\n-> B\n-> C", {3}},
      {"a blank line between", "-> A\n\n-> B", {1, 1}},
      {"several blank lines", "-> A\n-> B\n\n\n\n-> C", {2, 1}},
      {"a comment between", "-> A\n// then\n-> B", {1, 1}},
      {"a blank line after an option's own lines", "-> A\n    x\n\n-> B", {1, 1}},
      {"an option's own lines then the next option", "-> A\n    x\n-> B", {2}},
      {"a drop in indentation", "    -> A\n    -> B\n-> C", {2, 1}},
      {"more indented is its own lines", "-> A\n    -> A1\n-> B", {2, 1}},
  };
  for (const Case& c : cases) {
    YarnConversion y = Yarn_Convert(body(c.lines));
    std::vector<size_t> groups;
    for (const DialogueNode& n : y.data.nodes)
      for (const DialogueStep& st : n.steps)
        if (st.kind == DialogueStepKind::Options) groups.push_back(st.options.size());
    EXPECT_EQ(groups, c.groups) << c.what;
  }
}

// Blank lines inside an option's lines and an if block read as before:
// nested blocks are views of the node's lines, not copies.
TEST(YarnConvert, BlankLinesInsideBlocks) {
  YarnConversion spaced =
      Yarn_Convert(body("-> Buy\n\n    Bob: Thanks\n-> Leave\n\n<<if $a>>\n\nx\n\n<<endif>>\nBye", "Shop"));
  YarnConversion tight = Yarn_Convert(body("-> Buy\n    Bob: Thanks\n-> Leave\n<<if $a>>\nx\n<<endif>>\nBye", "Shop"));
  ASSERT_EQ(spaced.data.nodes.size(), tight.data.nodes.size());
  for (size_t i = 0; i < tight.data.nodes.size(); i++) {
    EXPECT_EQ(spaced.data.nodes[i].name, tight.data.nodes[i].name);
    EXPECT_EQ(spaced.data.nodes[i].steps.size(), tight.data.nodes[i].steps.size()) << tight.data.nodes[i].name;
  }
}

// Scripts Yarn refuses to compile, each a kind of Yarn Spinner's own parse
// failures: the converter warns at least once, and its first warning names
// the line the fault is on (the editor's import adds the file's name). A
// script it can still convert keeps what it could read.
TEST(YarnConvert, WhatYarnRefusesIsWarnedAtItsLine) {
  struct Case {
    const char* what;
    std::string in;
    const char* warning;  // the first warning
  } cases[] = {
      {"a command without its >>", body("a\n<<set $x to 1"), "line 4: the command has no closing >>: <<set $x to 1"},
      {"a command of a jump without its >>", body("<<jump Other"),
       "line 3: the command has no closing >>: <<jump Other"},
      {"an if without its endif", body("<<if $a>>\nyes\nmore"),
       "line 3: <<if>> has no <<endif>>: its last branch isn't converted"},
      {"an endif without an if", body("a\n<<endif>>"),
       "line 4: <<endif>> without an <<if>> before it: passed on as a command"},
      {"an else without an if", body("<<else>>"),
       "line 3: <<else>> without an <<if>> before it: passed on as a command"},
      {"an elseif without an if", body("<<elseif $a>>"),
       "line 3: <<elseif>> without an <<if>> before it: passed on as a command"},
      {"an if without a condition", body("<<if>>\nx\n<<endif>>"),
       "line 3: <<if>> has no condition: it isn't converted"},
      {"an if with a blank condition", body("<<if  >>\nx\n<<endif>>"), "line 3: <<if>> has no condition"},
      {"an elseif without a condition", body("<<if $a>>\nx\n<<elseif >>\ny\n<<endif>>"),
       "line 5: <<elseif>> has no condition"},
      {"an else after the else", body("<<if $a>>\nx\n<<else>>\ny\n<<else>>\nz\n<<endif>>"),
       "line 7: <<else>> after the <<else>> of its if"},
      {"an elseif after the else", body("<<if $a>>\nx\n<<else>>\ny\n<<elseif $b>>\nz\n<<endif>>"),
       "line 7: <<elseif>> after the <<else>> of its if"},
      {"a condition with an unclosed parenthesis", body("<<if ($a > 1>>\nx\n<<endif>>"),
       "line 3: the condition has a ( without its ): ($a > 1"},
      {"a condition with a parenthesis too many", body("<<if $a > 1)>>\nx\n<<endif>>"),
       "line 3: the condition has a ) without its (: $a > 1)"},
      {"a value with an unclosed string", body("<<set $s to \"abc>>"),
       "line 3: the value has a string without its closing \": \"abc"},
      {"a set without a $ variable", body("<<set x to 1>>"),
       "line 3: <<set>> needs a variable whose name starts with $: x to 1"},
      {"a set without a value", body("<<set $x>>"),
       "line 3: <<set $x>> has no value (<<set $x to VALUE>>): it isn't converted"},
      {"a set with nothing after to", body("<<set $x to >>"),
       "line 3: <<set $x>> has no value (<<set $x to VALUE>>): it isn't converted"},
      {"a declare without a value", body("<<declare $x>>"),
       "line 3: <<declare $x>> has no value (<<declare $x to VALUE>>): it isn't converted"},
      {"a declare without a $ variable", body("<<declare gold = 0>>"),
       "line 3: <<declare>> needs a variable whose name starts with $: gold = 0"},
      {"a jump without a node", body("<<jump>>"), "line 3: <<jump>> names no node: it isn't converted"},
      {"a jump to two words", body("<<jump Other Node>>"),
       "line 3: <<jump Other Node>> names more than one node: a node's title is one word"},
      {"a stop with words after it", body("<<stop now>>"), "line 3: <<stop>> takes nothing after it: now"},
      {"an empty command", body("<<>>"), "line 3: an empty command (<<>>) isn't converted"},
      {"a line with an unclosed expression", body("Hi {$name"), "line 3: the expression { has no closing }: Hi {$name"},
      {"a line with an expression that doesn't read", body("Sum {($a + 1}"),
       "line 3: the expression {($a + 1} has a ( without its ): Sum {($a + 1}"},
      {"an option with an unclosed expression", body("-> Take {$n\n-> Leave"),
       "line 3: the expression { has no closing }: Take {$n"},
      {"a line with a condition without its >>", body("Hi <<if $a"), "line 3: the <<if has no closing >>: Hi <<if $a"},
      {"an option with a condition without its >>", body("-> Buy <<if $gold > 2"),
       "line 3: the <<if has no closing >>: Buy <<if $gold > 2"},
      {"an option without text", body("->\n-> Leave"), "line 3: an option (->) without a text"},
      {"two lines with one line tag", body("One #line:a1\nTwo #line:a1"),
       "line 4: the line tag #line:a1 is on line 3 too: each line needs a tag of its own"},
      {"two nodes with one title", body("a") + body("b"),
       "line 5: the node title Start is on line 1 too: jumps to it find the first"},
      {"a title of two words", body("a", "My Node"),
       "line 1: the node title My Node isn't one word, as Yarn reads titles"},
      {"a node without a title", "tags: a\n---\nx\n===\n" + body("a"),
       "line 1: a node without a title: it isn't converted"},
      {"a node without ===", "title: Start\n---\nHello\n",
       "line 1: the node Start has no === before the end of the file"},
      {"a header without ---", body("a") + "title: Next\nposition: 1, 2\n",
       "line 5: this node's header has no --- before the end of the file: the node isn't converted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YarnConversion r = Yarn_Convert(c.in);
    if (r.warnings.empty()) {
      ADD_FAILURE() << "converted without a word";
      continue;
    }
    EXPECT_EQ(r.warnings[0], c.warning);
  }
}

// Yarn Spinner's own script of a duplicated line tag (it has no test plan:
// Yarn refuses it) is warned about at the second line that carries it.
TEST(YarnConvert, TheSamplesDuplicateLineTagIsWarnedAtItsLine) {
  std::string path = test_support::samples_path("yarn/DuplicateLineTags.yarn");
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "the sample files (../shared/samples)");
  YarnConversion r = Yarn_Convert(test_support::read_file(path));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "line 10: the line tag #line:line1 is on line 4 too: each line needs a tag of its own");
}
