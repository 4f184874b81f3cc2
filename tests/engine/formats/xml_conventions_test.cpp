// Reading conventions shared by the XML formats: parsing, the version rule,
// the attribute readers and the text forms of numbers and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/formats/xml_check.h"
#include "engine/formats/xml_read.h"

using namespace ambervane;

namespace {

// The attribute text is pasted straight after the element name, so a non-empty one must bring its
// own leading space. A parse error is returned before the version check runs, so a row that wants
// None shows that both steps passed.
ProjectError ParseVersion(const std::string& attr) {
  pugi::xml_document doc;
  std::string text = "<animations" + attr + "/>";
  ProjectError e = Xml_Parse(text, doc);
  return e != ProjectError::None ? e : Xml_CheckVersion(Xml_Root(doc));
}

// The returned node is only a handle into doc, so the caller must keep doc alive while using it. A
// parse failure is recorded but does not stop the test.
pugi::xml_node Element(pugi::xml_document& doc, const std::string& text) {
  EXPECT_EQ(Xml_Parse(text, doc), ProjectError::None) << text;
  return Xml_Root(doc);
}

}  // namespace

// The rows put the limit between 13 and 14, with no lower bound: 0 and -5 pass. The value goes
// through the integer rule first, so "0x20" counts as 32 and is refused, while text that is no
// integer cannot raise an error here.
TEST(XmlConventions, VersionRule) {
  struct Row {
    const char* attr;
    ProjectError want;
  } rows[] = {
      {" formatVersion=\"13\"", ProjectError::None},
      {" formatVersion=\"0\"", ProjectError::None},
      {" formatVersion=\"-5\"", ProjectError::None},
      {"", ProjectError::None},
      {" formatVersion=\"14\"", ProjectError::Unsupported_Version},
      {" formatVersion=\"0x20\"", ProjectError::Unsupported_Version},
      {" formatVersion=\"13.5\"", ProjectError::None},  // not an integer: counts as absent
      {" formatVersion=\"abc\"", ProjectError::None},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseVersion(r.attr), r.want) << r.attr;
}

// The readers differ in when the fallback applies. For a boolean it stands in only for an absent
// attribute: "TRUE" and "yes" are present but not among the true forms, so they give false
// although the fallback is true. Numbers, colours and enums also fall back on text they cannot
// read, as "12px" gives 7 and "#f00" gives white.
TEST(XmlConventions, AttributeReadersFallBack) {
  pugi::xml_document doc;
  pugi::xml_node e =
      Element(doc, R"(<a t="TRUE" y="yes" one="1" tr="true" f="1e3" empty="" px="12px" c="#FF0000" c3="#f00"/>)");
  EXPECT_FALSE(Xml_AttrBool(e, "t", true));
  EXPECT_FALSE(Xml_AttrBool(e, "y", true));
  EXPECT_TRUE(Xml_AttrBool(e, "one", false));
  EXPECT_TRUE(Xml_AttrBool(e, "tr", false));
  EXPECT_TRUE(Xml_AttrBool(e, "absent", true));
  EXPECT_EQ(Xml_AttrF32(e, "f", 7), 1000);
  EXPECT_EQ(Xml_AttrF32(e, "empty", 7), 7);
  EXPECT_EQ(Xml_AttrF32(e, "px", 7), 7);
  EXPECT_EQ(Xml_AttrColor(e, "c", kWhite), (Color{255, 0, 0, 255}));
  EXPECT_EQ(Xml_AttrColor(e, "c3", kWhite), kWhite);
  EXPECT_EQ(Xml_AttrEnum(e, "t", TextureFilter::Pixel), TextureFilter::Pixel);
  EXPECT_EQ(Xml_CloneAttr(e, "absent", "dflt"), "dflt");
}

// A prefix chooses the base, and its digits follow: "0z" is base 12, so "0zb" is the digit 11, not
// a binary prefix, and "0z1_b" is 1 * 12 + 11 = 23. The limits are not symmetric:
// 9223372036854775808 reads only with a minus sign, where it is INT64_MIN.
TEST(XmlConventions, IntegerRule) {
  struct Row {
    const char* text;
    bool ok;
    int64_t value;
  } rows[] = {
      {"42", true, 42},
      {"+5", true, 5},
      {"-7", true, -7},
      {"0x10", true, 16},
      {"-0x10", true, -16},
      {"0b101", true, 5},
      {"0o17", true, 15},
      {"0d12", true, 12},
      {"0z10", true, 12},
      {"0zb", true, 11},
      {"1_000", true, 1000},
      {"0x_ff", false, 0},
      {"0", true, 0},
      {"", false, 0},
      {"-", false, 0},
      {"0x", false, 0},
      {"1.5", false, 0},
      {"12px", false, 0},
      {"0b102", false, 0},
      {" 1", false, 0},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"0xFF", true, 255},
      // "_" only between two digits of the number's base.
      {"0x1_F", true, 31},
      {"0b1_0", true, 2},
      {"-1_2", true, -12},
      {"0_1", true, 1},
      {"0z1_b", true, 23},
      {"1_0_0", true, 100},
      {"_5", false, 0},
      {"5_", false, 0},
      {"1__2", false, 0},
      {"-_3", false, 0},
      {"+_1", false, 0},
      {"0x_1", false, 0},
      {"_", false, 0},
      {"0x1_", false, 0},
      {"0b1_2", false, 0},
      {"1_.5", false, 0},
  };
  for (const Row& r : rows) {
    int64_t v = 0;
    EXPECT_EQ(Text_ParseInt(r.text, v), r.ok) << r.text;
    // The 0 in the refused rows is only a filler; their value is not compared.
    if (r.ok) { EXPECT_EQ(v, r.value) << r.text; }
  }
}

