// Glyph fonts: the BMFont reader (both forms), its hostile-input limits,
// loading through the resource manager, layout, and the MSDF switch.
#include "engine/text/glyph_font.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/transform.h"
#include "engine/canvas/draw_state.h"
#include "engine/formats/file_read.h"
#include "engine/formats/xml_check.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_params.h"
#include "engine/text/text_draw.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"
#include "support/vulkan.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

// Most font tests below share this text, and two of them edit it by searching for exact pieces:
// the name "page one.png" and the words "xadvance=9 page=0", which occur in glyph 66's line alone.
// Changing either piece breaks those edits.
const char* kText =
    "info face=\"Test\" size=-32\n"
    "common lineHeight=20 base=16\n"
    "page id=0 file=\"page one.png\"\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0 xadvance=99\n"
    "char id=66 x=10 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
    "kerning first=65 second=66 amount=-2\n";

TEST(BMFont, TextForm) {
  BMFontData d;
  ASSERT_TRUE(ParseBMFont(kText, &d));
  // The info line holds size=-32, and the reader drops the sign, so later scaling divides by 32.
  EXPECT_EQ(d.size, 32) << "absolute value";
  EXPECT_EQ(d.lineHeight, 20);
  ASSERT_EQ(d.pages.size(), 1u);
  EXPECT_EQ(d.pages[0], "page one.png") << "quoted value keeps its spaces";
  ASSERT_EQ(d.glyphs.size(), 3u);
  EXPECT_EQ(d.glyphs[0].id, 65u);
  EXPECT_EQ(d.glyphs[0].src.w, 10);
  EXPECT_EQ(d.glyphs[0].offset.y, 2);
  EXPECT_EQ(d.glyphs[0].advance, 11) << "the first of a repeated attribute counts";
  ASSERT_EQ(d.kernings.size(), 1u);
  EXPECT_EQ(d.kernings[0].amount, -2);
}

// The width stands between the two xadvance attributes, so the test also shows that a repeat
// doesn't disturb the attributes around it.
TEST(BMFont, XmlFormTheFirstOfARepeatedAttributeCounts) {
  BMFontData d;
  ASSERT_TRUE(
      ParseBMFont("<font><common lineHeight=\"14\" lineHeight=\"99\"/>"
                  "<chars><char id=\"65\" xadvance=\"11\" width=\"4\" xadvance=\"99\"/></chars></font>",
                  &d))
      << "a repeated attribute is no error in this outside format";
  EXPECT_EQ(d.lineHeight, 14);
  ASSERT_EQ(d.glyphs.size(), 1u);
  EXPECT_EQ(d.glyphs[0].advance, 11);
  EXPECT_EQ(d.glyphs[0].src.w, 4);
}

// Elements are met in document order however deep they sit, and the walk
// comes back up to the siblings after them.
TEST(BMFont, XmlElementsAreReadInOrderAtAnyDepth) {
  // Builds a font with glyph 65 inside wrap extra levels and glyph 66 in a second chars element
  // after they have all closed. Finding 66 proves the walk climbed back out.
  auto wrapped = [](int wrap) {
    std::string text = "<font><common lineHeight=\"14\"/>";
    for (int i = 0; i < wrap; ++i) text += "<x>";
    text += "<chars><char id=\"65\" width=\"4\"/></chars>";
    for (int i = 0; i < wrap; ++i) text += "</x>";
    return text + "<chars><char id=\"66\" width=\"5\"/></chars></font>";
  };
  // The deepest open elements are font, the x elements and chars, so wrap + 2 comes to exactly
  // kXmlMaxDepth. The last check adds one x and must fail.
  const int wrap = kXmlMaxDepth - 2;  // font and chars take the rest; char is empty
  BMFontData d;
  ASSERT_TRUE(ParseBMFont(wrapped(wrap), &d));
  ASSERT_EQ(d.glyphs.size(), 2u);
  // The widths differ, 4 for the deep glyph and 5 for the one after it, so they tell which was
  // read first.
  EXPECT_EQ(d.glyphs[0].src.w, 4);
  EXPECT_EQ(d.glyphs[1].src.w, 5);
  EXPECT_FALSE(ParseBMFont(wrapped(wrap + 1), &d)) << "one level more is past the readers' bound";
}

