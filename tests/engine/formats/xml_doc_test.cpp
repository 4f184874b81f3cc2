// The compact document against pugixml's tree. The quick pass fills it
// straight from the text and must never take text that the full way
// (Xml_Parse) refuses, apart from repeats it leaves to the reader, nor give a
// tree other than the one pugixml builds; the full way's copy must be
// pugixml's tree as it is. Scenes and components read either way must come
// out the same, with the same error and warnings. Held on every scene and
// component fixture, the fuzz corpus, edge cases and many mutations of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/formats/animation_set_reader.h"
#include "engine/formats/node_reader.h"
#include "engine/formats/xml_doc.h"
#include "engine/formats/xml_read.h"
#include "records_json.h"
#include "support/files.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

// Every element with its attributes in order, children nested.
std::string Dump(const XmlDoc& doc) {
  std::string out;
  struct Walk {
    std::string& out;
    void operator()(XmlNode e) {
      out += '<';
      out += e.name();
      for (const XmlAttribute* a = e.attributesBegin(); a != e.attributesEnd(); a++) {
        out += ' ';
        out += e.attrName(*a);
        out += "=[";
        out += e.attrValue(*a).view();
        out += ']';
      }
      out += '>';
      e.forEachChild(*this);
      out += "</>";
    }
  };
  if (XmlNode root = XmlDoc_Root(doc)) Walk{out}(root);
  return out;
}

// The same straight from pugixml's tree.
void DumpPugi(pugi::xml_node e, std::string& out) {
  out += '<';
  out += e.name();
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
    out += ' ';
    out += a.name();
    out += "=[";
    out += a.value();
    out += ']';
  }
  out += '>';
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) DumpPugi(c, out);
  out += "</>";
}

// True when an element left to the reader (a node element under the root or
// under another) repeats an attribute.
bool NodeRepeatsAnAttribute(XmlNode e, int depth, bool parentLeft) {
  const bool left = depth >= 2 && (depth == 2 || parentLeft) && e.is("node");
  if (left) {
    std::vector<std::string_view> names;
    for (const XmlAttribute* a = e.attributesBegin(); a != e.attributesEnd(); a++) names.push_back(e.attrName(*a));
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) return true;
  }
  for (XmlNode c = e.firstChild(); c; c = c.nextSibling())
    if (NodeRepeatsAnAttribute(c, depth + 1, left)) return true;
  return false;
}

struct Counts {
  size_t quick = 0, quickNodes = 0, onePass = 0, texts = 0;
};

// A scene of every shape a node element has, read before a text into the
// same record: a read that gives up midway (the one pass, then the full way)
// leaves nothing of it behind.
const std::string& EarlierScene() {
  static const std::string text =
      "<scene formatVersion=\"13\" name=\"Earlier\"><node kind=\"Sprite\" name=\"a\" x=\"1\" groups=\"g,h\">"
      "<script name=\"S\"><prop name=\"p\" value=\"1\"/></script><animation name=\"w\" fps=\"3\"/>"
      "<node kind=\"Label\" text=\"t\" mine=\"1\"/></node><node kind=\"Mine\" baseKind=\"Sprite\" x=\"5\"/>"
      "<node kind=\"TouchButton\"/><node kind=\"Line2D\" points=\"0,0 1,1\" lineWidth=\"3\"/></scene>";
  return text;
}

