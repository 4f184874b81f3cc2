// ambervane-render: the fixture project's scene (one node of every kind)
// read, built and drawn through its camera on both back-ends, compared with
// the committed pictures and with each other; and the failures it reports.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/shader/shader_bundle.h"
#include "support/engine/picture_bytes.h"
#include "support/engine/render_fixture.h"
#include "support/engine/spirv_bytes.h"
#include "support/files.h"
#include "support/run.h"
#include "support/vulkan.h"

namespace fs = std::filesystem;

namespace {

std::string Tool() { return std::string(AMBERVANE_BINARY_DIR) + "/bin/ambervane-render"; }
std::string Project() { return std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/engine/project"; }

}  // namespace

TEST(RenderTool, FixtureSceneOnBothBackends) {
  AMBERVANE_NEED_TOOL(Tool());
  AMBERVANE_NEED_VULKAN();
  test_support::Temp_Dir dir("render_tool");
  const std::string vk = (dir.path / "vulkan.png").string(), sw = (dir.path / "software.png").string();
  std::string out;
  ASSERT_EQ(test_support::run_tool({Tool(), Project(), "Level1", sw, "--software"}, out, true), 0) << out;
  ASSERT_EQ(test_support::run_tool({Tool(), Project(), "Level1", vk}, out, true), 0) << out;
  SDL_Surface* a = ambervane_test::load_argb(sw);
  SDL_Surface* b = ambervane_test::load_argb(vk);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->w, 640);  // the project's game size
  EXPECT_EQ(a->h, 360);
  EXPECT_TRUE(ambervane_test::matches_reference(a, "fixture_scene_software.png", 2, 0));
  EXPECT_TRUE(ambervane_test::matches_reference(b, "fixture_scene_vulkan.png", 4, 200));
  // The GPU emitter (Sparks, at the camera's centre) evaluates its first
  // slot at birth with no update run, where the CPU pool emits only at its
  // first update: the square it draws on Vulkan alone is left out of the
  // comparison by taking the software picture's pixels there.
  for (int y = 128; y < 152; ++y)
    for (int x = 288; x < 312; ++x)
      *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(b->pixels) + y * b->pitch + x * 4) =
          *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch + x * 4);
  // Tolerance: the mean colour of every 16 x 16 block away from the outer 32
  // pixels (where the effect's vignette darkens the picture) is within 24
  // levels per channel. The scene ends in a CRT screen effect, which only the
  // Vulkan back-end runs (the software renderer has no shaders), so
  // scanlines and the vignette's edge keep single pixels apart while every
  // area keeps its colour.
  const int blocks =
      test_support::largest_block_difference(ambervane_test::pixels_of(a), ambervane_test::pixels_of(b), 16, 32);
  EXPECT_LE(blocks, 24);
  std::printf("largest block difference %d\n", blocks);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

TEST(RenderTool, FailuresExitNonZeroAndSayWhat) {
  AMBERVANE_NEED_TOOL(Tool());
  test_support::Temp_Dir dir("render_tool_errors");
  const std::string png = (dir.path / "out.png").string();
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  } rows[] = {
      {"too few arguments", {Project(), "Level1"}, 2, "usage: ambervane-render"},
      {"unknown option", {Project(), "Level1", png, "--fast"}, 2, "unknown option --fast"},
      {"bad size", {Project(), "Level1", png, "--size", "0x10"}, 1, "--size takes WIDTHxHEIGHT"},
      {"no project", {(dir.path / "none").string(), "Level1", png, "--software"}, 1, "can't read"},
      {"no such scene", {Project(), "Nope", png, "--software"}, 1, "has no scene named 'Nope'"},
      {"scene file missing", {Project(), "Title", png, "--software"}, 1, "File_Not_Found"},
      {"unwritable output",
       {Project(), "Level1", (dir.path / "no/dir/out.png").string(), "--software", "--size", "32x16"},
       1,
       "can't write"},
  };
  for (const Row& r : rows) {
    std::vector<std::string> argv{Tool()};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    std::string out;
    EXPECT_EQ(test_support::run_tool(argv, out, true), r.status) << r.what << "\n" << out;
    EXPECT_NE(out.find(r.says), std::string::npos) << r.what << "\n" << out;
  }
  EXPECT_FALSE(fs::exists(png));
}

