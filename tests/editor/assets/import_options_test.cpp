// Import options through the editor's update: the texture filter with its
// console line, the MSDF switch (never for a bitmap font), indices past the
// list, conversion results (a problem, an import, a stale index), and the
// filter an image is drawn with.
#include "editor/assets/import_options.h"
#include "editor/assets/sound_convert.h"
#include "support/editor/core_fixture.h"

using namespace core_test;
namespace fs = std::filesystem;
using F = ambervane::TextureFilter;

namespace {

// Four assets at fixed indices the tests rely on: 0 is an image, 1 a bitmap font with its
// extension in capitals, 2 a TrueType font, 3 an MP3. Only the project folder is created, none of
// the asset files, so what is tested here works on the list alone.
State withAssets(const Temp_Dir& d) {
  State s = makeState(1);
  s.project.folder = d / "game";
  fs::create_directories(s.project.folder);
  s.project.assets = {{"assets/hero.png", AssetKind::Image},
                      {"assets/font.FNT", AssetKind::Font},
                      {"assets/big.ttf", AssetKind::Font},
                      {"assets/theme.mp3", AssetKind::Music}};
  return s;
}

}  // namespace

TEST(ImportOptions, FilterChangesLogOnce) {
  Temp_Dir d;
  State s = withAssets(d);
  send(s, Asset_Filter_Changed{0, F::Pixel});
  EXPECT_EQ(s.project.assets[0].filter, F::Pixel);
  EXPECT_TRUE(s.changedOutsideHistory);
  EXPECT_EQ(lastLog(s), "hero.png: Pixels (pixel art)");
  size_t lines = s.log.size();
  // Cleared by hand, since the first change raised it: only then can the second send show that
  // setting the same value doesn't raise it again.
  s.changedOutsideHistory = false;
  send(s, Asset_Filter_Changed{0, F::Pixel});
  EXPECT_EQ(s.log.size(), lines) << "the value already set logs nothing";
  EXPECT_FALSE(s.changedOutsideHistory);
  send(s, Asset_Filter_Changed{0, F::Default});
  EXPECT_EQ(lastLog(s), "hero.png: The project's setting");
  EXPECT_TRUE(s.undoStack.empty()) << "not an undo step";
}

TEST(ImportOptions, IndicesPastTheListAreIgnored) {
  Temp_Dir d;
  State s = withAssets(d);
  // A copy to compare with after each row. The rows share one state, so a row that changed
  // something would fail the later rows too.
  State before = s;
  // The list has the indices 0 to 3, so 4 is the first one past its end and -1 lies before its
  // start.
  struct {
    const char* what;
    Msg msg;
  } rows[] = {
      {"filter", Msg_Make(Asset_Filter_Changed{9, F::Smooth})},
      {"msdf", Msg_Make(Asset_MSDF_Changed{-1, true})},
      {"make atlas", Msg_Make(Font_MSDF_Make_Requested{4})},
      {"convert", Msg_Make(Audio_Convert_Requested{17})},
  };
  for (const auto& r : rows) {
    update(s, r.msg);
    EXPECT_EQ(s.project.assets, before.project.assets) << r.what;
    EXPECT_EQ(s.log.size(), before.log.size()) << r.what;
  }
}

TEST(ImportOptions, MSDFIsNeverSetOnABitmapFont) {
  Temp_Dir d;
  State s = withAssets(d);
  // The extension is .FNT, so telling a bitmap font by its file name has to ignore case.
  send(s, Asset_MSDF_Changed{1, true});
  EXPECT_FALSE(s.project.assets[1].msdf) << "font.FNT";
  EXPECT_FALSE(s.changedOutsideHistory);
  // This font could have the switch on, but it starts off: setting false changes nothing and must
  // not mark the project as changed.
  send(s, Asset_MSDF_Changed{2, false});
  EXPECT_FALSE(s.changedOutsideHistory) << "already off";
}

TEST(ImportOptions, EffectiveFilter) {
  Project p;
  struct {
    const char* what;
    const char* path;
    // The asset's own filter comes first, then the project's, and with both at Default the file
    // type decides. For a/hero.png with Default under a Pixel project the result is Pixel; with
    // Smooth of its own it stays Smooth.
    F own, project, want;
  } rows[] = {
      {"aseprite, all default: pixels", "a/hero.aseprite", F::Default, F::Default, F::Pixel},
      {".ase too, any case", "a/HERO.ASE", F::Default, F::Default, F::Pixel},
      {"aseprite set to smooth", "a/hero.aseprite", F::Smooth, F::Default, F::Smooth},
      {"png, all default: smooth", "a/hero.png", F::Default, F::Default, F::Smooth},
      {"png under a pixel project", "a/hero.png", F::Default, F::Pixel, F::Pixel},
      {"own wins over the project", "a/hero.png", F::Smooth, F::Pixel, F::Smooth},
  };
  for (const auto& r : rows) {
    p.textureFilter = r.project;
    EXPECT_EQ(Asset_EffectiveFilter(p, AssetDef{r.path, AssetKind::Image, r.own, false}), r.want) << r.what;
  }
  // The same Default value reads differently by the second argument: false words it as an asset's
  // choice, true as the project's, where it means what the all-default rows above give. A value
  // without a label, such as 7, gives an empty string.
  EXPECT_EQ(TextureFilter_Label(F::Default, false), "The project's setting");
  EXPECT_EQ(TextureFilter_Label(F::Default, true), "Smooth (Aseprite files: pixels)");
  EXPECT_EQ(TextureFilter_Label(F(7), false), "");
}

TEST(ImportOptions, AConversionProblemIsLoggedAndChangesNothing) {
  Temp_Dir d;
  State s = withAssets(d);
  std::string src = d / "game/assets/theme.mp3";
  // The last field is the problem: not empty means the conversion failed, so the asset must keep
  // its MP3 path although the message names an output.
  send(s, Audio_Converted{3, src, d / "game/assets/theme.ogg", "no such codec"});
  EXPECT_EQ(s.project.assets[3].path, "assets/theme.mp3");
  EXPECT_EQ(lastLog(s), "Converting theme.mp3: no such codec");
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
}
