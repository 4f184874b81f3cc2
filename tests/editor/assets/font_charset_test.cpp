// A sharp font's character set: the characters of the texts that draw with
// the font (controls by their theme, dialogue boxes and their dialogues,
// the translations of "@key" texts) beyond the fixed set; what the font
// lacks of them; the atlas made again when the texts need a character its
// atlas lacks; and the console line naming what the font can't show.
#include "editor/assets/font_charset.h"

#include <filesystem>
#include <fstream>

#include "editor/assets/font_msdf.h"
#include "orvel/services/thread_jobs.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/orvel/thread_job.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// A theme record of a file and its font, the rest as a new one's.
ThemeDef themeOf(std::string path, std::string font) {
  ThemeDef t;
  t.path = std::move(path);
  t.font = std::move(font);
  return t;
}

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string msdfTool() { return test_support::source_path("third_party/msdf-atlas-gen/msdf-atlas-gen"); }

NodeDef control(const char* name, K kind, int64_t parent, const char* text, const char* theme) {
  NodeDef n = NodeDef_Make(name, kind, parent);
  n.textMut() = text;
  n.uiMut().theme = theme;
  return n;
}

std::vector<char32_t> chars(std::u32string s) {
  std::vector<char32_t> v(s.begin(), s.end());
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// A project of two fonts: "a" through themes/a (on some controls), "b"
// through the project's default theme, a dialogue box on "a", a Label (the
// engine's own font) and a translation table.
Project twoFonts(const fs::path& folder) {
  Project p;
  p.folder = folder.string();
  p.themes.push_back(themeOf("themes/a.theme.xml", "fonts/a.ttf"));
  p.themes.push_back(themeOf("themes/b.theme.xml", "fonts/b.ttf"));
  p.uiTheme = "themes/b.theme.xml";
  p.assets = {
      {"fonts/a.ttf", AssetKind::Font}, {"fonts/b.ttf", AssetKind::Font}, {"text/words.csv", AssetKind::Translation}};
  SceneDef s;
  s.name = "Main";
  s.nodes.push_back(
      control("quote", K::Button, -1, "\u201cHello\u2026\u201d \u2014 \u20ac5, na\u00efve", "themes/a.theme.xml"));
  s.nodes.push_back(control("panel", K::Panel, -1, "", "themes/a.theme.xml"));
  s.nodes.push_back(control("inPanel", K::Button, 1, "\u041f\u0440\u0438", ""));
  s.nodes.push_back(control("plain", K::Button, -1, "\u0395\u03bb", ""));
  s.nodes.push_back(control("greet", K::Button, -1, "@greet", "themes/a.theme.xml"));
  NodeDef label = NodeDef_Make("title", K::Label, -1);
  label.textMut() = "\u05e9\u05dc";
  s.nodes.push_back(label);
  NodeDef box = NodeDef_Make("talk", K::DialogueBox, -1);
  box.dialogueBoxMut().font = "fonts/a.ttf";
  s.nodes.push_back(box);
  p.scenes.push_back(s);
  DialogueDef d;
  d.path = "dialogue/intro.dialogue.xml";
  ambervane::DialogueStep line;
  line.speaker = "Zo\u00eb";
  line.text = "\u0152uvre\tok";
  ambervane::DialogueOption o;
  o.text = "\u00bfS\u00ed? \u2192";
  line.options.push_back(o);
  d.data.nodes.push_back(ambervane::DialogueNode{"start", {0, 0}, {line}});
  p.dialogues.push_back(d);
  return p;
}

}  // namespace

