// `ambervane-editor --export Web PROJECT` from start to end with the test
// stand-ins beside a copy of the editor: the test compiler builds the game's
// wasm object, shell scripts build the mixer and Box2D once, and the test
// emcc links the page, whose data file holds the project's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "editor/build_run/export_steps.h"
#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

// "set -e" ends a script with an error at its first failing command, so a bare test such as [ -x
// FILE ] in the body works as a check on the arguments the export passed.
void script(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  test_support::write_file(path.string(), "#!/bin/sh\nset -e\n" + body);
  ::chmod(path.c_str(), 0755);
}

class WebExport : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"web_export"};
  std::string editor, project, oldPath;
  fs::path ed;
  void SetUp() override {
    // Everything the web export looks for beside the editor's executable.
    ed = tmp.path / "ed";
    fs::create_directories(ed / "engine/player");
    for (const char* f : {"web/main.c", "web/odin_env.js", "web/odin_env_pre.js"}) {
      fs::create_directories((ed / "engine" / f).parent_path());
      test_support::write_file((ed / "engine" / f).string(), "// stand-in\n");
    }
    // The argument is the SDK's root, and the script fails unless emcc is there. It writes to
    // engine/box2d/lib, found from its own place, and its echo lets the test see in the output
    // that it ran.
    script(ed / "engine/tools/build_box2d.sh",
           "[ -x \"$1/upstream/emscripten/emcc\" ]\nlib=\"$(dirname \"$0\")/../box2d/lib\"\nmkdir -p \"$lib\"\n"
           "echo box2d > \"$lib/box2d_web.o\"\necho built box2d\n");
    // The three arguments are the SDK's root, the mixer's sources and the folder for the finished
    // library; the first two are checked before anything is written.
    script(ed / "tools/build_web_mixer.sh",
           "[ -x \"$1/upstream/emscripten/emcc\" ]\n[ -f \"$2/src/SDL_mixer.c\" ]\nmkdir -p \"$3\"\n"
           "echo mixer > \"$3/libSDL3_mixer.a\"\necho built the mixer\n");
    fs::create_directories(ed / "third_party/SDL_mixer/src");
    test_support::write_file((ed / "third_party/SDL_mixer/src/SDL_mixer.c").string(), "// stand-in\n");
    fs::create_directories(ed / "third_party/emsdk/upstream/emscripten");
    fs::create_symlink(test_support::built_program("fake_emsdk/upstream/emscripten/emcc"),
                       ed / "third_party/emsdk/upstream/emscripten/emcc");
    editor = (ed / "ambervane-editor").string();
    // The editor is copied into ed because the engine, tools and third_party folders made above
    // must be the ones beside its executable.
    fs::copy_file(test_support::built_program("ambervane-editor"), editor);
    // The space in the name is deliberate: a command that split its arguments at spaces would fail
    // on this project.
    project = (tmp.path / "Demo Game").string();
    // Exporting writes into the project folder, so each test works on its own copy and leaves the
    // built example alone.
    fs::copy(test_support::built_program("examples/demo_project"), project, fs::copy_options::recursive);
    // The test compiler is the odin on PATH; both stand-ins log their calls.
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string odinDir = fs::path(test_support::built_program("fake_odin/odin")).parent_path().string();
    ::setenv("PATH", (odinDir + ":" + oldPath).c_str(), 1);
    ::setenv("FAKE_ODIN_LOG", (tmp.path / "odin.log").c_str(), 1);
    ::setenv("FAKE_EMCC_LOG", (tmp.path / "emcc.log").c_str(), 1);
    ::unsetenv("FAKE_EMCC_ERROR");
  }
  // Environment variables belong to the whole test process, so what SetUp changed is undone here
  // before another test runs.
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("FAKE_ODIN_LOG");
    ::unsetenv("FAKE_EMCC_LOG");
    ::unsetenv("FAKE_EMCC_ERROR");
  }
  CommandResult exportWeb() { return Export_RunCommand({editor, "--export", "Web", project}, tmp.str()); }
  std::string read(const fs::path& p) { return test_support::read_file(p.string()); }
};

