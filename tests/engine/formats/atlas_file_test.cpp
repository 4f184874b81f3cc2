// Atlas files: written text, reading back, the escapes and white space,
// versions and integer forms, and the shelf packer's cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/formats/atlas_file.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;

namespace {

// Shared by the round-trip and xmllint tests. The regions carry what a writer can easily lose:
// markup characters with both kinds of quote, a negative height of -3, a tab, a lone line feed, a
// carriage return with line feed, and two spaces in a row.
AtlasData sample() {
  AtlasData a;
  a.image = "atlases/hero.png";
  a.regions.push_back({"idle", "art/idle.png", {0, 0, 16, 16}});
  a.regions.push_back({"a&b<c>\"d'", "tab\there", {16, 0, 8, -3}});
  a.regions.push_back({"two  spaces", "line\nbreak\r\n", {0, 16, 32, 32}});
  return a;
}

}  // namespace

TEST(AtlasFile, WritesTheFixedForm) {
  AtlasData a;
  a.image = "p.png";
  // At their defaults the filter and padding attributes are left out, and a root without regions
  // still gets a closing tag of its own.
  EXPECT_EQ(FormatAtlas(a), "<atlas formatVersion=\"13\" image=\"p.png\">\n</atlas>\n");
  a.filter = TextureFilter::Pixel;
  a.padding = -2;
  a.regions.push_back({"r", "s", {1, 2, 3, 4}});
  EXPECT_EQ(FormatAtlas(a),
            "<atlas formatVersion=\"13\" image=\"p.png\" filter=\"Pixel\" padding=\"-2\">\n"
            "\t<region name=\"r\" source=\"s\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/>\n</atlas>\n");
  // The apostrophe stays raw because values stand between double quotes. Tab and line feed become
  // character references, since a conforming XML parser turns raw ones in an attribute value into
  // spaces.
  EXPECT_EQ(atlasEscape("a&<>\"'\t\n"), "a&amp;&lt;&gt;&quot;'&#9;&#10;");
  // The byte FF can't occur in UTF-8, so U+FFFD, the bytes EF BF BD, takes its place.
  EXPECT_EQ(atlasEscape(std::string("x\xff", 2)), "x\xEF\xBF\xBD");
}

TEST(AtlasFile, ReadsBackWhatItWrites) {
  for (TextureFilter f : {TextureFilter::Default, TextureFilter::Smooth, TextureFilter::Pixel}) {
    AtlasData a = sample();
    a.filter = f;
    // The default filter goes with padding 0, so neither attribute is written and the reader has
    // to supply both defaults itself.
    a.padding = f == TextureFilter::Default ? 0 : 4;
    AtlasData b;
    ASSERT_EQ(ParseAtlas(FormatAtlas(a), &b), ProjectError::None);
    EXPECT_EQ(a, b);  // tabs, line breaks and doubled spaces survive
  }
}

TEST(AtlasFile, WrittenFilesAreWellFormedXml) {
  AMBERVANE_NEED_ORACLE(std::filesystem::exists("/usr/bin/xmllint"), "xmllint");
  test_support::Temp_Dir dir("atlas");
  std::string path = dir / "a.atlas.xml";
  ASSERT_TRUE(test_support::write_file(path, FormatAtlas(sample())));
  EXPECT_EQ(test_support::run_program({"xmllint", "--noout", path}), 0);
}

TEST(AtlasFile, ReadingRules) {
  // A version of 14 is refused, but one that isn't a number is let through. Integers may be
  // hexadecimal ("0x10" is 16) or hold underscores ("1_0" is 10), and a word such as "ten" reads
  // as 0. The root and filter names are case-sensitive.
  struct Case {
    const char* what;
    std::string text;
    ProjectError error;
    int64_t x;
    TextureFilter filter;
    size_t regions;
  } cases[] = {
      {"version 14", "<atlas formatVersion=\"14\" image=\"a\"/>", ProjectError::Unsupported_Version, 0,
       TextureFilter::Default, 0},
      {"version a word", "<atlas formatVersion=\"x\" image=\"a\"><region x=\"0x10\"/></atlas>", ProjectError::None, 16,
       TextureFilter::Default, 1},
      {"lower-case filter", "<atlas filter=\"pixel\"><region x=\"ten\"/></atlas>", ProjectError::None, 0,
       TextureFilter::Default, 1},
      {"capital root", "<Atlas/>", ProjectError::Invalid_XML, 0, TextureFilter::Default, 0},
      {"not XML", "<atlas", ProjectError::Invalid_XML, 0, TextureFilter::Default, 0},
      {"nested regions ignored", "<atlas filter=\"Smooth\"><g><region/></g><region x=\"1_0\"/></atlas>",
       ProjectError::None, 10, TextureFilter::Smooth, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtlasData a;
    EXPECT_EQ(ParseAtlas(c.text, &a), c.error);
    // Checked for refused texts too: they leave no regions and the default filter behind.
    EXPECT_EQ(a.regions.size(), c.regions);
    EXPECT_EQ(a.filter, c.filter);
    if (!a.regions.empty()) { EXPECT_EQ(a.regions[0].rect[0], c.x); }
  }
}

TEST(AtlasFile, FindAndIsFile) {
  AtlasData a;
  // Two regions share the name x, so the lookup has to return the first in file order.
  a.regions = {{"x", "1", {1, 0, 0, 0}}, {"x", "2", {2, 0, 0, 0}}};
  ASSERT_NE(Atlas_Find(&a, "x"), nullptr);
  EXPECT_EQ(Atlas_Find(&a, "x")->source, "1");
  EXPECT_EQ(Atlas_Find(&a, "y"), nullptr);
  EXPECT_EQ(Atlas_Find(nullptr, "x"), nullptr);
  // The suffix alone counts as an atlas file, and letter case is ignored.
  EXPECT_TRUE(Atlas_IsFile(".atlas.xml"));
  EXPECT_TRUE(Atlas_IsFile("a/B.ATLAS.Xml"));
  EXPECT_FALSE(Atlas_IsFile("a.atlas.xm"));
}

TEST(AtlasFile, ShelfPacking) {
  // The positions are in the order of the input sizes, not of placement: in "tallest first" the
  // 4x8 piece lands at 0,0 but stays second in the list. Sides come out as powers of two, so 10
  // plus a padding of 2 needs 16, and an empty list gives 1x1.
  struct Case {
    const char* what;
    std::vector<std::pair<int64_t, int64_t>> sizes;
    int64_t padding;
    bool ok;
    int64_t w, h;
    std::vector<std::pair<int64_t, int64_t>> pos;
  } cases[] = {
      {"nothing", {}, 0, true, 1, 1, {}},
      {"one with padding", {{10, 10}}, 2, true, 16, 16, {{0, 0}}},
      {"three squares", {{8, 8}, {8, 8}, {8, 8}}, 0, true, 16, 16, {{0, 0}, {8, 0}, {0, 8}}},
      {"tallest first", {{4, 2}, {4, 8}}, 0, true, 8, 8, {{4, 0}, {0, 0}}},
      {"too wide", {{8193, 1}}, 0, false, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtlasPacking p;
    EXPECT_EQ(Atlas_Pack(c.sizes, c.padding, &p), c.ok);
    // A refused packing has no result to compare; the sizes in its row are fillers.
    if (!c.ok) continue;
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    EXPECT_EQ(p.positions, c.pos);
  }
}