// The whole text must be used up: "1e" starts with a readable 1 but leaves the "e" over, and
// "12px" leaves its unit. One leading plus is accepted, but not a second sign after it, so "+-1"
// does not read as -1.
TEST(XmlConventions, FloatText) {
  struct Row {
    const char* text;
    bool ok;
    float value;
  } rows[] = {{"1e3", true, 1000}, {"+2.5", true, 2.5f}, {"-0.5", true, -0.5f}, {".5", true, 0.5f},
              {"", false, 0},      {"12px", false, 0},   {"1,5", false, 0},     {"+-1", false, 0},
              {"0x10", false, 0},  {" 1", false, 0},     {"1e", false, 0}};
  for (const Row& r : rows) {
    float v = 0;
    EXPECT_EQ(Text_ParseF32(r.text, v), r.ok) << r.text;
    if (r.ok) { EXPECT_EQ(v, r.value) << r.text; }
  }
  // The writers' forms of the special values read back.
  float v;
  // These reads are asserted because v has no initial value; a failed read has to end the test
  // before v is compared.
  ASSERT_TRUE(Text_ParseF32("NaN", v));
  // NaN is the one value unequal to itself, so comparing with NAN for equality would fail on the
  // right answer.
  EXPECT_TRUE(v != v);
  ASSERT_TRUE(Text_ParseF32("+Inf", v));
  EXPECT_EQ(v, INFINITY);
  ASSERT_TRUE(Text_ParseF32("-Inf", v));
  EXPECT_EQ(v, -INFINITY);
}

// The rows fix where plain notation ends: 0.0001 and 123456.5 stay plain, while 0.00001 and
// 1000000 take an exponent, written with a sign and at least two digits. 0.707f must come out as
// "0.707", not with the longer digits of the binary value stored for it.
TEST(XmlConventions, FloatFormatting) {
  struct Row {
    float v;
    const char* text;
  } rows[] = {{1280, "1280"},
              {0.5f, "0.5"},
              {0.707f, "0.707"},
              {-1, "-1"},
              {0.0001f, "0.0001"},
              {0.00001f, "1e-05"},
              {123456.5f, "123456.5"},
              {1000000, "1e+06"},
              {1234567, "1.234567e+06"},
              {NAN, "NaN"},
              {INFINITY, "+Inf"},
              {-INFINITY, "-Inf"}};
  for (const Row& r : rows) EXPECT_EQ(Text_FormatF32(r.v), r.text);
}

