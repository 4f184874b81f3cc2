// LDtk level nodes in the editor: the project cache (one parse per change,
// held projects outlive a reload), the node a drop adds, level picks that
// retarget a node, and "Open in LDtk" starting a recording program on PATH
// with an argument vector, the file's absolute path, no inherited
// descriptors, and no zombie left behind.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "editor/ldtk/ldtk_edit.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

#define NEED_SAMPLES() AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)")

State levelsState(const Temp_Dir& d) {
  State s = makeState(1);
  s.project.folder = d / "game";
  fs::create_directories(fs::path(s.project.folder) / "levels");
  fs::copy_file(test_support::samples_path("ldtk/Entities.ldtk"), fs::path(s.project.folder) / "levels/e.ldtk");
  fs::copy_file(test_support::samples_path("ldtk/AutoLayers_1_basic.ldtk"),
                fs::path(s.project.folder) / "levels/a.ldtk");
  s.project.assets = {{"levels/e.ldtk", AssetKind::LDtk}, {"levels/a.ldtk", AssetKind::LDtk}};
  return s;
}

// Children of this process that exited and were never waited for.
int zombieChildren() {
  int zombies = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string stat = test_support::read_file((e.path() / "stat").string());
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    char state = stat[close + 2];
    long ppid = std::strtol(stat.c_str() + close + 4, nullptr, 10);
    if (ppid == long(::getpid()) && state == 'Z') ++zombies;
  }
  return zombies;
}

}  // namespace

TEST(LDtkEdit, TheCacheParsesOncePerChange) {
  NEED_SAMPLES();
  Temp_Dir d;
  State s = levelsState(d);
  size_t entries = LDtkEdit_CacheSize();
  EXPECT_FALSE(LDtkEdit_Project(s.project.folder, ""));
  EXPECT_EQ(LDtkEdit_CacheSize(), entries) << "an empty path makes no entry";
  LDtkRef first = LDtkEdit_Project(s.project.folder, "levels/e.ldtk");
  ASSERT_TRUE(first);
  EXPECT_EQ(LDtkEdit_Project(s.project.folder, "levels/e.ldtk"), first) << "two views share one parse";
  size_t levels = first->worlds.empty() ? 0 : first->worlds[0].levels.size();
  // Saved again: a new parse, while the one held before stays readable.
  fs::path file = fs::path(s.project.folder) / "levels/e.ldtk";
  fs::remove(file);
  fs::copy_file(test_support::samples_path("ldtk/AutoLayers_1_basic.ldtk"), file);
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(5));
  LDtkRef second = LDtkEdit_Project(s.project.folder, "levels/e.ldtk");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(first->worlds.empty() ? 0 : first->worlds[0].levels.size(), levels);
  EXPECT_FALSE(LDtkEdit_Project(s.project.folder, "levels/none.ldtk"));
  EXPECT_FALSE(LDtkEdit_Project(s.project.folder, "../outside.ldtk"));
}

TEST(LDtkEdit, DroppedLevelsLandWhereTheyAreDropped) {
  SceneDef scene = makeScene("S", {});
  int64_t at = Scene_AddLDtkAt(scene, "levels/e.ldtk", -1, {12.7f, -3.2f});
  EXPECT_EQ(scene.nodes[size_t(at)].kind, K::LDtkLevel);
  EXPECT_EQ(scene.nodes[size_t(at)].name, "Level");
  EXPECT_EQ(scene.nodes[size_t(at)].ldtk.file, "levels/e.ldtk");
  EXPECT_EQ(scene.nodes[size_t(at)].position.x, 12);
  EXPECT_EQ(scene.nodes[size_t(at)].position.y, -3);
  SceneDef component = makeScene("C", {"root"});
  component.component = "components/c.scene.xml";
  at = Scene_AddLDtkAt(component, "levels/e.ldtk", -1, {0, 0});
  EXPECT_EQ(component.nodes[size_t(at)].parent, 0) << "a component's root takes it";
  component.nodes[0].scale = {0, 0};
  at = Scene_AddLDtkAt(component, "levels/e.ldtk", 0, {5.5f, 6.5f});
  EXPECT_EQ(component.nodes[size_t(at)].position.x, 5) << "a degenerate parent keeps the world point";
  EXPECT_EQ(component.nodes[size_t(at)].name, "Level2");
}

