// `ambervane-editor --export TARGET PROJECT` on the demo project: the Linux
// game is one ELF executable that runs its scenes from the pack, archives
// list with tar and unzip, and the targets this machine can't make fail
// with their sentences.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "editor/build_run/export_steps.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

class HeadlessExport : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"headless_export"};
  std::string editor, project;
  void SetUp() override {
    // The editor looks for prebuilt players beside its own executable: a
    // copy of it gets the real Linux player and a small Windows one.
    fs::create_directories(tmp.path / "ed/prebuilt/linux_x64");
    fs::create_directories(tmp.path / "ed/prebuilt/windows_x64");
    editor = (tmp.path / "ed/ambervane-editor").string();
    fs::copy_file(test_support::built_program("ambervane-editor"), editor);
    fs::copy_file(test_support::built_program("prebuilt/linux_x64/player"), tmp.path / "ed/prebuilt/linux_x64/player");
    std::string pe(256, '\0');
    pe[0] = 'M', pe[1] = 'Z', pe[60] = 64;
    pe.replace(64, 4, std::string("PE\0\0", 4));
    test_support::write_file((tmp.path / "ed/prebuilt/windows_x64/player.exe").string(), pe);
    project = (tmp.path / "Demo Game").string();
    fs::copy(test_support::built_program("examples/demo_project"), project, fs::copy_options::recursive);
  }
  CommandResult exportTo(const std::string& target) {
    return Export_RunCommand({editor, "--export", target, project}, tmp.str());
  }
};

TEST_F(HeadlessExport, LinuxIsOneExecutableThatPlaysFromItsPack) {
  CommandResult r = exportTo("Linux_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string game = project + "/export/linux_x64/Asteroids_Demo";
  EXPECT_NE(r.out.find("-- Copy the prebuilt player\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Exported Linux x86_64 to " + project + "/export/linux_x64\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_regular_file(game));
  EXPECT_FALSE(fs::exists(project + "/export/linux_x64/data")) << "single file: nothing beside it";
  std::string out;
  EXPECT_EQ(test_support::run_tool({"readelf", "-h", game}, out, true), 0) << out;
  EXPECT_NE(out.find("ELF64"), std::string::npos);
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to run the game on";
  // Run from another folder, so nothing but the pack can give it the scenes.
  CommandResult run = Export_RunCommand({game, "--software", "--frames", "3"}, "/");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Playing scene MenuScene (2 nodes) from the pack"), std::string::npos) << run.out;
}

TEST_F(HeadlessExport, WithSingleFileOffTheFilesGoBesideTheGame) {
  test_support::write_file(project + "/export.ini", "[Linux_x64]\nsingle_file = false\n");
  CommandResult r = exportTo("Linux_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string out = project + "/export/linux_x64";
  EXPECT_TRUE(fs::is_regular_file(out + "/data/project.xml"));
  EXPECT_TRUE(fs::is_regular_file(out + "/data/scenes/MenuScene.scene.xml"));
  EXPECT_EQ(test_support::read_file(out + "/data/project.xml").find("physicsDebug"), std::string::npos);
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to run the game on";
  CommandResult run = Export_RunCommand({out + "/Asteroids_Demo", "--software", "--frames", "2"}, "/");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("from " + out + "/data"), std::string::npos) << run.out;
}

TEST_F(HeadlessExport, ArchivesListWithTheirTools) {
  test_support::write_file(project + "/export.ini",
                           "[Linux_x64]\narchive = true\n[Windows_x64]\narchive = true\nhide_console = true\n");
  CommandResult r = exportTo("Linux_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string out;
  EXPECT_EQ(test_support::run_tool({"tar", "-tzf", project + "/export/linux_x64.tar.gz"}, out, true), 0) << out;
  EXPECT_NE(out.find("linux_x64/Asteroids_Demo"), std::string::npos) << out;
  r = exportTo("Windows_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(test_support::run_tool({"unzip", "-t", project + "/export/windows_x64.zip"}, out, true), 0) << out;
  EXPECT_NE(out.find("windows_x64/Asteroids_Demo.exe"), std::string::npos) << out;
  std::string exe = test_support::read_file(project + "/export/windows_x64/Asteroids_Demo.exe");
  ASSERT_GT(exe.size(), 256u);
  EXPECT_EQ(exe[64 + 92], 2) << "marked as a GUI program";
}

TEST_F(HeadlessExport, TargetsThisMachineCantMakeFailWithTheirSentence) {
  const struct {
    const char* what;
    const char* target;
    const char* err;
  } cases[] = {
      {"a target name in other letter case", "linux_x64",
       "Unknown export target 'linux_x64': Linux_x64, Linux_ARM64, Windows_x64, Windows_ARM64, macOS_x64, "
       "macOS_ARM64, Web, Steam, PlayStation_5, Xbox_Series, Nintendo_Switch\n"},
      {"a store", "Steam", "Export Steam: Steam export isn't implemented yet\n"},
      {"a console", "Xbox_Series", "Export Xbox Series X|S: Xbox Series X|S export isn't implemented yet\n"},
      {"a desktop without its player", "Linux_ARM64",
       "Export Linux ARM64: No prebuilt Linux ARM64 player next to the editor (releases carry one for every "
       "platform)\n"},
  };
  for (const auto& c : cases) {
    CommandResult r = exportTo(c.target);
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

}  // namespace
