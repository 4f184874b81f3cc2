// Sharp font atlases: the program's 16 arguments, an atlas made by the real
// msdf-atlas-gen for a TrueType font (its glyphs counted against the font's
// own character map, read by fontTools), the up-to-date test that skips a
// run, and the console lines of a finished job.
#include "editor/assets/font_msdf.h"
#include "editor/play/update/play_session.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "orvel/services/thread_jobs.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/orvel/thread_job.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

std::string msdfTool() { return test_support::source_path("third_party/msdf-atlas-gen/msdf-atlas-gen"); }

}  // namespace

TEST(FontMSDF, Arguments) {
  EXPECT_EQ(FontMSDF_Args("/p/ui.ttf", "/b/msdf_charset.txt"),
            (std::vector<std::string>{"-font", "/p/ui.ttf", "-charset", "/b/msdf_charset.txt", "-type", "msdf",
                                      "-format", "bmp", "-imageout", "/p/ui.ttf.msdf.bmp", "-json",
                                      "/p/ui.ttf.msdf.json", "-size", "48", "-pxrange", "4"}));
  EXPECT_EQ(kMSDFCharset.size(), 21u);
}

// The real program's atlas for the editor's own UI font holds one glyph per
// character of the set that the font maps.
TEST(FontMSDF, TheRealProgramMakesAnAtlasOfTheCharacterSet) {
  AMBERVANE_NEED_ORACLE(fs::exists(msdfTool()), "msdf-atlas-gen (scripts/setup-deps unpacks it)");
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/python3"), "python3 with fontTools");
  Temp_Dir d;
  fs::copy_file(test_support::source_path("data/fonts/Inter-Regular.ttf"), d.path / "ui.ttf");
  std::ofstream(d.path / "charset.txt") << kMSDFCharset;
  EXPECT_EQ(FontMSDF_Run(msdfTool(), d / "ui.ttf", d / "charset.txt"), "");
  ASSERT_TRUE(fs::exists(d.path / "ui.ttf.msdf.bmp"));
  nlohmann::json j = nlohmann::json::parse(readFile(d.path / "ui.ttf.msdf.json"), nullptr, false);
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["atlas"]["type"], "msdf");
  EXPECT_EQ(j["atlas"]["size"], 48);
  EXPECT_EQ(j["atlas"]["distanceRange"], 4);
  std::string out;
  ASSERT_EQ(test_support::run_tool({"/usr/bin/python3", "-c",
                                    "import sys\nfrom fontTools.ttLib import TTFont\n"
                                    "cmap = TTFont(sys.argv[1]).getBestCmap()\n"
                                    "cs = list(range(32, 127)) + list(range(160, 256))\n"
                                    "print(sum(1 for c in cs if c in cmap))\n",
                                    d / "ui.ttf"},
                                   out),
            0)
      << out;
  EXPECT_EQ(j["glyphs"].size(), size_t(std::stoi(out)));
  // A font the program can't read: its own words, trimmed.
  std::ofstream(d.path / "bad.ttf") << "not a font";
  std::string problem = FontMSDF_Run(msdfTool(), d / "bad.ttf", d / "charset.txt");
  EXPECT_EQ(problem.rfind(d / "bad.ttf" + ": ", 0), 0u) << problem;
  EXPECT_EQ(FontMSDF_Run(d / "none", d / "ui.ttf", d / "charset.txt").rfind("couldn't run ", 0), 0u);
}

TEST(FontMSDF, AnAtlasNewerThanTheFontIsNotMadeAgainUnlessAskedTo) {
  Temp_Dir d;
  State s = makeState(1);
  s.project.folder = d / "game";
  writeFile(d.path / "game/fonts/ui.ttf", "font");
  s.project.assets = {{"fonts/ui.ttf", AssetKind::Font}};
  if (FontMSDF_Tool().empty()) {
    Command c = fontMakeMSDF(s, s.project.assets[0], false);
    EXPECT_EQ(c.kind, orvel::Command_Kind::None);
    EXPECT_EQ(lastLog(s), "ui.ttf: no font tool (Settings > Toolchain): its MSDF atlas isn't made");
    AMBERVANE_NEED_ORACLE(false, "msdf-atlas-gen beside the test programs");
  }
  Command first = fontMakeMSDF(s, s.project.assets[0], false);
  EXPECT_TRUE(test_support::discard_thread_job(first)) << "no atlas yet";
  EXPECT_EQ(lastLog(s), "Making the MSDF atlas of fonts/ui.ttf...");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  writeFile(d.path / "game/fonts/ui.ttf.msdf.bmp", "bmp");
  writeFile(d.path / "game/fonts/ui.ttf.msdf.json", "{}");
  size_t lines = s.log.size();
  Command again = fontMakeMSDF(s, s.project.assets[0], false);
  EXPECT_EQ(again.kind, orvel::Command_Kind::None) << "up to date";
  EXPECT_EQ(s.log.size(), lines) << "and nothing said";
  Command forced = fontMakeMSDF(s, s.project.assets[0], true);
  EXPECT_TRUE(test_support::discard_thread_job(forced));
  fs::remove(d.path / "game/fonts/ui.ttf.msdf.bmp");
  Command noImage = fontMakeMSDF(s, s.project.assets[0], false);
  EXPECT_TRUE(test_support::discard_thread_job(noImage)) << "the image is gone though the description is newer";
}

