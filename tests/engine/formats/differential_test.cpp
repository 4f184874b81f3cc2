// Our readers against independent ones: the well-formedness verdicts of
// `xmllint --noout` and the attribute values of Python's ElementTree for a
// corpus of valid and mutated XML files, and python3-json5 for JSON5 texts.
// The only differences allowed are the leniencies the formats name: a
// reference to an undeclared entity is kept as written, raw line feeds and
// tabs in attribute values are kept (ElementTree turns them into spaces), and
// nesting deeper than our fixed limit is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/formats/xml_read.h"
#include "engine/json5/json5.h"
#include "support/files.h"
#include "support/run.h"
#include "test_util.h"
#include "support/oracle.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

// Runs argv with stdout to outPath and stderr discarded; returns the exit status.
int RunTool(const std::vector<std::string>& argv, const std::string& outPath) {
  // The null stands where other callers pass a string to collect the output, which goes to the
  // file here.
  return test_support::run_program(argv, nullptr, {.stdout_path = outPath});
}

using test_support::read_file;

// Deterministic mutations of a well-formed document.
std::vector<std::pair<std::string, std::string>> XmlCorpus() {
  // Each base text is well-formed, so a refusal of a mutated copy comes from the mutation. The
  // inline ones add what the fixtures may lack: character references, CDATA, a processing
  // instruction, a document type and names outside ASCII.
  std::vector<std::pair<std::string, std::string>> base = {
      {"project", ambervane::test::ReadFixture("project/project.xml")},
      {"scene", ambervane::test::ReadFixture("project/scenes/all_kinds.scene.xml")},
      {"component", ambervane::test::ReadFixture("project/components/enemy.component.xml")},
      {"anim", ambervane::test::ReadFixture("project/animations/hero.anim.xml")},
      {"material", ambervane::test::ReadFixture("project/materials/bouncy.material.xml")},
      {"refs", "<a x=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#xe9;&#x1F600;\" y='single \"quoted\"'>t</a>"},
      {"cdata", "<a><![CDATA[ <not> & markup ]]><b k=\"v\"/><!-- c --><?pi data?></a>"},
      {"doctype", "<!DOCTYPE a SYSTEM \"a.dtd\"><a k=\"v\"/>"},
      {"utf8", "<a name=\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"><\xC3\xA9l\xC3\xA9ment/></a>"},
  };
  std::vector<std::pair<std::string, std::string>> out;
  // The test uses the names as file names, so each mutation adds a suffix of its own. A cut is
  // kept only when it is shorter than the text, which also drops the wrapped-around value that
  // size() - 2 would give for a text of one character.
  for (auto& [name, text] : base) {
    out.emplace_back(name, text);
    // Truncations.
    for (size_t cut : {text.size() / 7, text.size() / 3, text.size() / 2, text.size() - 2})
      if (cut < text.size()) out.emplace_back(name + "_cut" + std::to_string(cut), text.substr(0, cut));
    // A repeated attribute on the first element that has one.
    size_t eq = text.find("=\"", text.find('<', text.find("?>") == std::string::npos ? 0 : text.find("?>")));
    // The search for the attribute starts after a "?>" where there is one, so that the
    // pseudo-attributes of the XML declaration aren't the ones repeated. A text with no
    // double-quoted attribute after that point gets no such copy.
    if (eq != std::string::npos) {
      // The name starts after the last space before the equals sign, and the copy runs through the
      // closing quote. In the doctype text, <a k="v"/> becomes <a k="v" k="v"/>, which XML
      // forbids.
      size_t nameStart = text.rfind(' ', eq) + 1;
      size_t valueEnd = text.find('"', eq + 2);
      std::string attr = text.substr(nameStart, valueEnd + 1 - nameStart);
      out.emplace_back(name + "_dup", text.substr(0, valueEnd + 1) + " " + attr + text.substr(valueEnd + 1));
    }
    // Bad numbers in attribute values (still well-formed).
    std::string bad = text;
    // Starting at the end of the declaration keeps its version="1.0" intact; changing that would
    // spoil the text for another reason. A value such as "16" becomes "x16".
    for (size_t p = bad.find("?>") == std::string::npos ? 0 : bad.find("?>");
         (p = bad.find("=\"1", p)) != std::string::npos; p += 3)
      bad.replace(p, 3, "=\"x1");
    out.emplace_back(name + "_badnum", bad);
    // An unknown entity, and a bare ampersand.
    size_t declEnd = text.rfind("?>", 64);
    // Only a "?>" found near the start of the text is taken for the end of the declaration;
    // otherwise the search begins at the first character.
    size_t q = text.find("=\"", declEnd == std::string::npos ? 0 : declEnd);
    // The three insertions go right after the opening quote of the value. The first is a complete
    // reference, which our reader may keep. The bare ampersand and the less-than sign break the
    // text for both readers, so they stay in the strict comparison.
    if (q != std::string::npos) {
      out.emplace_back(name + "_entity", text.substr(0, q + 2) + "&unknown;" + text.substr(q + 2));
      out.emplace_back(name + "_amp", text.substr(0, q + 2) + "a & b" + text.substr(q + 2));
      out.emplace_back(name + "_lt", text.substr(0, q + 2) + "a < b" + text.substr(q + 2));
    }
    // Wrong root (renamed consistently), a second root, and text after it.
    out.emplace_back(name + "_tail", text + "<extra/>");
    out.emplace_back(name + "_text", text + "trailing text");
    // The control character 01 isn't allowed anywhere in an XML 1.0 document, not even in a
    // comment.
    out.emplace_back(name + "_ctrl", text + "<!-- \x01 -->");
  }
  // Short texts that each aim at one rule, such as a document without a root element or a
  // declaration that isn't at the very start. Their names don't state a verdict; the test only
  // asks that both readers agree.
  out.emplace_back("comment_only", "<!-- only a comment -->");
  out.emplace_back("empty", "");
  out.emplace_back("bad_comment", "<a><!-- a -- b --></a>");
  out.emplace_back("late_decl", "<a/><?xml version=\"1.0\"?>");
  out.emplace_back("no_space", "<a b=\"1\"c=\"2\"/>");
  out.emplace_back("mismatch", "<a><b></a></b>");
  // C3 opens a two-byte UTF-8 sequence, and 28 is no continuation byte.
  out.emplace_back("bad_utf8", "<a x=\"\xC3\x28\"/>");
  // XML forbids "]]>" in character data except as the end of a CDATA section.
  out.emplace_back("cdata_end", "<a>]]></a>");
  out.emplace_back("digit_name", "<1a/>");
  // Well-formed all the same: neither reader is told which root name to expect.
  out.emplace_back("wrong_root", "<animation name=\"x\"/>");
  out.emplace_back("decl_version", "<?xml version=\"2.0\"?><a/>");
  out.emplace_back("decl_standalone", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>");
  out.emplace_back("decl_order", "<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>");
  // A valid declaration in its less usual dress: single quotes, a lower-case encoding name and a
  // space before the end.
  out.emplace_back("decl_full", "<?xml version='1.0' encoding='utf-8' standalone='yes' ?><a/>");
  return out;
}

// Tells texts that fall under the entity leniency from those judged strictly. It scans the raw
// text without parsing it, and one reference outside the five predefined entities and the numeric
// forms is enough.
bool HasUndeclaredEntity(const std::string& text) {
  for (size_t p = 0; (p = text.find('&', p)) != std::string::npos; p++) {
    static const char* known[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#"};
    bool ok = false;
    for (const char* k : known) ok = ok || text.compare(p, std::strlen(k), k) == 0;
    size_t semi = text.find(';', p);
    // A reference needs at least one character before its semicolon and no white space, quote,
    // angle bracket or second ampersand in between. So "&unknown;" counts, while "a & b" stops at
    // the space and is left to the strict comparison.
    bool isRef = semi != std::string::npos && semi > p + 1 && text.find_first_of(" \t\n<>\"'&", p + 1) > semi;
    if (!ok && isRef) return true;
  }
  return false;
}

// Our attribute values in the same record form as et_attributes.py.
std::string OurAttributes(const pugi::xml_document& doc) {
  // An element <a k="v"/> gives a, 1F, k, 1E, v, 1F, with 1D between elements. XML 1.0 allows none
  // of these control characters in a document, so no name or value can be mistaken for a
  // separator.
  std::string out;
  bool first = true;
  // Document order without recursion.
  for (pugi::xml_node n = doc.document_element(); n;) {
    // Text, comments and processing instructions make no record, but the walk still steps over
    // them to reach later elements.
    if (n.type() == pugi::node_element) {
      if (!first) out += '\x1d';
      first = false;
      out += n.name();
      out += '\x1f';
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        out += a.name();
        out += '\x1e';
        out += a.value();
        out += '\x1f';
      }
    }
    // Children come before siblings, which gives document order. At a node without children the
    // walk climbs until an ancestor has a next sibling, and the root stops the climb.
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling() && n != doc.document_element()) n = n.parent();
    // Back at the root, everything below it has been seen. Stopping here also keeps the walk away
    // from comments that follow the root element.
    if (!n || n == doc.document_element()) break;
    n = n.next_sibling();
  }
  return out;
}

}  // namespace

