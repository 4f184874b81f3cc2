// Every loader of a file a project names refuses a FIFO, a device and a
// folder with a message, without opening it for a blocking read: pictures,
// TrueType and BMFont fonts, sounds, shader bundles and data files. A FIFO with no writer would otherwise hold the thread forever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "engine/mixer/mixer.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"
#include "engine/text/glyph_font.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

class SpecialFiles : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"special_files"};
  Renderer* r = nullptr;
  ResourceManager m;
  void SetUp() override {
    RendererOptions o;
    r = CreateSoftwareRenderer(o);
    ASSERT_NE(r, nullptr);
    ResourceManager_Init(&m, r);
  }
  void TearDown() override {
    ResourceManager_destroy(&m);
    DestroyRenderer(r);
  }
  // The three kinds of special file under the name, each in a folder of its
  // own; returns the paths.
  std::vector<std::pair<const char*, std::string>> specials(const std::string& name) {
    std::vector<std::pair<const char*, std::string>> out;
    for (const char* kind : {"fifo", "device", "folder"}) {
      fs::path folder = tmp.path / kind;
      fs::create_directories(folder);
      std::string p = (folder / name).string();
      if (fs::exists(fs::symlink_status(p))) {
        out.push_back({kind, p});
        continue;
      }
      fs::create_directories(fs::path(p).parent_path());
      if (std::string(kind) == "fifo")
        mkfifo(p.c_str(), 0600);
      else if (std::string(kind) == "device")
        fs::create_symlink("/dev/zero", p);
      else
        fs::create_directory(p);
      out.push_back({kind, p});
    }
    return out;
  }
};

}  // namespace

TEST_F(SpecialFiles, EveryLoaderRefusesThemWithoutBlocking) {
  struct Row {
    const char* what;
    const char* name;
    // Loads the path; true when the loader took it (it must not).
    std::function<bool(const std::string& path)> load;
    const char* says;  // in a logged line, or the loader's error
  };
  Game game;
  std::vector<Row> rows = {
      {"a picture", "img/ship.png", [&](const std::string& p) { return m.loadTexture(&m, p) != nullptr; },
       "Error loading texture: "},
      {"a TrueType font", "fonts/f.ttf", [&](const std::string& p) { return m.loadFont(&m, p, 16) != nullptr; },
       "Error loading font: "},
      {"a BMFont", "fonts/f.fnt", [&](const std::string& p) { return glyphFontFor(&m, p) != nullptr; },
       "Couldn't read the font "},
      {"a sound", "sfx/boom.ogg",
       [&](const std::string& p) {
         MIX_Audio* a = MIX_LoadAudio(nullptr, p.c_str(), true);
         if (!a) ambervane::Log_Warn("sound: {}", MIX_GetError());
         return a != nullptr;
       },
       "sound: "},
      {"a shader bundle", "shaders/s.frag.shader",
       [&](const std::string& p) {
         game.projectDir = fs::path(p).parent_path().parent_path().string();
         game.shaders.clear();
         return Game_LoadShader(&game, "shaders/s.frag") != nullptr;
       },
       "isn't compiled"},
      {"a data file", "data/stats.json",
       [&](const std::string& p) {
         std::string text;
         return Pack_ReadFile(p, &text);
       },
       ""},
  };
  alarm(60);  // a loader that blocks fails the test instead of hanging it
  for (const Row& row : rows) {
    for (const auto& [kind, path] : specials(row.name)) {
      SCOPED_TRACE(std::string(row.what) + " that is a " + kind);
      ambervane_test::LogCapture log;
      auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(row.load(path));
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the load blocked";
      if (*row.says) { EXPECT_GE(log.count(row.says), 1); }
    }
  }
  alarm(0);
}
