// `ambervane-editor --export TARGET PROJECT` on the demo project: the Linux
// game is one ELF executable that runs its scenes from the pack, archives
// list with tar and unzip, and the targets this machine can't make fail
// with their sentences.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/oracle.h"
#include "editor/build_run/export_destination.h"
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
  AMBERVANE_NEED_DISPLAY();
  // Run from another folder, so nothing but the pack can give it the scenes.
  CommandResult run = Export_RunCommand({game, "--software", "--frames", "3"}, "/");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Playing scene MenuScene (2 nodes) from the pack"), std::string::npos) << run.out;
}

// The names of an ELF file's sections ("" when it is not a 64-bit one).
std::vector<std::string> elfSections(const std::string& path) {
  std::string b = test_support::read_file(path);
  auto u16 = [&](size_t at) { return at + 2 <= b.size() ? uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8) : 0; };
  auto u64 = [&](size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8 && at + i < b.size(); ++i) v |= uint64_t(uint8_t(b[at + i])) << (8 * i);
    return v;
  };
  std::vector<std::string> out;
  if (b.size() < 64 ||
      b.compare(0, 4,
                "\x7f"
                "ELF") != 0 ||
      b[4] != 2)
    return out;
  uint64_t shoff = u64(0x28);
  uint16_t size = u16(0x3a), count = u16(0x3c), names = u16(0x3e);
  auto header = [&](uint16_t i) { return size_t(shoff) + size_t(i) * size; };
  if (names >= count || header(count) > b.size()) return out;
  uint64_t strings = u64(header(names) + 0x18);
  for (uint16_t i = 0; i < count; ++i) {
    uint64_t at = strings + (u16(header(i)) | uint64_t(u16(header(i) + 2)) << 16);
    if (at < b.size()) out.emplace_back(b.c_str() + at);
  }
  return out;
}

// The Linux export runs on a machine without the development packages: the
// libraries it uses outside the base system travel in lib/ beside it, where
// its run path finds them (and they each other), and the optimized game
// carries no debug information. Copied to a fresh folder outside the build
// tree and run there with LD_LIBRARY_PATH empty, ldd finds every other
// library in that lib/ and the game plays.
TEST_F(HeadlessExport, TheLinuxGameRunsFromAFreshFolderWithTheLibrariesBesideIt) {
  CommandResult r = exportTo("Linux_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("-- Find the libraries it uses\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-- Copy the libraries it uses\n"), std::string::npos) << r.out;
  test_support::Temp_Dir elsewhere{"fresh_machine"};
  const fs::path folder = elsewhere.path / "game";
  fs::copy(project + "/export/linux_x64", folder, fs::copy_options::recursive);
  const std::string game = (folder / "Asteroids_Demo").string();
  for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0",
                          "libSDL2_mixer-2.0.so.0", "libbox2d.so.2", "libfmt.so.9", "libstb.so.0"})
    EXPECT_TRUE(fs::is_regular_file(folder / "lib" / lib)) << lib;
  for (const std::string& section : elfSections(game)) EXPECT_FALSE(section.starts_with(".debug")) << section;
  EXPECT_FALSE(elfSections(game).empty()) << "the game is an ELF file";

  std::string listed;
  ASSERT_EQ(test_support::run_tool({"env", "LD_LIBRARY_PATH=", "ldd", game}, listed, true), 0) << listed;
  EXPECT_EQ(listed.find("not found"), std::string::npos) << listed;
  const std::string own = (folder / "lib").string() + "/";
  int fromLib = 0;
  std::istringstream lines(listed);
  for (std::string line; std::getline(lines, line);) {
    size_t arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;
    std::string name = line.substr(line.find_first_not_of(" \t"), arrow - line.find_first_not_of(" \t"));
    std::string path = line.substr(arrow + 4, line.find(" (") - arrow - 4);
    if (path.starts_with(own)) ++fromLib;
    EXPECT_TRUE(path.starts_with(own) || Export_BaseSystemLibrary(name)) << line;
  }
  EXPECT_GE(fromLib, 7) << listed;
  // No display is needed: SDL's dummy video and the software renderer.
  CommandResult run = Export_RunCommand(
      {"env", "LD_LIBRARY_PATH=", "SDL_VIDEODRIVER=dummy", game, "--software", "--frames", "3"}, elsewhere.str());
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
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
  AMBERVANE_NEED_DISPLAY();
  CommandResult run = Export_RunCommand({out + "/Asteroids_Demo", "--software", "--frames", "2"}, "/");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("from " + out + "/data"), std::string::npos) << run.out;
}