// Works in three stages: each text gets a verdict from both parsers, one Python run then reads the
// files both accepted, and its records are compared with ours. The file path is the key that joins
// the last two stages.
TEST(Differential, XmlVerdictsAgreeWithXmllintAndValuesWithElementTree) {
  AMBERVANE_NEED_ORACLE(ambervane::test::HaveTool("/usr/bin/xmllint"), "/usr/bin/xmllint");
  AMBERVANE_NEED_ORACLE(ambervane::test::HaveTool("/usr/bin/python3"), "/usr/bin/python3");
  test_support::Temp_Dir dir("ambervane_diff");
  auto corpus = XmlCorpus();
  std::vector<std::string> acceptedPaths;
  std::map<std::string, std::string> ours;
  int compared = 0;
  for (auto& [name, text] : corpus) {
    std::string path = (dir.path / (name + ".xml")).string();
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before xmllint opens it. Binary mode keeps the bytes equal to those given to
    // Xml_Parse.
    std::ofstream(path, std::ios::binary) << text;
    pugi::xml_document doc;
    bool ourOk = Xml_Parse(text, doc) == ProjectError::None;
    bool lintOk = RunTool({"/usr/bin/xmllint", "--noout", path}, (dir.path / "lint.out").string()) == 0;
    bool lenient = HasUndeclaredEntity(text);
    if (lenient) {
      // Named leniency: the reference is kept as written.
      // (With an external document type the entity may be declared there,
      // and xmllint accepts it too.)
      if (text.find("<!DOCTYPE") == std::string::npos) { EXPECT_FALSE(lintOk) << name << " uses an undeclared entity"; }
      // Accepting the text isn't enough: the reference has to be found unchanged in an attribute
      // value.
      if (ourOk) { EXPECT_NE(OurAttributes(doc).find("&unknown;"), std::string::npos) << name; }
    } else {
      EXPECT_EQ(ourOk, lintOk) << name
                               << (ourOk ? ": we accept what xmllint refuses" : ": we refuse what xmllint accepts");
      compared++;
    }
    // Values can only be compared where both readers accept the text. Documents with a document
    // type are left out here, as in the entity check above.
    if (ourOk && lintOk && text.find("<!DOCTYPE") == std::string::npos) {
      acceptedPaths.push_back(path);
      ours[path] = OurAttributes(doc);
    }
  }
  // Keeps the test from passing on next to nothing, should the corpus shrink or the entity check
  // begin to match too many texts.
  EXPECT_GT(compared, 100);

  std::vector<std::string> argv{"/usr/bin/python3", ambervane::test::FixturePath("differential/et_attributes.py")};
  // All paths go to a single run, so Python starts once and not once for each file.
  argv.insert(argv.end(), acceptedPaths.begin(), acceptedPaths.end());
  std::string outPath = (dir.path / "et.out").string();
  ASSERT_EQ(RunTool(argv, outPath), 0);
  std::istringstream lines(read_file(outPath));
  std::string line;
  size_t n = 0;
  // Records end in 1B instead of a line feed because an attribute value may itself hold line
  // breaks. Within a record, 1C parts the path from the attributes.
  while (std::getline(lines, line, '\x1b')) {
    size_t sep = line.find('\x1c');
    ASSERT_NE(sep, std::string::npos);
    std::string path = line.substr(0, sep);
    EXPECT_EQ(line.substr(sep + 1), ours[path]) << path;
    n++;
  }
  // Catches a script that skips files: a missing record would otherwise go unnoticed, since the
  // loop only compares what it finds.
  EXPECT_EQ(n, acceptedPaths.size());
}