TEST(LDtkEdit, APickedLevelRetargetsTheNode) {
  Temp_Dir d;
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  int64_t a = Scene_AddLDtkAt(sc, "levels/a.ldtk", -1, {0, 0});
  int64_t e = Scene_AddLDtkAt(sc, "levels/e.ldtk", -1, {0, 0});
  sc.nodes[size_t(e)].ldtk.allLevels = true;
  s.primaryNode = a;
  s.selection = {a};
  send(s, LDtk_Level_Picked{"levels/e.ldtk", "Level_2"});
  EXPECT_EQ(sc.nodes[size_t(e)].ldtk.level, "Level_2") << "the first node showing the file";
  EXPECT_FALSE(sc.nodes[size_t(e)].ldtk.allLevels);
  EXPECT_EQ(s.primaryNode, e) << "and it becomes the selection";
  EXPECT_EQ(sc.nodes[size_t(a)].ldtk.level, "");
  send(s, LDtk_Level_Picked{"levels/x.ldtk", "L"});
  EXPECT_EQ(lastLog(s), "No LDtkLevel node shows x.ldtk in A: drag it into the viewport to add one");
}

TEST(LDtkEdit, OpenInLDtkStartsTheProgramWithTheFilesAbsolutePath) {
  NEED_SAMPLES();
  Temp_Dir d;
  State s = levelsState(d);
  // A recording "ldtk" first on PATH: its arguments, working folder and
  // open descriptors.
  fs::create_directories(d.path / "bin");
  fs::path out = d.path / "out";
  fs::create_directories(out);
  writeFile(d.path / "bin/ldtk", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" + out.string() +
                                     "/args.tmp\"\npwd > \"" + out.string() + "/cwd\"\nls /proc/$$/fd > \"" +
                                     out.string() + "/fds\"\nmv \"" + out.string() + "/args.tmp\" \"" + out.string() +
                                     "/args\"\nexit 3\n");
  fs::permissions(d.path / "bin/ldtk", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ((d.path / "bin").string() + ":" + oldPath).c_str(), 1);
  // A descriptor the editor holds without close-on-exec must not reach the
  // child.
  int leak = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(::dup2(leak, 77), 0);
  send(s, LDtk_Asset_Open_Requested{0});
  for (int i = 0; i < 200 && !fs::exists(out / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::close(77);
  ::close(leak);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(fs::exists(out / "args")) << lastLog(s);
  EXPECT_EQ(lastLog(s), "Opened e.ldtk in LDtk");
  std::string folder = fs::canonical(fs::path(s.project.folder) / "levels").string();
  EXPECT_EQ(readFile(out / "args"), (d.path / "bin/ldtk").string() + "\n" + folder + "/e.ldtk\n")
      << "the program's absolute path, then the file's";
  EXPECT_EQ(readFile(out / "cwd"), folder + "\n");
  EXPECT_EQ(readFile(out / "fds").find("77"), std::string::npos) << readFile(out / "fds");
  // The child exited with 3: it is reaped, not left as a zombie.
  int zombies = 1;
  for (int i = 0; i < 100 && zombies; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    zombies = zombieChildren();
  }
  EXPECT_EQ(zombies, 0);
  // An index outside the list starts nothing.
  size_t lines = s.log.size();
  send(s, LDtk_Asset_Open_Requested{9});
  EXPECT_EQ(s.log.size(), lines);
}

TEST(LDtkEdit, WithoutTheProgramItSaysWhereToGetIt) {
  Temp_Dir d;
  State s = makeState(1);
  s.project.folder = d / "game";
  s.project.assets = {{"levels/e.ldtk", AssetKind::LDtk}};
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (d / "nothing").c_str(), 1);
  send(s, LDtk_Asset_Open_Requested{0});
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(lastLog(s),
            "Couldn't find LDtk ('ldtk'). Get it from https://ldtk.io, then set its path in Settings > Editor");
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
}