TEST(BMFont, FormsAndRefusals) {
  BMFontData d;
  EXPECT_TRUE(
      ParseBMFont("<?xml version=\"1.0\"?><font><info size=\"12\"/><common lineHeight=\"14\" base=\"10\"/>"
                  "<pages><page id=\"0\" file=\"a.png\"/></pages><chars><char id=\"97\" width=\"3\"/></chars>"
                  "</font>",
                  &d));
  EXPECT_EQ(d.size, 12);
  EXPECT_EQ(d.glyphs.size(), 1u);
  EXPECT_TRUE(ParseBMFont("info x=1\ncommon lineHeight=18\nchar id=1\n", &d));
  // The size was 12 after the parse above into the same d, so 18 also shows that a new parse
  // replaces the old value.
  EXPECT_EQ(d.size, 18) << "no info size: the line height";
  struct {
    const char* what;
    const char* text;
  } bad[] = {{"no chars", "info size=1\ncommon lineHeight=10\n"},
             {"no line height", "info size=1\nchar id=1\n"},
             {"neither form", "hello"},
             {"XML not rooted at font", "<x><char id=\"1\"/></x>"},
             {"broken XML", "<font><info"}};
  // The first two rows each leave out one thing a font must have: a char, then a line height. A
  // missing info size is no ground for refusal, as the parse above shows.
  for (const auto& b : bad) EXPECT_FALSE(ParseBMFont(b.text, &d)) << b.what;
}

TEST(BMFont, HugePageIdNeverGrowsThePageList) {
  ambervane_test::LogCapture log;
  BMFontData d;
  ASSERT_TRUE(ParseBMFont(
      "info size=1\ncommon lineHeight=10\npage id=2000000000 file=x.png\npage id=-3 file=y.png\npage id=1e30 "
      "file=z.png\npage id=2 file=ok.png\nchar id=1\n",
      &d));
  // The list is indexed by page id, so id 2 makes three slots. Ids 0 and 1 were not given and
  // leave their slots in place, while the out-of-range ids add none.
  EXPECT_EQ(d.pages.size(), 3u);
  EXPECT_EQ(d.pages[2], "ok.png");
  // Three ids are out of range but two lines carry this text: 2000000000 and 1e30 lie above the
  // limit, while -3 lies below zero.
  EXPECT_EQ(log.count("is over the limit"), 2);
}

// Gives each test a fresh folder with a loadable font and a resource manager on a software
// renderer, which has no GPU device. Tests write further font files beside f.fnt.
class FontFiles : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"glyph_font"};
  // Initialised from tmp, so it must stay declared after it.
  fs::path dir = tmp.path;
  Renderer* r = nullptr;
  ResourceManager m;
  void SetUp() override {
    fs::create_directories(dir / "fonts");
    // At 32 by 16 pixels the picture covers the glyph boxes in kText: A ends at x 10, B at x 18,
    // and both are 12 high.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
    IMG_SavePNG(s, (dir / "fonts/page one.png").c_str());
    // A real picture one level above the fonts folder: a loader that followed "../secret.png"
    // would succeed, so a null page there means the name was refused, not that the file was
    // missing.
    IMG_SavePNG(s, (dir / "secret.png").c_str());
    SDL_FreeSurface(s);
    // The temporary stream closes at the end of the statement, so the font is fully on disk before
    // a test loads it.
    std::ofstream(dir / "fonts/f.fnt") << kText;
    RendererOptions o;
    r = CreateSoftwareRenderer(o);
    ResourceManager_Init(&m, r);
  }
  void TearDown() override {
    // The manager was set up on this renderer, so it has to go while the renderer still exists.
    ResourceManager_destroy(&m);
    DestroyRenderer(r);
  }
};