TEST(Differential, RawWhiteSpaceInAttributeValuesIsKept) {
  // ElementTree normalises these to spaces; our readers keep them on purpose
  // (older files were written with raw line feeds). Character references read
  // the same in both.
  pugi::xml_document doc;
  ASSERT_EQ(Xml_Parse("<a raw=\"x\ny\tz\" ref=\"x&#10;y&#9;z\"/>", doc), ProjectError::None);
  EXPECT_STREQ(doc.document_element().attribute("raw").value(), "x\ny\tz");
  EXPECT_STREQ(doc.document_element().attribute("ref").value(), "x\ny\tz");
}

namespace {

// Two lower-case digits for each byte, so "\xC3\xA9" gives c3a9. Any string becomes plain ASCII
// without line breaks, which the line-by-line comparison depends on. The loop variable is unsigned
// so that bytes above 7F don't give a negative index.
std::string Hex(std::string_view s) {
  static const char h[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += h[c >> 4];
    out += h[c & 15];
  }
  return out;
}

// Writes node i and everything below it as one line, to be matched against the line
// json5_canonical.py prints. On a little-endian machine {a: [1, true]} becomes
// {s61:[n000000000000f03f,true]}. The index must be valid, so call it only after a successful
// parse.
std::string Canon(const Json5Doc& d, uint32_t i) {
  const Json5Node& n = d.nodes[i];
  switch (n.kind) {
    case Json5Kind::Null: return "null";
    case Json5Kind::Bool: return n.boolean ? "true" : "false";
    case Json5Kind::Number: {
      // NaN is the one value unequal to itself. It has many bit patterns, so it is written as a
      // word.
      if (n.number != n.number) return "nan";
      unsigned char b[8];
      // Comparing the eight bytes of the double shows a difference in the last bit and tells -0
      // from 0, which printed decimals could hide. The bytes are in the machine's own order.
      std::memcpy(b, &n.number, 8);
      return "n" + Hex(std::string_view(reinterpret_cast<char*>(b), 8));
    }
    case Json5Kind::String: return "s" + Hex(d.str(n));
    case Json5Kind::Array:
    case Json5Kind::Object: {
      bool obj = n.kind == Json5Kind::Object;
      std::string out = obj ? "{" : "[";
      uint32_t c = d.firstChild(i);
      // Children are reached by stepping from one to the next, with count as the limit. The step
      // also runs once after the last child; its result isn't used.
      for (uint32_t k = 0; k < n.count; k++, c = d.next(c)) {
        if (k) out += ',';
        // Members keep the order in which the document stores them, so both sides have to agree on
        // order as well as on content.
        if (obj) out += "s" + Hex(d.key(d.nodes[c])) + ":";
        out += Canon(d, c);
      }
      return out + (obj ? "}" : "]");
    }
  }
  // Reached only by a kind outside the enumeration; it gives the function a value on every path.
  return "?";
}

std::vector<std::string> Json5Corpus() {
  // Between them these cover comments, trailing commas, quoted and bare keys, the string escapes,
  // line continuation and the number forms. The last one goes beyond the range of a double at both
  // ends.
  std::vector<std::string> base = {
      ambervane::test::ReadFixture("project/data/stats.data.json"),
      "{formatVersion: 1, type: 'Stats', values: {speed: '2.5', health: \"10\"}}",
      // (python3-json5 refuses signed hexadecimal such as -0xff, which JSON5
      // allows; our own tests cover it.)
      "// c\n{a: [1, -2.5e3, .5, 5., +7, 0x1F, Infinity, -Infinity, NaN, true, false, null,],\n 'b c': {\"d\": 'e'},}",
      "[\"esc \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\v \\0 \\x41 \\u00e9 \\ud83d\\ude00 \\q\", 'single \\' \"', "
      "\"line\\\ncont\"]",
      "{$id: 1, _x: 2, a1: 3, /* block */ z: {y: {x: [[], {}]}}}",
      "  42  ",
      "\"\xC3\xA9\xE2\x82\xAC\"",
      // \x escapes above 0x7F are code points, written back as UTF-8.
      "[\"\\xe9\", 'caf\\xE9 \\xff \\x80 \\x7f', {'\\xe9': 1}]",
      "[1e400, -1e400, 1e-400, 123456789012345678901234567890, 0.1, 1.7976931348623157e308]",
  };
  std::vector<std::string> out;
  for (const std::string& t : base) {
    // A mutation isn't assumed to be invalid: "  42  " cut to three characters still reads as 4.
    // Only agreement with Python counts.
    out.push_back(t);
    for (size_t cut : {t.size() / 5, t.size() / 2, t.size() - 1})
      if (cut > 0 && cut < t.size()) out.push_back(t.substr(0, cut));
    size_t brace = t.find('{');
    // The new members go right after the first brace. A key is repeated once in the same spelling
    // and once quoted against bare, which must name the same member, and a doubled comma follows.
    if (brace != std::string::npos) {
      out.push_back(t.substr(0, brace + 1) + "dup: 1, dup: 2, " + t.substr(brace + 1));
      out.push_back(t.substr(0, brace + 1) + "'k': 1, k: 2, " + t.substr(brace + 1));
      out.push_back(t.substr(0, brace + 1) + ",," + t.substr(brace + 1));
    }
    size_t colon = t.find(':');
    // Without its first colon, "{formatVersion: 1" becomes "{formatVersion 1".
    if (colon != std::string::npos) out.push_back(t.substr(0, colon) + t.substr(colon + 1));
    out.push_back(t + " trailing");
    // The opened comment swallows the whole text, or, where the text has a block comment of its
    // own, everything up to that comment's end, which leaves a broken remainder.
    out.push_back("/* open " + t);
  }
  // Edge cases of the grammar, valid and invalid mixed: "{a: 1,}" is allowed, while "[,]" and a
  // raw line break inside quotes are not.
  for (const char* extra :
       {"",       "01",     "1.2.3",   "[,]", "{a 1}", "'a\nb'", "\"\\1\"", "tru",  "0x",        "+-1",
        "[1,,2]", "{1: 2}", "{a: 1,}", "[-]", ".",     "-.e1",   "1e",      "0.e1", "\"\\u12\"", "undefined"})
    out.push_back(extra);
  return out;
}

}  // namespace