TEST(FontMSDF, FinishedJobsSayHowTheyEnded) {
  State s = makeState(1);
  send(s, Font_MSDF_Made{"fonts/ui.ttf", "/p/fonts/ui.ttf", ""});
  EXPECT_EQ(lastLog(s), "Made the MSDF atlas of fonts/ui.ttf");
  send(s, Font_MSDF_Made{"fonts/ui.ttf", "/p/fonts/ui.ttf", "/p/fonts/ui.ttf: bad font"});
  EXPECT_EQ(lastLog(s), "fonts/ui.ttf: /p/fonts/ui.ttf: bad font");
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
}

TEST(FontMSDF, AMadeAtlasIsListedOnceForThePreviewAndAFailedOneNot) {
  State s = makeState(1);
  send(s, Font_MSDF_Made{"fonts/ui.ttf", "/p/fonts/ui.ttf", "/p/fonts/ui.ttf: bad font"});
  EXPECT_TRUE(s.fontAtlases.made.empty());
  EXPECT_EQ(s.fontAtlases.madeCount, 0);
  send(s, Font_MSDF_Made{"fonts/ui.ttf", "/p/fonts/ui.ttf", ""});
  send(s, Font_MSDF_Made{"fonts/ui.ttf", "/p/fonts/ui.ttf", ""});
  EXPECT_EQ(s.fontAtlases.made, std::vector<std::string>{"fonts/ui.ttf"});
  EXPECT_EQ(s.fontAtlases.madeCount, 2) << "each new atlas counts";
}