TEST_F(HeadlessExport, ArchivesListWithTheirTools) {
  test_support::write_file(project + "/export.ini",
                           "[Linux_x64]\narchive = true\n[Windows_x64]\narchive = true\nhide_console = true\n");
  // What earlier exports left in the output folders (a removed asset, data/
  // from before Single file went on) stays there but is not archived.
  fs::create_directories(project + "/export/linux_x64/data/assets");
  fs::create_directories(project + "/export/windows_x64");
  test_support::write_file(project + "/export/linux_x64/data/assets/secret.ogg", "licensed");
  test_support::write_file(project + "/export/windows_x64/stale.txt", "old");
  CommandResult r = exportTo("Linux_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string out;
  EXPECT_EQ(test_support::run_tool({"tar", "-tzf", project + "/export/linux_x64.tar.gz"}, out, true), 0) << out;
  EXPECT_TRUE(out.starts_with("linux_x64/Asteroids_Demo\nlinux_x64/lib/\n"))
      << "the archive holds what this export wrote";
  EXPECT_NE(out.find("linux_x64/lib/libSDL2-2.0.so.0\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("/data/"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(project + "/export/linux_x64/data/assets/secret.ogg")) << "nothing is deleted";
  test_support::write_file(project + "/export.ini", "[Linux_x64]\narchive = true\nsingle_file = false\n");
  r = exportTo("Linux_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(test_support::run_tool({"tar", "-tzf", project + "/export/linux_x64.tar.gz"}, out, true), 0) << out;
  EXPECT_NE(out.find("linux_x64/data/project.xml\n"), std::string::npos) << out;
  EXPECT_NE(out.find("linux_x64/data/scenes/MenuScene.scene.xml\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("secret.ogg"), std::string::npos) << out;
  test_support::write_file(project + "/export.ini", "[Windows_x64]\narchive = true\nhide_console = true\n");
  r = exportTo("Windows_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(test_support::run_tool({"unzip", "-t", project + "/export/windows_x64.zip"}, out, true), 0) << out;
  EXPECT_NE(out.find("windows_x64/Asteroids_Demo.exe"), std::string::npos) << out;
  EXPECT_EQ(out.find("stale.txt"), std::string::npos) << out;
  std::string exe = test_support::read_file(project + "/export/windows_x64/Asteroids_Demo.exe");
  ASSERT_GT(exe.size(), 256u);
  EXPECT_EQ(exe[64 + 92], 2) << "marked as a GUI program";
}

// A build line whose project variable was empty names no project: the
// export fails, and never exports the demo project beside the editor into
// the editor's own folder.
TEST_F(HeadlessExport, NoProjectPathIsAnError) {
  std::string demo = (tmp.path / "ed/examples/demo_project").string();
  fs::create_directories(demo);
  fs::copy(project, demo, fs::copy_options::recursive);
  CommandResult r = Export_RunCommand({editor, "--export", "Linux_x64"}, tmp.str());
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.err,
            "--export Linux_x64 needs the project folder after it: ambervane-editor --export Linux_x64 PROJECT\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(demo + "/export"));
  EXPECT_FALSE(fs::exists(tmp.path / "examples"));
}

// What the editor's console shows on opening reaches a build machine too.
TEST_F(HeadlessExport, LoadWarningsGoToStandardError) {
  test_support::write_file(project + "/export.ini", "[Linux_x64]\noutput_foldr = dist\nsingle_file = no\n");
  CommandResult r = exportTo("Linux_x64");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err,
            "Warning: export.ini: [Linux_x64] output_foldr: unknown setting\n"
            "Warning: export.ini: [Linux_x64] single_file = no: expected true or false\n");
}

// The headless export exports the project as its files are: a scene whose
// file isn't named after it ships under that file, and the shipped
// project.xml names it.
TEST_F(HeadlessExport, ASceneFileNotNamedAfterItsSceneShips) {
  fs::rename(project + "/scenes/OptionsScene.scene.xml", project + "/scenes/opts.scene.xml");
  std::string xml = test_support::read_file(project + "/project.xml");
  size_t at = xml.find("scenes/OptionsScene.scene.xml");
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, std::string("scenes/OptionsScene.scene.xml").size(), "scenes/opts.scene.xml");
  test_support::write_file(project + "/project.xml", xml);
  CommandResult r = exportTo("Linux_x64");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  test_support::write_file(project + "/export.ini", "[Linux_x64]\nsingle_file = false\n");
  r = exportTo("Linux_x64");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string data = project + "/export/linux_x64/data";
  EXPECT_TRUE(fs::is_regular_file(data + "/scenes/opts.scene.xml"));
  EXPECT_NE(test_support::read_file(data + "/project.xml").find("path=\"scenes/opts.scene.xml\""), std::string::npos);
}

// With the switch, the person at the command line chose the destination: an
// output folder outside the project is written, and the last line says where.
TEST_F(HeadlessExport, AnOutputFolderOutsideTheProjectIsWrittenWithTheSwitchAndNamed) {
  test_support::write_file(project + "/export.ini", "[Linux_x64]\noutput_folder = ../dist\narchive = true\n");
  CommandResult r =
      Export_RunCommand({editor, "--export", "Linux_x64", project, "--allow-outside-destination"}, tmp.str());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string dist = (tmp.path / "dist").lexically_normal().string();
  EXPECT_NE(r.out.find("Exported Linux x86_64 to " + dist + " (and " + dist + ".tar.gz)\n"), std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::is_regular_file(dist + "/Asteroids_Demo"));
}

// A received project names its destination in its own export.ini: one
// outside the project that File > Export was never told to use is refused,
// named with the switch, and nothing is written anywhere; a confirmed one
// and one inside the project are exported.
TEST_F(HeadlessExport, AnOutsideDestinationNeedsTheSwitchOrAConfirmation) {
  const std::string root = tmp.path.lexically_normal().string();
  // The confirmations live in the editor's data folder: the test's own.
  const std::string data = root + "/xdg";
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string keepData = oldData ? oldData : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  fs::create_directories(root + "/elsewhere");
  fs::create_directory_symlink(root + "/elsewhere", project + "/out_link");
  const std::string refused =
      " outside the project folder, and File > Export was never told to write there for this project: nothing was "
      "written (add --allow-outside-destination to export there)\n";
  const struct {
    const char* what;
    std::string ini;
    std::string confirmed;  // a destination confirmed before, or none
    std::string err;        // empty: exported
    std::string written;    // what the export writes (or must not)
  } cases[] = {
      {"a folder above the project", "output_folder = ../dist\n", "",
       "Export Linux x86_64: " + root + "/dist is" + refused, root + "/dist"},
      {"the stand-in home's .ssh with the executable as authorized_keys",
       "output_folder = ../.ssh\nexecutable_name = authorized_keys\narchive = true\n", "",
       "Export Linux x86_64: " + root + "/.ssh and " + root + "/.ssh.tar.gz are" + refused, root + "/.ssh.tar.gz"},
      {"an absolute folder", "output_folder = /tmp/../" + root.substr(1) + "/abs\n", "",
       "Export Linux x86_64: " + root + "/abs is" + refused, root + "/abs"},
      {"a folder inside the project through a link leading out", "output_folder = out_link/game\n", "",
       "Export Linux x86_64: " + root + "/elsewhere/game is" + refused, root + "/elsewhere/game"},
      {"a folder inside the project", "output_folder = export/here\n", "", "", project + "/export/here/Asteroids_Demo"},
      {"an outside folder File > Export confirmed", "output_folder = ../kept\n", root + "/kept", "",
       root + "/kept/Asteroids_Demo"},
  };
  for (const auto& c : cases) {
    test_support::write_file(project + "/export.ini", "[Linux_x64]\n" + c.ini);
    if (!c.confirmed.empty()) {
      Export_SetDestinationsFile(data + "/ambervane-editor/export-destinations.txt");
      ASSERT_EQ(Export_ConfirmDestination(project, {c.confirmed, c.confirmed}), "") << c.what;
      Export_SetDestinationsFile("");
    }
    CommandResult r = exportTo("Linux_x64");
    if (c.err.empty()) {
      EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out << r.err;
      EXPECT_TRUE(fs::is_regular_file(c.written)) << c.what;
    } else {
      EXPECT_EQ(r.exitCode, 1) << c.what;
      EXPECT_EQ(r.err, c.err) << c.what;
      EXPECT_EQ(r.out, "") << c.what << ": nothing started";
      EXPECT_FALSE(fs::exists(c.written)) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists(root + "/.ssh")) << "nothing made outside";
  if (oldData)
    ::setenv("XDG_DATA_HOME", keepData.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

// The compiler the settings name builds a project with scripts, as Play
// uses it: the command line's --settings file gives it, with no odin on
// PATH.
TEST_F(HeadlessExport, TheSettingsCompilerBuildsAProjectWithScripts) {
  fs::create_directories(project + "/scripts");
  test_support::write_file(project + "/scripts/mover.odin", "package scripts\n");
  std::string odin = test_support::built_program("fake_odin/odin");
  std::string ini = (tmp.path / "editor.ini").string();
  test_support::write_file(ini, "[editor]\nodin_path = " + odin + "\n");
  std::string log = (tmp.path / "odin.log").string();
  const char* oldPath = std::getenv("PATH");
  std::string keptPath = oldPath ? oldPath : "";
  ::setenv("PATH", "/usr/bin:/bin", 1);
  ::setenv("FAKE_ODIN_LOG", log.c_str(), 1);
  CommandResult r = Export_RunCommand({editor, "--settings", ini, "--export", "Linux_x64", project}, tmp.str());
  ::unsetenv("FAKE_ODIN_LOG");
  ::setenv("PATH", keptPath.c_str(), 1);
  EXPECT_EQ(r.err.find("no Odin compiler"), std::string::npos) << r.err;
  ASSERT_TRUE(fs::exists(log)) << "the settings' compiler ran: " << r.out << r.err;
  EXPECT_NE(test_support::read_file(log).find("build"), std::string::npos) << test_support::read_file(log);
}

TEST_F(HeadlessExport, TargetsThisMachineCantMakeFailWithTheirSentence) {
  const struct {
    const char* what;
    const char* target;
    const char* err;
  } cases[] = {
      {"a target name in other letter case: the export folder's", "linux_x64",
       "Unknown export target 'linux_x64': Linux_x64, Linux_ARM64, Windows_x64, Windows_ARM64, macOS_x64, "
       "macOS_ARM64, Web, Steam, PlayStation_5, Xbox_Series, Nintendo_Switch\n"
       "'linux_x64' is Linux_x64's export folder; --export takes the target's name: Linux_x64\n"},
      {"the name the export dialog shows", "Linux x86_64",
       "Unknown export target 'Linux x86_64': Linux_x64, Linux_ARM64, Windows_x64, Windows_ARM64, macOS_x64, "
       "macOS_ARM64, Web, Steam, PlayStation_5, Xbox_Series, Nintendo_Switch\n"
       "'Linux x86_64' is Linux_x64's name in the Export dialog; --export takes the target's name: Linux_x64\n"},
      {"a name that is none of them", "Amiga",
       "Unknown export target 'Amiga': Linux_x64, Linux_ARM64, Windows_x64, Windows_ARM64, macOS_x64, "
       "macOS_ARM64, Web, Steam, PlayStation_5, Xbox_Series, Nintendo_Switch\n"},
      {"an empty target name (an unset variable), never the window", "",
       "Unknown export target '': Linux_x64, Linux_ARM64, Windows_x64, Windows_ARM64, macOS_x64, macOS_ARM64, Web, "
       "Steam, PlayStation_5, Xbox_Series, Nintendo_Switch\n"},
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