TEST(Differential, Json5AgreesWithPythonJson5) {
  AMBERVANE_NEED_ORACLE(ambervane::test::HaveTool("/usr/bin/python3"), "/usr/bin/python3");
  test_support::Temp_Dir dir("ambervane_diff");
  std::string probe = (dir.path / "probe.out").string();
  // Python exits with an error when the import fails, so the status tells whether the module is
  // installed.
  AMBERVANE_NEED_ORACLE(RunTool({"/usr/bin/python3", "-c", "import json5"}, probe) == 0, "python3-json5");
  auto corpus = Json5Corpus();
  std::vector<std::string> argv{"/usr/bin/python3", ambervane::test::FixturePath("differential/json5_canonical.py")};
  std::vector<std::string> expected;
  // The script's answers carry no file name. Answer i belongs to text i only because argv and
  // expected are filled in the same order here.
  for (size_t i = 0; i < corpus.size(); i++) {
    std::string path = (dir.path / ("j" + std::to_string(i) + ".json5")).string();
    std::ofstream(path, std::ios::binary) << corpus[i];
    argv.push_back(path);
    Json5Doc d;
    // Node 0 is the root of the document. A refused text is just ERR: the readers must agree on
    // the refusal, not on the reason.
    expected.push_back(Json5_Parse(corpus[i], d) ? "OK " + Canon(d, 0) : "ERR");
  }
  std::string outPath = (dir.path / "py.out").string();
  ASSERT_EQ(RunTool(argv, outPath), 0);
  std::istringstream lines(read_file(outPath));
  std::string line;
  size_t i = 0;
  // The bound on i keeps surplus output from indexing past the corpus; output that ends early is
  // caught by the count below.
  while (std::getline(lines, line) && i < corpus.size()) {
    EXPECT_EQ(expected[i], line) << "text: " << corpus[i];
    i++;
  }
  EXPECT_EQ(i, corpus.size());
}