TEST(XmlConventions, Colours) {
  struct Row {
    const char* text;
    bool ok;
    Color c;
  } rows[] = {{"#FF0000", true, {255, 0, 0, 255}}, {"#ff000080", true, {255, 0, 0, 128}},
              {"#f00", false, {0, 0, 0, 0}},       {"ff0000", false, {0, 0, 0, 0}},
              {"#ff00000", false, {0, 0, 0, 0}},   {"#gg0000", false, {0, 0, 0, 0}}};
  for (const Row& r : rows) {
    // The colour starts with a value no row expects, so the refused rows also prove that a failed
    // read overwrites it with all zeros instead of leaving it alone.
    Color c{1, 2, 3, 4};
    EXPECT_EQ(ParseColor(r.text, c), r.ok) << r.text;
    EXPECT_EQ(c, r.c) << r.text;
  }
  // Alpha is left out only when it is 255, the value that six digits read back as. Transparent
  // black therefore needs all eight digits, while opaque black needs six.
  EXPECT_EQ(FormatColor({255, 0, 0, 255}), "#ff0000");
  EXPECT_EQ(FormatColor({0, 0, 0, 0}), "#00000000");
  EXPECT_EQ(FormatColor({0, 0, 0, 255}), "#000000");
}

// pugixml alone is more lenient than this table; it does not refuse a repeated attribute, for
// example. The byte rows cover a control character and broken UTF-8, where 0xC3 opens a two-byte
// sequence that 0x28 cannot continue.
TEST(XmlConventions, WellFormedness) {
  struct Row {
    const char* text;
    bool ok;
  } rows[] = {
      {"<a/>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", true},
      {"<!DOCTYPE a [<!ENTITY e \"v\"><!ELEMENT a ANY>]><a x='&e;'/>", true},
      {"<a x='&undeclared;'/>", true},  // kept as written
      {"<a><!-- c --><b/>text<![CDATA[<x>]]></a>", true},
      {"", false},
      {"<!-- only a comment -->", false},
      {"hello", false},
      {"<a x='1' x='2'/>", false},
      {"<a/><b/>", false},
      {"<a/>text", false},
      {"text<a/>", false},
      {"<a x='1<2'/>", false},
      {"<a><!-- x -- y --></a>", false},
      {"<a x='a & b'/>", false},
      {"<a>", false},
      {"<a></b>", false},
      {"<a x='\x01'/>", false},
      {"<a x=\"\xC3\x28\"/>", false},
      {"<a/><?xml version='1.0'?>", false},
      {"<a b='1'c='2'/>", false},
      {"<a>]]></a>", false},
      {"<1a/>", false},
  };
  for (const Row& r : rows) {
    pugi::xml_document doc;
    // Only success or failure is compared, so the table does not fix which error a malformed text
    // gives.
    EXPECT_EQ(Xml_Parse(r.text, doc) == ProjectError::None, r.ok) << r.text;
  }
}

TEST(XmlConventions, RepeatedAttributesOnlyWhereAnOutsideFormatAllowsThem) {
  struct Row {
    const char* what;
    std::string text;
    XmlRepeats repeats;
    bool ok;
  };
  // Forty different names, k0 to k39, come before k3 is repeated, so the two equal names stand far
  // apart and a check of neighbouring attributes alone would miss them.
  std::string many = "<a";
  for (int i = 0; i < 40; i++) many += " k" + std::to_string(i) + "=\"1\"";
  many += " k3=\"2\"/>";
  const Row rows[] = {
      {"the engine's files refuse a repeat", "<a x=\"1\" x=\"2\"/>", XmlRepeats::Refused, false},
      {"and among many attributes too", many, XmlRepeats::Refused, false},
      {"an outside format keeps both", "<a x=\"1\" x=\"2\"/>", XmlRepeats::Allowed, true},
      {"many attributes, allowed", many, XmlRepeats::Allowed, true},
      {"still well-formed XML only", "<a x=\"1\" x=\"2\">", XmlRepeats::Allowed, false},
  };
  for (const Row& r : rows) {
    pugi::xml_document doc;
    EXPECT_EQ(Xml_Parse(r.text, doc, false, nullptr, r.repeats) == ProjectError::None, r.ok) << r.what;
  }
  pugi::xml_document doc;
  ASSERT_EQ(Xml_Parse("<a x=\"1\" x=\"2\"/>", doc, false, nullptr, XmlRepeats::Allowed), ProjectError::None);
  EXPECT_STREQ(doc.document_element().attribute("x").value(), "1") << "in document order, the first one first";
}