void CheckDocument(const std::string& text, Counts& counts) {
  SCOPED_TRACE(testing::Message() << "text (" << text.size() << " bytes): " << text.substr(0, 300));
  counts.texts++;
  // The full way, and its copy against pugixml's own tree.
  XmlDoc full;
  size_t fullNodes = 0;
  const ProjectError fullError = Xml_ParseInto(text, full, "node", &fullNodes);
  if (fullError == ProjectError::None) {
    pugi::xml_document tree;
    ASSERT_EQ(Xml_Parse(text, tree), ProjectError::None);
    std::string direct;
    DumpPugi(tree.document_element(), direct);
    ASSERT_EQ(Dump(full), direct);
  } else {
    EXPECT_TRUE(full.elements.empty());
  }
  // Nothing left to the reader: the quick pass's yes is Xml_Parse's.
  XmlDoc quick;
  const bool quickAll = XmlDoc_ParseQuick(text, quick, {}, nullptr);
  if (quickAll) {
    counts.quick++;
    ASSERT_EQ(fullError, ProjectError::None);
    ASSERT_EQ(Dump(quick), Dump(full));
  }
  // Node elements left to the reader: a yes is Xml_Parse's unless one of
  // them repeats an attribute.
  XmlDoc quickNodes;
  size_t leftCount = 0;
  const bool quickLeft = XmlDoc_ParseQuick(text, quickNodes, "node", &leftCount);
  if (quickAll) { ASSERT_TRUE(quickLeft); }
  if (quickLeft) {
    counts.quickNodes++;
    if (fullError == ProjectError::None) {
      ASSERT_EQ(Dump(quickNodes), Dump(full));
      ASSERT_EQ(leftCount, fullNodes);
    } else {
      ASSERT_TRUE(NodeRepeatsAnAttribute(XmlDoc_Root(quickNodes), 1, false));
    }
  }
  // The readers, both ways.
  for (bool component : {false, true}) {
    SCOPED_TRACE(testing::Message() << "component " << component);
    SceneData a, b;
    ReadWarnings wa, wb;
    const ProjectError ea = component ? ParseComponent(text, a, &wa) : SceneData_Parse(text, a, &wa);
    const ProjectError eb = SceneDocument_ParseFullWay(text, b, &wb, component);
    ASSERT_EQ(ea, eb);
    ASSERT_EQ(wa, wb);
    if (!(a == b)) { ASSERT_EQ(ToJson(a), ToJson(b)); }
    ASSERT_TRUE(a == b);
    // Each quick way alone: the one pass (node attributes straight from the
    // text) takes a text exactly when the quick pass and the node reader
    // after it do, and both read it as the full way does.
    SceneData one, two;
    ReadWarnings wOne, wTwo;
    const ProjectError eOne = SceneDocument_ParseOneWay(text, one, &wOne, component, SceneReadWay::OnePass);
    const ProjectError eTwo = SceneDocument_ParseOneWay(text, two, &wTwo, component, SceneReadWay::Quick);
    ASSERT_EQ(eOne == ProjectError::None, eTwo == ProjectError::None);
    if (eOne == ProjectError::None) {
      counts.onePass++;
      ASSERT_EQ(eb, ProjectError::None);
      ASSERT_EQ(wOne, wb);
      ASSERT_EQ(wTwo, wb);
      if (!(one == b)) { ASSERT_EQ(ToJson(one), ToJson(b)); }
      ASSERT_TRUE(one == b);
      ASSERT_TRUE(two == b);
    }
    // Into the records of an earlier read.
    SceneData reused;
    ASSERT_EQ(SceneData_Parse(EarlierScene(), reused), ProjectError::None);
    ReadWarnings wr;
    ASSERT_EQ(component ? ParseComponent(text, reused, &wr) : SceneData_Parse(text, reused, &wr), ea);
    ASSERT_EQ(wr, wa);
    ASSERT_TRUE(reused == a);
  }
  AnimationSetData sa;
  const ProjectError animError = ParseAnimationSet(text, sa);
  if (fullError != ProjectError::None) { ASSERT_EQ(animError, fullError); }
}