TEST_F(FontFiles, BMFontLoadsItsPagesFromItsFolder) {
  GlyphFont* f = glyphFontFor(&m, (dir / "fonts/f.fnt").string());
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->pages.size(), 1u);
  EXPECT_NE(f->pages[0], nullptr);
  EXPECT_EQ(f->glyphs.at(65).size.x, 10);
  // The second request gives back the same pointer, not an equal copy, so callers with the same
  // path share one font.
  EXPECT_EQ(glyphFontFor(&m, (dir / "fonts/f.fnt").string()), f) << "cached";
  std::ofstream(dir / "fonts/G.FNT") << kText;
  EXPECT_NE(glyphFontFor(&m, (dir / "fonts/G.FNT").string()), nullptr) << "capitals are a BMFont path";
}

TEST_F(FontFiles, PageNamesStayInsideTheFontsFolder) {
  ambervane_test::LogCapture log;
  std::string evil = std::string(kText);
  // 12 is the length of "page one.png"; the quotes around the name stay in place.
  evil.replace(evil.find("page one.png"), 12, "../secret.png");
  evil += "page id=1 file=\"/etc/passwd\"\n";
  std::ofstream(dir / "fonts/evil.fnt") << evil;
  GlyphFont* f = glyphFontFor(&m, (dir / "fonts/evil.fnt").string());
  ASSERT_NE(f, nullptr);
  // A refused page keeps its null slot, so the page numbers held by glyphs still point at the
  // right entries. Code that draws must expect null pages.
  ASSERT_EQ(f->pages.size(), 2u);
  EXPECT_EQ(f->pages[0], nullptr) << "../ leaves the folder";
  EXPECT_EQ(f->pages[1], nullptr) << "absolute names are refused";
  EXPECT_EQ(log.count("lies outside the font's folder"), 2);
  EXPECT_EQ(m.textures.size(), 0u) << "nothing outside was loaded";
}

TEST_F(FontFiles, MsdfPathsNeedTheFlagAndAGpuDevice) {
  // The layout is there from the start, so neither refusal below can come from a missing file.
  std::ofstream(dir / "fonts/t.ttf.msdf.json") << R"({"atlas": {"size": 32, "distanceRange": 4}})";
  std::string ttf = (dir / "fonts/t.ttf").string();
  EXPECT_EQ(glyphFontFor(&m, ttf), nullptr) << "not flagged";
  ResourceManager_SetFontMSDF(&m, ttf, true);
  EXPECT_EQ(glyphFontFor(&m, ttf), nullptr) << "the software renderer has no GPU device";
  // Lacking a GPU device leaves no entry for the path, unlike a broken atlas on a GPU renderer,
  // whose failure is remembered until the font is forgotten.
  EXPECT_EQ(m.glyphFonts.count(ttf), 0u) << "nothing cached";
}

// MSDF atlases load only on a renderer with a GPU device: a Vulkan one here.
class MsdfFiles : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"msdf_font"};
  std::string ttf = (tmp.path / "t.ttf").string();
  Renderer* r = nullptr;
  ResourceManager m;
  // GoogleTest runs TearDown even when SetUp returned early, as a failed ASSERT makes it do. This
  // tells TearDown whether m was ever initialised, and the null check on r does the same for the
  // renderer.
  bool ready = false;
  void SetUp() override {
    AMBERVANE_NEED_VULKAN();
    RendererOptions o;
    o.width = o.height = 16;
    r = CreateVulkanRenderer(o);
    ASSERT_NE(r, nullptr) << "a Vulkan device is there but no renderer could be made on it";
    ResourceManager_Init(&m, r);
    ready = true;
    // The size matches the width 64 and height 32 that atlasJson states. The tests check where
    // glyphs lie in the picture, not its colours.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF808080u);
    SDL_SaveBMP(s, (ttf + ".msdf.bmp").c_str());
    SDL_FreeSurface(s);
    ResourceManager_SetFontMSDF(&m, ttf, true);
  }
  void TearDown() override {
    if (ready) ResourceManager_destroy(&m);
    if (r) DestroyRenderer(r);
  }
  // Replaces any earlier layout file. The font cache doesn't notice that, so a test that loads the
  // same path again must call ResourceManager_ForgetGlyphFont first.
  void layout(const std::string& json) { std::ofstream(ttf + ".msdf.json", std::ios::binary) << json; }
};