// The bound is inclusive: exactly kXmlMaxDepth nested elements parse, and one more is refused even
// though the text is well formed.
TEST(XmlConventions, NestingIsBoundedAtAFixedDepth) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; i++) s += "<n>";
    for (int i = 0; i < depth; i++) s += "</n>";
    return s;
  };
  pugi::xml_document doc;
  EXPECT_EQ(Xml_Parse(nested(kXmlMaxDepth), doc), ProjectError::None);
  EXPECT_EQ(Xml_Parse(nested(kXmlMaxDepth + 1), doc), ProjectError::Invalid_XML);
  // Far deeper than any stack could take when walked recursively.
  std::string deep;
  // These elements are never closed, so the text would be invalid at any depth. What matters is
  // that the parse returns an error instead of exhausting the stack.
  for (int i = 0; i < 200000; i++) deep += "<n>";
  EXPECT_EQ(Xml_Parse(deep, doc), ProjectError::Invalid_XML);
}

// The C++ escapes put raw characters into the XML, while "&#10;" and "&#9;" reach the parser as
// references. Raw line feeds and tabs are not turned into spaces, but a raw CR LF pair becomes one
// line feed.
TEST(XmlConventions, AttributeValuesKeepWhiteSpaceAndDecodeReferences) {
  pugi::xml_document doc;
  pugi::xml_node e = Element(doc,
                             "<a lf=\"x\ny\" tab=\"x\ty\" crlf=\"x\r\ny\" ref=\"a&#10;b&#9;c\" "
                             "ent=\"&lt;&amp;&gt;&quot;&apos;\" num=\"&#x41;&#66;\"/>");
  EXPECT_EQ(Xml_CloneAttr(e, "lf"), "x\ny");
  EXPECT_EQ(Xml_CloneAttr(e, "tab"), "x\ty");
  EXPECT_EQ(Xml_CloneAttr(e, "crlf"), "x\ny");
  EXPECT_EQ(Xml_CloneAttr(e, "ref"), "a\nb\tc");
  EXPECT_EQ(Xml_CloneAttr(e, "ent"), "<&>\"'");
  EXPECT_EQ(Xml_CloneAttr(e, "num"), "AB");
}

// A numeric reference stays as text when its number is no character XML allows: 0xD800 is a
// surrogate and 0x110000 is one past the last code point. Each reference is judged by itself, so
// in "&#1;&#65;" the first stays and the second still becomes "A".
TEST(XmlConventions, UndecodableReferencesAreKeptAsWritten) {
  struct Row {
    const char* value;
    const char* want;
  } rows[] = {{"a&#0;b", "a&#0;b"},       {"a&#xD800;b", "a&#xD800;b"},           {"&#x110000;", "&#x110000;"},
              {"&#1;&#65;", "&#1;A"},     {"&#99999999999;", "&#99999999999;"},   {"&undeclared;", "&undeclared;"},
              {"&#xFFFE;x", "&#xFFFE;x"}, {"&#9;&#x1F600;", "\t\xF0\x9F\x98\x80"}};
  for (const Row& r : rows) {
    pugi::xml_document doc;
    // The element's text holds a bad reference too, so each row also needs the parse to accept one
    // outside an attribute.
    pugi::xml_node e = Element(doc, std::string("<a v=\"") + r.value + "\">&#0;</a>");
    EXPECT_EQ(Xml_CloneAttr(e, "v"), r.want) << r.value;
  }
}