TEST(RenderTool, FramesAndStripOptions) {
  AMBERVANE_NEED_TOOL(Tool());
  test_support::Temp_Dir dir("render_tool_strip");
  const std::string png = (dir.path / "out.png").string();
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;  // empty: nothing to say
    int width;         // of the written picture, when it succeeds
  } rows[] = {
      {"frames without a count", {"--frames"}, 1, "--frames takes a count of frames", 0},
      {"negative frames", {"--frames", "-1"}, 1, "--frames takes a count of frames", 0},
      {"frames not a number", {"--frames", "ten"}, 1, "--frames takes a count of frames", 0},
      {"strip of 0", {"--frames", "10", "--strip", "0"}, 1, "--strip takes a frame step", 0},
      {"strip too wide", {"--frames", "1000", "--strip", "1"}, 1, "the strip would be wider than", 0},
      {"frames alone draw the last", {"--frames", "3"}, 0, "", 32},
      {"frames 0, 5, 10 side by side", {"--frames", "12", "--strip", "5"}, 0, "", 96},
      {"a strip without frames is the first picture", {"--strip", "4"}, 0, "", 32},
      {"walk without numbers", {"--walk", "Hero"}, 1, "--walk takes MOVER=SPEED,GRAVITY", 0},
      {"walk with a word for a number", {"--walk", "Hero=fast,980"}, 1, "--walk takes MOVER=SPEED,GRAVITY", 0},
      {"walk of a mover the scene lacks",
       {"--walk", "Nobody=40,980"},
       1,
       "the scene has no CharacterMover named 'Nobody'",
       0},
      {"a target without a name", {"--nav-target", "=1,2"}, 1, "--nav-target takes AGENT=X,Y", 0},
      {"a target for an agent the scene lacks",
       {"--nav-target", "Nobody=1,2"},
       1,
       "the scene has no NavAgent named 'Nobody'",
       0},
  };
  for (const Row& r : rows) {
    std::vector<std::string> argv{Tool(), Project(), "Level1", png, "--software", "--size", "32x16"};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    std::string out;
    std::filesystem::remove(png);
    EXPECT_EQ(test_support::run_tool(argv, out, true), r.status) << r.what << "\n" << out;
    if (*r.says) { EXPECT_NE(out.find(r.says), std::string::npos) << r.what << "\n" << out; }
    if (r.status != 0) {
      EXPECT_FALSE(fs::exists(png)) << r.what;
      continue;
    }
    SDL_Surface* s = ambervane_test::load_argb(png);
    ASSERT_NE(s, nullptr) << r.what;
    EXPECT_EQ(s->w, r.width) << r.what;
    EXPECT_EQ(s->h, 16) << r.what;
    SDL_FreeSurface(s);
  }
}
namespace {

// A one-scene project whose sprites name `textures`; returns its folder.
std::string SpriteProject(const fs::path& dir, const std::vector<std::string>& textures) {
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "img");
  test_support::write_file((dir / "project.xml").string(),
                           "<project formatVersion=\"13\" name=\"p\" width=\"64\" height=\"64\" startScene=\"Main\">"
                           "<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/></project>\n");
  std::string scene = "<scene formatVersion=\"13\" name=\"Main\">";
  for (size_t i = 0; i < textures.size(); ++i)
    scene +=
        "<node kind=\"Sprite\" name=\"s" + std::to_string(i) + "\" x=\"32\" y=\"32\" texture=\"" + textures[i] + "\"/>";
  test_support::write_file((dir / "scenes/Main.scene.xml").string(), scene + "</scene>\n");
  return dir.string();
}

}  // namespace