// The numbers are binary fractions, so every product below is exact.
std::string atlasJson(const char* yOrigin) {
  // Metrics, advances, planeBounds and kerning are fractions of the font size, while atlasBounds
  // are pixels in the picture. The two agree for glyph 65: 32 x (0.5 - 0.0625) is 14, and so is 15
  // - 1. Glyph 32 has an advance but no bounds, as a space does.
  return std::string(R"({"atlas": {"type": "msdf", "distanceRange": 4, "size": 32, "width": 64, "height": 32, )") +
         R"("yOrigin": ")" + yOrigin + R"("}, "metrics": {"lineHeight": 1.25, "ascender": 0.75},
  "glyphs": [{"unicode": 65, "advance": 0.5,
              "planeBounds": {"left": 0.0625, "bottom": -0.125, "right": 0.5, "top": 0.625},
              "atlasBounds": {"left": 1, "bottom": 2, "right": 15, "top": 26}},
             {"unicode": 32, "advance": 0.25}],
  "kerning": [{"unicode1": 65, "unicode2": 65, "advance": -0.0625}]})";
}

TEST_F(MsdfFiles, AGoodAtlasLoadsAsTheLayoutSays) {
  struct Row {
    const char* what;
    const char* yOrigin;
    float srcY;
  } rows[] = {{"bottom origin: y counts from the atlas's height", "bottom", 32 - 26},
              {"top origin: the smaller of top and bottom", "top", 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    layout(atlasJson(row.yOrigin));
    // Both rows use one path, so without this the second row would get the font cached by the
    // first.
    ResourceManager_ForgetGlyphFont(&m, ttf);
    ambervane_test::LogCapture log;
    GlyphFont* f = glyphFontFor(&m, ttf);
    ASSERT_NE(f, nullptr);
    // The message is evaluated only when the check fails, and then there is a first line to print.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_TRUE(f->msdf);
    EXPECT_EQ(f->size, 32);
    EXPECT_EQ(f->lineHeight, 40) << "size x metrics.lineHeight";
    EXPECT_EQ(f->ascent, 24) << "size x metrics.ascender";
    EXPECT_EQ(f->pxRange, 4);
    ASSERT_EQ(f->pages.size(), 1u);
    EXPECT_NE(f->pages[0], nullptr);
    ASSERT_EQ(f->glyphs.count(65), 1u);
    const FontGlyph& a = f->glyphs.at(65);
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(a.src.x, 1);
    EXPECT_EQ(a.src.y, row.srcY);
    // 15 - 1 wide and, on the next line, 26 - 2 high. Where the origin lies changes src.y and
    // leaves the height alone.
    EXPECT_EQ(a.src.w, 14);
    EXPECT_EQ(a.src.h, 24);
    EXPECT_EQ(a.offset.x, 2) << "size x planeBounds.left";
    // 32 x (0.75 - 0.625) = 4: offsets count down from the top of the line, while planeBounds
    // count up from the baseline.
    EXPECT_EQ(a.offset.y, 4) << "size x (ascender - planeBounds.top)";
    EXPECT_EQ(a.size.x, 14);
    // 32 x (0.625 + 0.125) = 24, since the glyph's bottom lies below the baseline at -0.125.
    EXPECT_EQ(a.size.y, 24);
    EXPECT_EQ(a.advance, 16);
    const FontGlyph& space = f->glyphs.at(32);
    EXPECT_EQ(space.advance, 8);
    EXPECT_EQ(space.src.w, 0) << "no planeBounds: no picture";
    EXPECT_EQ(space.size.x, 0);
    // 32 x -0.0625 = -2. The extra parentheses keep the comma inside the key from splitting the
    // macro's arguments. A missing pair would read as 0 and fail here.
    EXPECT_EQ((f->kerning[{65, 65}]), -2);
    ASSERT_NE(f->material, nullptr) << "the MSDF shader's material";
    ASSERT_EQ(f->material->values.size(), 1u);
    EXPECT_EQ(f->material->values[0][0], 4) << "pxRange";
  }
}

TEST_F(MsdfFiles, AMalformedOrOversizedAtlasIsRefusedNamingTheFont) {
  struct Row {
    const char* what;
    std::string json;   // empty: no layout file at all
    uint64_t size = 0;  // non-zero: the layout file is this long instead
  } rows[] = {
      {"no layout file", ""},
      {"not JSON", R"({"atlas": {"size": 32)"},
      {"not an object", "[1, 2]"},
      {"no atlas", R"({"glyphs": []})"},
      {"atlas not an object", R"({"atlas": 32})"},
      {"atlas size 0", R"({"atlas": {"size": 0}})"},
      {"negative atlas size", R"({"atlas": {"size": -32}})"},
      {"atlas size as text", R"({"atlas": {"size": "32"}})"},
      {"atlas size beyond a float", R"({"atlas": {"size": 1e39}})"},
      {"a layout file over the data file limit", "", kMaxDataFileBytes + 1},
  };
  // Whatever is wrong with the layout, the user gets this one line, which names the font and says
  // what is drawn instead.
  const std::string want = ttf + " has no MSDF atlas (the editor makes it): drawn as TrueType";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Clears the layout of the row before, or the row without a file would find one. Removing a
    // file that isn't there is no error.
    fs::remove(ttf + ".msdf.json");
    if (!row.json.empty()) layout(row.json);
    if (row.size) {
      // resize_file needs an existing file, so a small layout is written first and then stretched
      // to one byte over the limit.
      layout(R"({"atlas": {"size": 32}})");
      fs::resize_file(ttf + ".msdf.json", row.size);  // sparse: nothing is written
    }
    ResourceManager_ForgetGlyphFont(&m, ttf);
    ambervane_test::LogCapture log;
    EXPECT_EQ(glyphFontFor(&m, ttf), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], want);
    EXPECT_EQ(log.levels[0], LogLevel::Warning);
    // No ForgetGlyphFont stands between the two calls, so this one meets the remembered failure
    // and adds no second line.
    EXPECT_EQ(glyphFontFor(&m, ttf), nullptr);
    EXPECT_EQ(log.lines.size(), 1u) << "the failure is kept: reported once";
  }
  // A good layout without its picture: the texture loader names the picture.
  layout(atlasJson("bottom"));
  fs::remove(ttf + ".msdf.bmp");
  // The loop left a remembered failure for this path, and with it the good layout would not be
  // tried.
  ResourceManager_ForgetGlyphFont(&m, ttf);
  ambervane_test::LogCapture log;
  EXPECT_EQ(glyphFontFor(&m, ttf), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(ttf + ".msdf.bmp"), std::string::npos) << log.lines[0];
}