// Point and name lists split at every white space the formats know, the
// wide ones too, and read each piece by itself.
TEST(XmlConventions, PointAndNameLists) {
  // A bad field makes the result false but does not stop the reading. "1,2,3 4,5" splits its first
  // field into "1" and "2,3", which is no number, and still delivers 4,5. In "1, 2" the space
  // separates two fields, neither of them a point. An empty text has no field that could fail, so
  // it gives true.
  struct PointRow {
    const char* text;
    bool all;
    std::vector<Vec2> points;
  } pointRows[] = {
      {"0,0 16,0 16,16", true, {{0, 0}, {16, 0}, {16, 16}}},
      {" 1,2\t3,4 ", true, {{1, 2}, {3, 4}}},
      {"1,2\xE3\x80\x80"
       "3,4",
       true,
       {{1, 2}, {3, 4}}},
      {"1,2,3 4,5", false, {{4, 5}}},
      {"1,x 2,3", false, {{2, 3}}},
      {"1, 2", false, {}},
      {"", true, {}},
  };
  for (const PointRow& r : pointRows) {
    std::vector<Vec2> got;
    EXPECT_EQ(Text_ParsePointList(r.text, got), r.all) << r.text;
    EXPECT_EQ(got, r.points) << r.text;
  }
  // The literals are cut after \x80 because a hexadecimal escape takes in every hex digit that
  // follows, and "a" is one; a comma ends the escape by itself.
  struct NameRow {
    const char* text;
    std::vector<std::string> names;
  } nameRows[] = {
      {"enemies,flying", {"enemies", "flying"}},
      {" a , b ,,c ", {"a", "b", "c"}},
      {"\xE3\x80\x80"
       "a\xE3\x80\x80,b",
       {"a", "b"}},
      {"x\xC2\xA0", {"x"}},
      {",", {}},
  };
  for (const NameRow& r : nameRows) {
    // The list starts with old names because this reader replaces the contents: for "," the result
    // must be empty.
    std::vector<std::string> got{"from before", "and more"};
    Text_ParseNameListInto(r.text, got);
    EXPECT_EQ(got, r.names) << r.text;
  }
}

// One pass over the attributes finds, for every name asked for, what a
// search by that name finds: the first of a repeated name, null for an
// absent one, "" for an empty value; names that share a beginning are not
// taken for each other.
TEST(XmlConventions, FindingSeveralNamesAtOnceIsFindingEach) {
  const char* const texts[] = {
      R"(<a/>)",
      R"(<a name="n" value="v"/>)",
      R"(<a value="v" name="n"/>)",
      R"(<a name="" other="o"/>)",
      R"(<a na="1" namex="2" nam="3" name="4" name2="5"/>)",
      R"(<a name="first" value="1" name="second" value="2"/>)",
      R"(<a x="1" y="2" z="3" name="n" x="4"/>)",
  };
  for (const char* text : texts) {
    pugi::xml_document doc;
    // Some of the texts repeat a name, which the parse refuses unless repeats are allowed.
    ASSERT_EQ(Xml_Parse(text, doc, false, nullptr, XmlRepeats::Allowed), ProjectError::None) << text;
    pugi::xml_node e = Xml_Root(doc);
    const auto found = Xml_FindAll(e, {"name", "value", "x", "absent"});
    // The results come in the order the names were asked for, so this list must match the one in
    // the call above, entry by entry.
    const char* names[] = {"name", "value", "x", "absent"};
    for (size_t k = 0; k < found.size(); k++) {
      const char* each = Xml_Find(e, names[k]);
      if (!each) {
        EXPECT_EQ(found[k], nullptr) << text << " " << names[k];
      } else {
        ASSERT_NE(found[k], nullptr) << text << " " << names[k];
        // This compares addresses, not characters, so a different attribute that happens to hold
        // an equal value would not pass. An empty value also arrives here, since it is a non-null
        // pointer to "".
        EXPECT_EQ(found[k], each) << text << " " << names[k] << ": the same attribute";
      }
    }
  }
}