// Projects someone sent, as the render tool meets them: each picture that
// can't be used ends in a line naming it, the frame is still drawn, within
// 30 seconds and a 1 GiB address space (a FIFO blocked the picture loader
// forever; a 62-byte PNG declaring 60000 x 60000 took 14 GB).
TEST(RenderTool, HostilePicturesEndInAMessage) {
  AMBERVANE_NEED_TOOL(Tool());
  using namespace ambervane_test::picture_bytes;
  test_support::Temp_Dir tmp("render_hostile");
  struct Row {
    const char* what;
    std::function<void(const fs::path& img)> make;  // makes img/t.png
    const char* says;
  } rows[] = {
      {"a FIFO named as the picture", [](const fs::path& p) { mkfifo(p.c_str(), 0600); },
       "not a regular file (a device, FIFO or socket)"},
      {"the 62-byte PNG declaring 60000 x 60000",
       [](const fs::path& p) { test_support::write_file(p.string(), HugeHeaderPng()); },
       "its 60000 x 60000 pixels are more than the 16384 a texture side may have"},
      {"a 1 MB PNG of 16384 x 16384 zeros",
       [](const fs::path& p) { test_support::write_file(p.string(), ZeroPng(16384, 16384)); },
       "its 16384 x 16384 pixels (1024 MiB) would take the scene's pictures past 512 MiB"},
  };
  int n = 0;
  for (const Row& r : rows) {
    fs::path dir = tmp.path / std::to_string(n++);
    std::string project = SpriteProject(dir, {"img/t.png"});
    r.make(dir / "img/t.png");
    std::string out;
    int status = test_support::run_tool({"prlimit", "--as=1073741824", "timeout", "-s", "KILL", "30", Tool(), project,
                                         "Main", (dir / "out.png").string(), "--software"},
                                        out, true);
    EXPECT_EQ(status, 0) << r.what << "\n" << out;
    EXPECT_NE(out.find("Error loading texture: " + (dir / "img/t.png").string() + ", " + r.says), std::string::npos)
        << r.what << "\n"
        << out;
    EXPECT_TRUE(fs::exists(dir / "out.png")) << r.what;
  }
}

// An exported game whose pack names one region for forty pictures is
// refused when the pack's index is read, instead of copying the region
// forty times.
TEST(RenderTool, AGamePackWhoseEntriesShareBytesIsRefused) {
  AMBERVANE_NEED_TOOL(Tool());
  test_support::Temp_Dir tmp("render_pack");
  fs::copy_file(Tool(), tmp.path / "game");
  std::string game = test_support::read_file((tmp.path / "game").string());
  const uint64_t exe = game.size(), blob = 1 << 20;
  auto put = [](std::string* to, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) to->push_back(char(v >> 8 * i));
  };
  std::string index, trailer;
  std::vector<std::string> textures;
  for (int i = 0; i < 40; ++i) {
    std::string name = "img/t" + std::to_string(i) + ".png";
    textures.push_back(name);
    put(&index, name.size(), 4);
    index += name;
    put(&index, exe, 8);
    put(&index, blob, 8);
  }
  put(&trailer, exe + blob, 8);
  put(&trailer, index.size(), 8);
  put(&trailer, exe, 8);
  test_support::write_file((tmp.path / "game").string(), game + std::string(blob, '\0') + index + trailer + "ZENTPAK1");
  fs::permissions(tmp.path / "game", fs::perms::owner_all);
  std::string project = SpriteProject(tmp.path / "p", textures);
  std::string out;
  int status =
      test_support::run_tool({"prlimit", "--as=1073741824", "timeout", "-s", "KILL", "30", (tmp.path / "game").string(),
                              project, "Main", (tmp.path / "out.png").string(), "--software"},
                             out, true);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("can't be used: its entries img/t0.png and img/t1.png share bytes"), std::string::npos) << out;
}