// Members of another type than the layout's read as absent: the atlas still
// loads with what is left, and nothing a file holds stops the reader.
TEST(MsdfAtlas, MembersOfTheWrongTypeReadAsAbsent) {
  struct Row {
    const char* what;
    std::string json;
    // The 6 in the rows is 32 - 26, the bottom-origin result for an atlas 32 high. The 0 is a
    // source box left empty because its bounds could not be read.
    float srcY;         // glyph 65's src.y (-1: no glyph 65)
    size_t glyphs = 0;  // glyphs read
  } rows[] = {
      {"yOrigin a number: bottom origin", R"({"atlas": {"size": 32, "height": 32, "yOrigin": 5},
        "glyphs": [{"unicode": 65, "planeBounds": {}, "atlasBounds": {"top": 26, "bottom": 2}}]})",
       6, 1},
      {"yOrigin an object", R"({"atlas": {"size": 32, "height": 32, "yOrigin": {"top": 1}},
        "glyphs": [{"unicode": 65, "planeBounds": {}, "atlasBounds": {"top": 26, "bottom": 2}}]})",
       6, 1},
      {"atlasBounds a list", R"({"atlas": {"size": 32, "height": 32, "yOrigin": "top"},
        "glyphs": [{"unicode": 65, "planeBounds": {}, "atlasBounds": [1, 2]}]})",
       0, 1},
      {"metrics a text, glyphs an object", R"({"atlas": {"size": 32}, "metrics": "x", "glyphs": {"a": {}}})", -1, 0},
      {"glyphs and kerning numbers", R"({"atlas": {"size": 32}, "glyphs": 3, "kerning": 4})", -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GlyphFont f;
    // Calls the layout reader directly, so these rows need neither a renderer nor a GPU device.
    ASSERT_TRUE(MsdfAtlas_Read(row.json, &f));
    EXPECT_EQ(f.size, 32);
    // No row has readable metrics, so the line height comes out as 0 while the atlas still counts
    // as read.
    EXPECT_EQ(f.lineHeight, 0);
    EXPECT_EQ(f.glyphs.size(), row.glyphs);
    EXPECT_TRUE(f.kerning.empty());
    if (row.srcY >= 0) {
      ASSERT_EQ(f.glyphs.count(65), 1u);
      EXPECT_EQ(f.glyphs.at(65).src.y, row.srcY);
    }
  }
}