std::vector<std::string> BaseTexts() {
  std::vector<std::string> texts;
  for (const char* dir : {"tests/fixtures", "fuzz/corpus/engine_scene_reader"}) {
    for (const auto& entry : fs::recursive_directory_iterator(test_support::source_path(dir))) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      const std::string text = test_support::read_file(entry.path().string());
      const bool ours = name.find(".scene.xml") != std::string::npos ||
                        name.find(".component.xml") != std::string::npos ||
                        name.find(".anim.xml") != std::string::npos || std::string_view(dir).starts_with("fuzz");
      if (ours && text.size() < (1u << 20)) texts.push_back(text);
    }
  }
  // Shapes the quick pass must get right or leave alone.
  const std::string v = " formatVersion=\"13\"";
  const std::vector<std::string> edges = {
      "",
      " ",
      "<scene/>",
      "<scene" + v + "/>",
      "<?xml version=\"1.0\"?><scene" + v + "/>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<scene" + v +
          ">\r\n\t<node kind=\"Sprite\"\r\n x=\"1\"/>\r\n</scene>",
      "\xEF\xBB\xBF<scene" + v + "/>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene" + v + "><node x=\"1\"/></scene>",
      "\xEF\xBB\xBF\xEF\xBB\xBF<scene" + v + "/>",
      "\xEF\xBB<scene" + v + "/>",
      "<scene" + v + "><node x=\"1\"\ty=\"2\"\nname = \"a b\" /></scene>",
      "<scene" + v + "><node x=\"1\"y=\"2\"/></scene>",
      "<scene" + v + "><node x='1'/></scene>",
      "<scene" + v + "><node name=\"a&amp;b\"/></scene>",
      "<scene" + v + "><node name=\"a\rb\"/></scene>",
      "<scene" + v + "><node name=\"a\r\nb\"/></scene>",
      "<scene" + v + "><node name=\"tab\there\nline\"/></scene>",
      "<scene" + v + "><node name=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#xe9;&#x1F600;&#0065;&#13;&#X41;\"/></scene>",
      "<scene" + v + "><node name=\"a\r\nb\rc\r\r\n\" text=\"&amp;amp; &#10;&#9;\"/><node x=\"1\"/></scene>",
      "<scene" + v + "><node name=\"&#0;\"/></scene>",
      "<scene" + v + "><node name=\"&#xD800;\"/></scene>",
      "<scene" + v + "><node name=\"&#x110000;\"/></scene>",
      "<scene" + v + "><node name=\"&#99999999999;\"/></scene>",
      "<scene" + v + "><node name=\"&#x;&#;\"/></scene>",
      "<scene" + v + "><node name=\"&bogus;\"/></scene>",
      "<scene" + v + "><node name=\"&amp\"/></scene>",
      "<scene" + v + "><node name=\"&#65\"/></scene>",
      "<scene" + v + "><node/ ></scene>",
      "<scene" + v + "><node></node ></scene>",
      "<scene" + v + "><node></nod></scene>",
      "<scene" + v + "><node></nodes></scene>",
      "<scene" + v + "><node>text &amp; more</node>tail</scene>",
      "<scene" + v + "><!-- c --><node/></scene>",
      "<scene" + v + "><?pi x?><node/></scene>",
      "<scene" + v + "><node><![CDATA[x]]></node></scene>",
      "<!DOCTYPE scene><scene" + v + "/>",
      "<scene" + v + "/><scene/>",
      "<scene" + v + "/>text",
      "text<scene" + v + "/>",
      "<scene" + v + " a=\"1\" a=\"2\"/>",
      "<scene" + v + "><node a=\"1\" a=\"2\"/></scene>",
      "<scene" + v + "><node><script a=\"1\" a=\"2\"/></node></scene>",
      "<scene" + v + "><other><node a=\"1\" a=\"2\"/></other></scene>",
      "<scene" + v + "><node><other><node a=\"1\" a=\"2\"/></other></node></scene>",
      "<scene" + v + "><node k=\"\xC3\xA9\"/></scene>",
      "<scene" + v + "><n\xC3\xA9 k=\"v\"/></scene>",
      "<scene" + v + "><node 1a=\"v\"/></scene>",
      "<scene" + v + "><node a:b=\"v\" _c.d-e=\"w\"/></scene>",
      "<scene" + v + "><node a=\"<\"/></scene>",
      "<scene" + v + "><node a=\">\"/></scene>",
      "<scene" + v + "><node>]]></node></scene>",
      "<scene" + v + "><node a=\"x\"",
      "<scene" + v + "><node>",
      "<scene" + v + "></scene>\n\n",
      "<component" + v + "><node kind=\"Sprite\"/><node kind=\"Label\"/></component>",
      "<animations" + v + "><animation name=\"a\" fps=\"3\"/><animation name=\"a\" name=\"b\"/></animations>",
  };
  texts.insert(texts.end(), edges.begin(), edges.end());
  // Nesting around the depth limit, of node elements and of others.
  for (int depth : {254, 255, 256, 257, 300}) {
    std::string nodes = "<scene" + v + ">", others = "<scene" + v + "><node>";
    for (int i = 1; i < depth; i++) nodes += "<node>";
    for (int i = 2; i < depth; i++) others += "<a>";
    for (int i = 1; i < depth; i++) nodes += "</node>";
    for (int i = 2; i < depth; i++) others += "</a>";
    texts.push_back(nodes + "</scene>");
    texts.push_back(others + "</node></scene>");
  }
  // A larger scene of the benchmark's shape.
  std::string big = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene" + v + " name=\"Big\">\n";
  for (int i = 0; i < 200; i++)
    big += "\t<node kind=\"Sprite\" name=\"S" + std::to_string(i) + "\" x=\"" + std::to_string(i) +
           ".5\" points=\"0,0 16,0\" groups=\"a,b\"><script name=\"M\"><prop name=\"p\" value=\"1\"/></script>"
           "<animation name=\"w\" fps=\"12\"/><node kind=\"Label\" text=\"t\"/></node>\n";
  texts.push_back(big + "</scene>\n");
  return texts;
}

