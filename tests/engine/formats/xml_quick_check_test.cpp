// Xml_Parse takes a quick way for most files (a cheap scan, pugixml's own
// refusals and a look at the tree) and the full well-formedness pass for the
// rest. Whichever way a text goes, the outcome must be the full pass's: the
// same verdict, the same problem at the same byte, the same tree. Checked
// against the full pass followed by pugixml, for texts that probe every
// leniency of pugixml and for many mutations of real files.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/xml_check.h"
#include "engine/formats/xml_read.h"
#include "test_util.h"

using namespace ambervane;

namespace {

// The full way only: the well-formedness pass, then pugixml with the options
// Xml_Parse uses, references XML forbids kept as written.
ProjectError FullWay(std::string_view text, pugi::xml_document& doc, XmlParseError& where, XmlRepeats repeats) {
  XmlCheckResult check = Xml_Check(text, kXmlMaxDepth, repeats);
  if (!check.ok) {
    where = {check.offset, check.what};
    return ProjectError::Invalid_XML;
  }
  unsigned options = pugi::parse_minimal;
  if (text.find('&') != std::string_view::npos) options |= pugi::parse_escapes;
  if (text.find('\r') != std::string_view::npos) options |= pugi::parse_eol;
  std::string escaped;
  size_t from = 0;
  for (size_t amp : check.undecodableRefs) {
    escaped.append(text.substr(from, amp + 1 - from));
    escaped += "amp;";
    from = amp + 1;
  }
  escaped.append(text.substr(from));
  pugi::xml_parse_result r = doc.load_buffer(escaped.data(), escaped.size(), options, pugi::encoding_utf8);
  if (!r) {
    where = {static_cast<size_t>(r.offset), r.description()};
    return ProjectError::Invalid_XML;
  }
  if (!doc.document_element()) {
    where = {escaped.size(), "no element"};
    return ProjectError::Invalid_XML;
  }
  return ProjectError::None;
}

std::string Saved(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

// Xml_Parse against the full way; returns a description of the first
// difference, or "".
std::string Difference(const std::string& text, XmlRepeats repeats = XmlRepeats::Refused) {
  if (Xml_QuickScan(text) != Xml_QuickScanNarrow(text)) return "the two widths of the quick scan disagree";
  pugi::xml_document got, want;
  XmlParseError gotWhere, wantWhere;
  ProjectError g = Xml_Parse(text, got, false, &gotWhere, repeats);
  ProjectError w = FullWay(text, want, wantWhere, repeats);
  if (g != w) return "verdict " + std::to_string(int(g)) + ", full pass " + std::to_string(int(w));
  if (g != ProjectError::None) {
    if (gotWhere.offset != wantWhere.offset || gotWhere.what != wantWhere.what)
      return "problem \"" + gotWhere.what + "\" at " + std::to_string(gotWhere.offset) + ", full pass \"" +
             wantWhere.what + "\" at " + std::to_string(wantWhere.offset);
    return "";
  }
  if (Saved(got) != Saved(want)) return "trees differ";
  return "";
}

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 200)) {
    if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// What pugixml lets through and the full pass refuses, each alone in an
// otherwise ordinary document; and texts close to them that are fine.
TEST(XmlQuickCheck, EveryLeniencyOfPugixmlIsStillRefused) {
  const char* texts[] = {
      // outside the root
      "<a>x</a>y",
      "y<a/>",
      "<a/><b/>",
      "<a/>&amp;",
      "<a/> x>",
      "<r></r >>",
      "<a/>\xC3\xA9",
      "\xC3\xA9<a/>",
      "<a/>\"",
      "\"<a/>",
      " <?xml version=\"1.0\"?><a/>",
      // attribute values
      "<a b=\"<\"/>",
      "<a b='<'/>",
      "<a b=\"x</y\"/>",
      "<a b=\"&lt;\"/>",
      "<a b=\"it's\"/>",
      "<a b='say \"hi\"'/>",
      "<a b='1' c=\"<\"/>",
      // quotes in text that would pair up across tags
      "<r><x>\"</x><y b=\"<\"/></r>",
      "<r><x>\"</x><y b=\"<\"/><z>\"</z></r>",
      "<r><x>a=\"</x><y b=\"<=\"/><z>c=\"</z></r>",
      "<r><x>a=\"</x><y b=\"=\" c=\"v\"/></r>",
      "<r><x>say \"hi\"</x></r>",
      "<r><x>it's</x></r>",
      "<r><x>'</x><y b='<'/></r>",
      // markup pugixml skips
      "<a>]]></a>",
      "<a b=\"]]>\"/>",
      "<a><!-- a -- b --></a>",
      "<a><!-- ok --></a>",
      "<a><?xml v?></a>",
      "<a><?pi x?></a>",
      "<a/><!DOCTYPE a>",
      "<!DOCTYPE a><a/>",
      "<a><![CDATA[<x>]]></a>",
      "<a/><!--c-->",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
      "<?xml version=\"2.0\"?><a/>",
      "<?xml version='1.0'?><a/>",
      "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>",
      "<?xml?><a/>",
      "<?xmlx?><a/>",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>",
      "\xEF\xBB\xBF<a/>",
      // references
      "<a>&foo</a>",
      "<a>&#xZZ;</a>",
      "<a>&foo;</a>",
      "<a>&#65;&#x41;</a>",
      "<a>&#X41;</a>",
      "<a>&#0;</a>",
      "<a b=\"&#xD800;\"/>",
      "<a b=\"&#1114112;\"/>",
      "<a b=\"&#99999999999;\"/>",
      "<a b=\"&#x0000000041;\"/>",
      "<a b=\"a & b\"/>",
      "<a b=\"&;\"/>",
      "<a b=\"&\xC3\xA9;\"/>",
      "<a>&#xFFFE;</a>",
      "<a>&#9;&#10;&#13;</a>",
      // characters
      "<a>\x01</a>",
      "<a b=\"\x7F\"/>",
      "<a b=\"\xC3\x28\"/>",
      "<a>\xEF\xBF\xBE</a>",
      "<a>\xED\xA0\x80</a>",
      "<a>\xF4\x90\x80\x80</a>",
      "<a>\xC0\xAF</a>",
      "<a>\xE2\x82</a>",
      "<\xC3\xA9/>",
      "<a \xC3\xA9=\"1\"/>",
      "<a b=\"1\"\xC3\xA9=\"2\"/>",
      "<a b=\"caf\xC3\xA9 \xF0\x9F\x98\x80\"/>",
      "<a>\r\n</a>",
      "<a b=\"x\ry\"/>",
      // tags
      "<a b=\"1\" b=\"2\"/>",
      "<a b=\"1\" c=\"2\" b=\"3\"/>",
      "<a><b x=\"1\" x=\"1\"/></a>",
      "<a b=\"1\"c=\"2\"/>",
      "<a b=\"1\" / >",
      "<a></a b>",
      "<a b=1/>",
      "<a b='1\"/>",
      "<a><b></a></b>",
      "<a>",
      "<a></>",
      "<1a/>",
      "<a>< b/></a>",
      "<a b=\"x\" ='y'/>",
      "",
      " ",
      "\n<a/>\n",
      "<a/>",
      "<a\tb=\"1\"\n/>",
  };
  for (const char* t : texts) EXPECT_EQ(Difference(t), "") << Printable(t);
  EXPECT_EQ(Difference("<a x=\"1\" x=\"2\"/>", XmlRepeats::Allowed), "");
}

TEST(XmlQuickCheck, NestingAtTheLimit) {
  auto nested = [](int depth, const char* innermost) {
    std::string s;
    for (int i = 0; i < depth; i++) s += "<n>";
    s += innermost;
    for (int i = 0; i < depth; i++) s += "</n>";
    return s;
  };
  for (int depth : {kXmlMaxDepth - 1, kXmlMaxDepth, kXmlMaxDepth + 1})
    for (const char* inner : {"", "<e/>", "<e></e>", "text"})
      EXPECT_EQ(Difference(nested(depth, inner)), "") << depth << " " << inner;
}

// Single-byte mutations of real files, at spread positions: any text the
// quick way accepts must be one the full pass accepts, with the same tree.
TEST(XmlQuickCheck, MutationsOfRealFilesEndAsTheFullPassSays) {
  std::vector<std::string> bases = {
      ambervane::test::ReadFixture("project/scenes/all_kinds.scene.xml"),
      ambervane::test::ReadFixture("project/components/enemy.component.xml"),
      ambervane::test::ReadFixture("project/project.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"S\">\n\t<node kind=\"Label\" "
      "name=\"L\" text=\"it's &quot;x&quot; &amp; y\" x=\"1.5\"><script name=\"M\"><prop name=\"a\" value=\"1\"/>"
      "</script></node>\n\t<node kind='Sprite' texture='a.png'/>\n</scene>\n",
  };
  const char bytes[] = {'<', '>', '"', '\'', '&', ';',    ']',    '!',    '?',    '-',    '/',  '=',
                        ' ', '#', 'x', 'a',  '1', '\x01', '\x0B', '\xC3', '\xA9', '\xFF', '\n', '\r'};
  size_t mutants = 0;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const std::string& base : bases) {
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(Difference(base), "");
    size_t step = std::max<size_t>(1, base.size() / 3000);
    for (size_t pos = 0; pos < base.size(); pos += step) {
      for (int twice = 0; twice < 2; twice++) {
        std::string m = base;
        char b = bytes[next() % sizeof bytes];
        switch (next() % 3) {
          case 0: m[pos] = b; break;
          case 1: m.insert(pos, 1, b); break;
          default: m.erase(pos, 1); break;
        }
        mutants++;
        std::string d = Difference(m);
        ASSERT_EQ(d, "") << "mutant at " << pos << ": " << Printable(m.substr(pos > 40 ? pos - 40 : 0, 100));
        d = Difference(m, XmlRepeats::Allowed);
        ASSERT_EQ(d, "") << "repeats allowed, mutant at " << pos << ": "
                         << Printable(m.substr(pos > 40 ? pos - 40 : 0, 100));
      }
    }
  }
  EXPECT_GT(mutants, 12000u);
}