// Builds a font in memory for layout alone, with no pages. Size and advance are both 10, so at
// text size 10 the scale is 1 and each character moves the pen by 10, apart from the kerned pair a
// and c.
GlyphFont layout_font() {
  GlyphFont f;
  f.size = 10;
  f.lineHeight = 12;
  for (uint32_t c : {'a', 'b', 'c', 'd', ' '}) {
    FontGlyph g;
    g.advance = 10;
    // The space has no width but keeps its advance, so it moves the pen without covering anything.
    g.size = Vec2{c == ' ' ? 0.0f : 8.0f, 10};
    f.glyphs[c] = g;
  }
  f.kerning[{'a', 'c'}] = -3;
  return f;
}

TEST(FontLayout, WrapsAtSpacesAndCountsLines) {
  GlyphFont f = layout_font();
  FontLayoutResult full = fontLayout(&f, "ab cd", 10, 0);
  EXPECT_EQ(full.width, 50);
  // One less than the full width of 50, so the text has to break, and the space is the one place
  // where it can.
  FontLayoutResult w = fontLayout(&f, "ab cd", 10, 49);
  // The space has a quad too, which makes c the quad with index 3.
  ASSERT_EQ(w.quads.size(), 5u);
  EXPECT_EQ(w.quads[3].pos.x, 0) << "c starts the second line";
  EXPECT_EQ(w.quads[3].pos.y, 12);
  EXPECT_EQ(w.width, 30) << "the pen after ab and its space";
  EXPECT_EQ(w.height, 24);
  // The word is 40 wide in a limit of 15. It stays whole and runs over, so a caller can get a line
  // wider than it asked for.
  FontLayoutResult lone = fontLayout(&f, "abcd", 10, 15);
  EXPECT_EQ(lone.height, 12) << "a word alone on its line is not broken";
  // The string is split because a hex escape takes every hex digit after it: a c directly behind
  // \x83 would become part of the number.
  FontLayoutResult gap = fontLayout(&f,
                                    "a\xE2\x98\x83"
                                    "c",
                                    10, 0);
  ASSERT_EQ(gap.quads.size(), 2u);
  // 10 for a's advance, less 3 for the pair a and c.
  EXPECT_EQ(gap.quads[1].pos.x, 7) << "a missing glyph adds nothing; kerning pairs its neighbours";
  EXPECT_EQ(fontLayout(&f, "a\n\nb", 10, 0).height, 36) << "an empty line still counts";
  // Text size 20 over font size 10 doubles the glyph's width of 8.
  EXPECT_EQ(fontLayout(&f, "a", 20, 0).quads[0].size.x, 16) << "scaled to the text size";
}

}  // namespace