// Saving, playing and exporting make the atlases of the fonts whose switch
// is on (and only of those); play then starts the game (its command comes
// after the atlases'), and the export (of Linux x86_64, enabled here) waits
// for the atlas job to end, since it copies the files the job writes.
TEST(FontMSDF, SavePlayAndExportMakeTheAtlasesOfSharpFonts) {
  struct Case {
    const char* what;
    Action action;
    const char* last;  // the console's last line after the atlas lines
  };
  const Case cases[] = {
      {"save", Action::Save_Project, ""},
      {"play", Action::Play, "Playing"},
      {"play the scene", Action::Play_Scene, "Playing"},
      {"export", Action::Export, "Export Linux x86_64: "},
  };
  for (const Case& c : cases) {
    Temp_Dir d;
    State s = makeState(1);
    s.project.folder = d / "game";
    s.project.exports[0].enabled = true;
    for (const char* f : {"sharp.ttf", "plain.ttf", "pixel.fnt"}) writeFile(d.path / "game/fonts" / f, "font");
    s.project.assets = {{"fonts/sharp.ttf", AssetKind::Font, ambervane::TextureFilter::Default, true},
                        {"fonts/plain.ttf", AssetKind::Font, ambervane::TextureFilter::Default, false},
                        {"fonts/pixel.fnt", AssetKind::Font, ambervane::TextureFilter::Default, true}};
    size_t before = s.log.size();
    Command cmd = act(s, c.action);
    bool plays = c.action == Action::Play || c.action == Action::Play_Scene;
    if (plays) {
      Play_Stop(s);  // the game started from this folder ends with the test
      ASSERT_EQ(cmd.kind, orvel::Command_Kind::Batch) << c.what;
      cmd = cmd.batch[0];  // the atlases first, then the play tick
    }
    Command exportRun;
    if (c.action == Action::Export && !FontMSDF_Tool().empty()) {
      // The atlases first, then the export, which waits for them.
      ASSERT_EQ(cmd.kind, orvel::Command_Kind::Batch) << c.what;
      ASSERT_EQ(cmd.batch_len, 2u) << c.what;
      exportRun = cmd.batch[1];
      cmd = cmd.batch[0];
      EXPECT_EQ(exportRun.kind, orvel::Command_Kind::Delay) << "a tick while the atlas is made";
      EXPECT_EQ(s.exporting.jobs.size(), 1u);
      EXPECT_TRUE(s.exporting.waitingForFiles);
    }
    std::vector<std::string> lines;
    for (size_t i = before; i < s.log.size(); ++i) lines.push_back(s.log[i].text);
    auto has = [&](const std::string& t) { return std::find(lines.begin(), lines.end(), t) != lines.end(); };
    auto mentions = [&](const std::string& t) {
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(t) != l.npos; });
    };
    if (FontMSDF_Tool().empty()) {
      EXPECT_TRUE(has("sharp.ttf: no font tool (Settings > Toolchain): its MSDF atlas isn't made")) << c.what;
    } else {
      EXPECT_TRUE(has("Making the MSDF atlas of fonts/sharp.ttf...")) << c.what;
      ASSERT_EQ(cmd.kind, orvel::Command_Kind::Batch) << c.what;
      ASSERT_EQ(cmd.batch_len, 1u) << c.what;
      Command job = cmd.batch[0];
      if (c.action != Action::Export) {
        EXPECT_TRUE(test_support::discard_thread_job(job)) << c.what;
      } else {
        // The atlas job ends; the next tick begins the export, whose file
        // steps run on workers of their own, carried to their end here.
        ASSERT_EQ(job.kind, orvel::Command_Kind::Thread);
        for (const Msg& m : test_support::run_thread_job(job)) update(s, m);
        EXPECT_EQ(s.fontAtlases.making, 0);
        Command step = update(s, Msg_Make(Export_Tick{}));
        EXPECT_FALSE(s.exporting.waitingForFiles);
        for (int i = 0; i < 50 && step.kind == orvel::Command_Kind::Thread; ++i) {
          std::vector<Msg> got = test_support::run_thread_job(step);
          ASSERT_EQ(got.size(), 1u) << c.what;
          step = update(s, got[0]);
        }
        lines.clear();
        for (size_t i = before; i < s.log.size(); ++i) lines.push_back(s.log[i].text);
      }
    }
    EXPECT_FALSE(mentions("plain.ttf")) << c.what << ": its switch is off";
    EXPECT_FALSE(mentions("pixel.fnt")) << c.what << ": a bitmap font has no atlas to make";
    if (*c.last) { EXPECT_TRUE(mentions(c.last)) << c.what; }
  }
}

// The program writes the atlas beside the font: a font in a folder that a
// link takes out of the project, or whose atlas name is another asset's,
// is refused before it starts.
TEST(FontMSDF, AnAtlasOutsideOrOverAProjectFileIsRefused) {
  Temp_Dir d;
  Temp_Dir out("msdf_out");
  State s = makeState(1);
  s.project.folder = d / "game";
  writeFile(d.path / "game/fonts/ui.ttf", "font");
  writeFile(out.path / "far.ttf", "font");
  fs::create_directory_symlink(out.path, d.path / "game/linked");
  s.project.assets = {{"linked/far.ttf", AssetKind::Font},
                      {"fonts/ui.ttf", AssetKind::Font},
                      {"fonts/ui.ttf.msdf.json", AssetKind::Data}};
  AMBERVANE_NEED_ORACLE(!FontMSDF_Tool().empty(), "msdf-atlas-gen beside the test programs");
  const struct {
    const char* what;
    size_t asset;
    const char* said;
  } cases[] = {
      {"a folder that is a link leading out", 0,
       "The MSDF atlas of the font linked/far.ttf, linked/far.ttf.msdf.json, is not a path inside the project "
       "folder (after links): nothing was written"},
      {"an atlas name another asset has", 1,
       "The MSDF atlas of the font fonts/ui.ttf, fonts/ui.ttf.msdf.json, is the asset fonts/ui.ttf.msdf.json, which "
       "writing there would replace: nothing was written"},
  };
  for (const auto& c : cases) {
    Command cmd = fontMakeMSDF(s, s.project.assets[c.asset], true);
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << c.what;
    EXPECT_EQ(lastLog(s), c.said) << c.what;
  }
  EXPECT_EQ(s.fontAtlases.making, 0);
}