TEST_F(WebExport, ThePageIsLinkedWithTheProjectsFilesPackaged) {
  CommandResult r = exportWeb();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  fs::path out = fs::path(project) / "export/web";
  EXPECT_NE(r.out.find("Exported Web (WebAssembly) to " + out.string() + "\n"), std::string::npos) << r.out;
  // The lines starting with "--" announce the export's steps; the two others are printed by the
  // scripts, which shows that they ran and that their output reaches the user.
  struct Case {
    const char* what;
    std::string text;
  } lines[] = {
      {"the mixer is built", "-- Build SDL3_mixer for the web (once)\n"},
      {"its script ran", "built the mixer\n"},
      {"Box2D is built", "built box2d\n"},
      {"the game is compiled", "-- Build the game for WebAssembly\n"},
      {"the link runs", "-- Link with Emscripten\n"},
  };
  for (const Case& c : lines) EXPECT_NE(r.out.find(c.text), std::string::npos) << c.what << "\n" << r.out;

  // The template's placeholder must be gone and the tag for index.js must stand in the page; with
  // the placeholder left, the browser would load no game.
  std::string page = read(out / "index.html");
  EXPECT_NE(page.find("<script async src=\"index.js\"></script>"), std::string::npos) << page;
  EXPECT_EQ(page.find("{{{ SCRIPT }}}"), std::string::npos);
  // These are the eight bytes a wasm module starts with: a zero byte, "asm" and version 1. The
  // length is passed because the text contains zero bytes.
  EXPECT_EQ(read(out / "index.wasm"), std::string("\0asm\1\0\0\0", 8));
  // index.js lists the packaged files by the paths the game opens, below /data, while their
  // contents lie in index.data.
  std::string listing = read(out / "index.js");
  EXPECT_NE(listing.find("\"/data/project.xml\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("\"/data/scenes/"), std::string::npos) << listing;
  EXPECT_NE(read(out / "index.data").find("<project"), std::string::npos) << "the shipped project.xml is packaged";

  std::string odin = read(tmp.path / "odin.log");
  // The log has one argument per line, so the line breaks in the search show that these are whole
  // arguments and that they follow each other.
  EXPECT_NE(odin.find("-target:js_wasm32\n-build-mode:obj\n"), std::string::npos) << odin;
  std::string emcc = read(tmp.path / "emcc.log");
  // rfind with position 0 can match just at the start, so this says that main.c is the first
  // argument emcc received.
  EXPECT_EQ(emcc.rfind((ed / "engine/web/main.c").string() + "\n", 0), 0u) << emcc;
  EXPECT_NE(emcc.find("-sUSE_SDL=3\n"), std::string::npos);
  EXPECT_NE(emcc.find("-o\n" + (out / "index.html").string() + "\n"), std::string::npos) << emcc;
  EXPECT_NE(emcc.find("@/data\n"), std::string::npos);

  // The mixer and Box2D are built once: a second export links again only.
  CommandResult again = exportWeb();
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  // "(once)" is part of the heading of a step that builds a library, so its absence shows that the
  // results of the first export were reused.
  EXPECT_EQ(again.out.find("(once)"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("-- Link with Emscripten\n"), std::string::npos);
}

// The link is the last step, so the steps before it succeed and the failure has to be reported
// under the link's own name.
TEST_F(WebExport, AFailedLinkStopsTheExportWithItsStep) {
  ::setenv("FAKE_EMCC_ERROR", "1", 1);
  CommandResult r = exportWeb();
  EXPECT_EQ(r.exitCode, 1);
  // The linker's message appears in the standard output with the other build output, and the
  // editor's summary, which names the step, goes to the error stream.
  EXPECT_NE(r.out.find("error: undefined symbol: game_main"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Export Web (WebAssembly): Link with Emscripten failed"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(fs::path(project) / "export/web/index.html"));
}

}  // namespace