namespace {

// The log of drawn texts keeps a string as it was drawn, with the box of
// its glyphs, and not one that left nothing in the picture: outside the
// log's bounds, cut away by the clip rectangle, or without a glyph that has
// a picture. A character the font lacks is left out for a glyph font (which
// draws nothing there) and reads U+FFFD for TrueType (a hollow box). It
// keeps at most its limit.
TEST_F(FontFiles, TheDrawnTextLogKeepsWhatReachedThePicture) {
  struct Case {
    const char* what;
    const char* font;  // null: the glyph font
    const char* text;
    Vec2 at;
    bool clipped;
    const char* drawn;  // null: nothing logged
  };
  const Case cases[] = {
      {"inside", nullptr, "AB", {4, 4}, false, "AB"},
      {"outside the bounds", nullptr, "AB", {400, 4}, false, nullptr},
      {"cut away by the clip", nullptr, "AB", {4, 4}, true, nullptr},
      {"no glyph with a picture", nullptr, "\xE2\x98\x83", {4, 4}, false, nullptr},
      {"a character the glyph font lacks",
       nullptr,
       "A\xE2\x98\x83"
       "B",
       {4, 4},
       false,
       "AB"},
      {"TrueType, inside", "engine:default_font", "AB", {4, 4}, false, "AB"},
      {"TrueType, a character the font lacks",
       "engine:default_font",
       "A\xEE\x80\x80"
       "B",
       {4, 4},
       false,
       "A\xEF\xBF\xBD"
       "B"},
      {"TrueType, outside the bounds", "engine:default_font", "AB", {400, 4}, false, nullptr},
  };
  std::string path = (dir / "fonts/f.fnt").string();
  FrameArena arena;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnTextLog log;
    log.bounds = SDL_FRect{0, 0, 100, 100};
    // Its address serves as a tag: the log hands it back with each text, and its value is not
    // used.
    int owner = 0;
    log.owner = &owner;
    // The log is a local set through a global pointer, so it must be taken away before this pass
    // ends. That happens ahead of the ASSERT below, which may leave the function.
    DrawnText_SetLog(&log);
    // The draw state is global too, and a transform left by another test would move the text in or
    // out of the bounds.
    DrawState_Get() = DrawState{};
    // The text starts at 4, 4 and is far too small at size 20 to reach this rectangle at 60, 60,
    // so nothing of it shows.
    SDL_Rect clip{60, 60, 10, 10};
    SetRenderClipRect(r, c.clipped ? &clip : nullptr);
    DrawTextWrapped(&m, c.text, c.font ? std::string(c.font) : path, {255, 255, 255, 255}, c.at, 20, 0, arena);
    SetRenderClipRect(r, nullptr);
    DrawnText_SetLog(nullptr);
    ASSERT_EQ(log.texts.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    EXPECT_EQ(log.texts[0].text, c.drawn);
    EXPECT_EQ(log.texts[0].owner, &owner);
    // For f.fnt, A covers 1 to 11 and B, kerned by -2, covers 9 to 17. That is 16 units, and at
    // 20/32 it makes exactly 10 pixels.
    EXPECT_GE(log.texts[0].rect.w, 10);
    EXPECT_GE(log.texts[0].rect.x, c.at.x);
  }
  DrawnTextLog log;
  log.bounds = SDL_FRect{0, 0, 100, 100};
  log.limit = 2;
  DrawnText_SetLog(&log);
  for (int i = 0; i < 5; ++i) DrawTextWrapped(&m, "A", path, {255, 255, 255, 255}, {4, 4}, 20, 0, arena);
  DrawnText_SetLog(nullptr);
  EXPECT_EQ(log.texts.size(), 2u) << "bounded per frame";
  DrawTextWrapped(&m, "A", path, {255, 255, 255, 255}, {4, 4}, 20, 0, arena);
  EXPECT_EQ(log.texts.size(), 2u) << "nothing is logged once the log is taken away";
}

TEST_F(FontFiles, BitmapTextSnapsUnderScaleAndBatchesPerPage) {
  // Glyph B sits on page 1 only.
  std::string two = kText;
  two += "page id=1 file=\"page one.png\"\n";
  // The search finds glyph B's line, as A's first advance is 11. Both pages name the same picture,
  // so the batches below can differ by page number alone.
  const std::string on0 = "xadvance=9 page=0", on1 = "xadvance=9 page=1";
  two.replace(two.find(on0), on0.size(), on1);
  std::ofstream(dir / "fonts/two.fnt") << two;
  std::string path = (dir / "fonts/two.fnt").string();
  FrameArena arena;
  GlyphTextProbe probe;
  GlyphText_SetProbe(&probe);
  DrawState_Get() = DrawState{};
  // Scale and offsets are chosen to land between pixels: the text's left edge falls at 1.5 x 0.4 +
  // 0.3 = 0.9. Without snapping, the corner checks would fail.
  DrawState_Get().transform = Transform2D{{1.5f, 0}, {0, 1.5f}, {0.3f, 0.2f}};
  DrawTextWrapped(&m, "BB", path, {255, 255, 255, 255}, {0.4f, 0.7f}, 20, 0, arena);
  EXPECT_EQ(probe.pages, std::vector<int>{1}) << "one call, for page 1 only";
  for (SDL_FPoint p : probe.corners) {
    EXPECT_EQ(p.x, std::round(p.x)) << "snapped to whole pixels";
    EXPECT_EQ(p.y, std::round(p.y));
  }
  // Assigning a new value empties the probe but keeps its address, so it stays registered and the
  // next draw starts from nothing.
  probe = GlyphTextProbe{};
  DrawState_Get().transform = Transform2D_Make({0.3f, 0.2f}, 10, {1, 1});
  DrawTextWrapped(&m, "AB", path, {255, 255, 255, 255}, {0.4f, 0.7f}, 20, 0, arena);
  EXPECT_EQ(probe.pages, (std::vector<int>{0, 1}));
  // One corner off the pixel grid is enough, since a turned glyph may still have some corners that
  // happen to land on it.
  bool fractional = false;
  for (SDL_FPoint p : probe.corners) fractional = fractional || p.x != std::round(p.x);
  EXPECT_TRUE(fractional) << "a turned text is not snapped";
  // The probe is a local and the draw state is global, so both are put back before the test ends,
  // or later draws would meet them.
  GlyphText_SetProbe(nullptr);
  DrawState_Get() = DrawState{};
}

}  // namespace