TEST(FontCharset, TheTextsThatDrawWithAFontGiveItsCharacters) {
  Temp_Dir d;
  writeFile(d.path / "text/words.csv", "key,en,ar\ngreet,Hi,\u0645\u0631\n");
  Project p = twoFonts(d.path);
  struct Case {
    const char* what;
    const char* font;
    std::vector<char32_t> want;
  } cases[] = {
      {"a: its themed controls (a child through its panel), its dialogue box's dialogues, the translation of "
       "@greet; not the Label nor the default-themed control; nothing of the fixed set, no tab",
       "fonts/a.ttf", chars(U"\u201c\u2026\u201d\u2014\u20ac\u041f\u0440\u0438\u0645\u0631\u0152\u2192")},
      {"b: the control left to the project's theme", "fonts/b.ttf", chars(U"\u0395\u03bb")},
      {"a font no text draws with", "fonts/c.ttf", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FontCharset_TextCharacters(p, c.font), c.want) << c.what;
}

TEST(FontCharset, TheCharacterSetTextAndTheFixedSet) {
  EXPECT_EQ(FontCharset_Text({}), kMSDFCharset);
  EXPECT_EQ(FontCharset_Text({0x201c, 0x20ac}), "[32, 126], [160, 255], 8220, 8364");
  struct Case {
    char32_t c;
    bool in;
  } cases[] = {{31, false},  {32, true},  {126, true}, {127, false},
               {159, false}, {160, true}, {255, true}, {256, false}};
  for (const Case& c : cases) EXPECT_EQ(FontCharset_InFixedSet(c.c), c.in) << uint32_t(c.c);
}

TEST(FontCharset, WhatAFontLacks) {
  AMBERVANE_NEED_ORACLE(fs::exists(kDejaVu), kDejaVu);
  EXPECT_EQ(FontCharset_Lacking(kDejaVu, {0x20ac, 0x65e5, 0x672c}), (std::vector<char32_t>{0x65e5, 0x672c}));
  EXPECT_EQ(FontCharset_Lacking("/nonexistent.ttf", {0x65e5}), std::vector<char32_t>{}) << "no font: nothing said";
  EXPECT_EQ(FontMSDF_LackingLine("fonts/ui.ttf", {0x65e5, 0x672c}),
            "fonts/ui.ttf: the font has no glyph for 2 characters the game's texts use, so they don't show in it: "
            "\u65e5 (U+65E5), \u672c (U+672C)");
}

// The real program makes an atlas of the fixed set and the texts' characters.
TEST(FontCharset, TheAtlasHoldsTheTextsCharacters) {
  AMBERVANE_NEED_ORACLE(fs::exists(msdfTool()), "msdf-atlas-gen (scripts/setup-deps unpacks it)");
  AMBERVANE_NEED_ORACLE(fs::exists(kDejaVu), kDejaVu);
  Temp_Dir d;
  fs::copy_file(kDejaVu, d.path / "ui.ttf");
  std::vector<char32_t> extra = chars(U"\u201c\u2026\u20ac\u0391\u0416");
  std::ofstream(d.path / "charset.txt") << FontCharset_Text(extra);
  EXPECT_EQ(FontMSDF_Run(msdfTool(), d / "ui.ttf", d / "charset.txt"), "");
  std::vector<char32_t> held = FontCharset_InAtlas(d / "ui.ttf.msdf.json");
  EXPECT_TRUE(std::includes(held.begin(), held.end(), extra.begin(), extra.end()));
  EXPECT_TRUE(std::binary_search(held.begin(), held.end(), char32_t('A')));
}

// An atlas newer than its font is made again when the texts now need a
// character it lacks; a character the font lacks is said once, when it is made.
TEST(FontCharset, NewTextCharactersMakeTheAtlasAgain) {
  AMBERVANE_NEED_ORACLE(!FontMSDF_Tool().empty(), "msdf-atlas-gen beside the test programs");
  Temp_Dir d;
  State s = makeState(1);
  s.project.folder = d / "game";
  writeFile(d.path / "game/fonts/ui.ttf", "font");
  s.project.assets = {{"fonts/ui.ttf", AssetKind::Font}};
  s.project.themes.push_back(themeOf("themes/ui.theme.xml", "fonts/ui.ttf"));
  s.project.scenes[0].nodes.push_back(control("buy", K::Button, -1, "5 \u20ac", "themes/ui.theme.xml"));
  Command first = fontMakeMSDF(s, s.project.assets[0], false);
  EXPECT_TRUE(test_support::discard_thread_job(first));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  writeFile(d.path / "game/fonts/ui.ttf.msdf.bmp", "bmp");
  writeFile(d.path / "game/fonts/ui.ttf.msdf.json", R"({"glyphs": [{"unicode": 32}, {"unicode": 53}]})");
  Command again = fontMakeMSDF(s, s.project.assets[0], false);
  EXPECT_TRUE(test_support::discard_thread_job(again)) << "the atlas lacks the euro sign a text uses";
  writeFile(d.path / "game/fonts/ui.ttf.msdf.json", R"({"glyphs": [{"unicode": 32}, {"unicode": 8364}]})");
  size_t lines = s.log.size();
  Command upToDate = fontMakeMSDF(s, s.project.assets[0], false);
  EXPECT_EQ(upToDate.kind, orvel::Command_Kind::None) << "it holds what the texts need";
  EXPECT_EQ(s.log.size(), lines);
  // A real font that lacks a character of the texts: said once, by name.
  AMBERVANE_NEED_ORACLE(fs::exists(kDejaVu), kDejaVu);
  fs::remove(d.path / "game/fonts/ui.ttf");
  fs::copy_file(kDejaVu, d.path / "game/fonts/ui.ttf");
  s.project.scenes[0].nodes.mut()[s.project.scenes[0].nodes.size() - 1].textMut() = "5 \u20ac \u65e5";
  Command lacking = fontMakeMSDF(s, s.project.assets[0], true);
  EXPECT_TRUE(test_support::discard_thread_job(lacking));
  ASSERT_GE(s.log.size(), 2u);
  EXPECT_EQ(s.log[s.log.size() - 2].text, FontMSDF_LackingLine("fonts/ui.ttf", {0x65e5}));
  EXPECT_EQ(lastLog(s), "Making the MSDF atlas of fonts/ui.ttf...");
}