// A Label whose text is @key shows the key's text from the project's
// translation table, in the project's language: drawn exactly as a Label
// holding that text, and unlike one holding the bare key.
TEST(RenderTool, LabelsShowTheTranslationTablesTexts) {
  AMBERVANE_NEED_TOOL(Tool());
  test_support::Temp_Dir dir("render_tool_translations");
  auto project =
      [&](const std::string& name, const std::string& text, bool table) {
        fs::path p = dir.path / name;
        fs::create_directories(p);
        std::ofstream(p / "project.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<project formatVersion=\"13\" name=\"T\" width=\"200\" height=\"60\""
                                         << (table ? " locale=\"fr\"" : "") << ">\n"
                                         << "\t<scene name=\"Main\" path=\"main.scene.xml\"/>\n"
                                         << (table ? "\t<asset path=\"strings.csv\" kind=\"Translation\"/>\n" : "")
                                         << "</project>\n";
        std::ofstream(p / "main.scene.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<scene formatVersion=\"13\" name=\"Main\">\n"
               "\t<node kind=\"Label\" name=\"A\" x=\"4\" y=\"4\" centered=\"false\" text=\""
            << text << "\"/>\n</scene>\n";
        if (table) std::ofstream(p / "strings.csv") << "key,en,fr\nhi,Hello,\"Salut, vous\"\n";
        std::string out, png = (dir.path / (name + ".png")).string();
        EXPECT_EQ(test_support::run_tool({Tool(), p.string(), "Main", png, "--software"}, out, true), 0) << out;
        return ambervane_test::load_argb(png);
      };
  SDL_Surface* keyed = project("keyed", "@hi", true);
  SDL_Surface* written = project("written", "Salut, vous", false);
  SDL_Surface* bare = project("bare", "hi", false);
  ASSERT_TRUE(keyed && written && bare);
  EXPECT_EQ(ambervane_test::compare(keyed, written, 0).over, 0) << "the French text of the key";
  EXPECT_GT(ambervane_test::compare(keyed, bare, 0).over, 0) << "not the bare key";
  SDL_FreeSurface(keyed);
  SDL_FreeSurface(written);
  SDL_FreeSurface(bare);
}

// A project shader whose SPIR-V no device may be given (a bad opcode: the
// Vulkan driver crashed creating the pipeline; valid code the engine's
// pipeline doesn't bind) is refused naming its bundle, and the sprite is
// drawn plainly: the render ends without a signal and the picture holds the
// sprite's own colour.
TEST(RenderTool, ARefusedShaderDrawsItsSpritePlainly) {
  AMBERVANE_NEED_TOOL(Tool());
  AMBERVANE_NEED_VULKAN();
  namespace sb = ambervane_test::spirv_bytes;
  std::span<const uint8_t> flash = ambervane::BuiltinShader_SPIRV(ambervane::BuiltinShader::hit_flash);
  const std::string glslang(reinterpret_cast<const char*>(flash.data()), flash.size());
  struct Row {
    const char* what;
    std::string code;
    const char* says;
  } rows[] = {
      {"a glslang fragment shader with a bad opcode", sb::WithUnknownOpcode(glslang),
       "Shader shaders/x: the SPIR-V of shaders/x.shader is refused: Invalid opcode: 24438 (instruction 1); it draws "
       "without its shader"},
      {"a valid module reading a uniform block at set 0", sb::Bytes(sb::BlockAt(2, 0, 1)),
       "Shader shaders/x: the SPIR-V of shaders/x.shader is refused: it reads a resource at set 0, binding 1 that the "
       "engine doesn't bind"},
  };
  test_support::Temp_Dir tmp("render_spirv");
  int n = 0;
  for (const Row& r : rows) {
    fs::path dir = tmp.path / std::to_string(n++);
    std::string project = SpriteProject(dir, {"img/a.png"});
    std::string rows8;
    for (int y = 0; y < 8; ++y) {
      rows8.push_back('\0');
      for (int x = 0; x < 8; ++x) rows8 += std::string("\xff\x80\x40\xff", 4);
    }
    std::string idat(compressBound(rows8.size()), '\0');
    uLongf size = idat.size();
    compress(reinterpret_cast<Bytef*>(idat.data()), &size, reinterpret_cast<const Bytef*>(rows8.data()), rows8.size());
    idat.resize(size);
    test_support::write_file((dir / "img/a.png").string(), ambervane_test::picture_bytes::Png(8, 8, idat));
    ambervane::ShaderBundle b;
    b.version = 1;
    b.uniformSize = 16;
    b.samplers = 1;
    b.uniformBuffers = 1;
    b.spirv.assign(r.code.begin(), r.code.end());
    fs::create_directories(dir / "shaders");
    test_support::write_file((dir / "shaders/x.shader").string(), ambervane::Shader_WriteBundle(b));
    std::string scene = test_support::read_file((dir / "scenes/Main.scene.xml").string());
    scene.replace(scene.find("/>"), 2, " shader=\"shaders/x\"/>");
    test_support::write_file((dir / "scenes/Main.scene.xml").string(), scene);
    const std::string png = (dir / "out.png").string();
    std::string out;
    EXPECT_EQ(test_support::run_tool({"timeout", "-s", "KILL", "60", Tool(), project, "Main", png}, out, true), 0)
        << r.what << "\n"
        << out;
    EXPECT_NE(out.find(r.says), std::string::npos) << r.what << "\n" << out;
    SDL_Surface* s = ambervane_test::load_argb(png);
    ASSERT_NE(s, nullptr) << r.what;
    ambervane_test::Px p = ambervane_test::px_at(s, 32, 32);
    EXPECT_TRUE(p.r == 0xff && p.g == 0x80 && p.b == 0x40)
        << r.what << ": the sprite's own colour, got " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    SDL_FreeSurface(s);
  }
}