namespace {

// Glyph-font text takes line breaks and tabs as TrueType text does: a lone
// CR, CR LF and U+2028 break the line once, a tab is four spaces, and a
// control character adds nothing.
TEST_F(FontFiles, GlyphTextBreaksLinesAndTabsAsTrueTypeText) {
  std::string path = (dir / "fonts/f.fnt").string();
  FrameArena arena;
  struct Case {
    const char* what;
    const char* text;
    const char* same;
  } cases[] = {
      {"lone CR", "A\rB", "A\nB"},
      {"CR LF", "A\r\nB", "A\nB"},
      {"U+2028", "A\u2028B", "A\nB"},
      {"tab", "A\tB", "A    B"},
      {"control character",
       "A\x02"
       "B",
       "AB"},
  };
  for (const Case& c : cases) {
    // Each text is measured against a plain spelling of the same layout, so the expected sizes
    // need no numbers here. For CR LF a second break would show as extra height.
    Vec2 got = MeasureText(&m, c.text, path, 10, arena);
    Vec2 want = MeasureText(&m, c.same, path, 10, arena);
    // Guards the comparison: if the font failed to load, two zero sizes would compare as equal.
    EXPECT_GT(want.x, 0) << c.what;
    // For the control character this covers kerning as well: A and B are 2 units closer as a pair,
    // so the widths match only if the character between them doesn't part them.
    EXPECT_EQ(got.x, want.x) << c.what;
    EXPECT_EQ(got.y, want.y) << c.what;
  }
}

}  // namespace