// Deterministic mutations: truncations, insertions of markup, references,
// quotes and line ends at random places, deletions, and an attribute of an
// element repeated.
std::vector<std::string> Mutations(const std::string& text, std::mt19937_64& rng, int count) {
  static const std::vector<std::string> kInserts = {"&",
                                                    "&amp;",
                                                    "&#38;",
                                                    "&#0;",
                                                    "&bogus;",
                                                    "<",
                                                    ">",
                                                    "\"",
                                                    "'",
                                                    "\r",
                                                    "\r\n",
                                                    "\n",
                                                    "\t",
                                                    " ",
                                                    "=",
                                                    "/",
                                                    " x=\"1\"",
                                                    " kind=\"Sprite\"",
                                                    "<!-- c -->",
                                                    "<?pi x?>",
                                                    "<![CDATA[x]]>",
                                                    "<!DOCTYPE a>",
                                                    "\xC3\xA9",
                                                    "\xFF",
                                                    "</node>",
                                                    "<node>",
                                                    "<node/>",
                                                    "<node kind=\"Label\" name=\"n\"/>",
                                                    std::string(1, '\0'),
                                                    "<a>",
                                                    "</a>",
                                                    "?>",
                                                    "]]>",
                                                    "<script>"};
  std::vector<std::string> out;
  if (text.empty()) return out;
  auto at = [&] { return static_cast<size_t>(rng() % (text.size() + 1)); };
  for (int i = 0; i < count; i++) {
    std::string t = text;
    switch (rng() % 5) {
      case 0: t.resize(at()); break;
      case 1: {
        t.insert(at(), kInserts[rng() % kInserts.size()]);
        break;
      }
      case 2: {
        const size_t from = at();
        t.erase(from, rng() % 16);
        break;
      }
      case 3: {
        // Repeat the attribute around a random place, if there is one.
        const size_t eq = t.find("=\"", at());
        if (eq == std::string::npos) break;
        const size_t start = t.find_last_of(" \t\n", eq);
        const size_t end = t.find('"', eq + 2);
        if (start == std::string::npos || end == std::string::npos) break;
        t.insert(end + 1, t.substr(start, end + 1 - start));
        break;
      }
      case 4: {
        // Two insertions, so that a reference and a line end can meet.
        for (int k = 0; k < 2; k++) { t.insert(at(), kInserts[rng() % kInserts.size()]); }
        break;
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

TEST(XmlDoc, QuickPassAndFullWayAgreeOnEveryText) {
  Counts counts;
  std::mt19937_64 rng(20261219);
  const std::vector<std::string> bases = BaseTexts();
  ASSERT_GT(bases.size(), 40u);
  for (const std::string& base : bases) {
    CheckDocument(base, counts);
    if (HasFatalFailure()) return;
    for (const std::string& t : Mutations(base, rng, base.size() > 50000 ? 20 : 150)) {
      CheckDocument(t, counts);
      if (HasFatalFailure()) return;
    }
  }
  // The quick pass really is taken, also by mutated texts (most of the
  // corpus is broken on purpose, and most mutations break the rest).
  EXPECT_GT(counts.quick, counts.texts / 20) << counts.quick << " of " << counts.texts;
  EXPECT_GT(counts.quickNodes, counts.quick);
  EXPECT_GT(counts.onePass, counts.texts / 20) << counts.onePass << " of " << counts.texts;
}

// The files written by the editor and the benchmark's shape go the quick way.
TEST(XmlDoc, CommonFilesGoTheQuickWay) {
  for (const char* rel : {"engine/project/components/enemy.component.xml", "engine/ui_project/scenes/ui.scene.xml",
                          "editor/project/scenes/Title.scene.xml", "engine/project/scenes/all_kinds.scene.xml"}) {
    XmlDoc doc;
    size_t nodes = 0;
    EXPECT_TRUE(XmlDoc_ParseQuick(test_support::read_file(test_support::fixture_path(rel)), doc, "node", &nodes))
        << rel;
    EXPECT_GT(nodes, 0u) << rel;
  }
}

// References and carriage returns in values are decoded the quick way as
// pugixml decodes them; other references are left to the full way.
TEST(XmlDoc, ValuesAreDecodedAsPugixmlDecodesThem) {
  struct Row {
    std::string value;
    bool quick;
  };
  const Row rows[] = {
      {"&lt;&gt;&amp;&quot;&apos;", true},
      {"&#65;&#x42;&#xe9;&#x20AC;&#x1F600;&#0065;&#x000041;", true},
      {"&#X41;", false},
      {"&#13;&#10;&#9;", true},
      {"a\r\nb\rc\r\r\nd", true},
      {"&amp;amp;", true},
      {"&bogus;", false},
      {"&#0;", false},
      {"&#xD800;", false},
      {"&#x110000;", false},
      {"&#x;", false},
      {"&amp", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    const std::string text = "<a k=\"" + row.value + "\"><b k=\"plain\"/></a>";
    XmlDoc quick, full;
    ASSERT_EQ(XmlDoc_ParseQuick(text, quick, {}, nullptr), row.quick);
    if (Xml_ParseInto(text, full) != ProjectError::None) continue;
    if (row.quick) { EXPECT_EQ(Dump(quick), Dump(full)); }
  }
}

// The pass checks the characters of values and text itself: what the full
// way takes as it stands goes the quick way, the rest is left to the full
// way, and either way the two agree.
TEST(XmlDoc, CharactersOfValuesAndTextAreCheckedWhereThePassMeetsThem) {
  struct Row {
    std::string body;
    bool quick;
  };
  const Row rows[] = {
      {"<b k=\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"/>", true},
      {"<b/>caf\xC3\xA9 \xF0\x9F\x98\x80", true},
      {"<b/>it's \"quoted\" > [x]", true},
      {"<b k=\"[a] ]]\"/>", true},
      {"<b/>&amp;&lt;&#65;&#x1F600;", true},
      {"<b k=\"a\tb\nc\"/>", true},
      {"<b k=\"\xFF\"/>", false},
      {"<b/>\xC3", false},
      {"<b k=\"\xEF\xBF\xBE\"/>", false},
      {"<b/>\xEF\xBF\xBF", false},
      {"<b k=\"\xED\xA0\x80\"/>", false},
      {std::string("<b k=\"a") + '\0' + "\"/>", false},
      {"<b k=\"a\x01\"/>", false},
      {"<b/>\x1F", false},
      {"<b k=\"a<b\"/>", false},
      {"<b k=\"a]]>b\"/>", false},
      {"<b/>a]]>b", false},
      {"<b/>&#0;", false},
      {"<b/>a & b", false},
      {"<b k=\"&#xFFFE;\"/>", false},
  };
  Counts counts;
  for (const Row& row : rows) {
    const std::string text = "<a>" + row.body + "</a>";
    SCOPED_TRACE(text);
    XmlDoc quick;
    EXPECT_EQ(XmlDoc_ParseQuick(text, quick, {}, nullptr), row.quick);
    CheckDocument(text, counts);
    if (HasFatalFailure()) return;
  }
  // A declaration is held to the full check's rules.
  XmlDoc doc;
  EXPECT_TRUE(XmlDoc_ParseQuick("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", doc, {}, nullptr));
  EXPECT_TRUE(XmlDoc_ParseQuick("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", doc, {}, nullptr));
  EXPECT_FALSE(XmlDoc_ParseQuick("<?xml version=\"1.0\" bogus=\"x\"?><a/>", doc, {}, nullptr));
  EXPECT_FALSE(XmlDoc_ParseQuick("<?xml version=\"1.0\x01\"?><a/>", doc, {}, nullptr));
}

// Node elements named as the one before them are read by the slots found
// for that one; a repeat, a name the table lacks or another order among
// them is still found, and every scene reads as the full way reads it.
TEST(XmlDoc, NodesNamedAsTheOneBeforeReadAsTheFullWayReadsThem) {
  const std::string a = "<node kind=\"Sprite\" name=\"a\" x=\"1\" y=\"2\" texture=\"t.png\"/>";
  struct Row {
    std::string nodes;
    bool reads;
  };
  const Row rows[] = {
      {a + a + a, true},
      {a + "<node kind=\"Label\" name=\"b\" x=\"3\" y=\"4\" text=\"hi\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"b\" y=\"3\" x=\"4\" texture=\"u.png\"/>", true},
      {a + "<node kind=\"Sprite\" name=\"b\" x=\"1\" y=\"2\" x=\"5\"/>", false},
      {a + "<node kind=\"Sprite\" name=\"b\" x=\"1\" y=\"2\" texture=\"t.png\" y=\"9\"/>", false},
      {a + "<node kind=\"Sprite\" kind=\"Label\" x=\"1\" y=\"2\" texture=\"t.png\"/>", false},
      {a + "<node kind=\"Sprite\" name=\"a\" x=\"1\" y=\"2\" mine=\"t\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"a\" mine=\"1\" y=\"2\" mine=\"t\"/>", false},
      {"<node kind=\"Sprite\" name=\"a\" mine=\"1\" y=\"2\" texture=\"t\"/>" + a + a, true},
      {a + "<node kind=\"Sprite\" name=\"a\" x=\"1\" y=\"2\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"a\" x=\"1\" y=\"2\" texture=\"t.png\" x=\"1\"/>", false},
      // The names as before, written otherwise: other white space, a name
      // that only starts as the one before, one more attribute, values to
      // decode or to refuse, a node inside the one before.
      {a + "<node kind=\"Sprite\"  name=\"b\" x=\"1\" y=\"2\" texture=\"t.png\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"b\"\tx=\"1\"\ny=\"2\" texture=\"t.png\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name = \"b\" x=\"1\" y=\"2\" texture=\"t.png\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"b\" xx=\"1\" y=\"2\" texture=\"t.png\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"b\" x=\"1\" y=\"2\" texture=\"t.png\" rotation=\"5\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"a&amp;b\" x=\"1&#x33;\" y=\"2\r\n\" texture=\"t.png\"/>" + a, true},
      {a + "<node kind=\"Sprite\" name=\"a<b\" x=\"1\" y=\"2\" texture=\"t.png\"/>", false},
      {a + "<node kind=\"Sprite\" name=\"b\" x=\"1\" y=\"2\" texture=\"t.png\" name=\"c\"/>", false},
      {"<node kind=\"Sprite\" name=\"a\" x=\"1\" y=\"2\" texture=\"t.png\"><script name=\"s\"/>" + a + "</node>" + a,
       true},
      {"<node kind=\"Line2D\" lineWidth=\"2\"/><node kind=\"Line2D\" lineWidtx=\"3\"/><node kind=\"Line2D\" "
       "lineWidth=\"4\"/>",
       true},
      // Taken straight from the text: the names of the one before as the
      // first few, then others; the kind after others; nodes nested in
      // nodes named alike; a repeat of a name taken as before.
      {a + "<node kind=\"Sprite\" name=\"b\" x=\"1\" rotation=\"5\" y=\"2\"/>" + a, true},
      {a + "<node name=\"b\" kind=\"Label\" x=\"1\" y=\"2\" texture=\"t.png\"/>" + a, true},
      {"<node kind=\"Sprite\" name=\"a\" x=\"1\" y=\"2\" texture=\"t.png\">" + a +
           "<node kind=\"Sprite\" name=\"c\" x=\"1\" y=\"2\" texture=\"t.png\">" + a + "</node></node>" + a,
       true},
      {a + "<node kind=\"Sprite\" name=\"a\" x=\"1\" kind=\"Sprite\" texture=\"t.png\"/>", false},
      {a + "<node kind=\"Sprite\" name=\"a\" x=\"1\" y=\"2\" texture=\"t.png\" texture=\"u.png\"/>", false},
  };
  for (const Row& row : rows) {
    const std::string text = "<scene formatVersion=\"13\"><node kind=\"Node2D\">" + row.nodes + "</node></scene>";
    SCOPED_TRACE(text);
    SceneData quick, full;
    ReadWarnings quickWarnings, fullWarnings;
    const ProjectError quickError = SceneData_Parse(text, quick, &quickWarnings);
    EXPECT_EQ(quickError == ProjectError::None, row.reads);
    EXPECT_EQ(quickError, SceneDocument_ParseFullWay(text, full, &fullWarnings, false));
    EXPECT_EQ(quickWarnings, fullWarnings);
    EXPECT_TRUE(quick == full);
    // Each quick way alone, as a component too (whose nodes after the
    // first hang under it).
    for (bool component : {false, true}) {
      const std::string t = component ? "<component formatVersion=\"13\">" + row.nodes + "</component>" : text;
      SceneData one, two, reference;
      ReadWarnings wOne, wTwo, wReference;
      const ProjectError e = SceneDocument_ParseFullWay(t, reference, &wReference, component);
      EXPECT_EQ(SceneDocument_ParseOneWay(t, one, &wOne, component, SceneReadWay::OnePass) == ProjectError::None,
                row.reads);
      EXPECT_EQ(SceneDocument_ParseOneWay(t, two, &wTwo, component, SceneReadWay::Quick) == ProjectError::None,
                row.reads);
      EXPECT_EQ(e == ProjectError::None, row.reads);
      if (!row.reads) continue;
      EXPECT_EQ(wOne, wReference);
      EXPECT_EQ(wTwo, wReference);
      EXPECT_TRUE(one == reference);
      EXPECT_TRUE(two == reference);
    }
  }
}

// Node elements left to the reader are marked when they name their
// attributes as the one before them did, in the same order and written as
// the writers write them, whatever the values; any other name, order,
// number or spacing leaves the mark off, and other elements never have it.
TEST(XmlDoc, NodeElementsNamedAsTheOneBeforeAreMarked) {
  const std::string text =
      "<scene><node a=\"1\" bb=\"2\"><script a=\"1\" bb=\"2\"/><node a=\"3\" bb=\"&amp;\"/></node>"
      "<node a=\"1\"  bb=\"2\"/><node a=\"4\" bb=\"5\"/><node a=\"1\" bb=\"2\" c=\"3\"/><node a=\"1\" bb=\"2\"/>"
      "<node a=\"1\" bb=\"2\"/><node a=\"1\" bbb=\"2\"/><other a=\"1\" bbb=\"2\"/></scene>";
  XmlDoc doc;
  size_t nodes = 0;
  ASSERT_TRUE(XmlDoc_ParseQuick(text, doc, "node", &nodes));
  EXPECT_EQ(nodes, 8u);
  std::string marks;
  for (const XmlElement& e : doc.elements) marks += e.namesAsBefore ? 'Y' : '-';
  // The scene, a node with its script and its node, then the top-level
  // nodes and the other element.
  EXPECT_EQ(marks, "---Y-Y--Y--");
  // The full way's copy marks nothing.
  ASSERT_EQ(Xml_ParseInto(text, doc, "node", &nodes), ProjectError::None);
  for (const XmlElement& e : doc.elements) EXPECT_FALSE(e.namesAsBefore);
}

// A document read again reuses its storage: reading a smaller text after a
// larger one leaves nothing of the larger.
TEST(XmlDoc, ReusedDocumentHoldsOnlyTheLastText) {
  XmlDoc doc;
  ASSERT_TRUE(XmlDoc_ParseQuick("<a x=\"1\"><b y=\"2\"/><c/></a>", doc, {}, nullptr));
  EXPECT_EQ(Dump(doc), "<a x=[1]><b y=[2]></><c></></>");
  ASSERT_TRUE(XmlDoc_ParseQuick("\xEF\xBB\xBF<z/>", doc, {}, nullptr));
  EXPECT_EQ(Dump(doc), "<z></>");
  EXPECT_EQ(doc.attributes.size(), 0u);
  EXPECT_FALSE(XmlDoc_ParseQuick("<z a=\"1\" a=\"2\"/>", doc, {}, nullptr));
  ASSERT_EQ(Xml_ParseInto("<q><!-- c --><r s=\"&amp;\"/></q>", doc), ProjectError::None);
  EXPECT_EQ(Dump(doc), "<q><r s=[&]></></>");
}

}  // namespace

// Texts with no element at all are refused by the quick pass, the full way
// deciding. An empty view has no buffer: under the undefined-behaviour
// checker the pass once handed that null pointer to memrchr (the scene
// reader's fuzz corpus has the empty input).
TEST(XmlDoc, TextsWithoutAnElementAreLeftToTheFullWay) {
  struct Row {
    const char* what;
    std::string_view text;
  } rows[] = {
      {"an empty view without a buffer", std::string_view()},
      {"an empty view of a string", std::string_view("", 0)},
      {"a byte order mark alone", std::string_view("\xEF\xBB\xBF")},
      {"white space alone", std::string_view(" \n")},
  };
  for (const Row& row : rows) {
    XmlDoc doc;
    EXPECT_FALSE(XmlDoc_ParseQuick(row.text, doc, {}, nullptr)) << row.what;
    EXPECT_TRUE(doc.elements.empty()) << row.what;
  }
}
