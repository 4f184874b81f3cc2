// The toolchain lookups: their search orders, what proves a tool present,
// and that nothing resolves against the working folder.
#include "editor/build_run/toolchain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

// Each test runs against its own temp tree: `editor/bin` plays the editor's folder, and PATH and
// XDG_DATA_HOME point into the tree. All three settings are process-wide, so TearDown has to put
// them back for later tests.
class ToolchainTest : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"toolchain"};
  // The old values are read while the fixture is constructed, before SetUp replaces them. getenv
  // returns null for an unset variable, and a std::string must not be built from null.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldCwd = fs::current_path().string();
  void SetUp() override {
    fs::create_directories(tmp.path / "bin");
    fs::create_directories(tmp.path / "data");
    Toolchain_SetExeDirForTest((tmp.path / "editor/bin").string());
    ::setenv("XDG_DATA_HOME", (tmp.path / "data").c_str(), 1);
    ::setenv("PATH", (tmp.path / "bin").c_str(), 1);
  }
  void TearDown() override {
    Toolchain_SetExeDirForTest("");
    ::setenv("PATH", oldPath.c_str(), 1);
    // Unset and set-but-empty are both remembered as "", and both end up unset here.
    if (oldData.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    // Leaves the temp tree first: tmp is a member, so it is destroyed only after TearDown.
    fs::current_path(oldCwd);
  }
  void program(const fs::path& p) {
    fs::create_directories(p.parent_path());
    test_support::write_file(p.string(), "#!/bin/sh\n");
    ::chmod(p.c_str(), 0755);
  }
  std::string installDir() { return Toolchain_OdinInstallDir(); }
};

TEST_F(ToolchainTest, AConfiguredOdinPathIsTheOnlyCandidate) {
  program(tmp.path / "bin/odin");
  // bin/odin is on PATH during this check, so the empty result shows that a configured path
  // doesn't fall back to PATH.
  EXPECT_EQ(Toolchain_Odin((tmp.path / "nowhere/odin").string()), "") << "a missing setting finds nothing";
  EXPECT_EQ(Toolchain_Odin("odin"), (tmp.path / "bin/odin").string()) << "a bare name is looked up in PATH";
  EXPECT_EQ(Toolchain_Odin(""), (tmp.path / "bin/odin").string());
}

TEST_F(ToolchainTest, TheInstalledOdinIsFoundOneFolderDownButNotTwo) {
  // With an empty install folder the paths below would be relative, and program() would write into
  // the working folder.
  ASSERT_FALSE(installDir().empty());
  // The deeper copy is tried alone, since a match at the allowed depth would hide whether this one
  // counts.
  program(fs::path(installDir()) / "a/b/odin");
  EXPECT_EQ(Toolchain_Odin(""), "");
  program(fs::path(installDir()) / "odin-linux/odin");
  EXPECT_EQ(Toolchain_Odin(""), installDir() + "/odin-linux/odin");
}

TEST_F(ToolchainTest, TheWorkingFolderNeverStandsInForATool) {
  fs::create_directories(tmp.path / "cwd");
  program(tmp.path / "cwd/odin");
  fs::create_directories(tmp.path / "cwd/zentari_engine/player");
  fs::current_path(tmp.path / "cwd");
  ::setenv("PATH", ".:", 1);
  // PATH is ".:" here: both "." and the empty entry after the colon mean the current folder, which
  // holds an executable odin.
  EXPECT_EQ(Toolchain_Odin(""), "") << "a relative PATH entry is the working folder";
  EXPECT_NE(Toolchain_EngineDir().path, (tmp.path / "cwd/zentari_engine").string())
      << "the working folder's engine is never taken";
  // A setting with a folder in it starts from `editor/bin`, unlike the bare name "odin", which
  // goes through PATH.
  program(tmp.path / "editor/bin/tools/odin");
  EXPECT_EQ(Toolchain_Odin("tools/odin"), (tmp.path / "editor/bin/tools/odin").string())
      << "a relative setting is beside the editor";
}

TEST_F(ToolchainTest, EngineFolderWithoutAPlayerIsSkipped) {
  fs::create_directories(tmp.path / "editor/zentari_engine");
  fs::create_directories(tmp.path / "editor/bin/engine/player");
  ToolLookup e = Toolchain_EngineDir();
  EXPECT_TRUE(e.found);
  EXPECT_EQ(e.path, (tmp.path / "editor/bin/engine").string());
}

TEST_F(ToolchainTest, PrebuiltPlayersAndStaticSDL) {
  program(tmp.path / "editor/bin/prebuilt/windows_arm64/player.exe");
  EXPECT_EQ(Toolchain_PrebuiltPlayer(ExportTarget::Windows_ARM64),
            (tmp.path / "editor/bin/prebuilt/windows_arm64/player.exe").string());
  EXPECT_EQ(Toolchain_PrebuiltPlayer(ExportTarget::Linux_x64), "");
  program(tmp.path / "editor/Resources/prebuilt/linux_x64/player");
  EXPECT_EQ(Toolchain_PrebuiltPlayer(ExportTarget::Linux_x64),
            (tmp.path / "editor/Resources/prebuilt/linux_x64/player").string())
      << "the bundle folder is the second place";
  std::string engine = (tmp.path / "engine").string();
  // The SDL folder names differ from the prebuilt ones: the same target is `linux_amd64` here and
  // `linux_x64` above.
  program(tmp.path / "engine/sdl/lib/linux_amd64/libSDL2.a");
  EXPECT_TRUE(Export_StaticSDLBuilt(engine, ExportTarget::Linux_x64));
  EXPECT_FALSE(Export_StaticSDLBuilt(engine, ExportTarget::Web));
  EXPECT_FALSE(Export_StaticSDLBuilt(engine, ExportTarget::Linux_ARM64));
}

TEST_F(ToolchainTest, AnEmsdkWithoutEmccGivesWayToTheDataFolders) {
  fs::create_directories(tmp.path / "editor/bin/third_party/emsdk/upstream");
  ToolLookup e = Toolchain_EmsdkDir();
  // A failed lookup still returns a path, the place under the data folders; the next step puts
  // emcc there.
  EXPECT_FALSE(e.found);
  EXPECT_TRUE(e.path.ends_with("/emsdk/6.0.12")) << e.path;
  program(fs::path(e.path) / "upstream/emscripten/emcc");
  EXPECT_TRUE(Toolchain_EmsdkDir().found);
  // Both places now hold emcc, and the one beside the editor wins.
  program(tmp.path / "editor/bin/third_party/emsdk/upstream/emscripten/emcc");
  EXPECT_EQ(Toolchain_EmsdkDir().path, (tmp.path / "editor/bin/third_party/emsdk").string());
}

}  // namespace
