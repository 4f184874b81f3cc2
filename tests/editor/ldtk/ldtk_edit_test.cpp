// LDtk level nodes in the editor: the project cache (one parse per change,
// held projects outlive a reload), the node a drop adds, level picks that
// retarget a node, and "Open in LDtk" starting a recording program on PATH
// with an argument vector, the file's absolute path, no inherited
// descriptors, and no zombie left behind.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <functional>

#include "editor/ldtk/update/ldtk_edit.h"
#include "editor/ldtk/model/ldtk_thumbnail.h"
#include "editor/project/outside_editor.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/scene_reader.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// Tests that copy sample files put this first: levelsState and separateLevelsGame call
// fs::copy_file without an error code, so a sample that isn't there would throw out of the helper.
#define NEED_SAMPLES() AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)")

// Sets up a game folder with copies of two samples, which a test may overwrite or remove without
// touching the shared files. The order of the assets matters: LDtk_Asset_Open_Requested carries an
// index into this list, so 0 is e.ldtk and 9 is outside it.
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

// A game folder holding the sample that keeps its levels in files of their
// own, as levels/sep.ldtk.
fs::path separateLevelsGame(const Temp_Dir& d) {
  const fs::path game = d / "game";
  // The project file is renamed to sep.ldtk, but this folder keeps the sample's name, because the
  // project names its level files by paths relative to itself.
  fs::create_directories(game / "levels/SeparateLevelFiles");
  fs::copy_file(test_support::samples_path("ldtk/SeparateLevelFiles.ldtk"), game / "levels/sep.ldtk");
  for (const char* l : {"World_Level_0", "World_Level_1", "World_Level_2"})
    fs::copy_file(test_support::samples_path(std::string("ldtk/SeparateLevelFiles/") + l + ".ldtkl"),
                  game / "levels/SeparateLevelFiles" / (std::string(l) + ".ldtkl"));
  return game;
}

// Children of this process that exited and were never waited for.
int zombieChildren() {
  int zombies = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string stat = test_support::read_file((e.path() / "stat").string());
    // A stat line reads "pid (name) state ppid ...", and the name may itself hold spaces or
    // brackets, so the last ')' is the one to count from. In "812 (ldtk) Z 700" it is at 9, the
    // state at 11 and the parent's id starts at 13. Entries of /proc that are no process give no
    // ')' and are skipped.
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
  // The cache belongs to the process and not to a State, so earlier tests may have left entries in
  // it: the count is compared with this one, not with zero.
  size_t entries = LDtkEdit_CacheSize();
  EXPECT_FALSE(LDtkEdit_Project(s.project.folder, ""));
  EXPECT_EQ(LDtkEdit_CacheSize(), entries) << "an empty path makes no entry";
  LDtkRef first = LDtkEdit_Project(s.project.folder, "levels/e.ldtk");
  ASSERT_TRUE(first);
  EXPECT_EQ(LDtkEdit_Project(s.project.folder, "levels/e.ldtk"), first) << "two views share one parse";
  // Taken before the file is replaced, to show further down that the reload leaves the project
  // held in first as it was.
  size_t levels = first->worlds.empty() ? 0 : first->worlds[0].levels.size();
  // Saved again: a new parse, while the one held before stays readable.
  fs::path file = fs::path(s.project.folder) / "levels/e.ldtk";
  // Removed first because fs::copy_file without options refuses a destination that exists.
  fs::remove(file);
  fs::copy_file(test_support::samples_path("ldtk/AutoLayers_1_basic.ldtk"), file);
  // Moves the write time clearly ahead, so the change shows even where the copy falls within the
  // same tick of the file clock as the first one.
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(5));
  LDtkRef second = LDtkEdit_Project(s.project.folder, "levels/e.ldtk");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(first->worlds.empty() ? 0 : first->worlds[0].levels.size(), levels);
  EXPECT_FALSE(LDtkEdit_Project(s.project.folder, "levels/none.ldtk"));
  EXPECT_FALSE(LDtkEdit_Project(s.project.folder, "../outside.ldtk"));
}

// The sample that keeps its levels in files of their own: a level file
// saved alone gives a new parse and a new stamp (so the thumbnails draw it
// again); the project file keeps its time.
TEST(LDtkEdit, ALevelFileSavedAloneIsReadAgain) {
  NEED_SAMPLES();
  Temp_Dir d;
  const fs::path game = separateLevelsGame(d);
  const std::string folder = game.string();
  LDtkRef first = LDtkEdit_Project(folder, "levels/sep.ldtk");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->levelFiles.size(), 3u);
  const int64_t stamp = LDtkEdit_FilesStamp(folder, "levels/sep.ldtk");
  EXPECT_NE(stamp, 0);
  EXPECT_EQ(LDtkEdit_Project(folder, "levels/sep.ldtk"), first) << "unchanged: the same parse";
  EXPECT_EQ(LDtkEdit_FilesStamp(folder, "levels/sep.ldtk"), stamp);
  // The key is taken while the level file is still as it was, with the same switches and size as
  // the later call, so a difference can come from the files alone.
  const uint64_t key = LDtkThumbnail_Key(folder, "levels/sep.ldtk", "", true, 64, 64);

  // The first level's IntGrid, emptied and saved alone.
  fs::path file = game / "levels/SeparateLevelFiles/World_Level_0.ldtkl";
  std::string text = test_support::read_file(file.string());
  size_t csv = text.find("\"intGridCsv\"");
  ASSERT_NE(csv, std::string::npos);
  // The array is flat, so the first ']' after the key closes it. The cells are overwritten
  // character by character, which keeps their number: "0,1,2" becomes "0,0,0". Just the first such
  // array in the file changes, so the check that no solid cell is left relies on the level's
  // filled cells being in that one.
  size_t open = text.find('[', csv), close = text.find(']', csv);
  std::string cells = text.substr(open + 1, close - open - 1);
  for (char& c : cells)
    if (c >= '1' && c <= '9') c = '0';
  text.replace(open + 1, close - open - 1, cells);
  ASSERT_TRUE(test_support::write_file(file.string(), text));
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(5));

  LDtkRef second = LDtkEdit_Project(folder, "levels/sep.ldtk");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first) << "the level file changed: read again";
  EXPECT_NE(LDtkEdit_FilesStamp(folder, "levels/sep.ldtk"), stamp);
  EXPECT_NE(LDtkThumbnail_Key(folder, "levels/sep.ldtk", "", true, 64, 64), key);
  // Counts the cells that aren't empty in the first level, over all its layers; each comparison
  // adds 0 or 1, so the values themselves don't matter. Asked of both projects, it shows that the
  // new parse has the emptied grid while the held one still has its cells.
  auto solid = [](const ambervane::LDtkProject& p) {
    int64_t n = 0;
    for (const auto& layer : p.worlds[0].levels[0].layers)
      for (int32_t v : layer.intGrid) n += v != 0;
    return n;
  };
  EXPECT_GT(solid(*first), 0);
  EXPECT_EQ(solid(*second), 0);
  // A level file gone: read again, and refused.
  fs::remove(file);
  // The last good parse isn't served in place of a project that can no longer be read whole.
  EXPECT_FALSE(LDtkEdit_Project(folder, "levels/sep.ldtk"));
}

TEST(LDtkEdit, DroppedLevelsLandWhereTheyAreDropped) {
  SceneDef scene = makeScene("S", {});
  // The drop point is cut toward zero to whole pixels: 12.7 gives 12 where rounding would give 13,
  // and -3.2 gives -3 where rounding down would give -4.
  int64_t at = Scene_AddLDtkAt(scene, "levels/e.ldtk", -1, {12.7f, -3.2f});
  EXPECT_EQ(scene.nodes[size_t(at)].kind, K::LDtkLevel);
  EXPECT_EQ(scene.nodes[size_t(at)].name, "Level");
  EXPECT_EQ(scene.nodes[size_t(at)].ldtk().file, "levels/e.ldtk");
  EXPECT_EQ(scene.nodes[size_t(at)].position.x, 12);
  EXPECT_EQ(scene.nodes[size_t(at)].position.y, -3);
  SceneDef component = makeScene("C", {"root"});
  // A path here is what makes the scene a component. Its nodes hang under one root, so the -1
  // passed as the parent below ends up as node 0.
  component.component = "components/c.scene.xml";
  at = Scene_AddLDtkAt(component, "levels/e.ldtk", -1, {0, 0});
  EXPECT_EQ(component.nodes[size_t(at)].parent, 0) << "a component's root takes it";
  // A scale of zero can't be inverted, so there is no way to turn the world point into the
  // parent's own coordinates. The point is then used as it is, and 5.5 is cut to 5. The name
  // "Level" is taken by the node added before, hence "Level2".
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
  // Switched on beforehand so the pick has something to clear: a node that shows all levels
  // wouldn't follow the one picked.
  sc.nodes[size_t(e)].ldtkMut().allLevels = true;
  s.primaryNode = a;
  s.selection = {a};
  send(s, LDtk_Level_Picked{"levels/e.ldtk", "Level_2"});
  EXPECT_EQ(sc.nodes[size_t(e)].ldtk().level, "Level_2") << "the first node showing the file";
  EXPECT_FALSE(sc.nodes[size_t(e)].ldtk().allLevels);
  EXPECT_EQ(s.primaryNode, e) << "and it becomes the selection";
  EXPECT_EQ(sc.nodes[size_t(a)].ldtk().level, "");
  // With no node for the file the pick adds nothing and just logs a line, which gives the file
  // without its folder and then the scene's name.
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
  // The script writes its arguments under a temporary name and renames them last, so once "args"
  // exists, all three files are complete and the test can wait for that one alone. $$ is the
  // shell's own process id, so the listing shows what the shell inherited rather than what ls
  // opened. It exits with 3 to give the watch a failure to report.
  writeFile(d.path / "bin/ldtk", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" + out.string() +
                                     "/args.tmp\"\npwd > \"" + out.string() + "/cwd\"\nls /proc/$$/fd > \"" +
                                     out.string() + "/fds\"\nmv \"" + out.string() + "/args.tmp\" \"" + out.string() +
                                     "/args\"\nexit 3\n");
  fs::permissions(d.path / "bin/ldtk", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes in front and the old PATH stays behind it, since the script itself needs ls
  // and mv from there.
  setenv("PATH", ((d.path / "bin").string() + ":" + oldPath).c_str(), 1);
  // A descriptor the editor holds without close-on-exec must not reach the
  // child.
  int leak = ::open("/dev/null", O_RDONLY);
  // dup2 clears close-on-exec on the copy it makes, so 77 would pass through an exec unless the
  // start closes it. It has to stay open until the script has listed its descriptors, so it is
  // closed after the wait below.
  ASSERT_GE(::dup2(leak, 77), 0);
  Command watch = send(s, LDtk_Asset_Open_Requested{0});
  EXPECT_NE(Msg_Get<Editor_Process_Check>(watch.msg), nullptr) << "the started program is watched";
  // Waits for at most 200 times 20 ms, about four seconds; if the program never ran, the check for
  // "args" fails with the last log line as its message.
  for (int i = 0; i < 200 && !fs::exists(out / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::close(77);
  ::close(leak);
  // Put back before the checks that follow, because a failed ASSERT leaves the test at once and
  // the environment is shared with the tests after it.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(fs::exists(out / "args")) << lastLog(s);
  EXPECT_EQ(lastLog(s), "Opened e.ldtk in LDtk");
  // The file's folder with its links resolved. It is expected twice: as the start of the file's
  // argument and as the program's working folder. The program's own path is expected as found on
  // PATH, unresolved.
  std::string folder = fs::canonical(fs::path(s.project.folder) / "levels").string();
  EXPECT_EQ(readFile(out / "args"), (d.path / "bin/ldtk").string() + "\n" + folder + "/e.ldtk\n")
      << "the program's absolute path, then the file's";
  EXPECT_EQ(readFile(out / "cwd"), folder + "\n");
  EXPECT_EQ(readFile(out / "fds").find("77"), std::string::npos) << readFile(out / "fds");
  // The child exited with 3: the watch says so, and it is reaped, not left
  // as a zombie.
  for (int i = 0; i < 500 && Editor_WatchedCount() > 0; ++i) {
    // The test delivers the check message itself, as nothing here runs the command that the open
    // returned. Each round is one look at the watched program, and the loop ends when none is
    // watched any more or after 500 rounds of 10 ms.
    send(s, Editor_Process_Check{});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(lastLog(s),
            "ldtk exited with code 3 without opening the script. Check Settings > Editor (its messages are in the "
            "terminal the editor runs from)");
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  // Counts the children of the whole test process, so one left behind by an earlier test in the
  // same run would show here too.
  EXPECT_EQ(zombieChildren(), 0);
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
  // PATH names just a folder that doesn't exist, so the search finds nothing. The asset's file was
  // never written either, and the message is still the one about the program.
  setenv("PATH", (d / "nothing").c_str(), 1);
  send(s, LDtk_Asset_Open_Requested{0});
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(lastLog(s),
            "Couldn't find LDtk ('ldtk'). Get it from https://ldtk.io, then set its path in Settings > Editor");
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
}

namespace {

// A project whose "Walls" layer defines the values 1 Wall, 2 Ledge, 3 Water.
const char* kWallsProject =
    R"({"jsonVersion":"1.5.3","defs":{"layers":[{"identifier":"Walls","__type":"IntGrid","gridSize":16,)"
    R"("intGridValues":[{"value":1,"identifier":"Wall"},{"value":2,"identifier":"Ledge"},)"
    R"({"value":3,"identifier":"Water"}]}],"entities":[{"identifier":"Coin","width":8,"height":8}]},)"
    R"("levels":[{"identifier":"One","iid":"one","pxWid":32,"pxHei":16,"layerInstances":[]}]})";

// A project with one LDtkLevel node, selected, since the settings messages act on the selected
// node. The node is added directly and not by a message, so the undo stack starts empty and each
// set() can be counted on it.
struct LevelProject {
  Temp_Dir dir;
  State s = makeState(1);
  int64_t node = -1;
  LevelProject() {
    s.project.folder = dir / "game";
    fs::create_directories(s.project.folder);
    writeFile(fs::path(s.project.folder) / "walls.ldtk", kWallsProject);
    node = Scene_AddLDtkAt(s.project.scenes[0], "walls.ldtk", -1, {0, 0});
    s.primaryNode = node;
    s.selection = {node};
  }
  // Looked up through the scene and the index on each call, so it gives the present settings after
  // a message or an undo; a reference kept across those might not.
  ambervane::LDtkLevelSettings& t() { return s.project.scenes[0].nodes[size_t(node)].ldtkMut(); }
  // Sends one change as the settings panel's message. The text holds a choice or typed value, the
  // flag a switch's state, and the name says what the change is about: an entity such as "Coin",
  // or a collision value written as text, such as "2".
  void set(LDtkSettingField f, std::string text, bool flag = false, std::string name = {}) {
    send(s, LDtk_Setting_Changed{f, std::move(text), flag, std::move(name)});
  }
};

using Values = std::vector<int64_t>;
using F = LDtkSettingField;

}  // namespace

TEST(LDtkEdit, SettingsChangeTheSelectedLevelNode) {
  struct Case {
    const char* what;
    std::function<void(LevelProject&)> change;
    std::function<void(const ambervane::LDtkLevelSettings&)> expect;
  };
  const Case cases[] = {
      {"(None) empties the file and the level",
       [](LevelProject& p) {
         p.t().level = "One";
         p.set(F::File, "(None)");
       },
       [](const auto& t) {
         EXPECT_EQ(t.file, "");
         EXPECT_EQ(t.level, "");
       }},
      {"another file returns to the first level",
       [](LevelProject& p) {
         p.t().level = "One";
         p.set(F::File, "other.ldtk");
       },
       [](const auto& t) {
         // No other.ldtk exists in the folder: the setting is taken without the file being there.
         // The level is emptied because its name belonged to the file before.
         EXPECT_EQ(t.file, "other.ldtk");
         EXPECT_EQ(t.level, "");
       }},
      {"(first level) empties the level", [](LevelProject& p) { p.set(F::Level, "(first level)"); },
       [](const auto& t) { EXPECT_EQ(t.level, ""); }},
      {"a level by name", [](LevelProject& p) { p.set(F::Level, "One"); },
       [](const auto& t) { EXPECT_EQ(t.level, "One"); }},
      {"the four switches",
       [](LevelProject& p) {
         p.set(F::All_Levels, "", true);
         p.set(F::Spawn_Entities, "", false);
         p.set(F::Background, "", false);
         p.set(F::Smooth_Tiles, "", true);
       },
       [](const auto& t) {
         EXPECT_TRUE(t.allLevels);
         EXPECT_FALSE(t.spawnEntities);
         EXPECT_FALSE(t.background);
         EXPECT_TRUE(t.smoothTiles);
       }},
      {"(none) empties the collision layer",
       [](LevelProject& p) {
         p.set(F::Collision_Layer, "Walls");
         p.set(F::Collision_Layer, "(none)");
       },
       [](const auto& t) { EXPECT_EQ(t.collisionLayer, ""); }},
      {"values apart, commas stripped, bad and negative ones dropped",
       [](LevelProject& p) { p.set(F::Collision_Values, ",3, 1 -2 x"); },
       [](const auto& t) {
         // The text is split at spaces and each word loses the commas at its ends: ",3," gives 3
         // and "1" gives 1, while "-2" and "x" are dropped. The order typed is kept. A comma
         // inside a word isn't a separator, so "1,2,3" in the next case is one word that is no
         // number.
         EXPECT_EQ(t.collisionValues, (Values{3, 1}));
       }},
      {"values with commas alone give nothing", [](LevelProject& p) { p.set(F::Collision_Values, "1,2,3"); },
       [](const auto& t) { EXPECT_EQ(t.collisionValues, Values{}); }},
      {"a component file makes a Component rule",
       [](LevelProject& p) { p.set(F::Entity_Make, "parts/coin.component.xml", false, "Coin"); },
       [](const auto& t) {
         // A failed ASSERT returns from this lambda alone, which is enough to keep [0] from being
         // read on an empty list.
         ASSERT_EQ(t.entityComponents.size(), 1u);
         EXPECT_EQ(t.entityComponents[0].entity, "Coin");
         EXPECT_EQ(t.entityComponents[0].make, ambervane::LDtkEntityMake::Component);
         EXPECT_EQ(t.entityComponents[0].component, "parts/coin.component.xml");
       }},
      {"its rectangle afterwards clears the component",
       [](LevelProject& p) {
         p.set(F::Entity_Make, "parts/coin.component.xml", false, "Coin");
         p.set(F::Entity_Make, "Its rectangle", false, "Coin");
       },
       [](const auto& t) {
         ASSERT_EQ(t.entityComponents.size(), 1u);
         EXPECT_EQ(t.entityComponents[0].make, ambervane::LDtkEntityMake::Rectangle);
         EXPECT_EQ(t.entityComponents[0].component, "");
       }},
      {"Auto without a script removes the rule",
       [](LevelProject& p) {
         // A rule that says nothing beyond the defaults isn't stored: with make back at Auto and
         // no script or component set, the entity's entry goes away instead of staying as an empty
         // one.
         p.set(F::Entity_Make, "Code (LDtk_RegisterEntity)", false, "Coin");
         p.set(F::Entity_Make, "Auto", false, "Coin");
       },
       [](const auto& t) { EXPECT_TRUE(t.entityComponents.empty()); }},
      {"No script keeps a rule", [](LevelProject& p) { p.set(F::Entity_Script, "No script", false, "Coin"); },
       [](const auto& t) {
         // noScript is kept apart from an empty script name, which stands for the automatic choice
         // by the entity's name.
         ASSERT_EQ(t.entityComponents.size(), 1u);
         EXPECT_TRUE(t.entityComponents[0].noScript);
       }},
      {"Auto (named like it) afterwards removes it",
       [](LevelProject& p) {
         p.set(F::Entity_Script, "No script", false, "Coin");
         p.set(F::Entity_Script, "Auto (named like it)", false, "Coin");
       },
       [](const auto& t) { EXPECT_TRUE(t.entityComponents.empty()); }},
      {"a component on an Auto rule keeps Auto",
       [](LevelProject& p) {
         p.set(F::Entity_Script, "coin", false, "Coin");
         // Setting the component by this field leaves make alone, whereas a component file chosen
         // through Entity_Make turns the rule into a Component rule.
         p.set(F::Entity_Component, "parts/coin.component.xml", false, "Coin");
       },
       [](const auto& t) {
         ASSERT_EQ(t.entityComponents.size(), 1u);
         EXPECT_EQ(t.entityComponents[0].make, ambervane::LDtkEntityMake::Auto);
         EXPECT_EQ(t.entityComponents[0].script, "coin");
         EXPECT_EQ(t.entityComponents[0].component, "parts/coin.component.xml");
       }},
      {"rules keep the order they were first made in",
       [](LevelProject& p) {
         p.set(F::Entity_Script, "a", false, "A");
         p.set(F::Entity_Script, "b", false, "B");
         p.set(F::Entity_Script, "c", false, "C");
         p.set(F::Entity_Script, "Auto (named like it)", false, "B");
       },
       [](const auto& t) {
         ASSERT_EQ(t.entityComponents.size(), 2u);
         EXPECT_EQ(t.entityComponents[0].entity, "A");
         EXPECT_EQ(t.entityComponents[1].entity, "C");
       }},
      {"a kind for an unparsable value changes nothing",
       [](LevelProject& p) {
         // The layer is set first so that it is defined, leaving the name "x", which is no number,
         // as the reason nothing changes.
         p.set(F::Collision_Layer, "Walls");
         p.set(F::Collision_Value_Kind, "Solid", false, "x");
       },
       [](const auto& t) { EXPECT_EQ(t.collisionValues, Values{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each case, so no rule or level set by one case reaches the next.
    LevelProject p;
    c.change(p);
    c.expect(p.t());
  }
}

TEST(LDtkEdit, ValueKindsRebuildTheThreeLists) {
  struct Case {
    const char* what;
    std::string layer;
    // An empty solid list means that every value not listed elsewhere is solid, and {0} means none
    // is, since 0 is the empty cell. A change first spells the lists out: with values 1 to 3 and
    // all lists empty, making 3 an area gives solid {1, 2} and area {3}. When all the layer's
    // values end up solid, the list shrinks to empty again.
    Values solid, oneWay, area;
    int64_t value;
    const char* kind;
    Values wantSolid, wantOneWay, wantArea;
  };
  const Case cases[] = {
      {"the last non-solid value made solid: every value solid", "Walls", {1, 3}, {}, {}, 2, "Solid", {}, {}, {}},
      {"the only solid value made nothing: no value solid", "Walls", {2}, {}, {}, 2, "Nothing", {0}, {}, {}},
      {"in the layer's value order", "Walls", {3, 1}, {}, {}, 2, "One-way platform", {1, 3}, {2}, {}},
      {"an area beside every-solid", "Walls", {}, {}, {}, 3, "Area (a trigger)", {1, 2}, {}, {3}},
      {"values the layer doesn't define disappear", "Walls", {1, 9}, {}, {7}, 2, "Solid", {1, 2}, {}, {}},
      {"an unknown label is nothing", "Walls", {}, {}, {}, 1, "Bouncy", {2, 3}, {}, {}},
      {"no such layer: only that value", "Gone", {1, 2}, {3}, {}, 5, "Area (a trigger)", {0}, {}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelProject p;
    // The starting lists are written straight into the node, so the one message sent below is the
    // sole change under test.
    p.t().collisionLayer = c.layer;
    p.t().collisionValues = c.solid;
    p.t().oneWayValues = c.oneWay;
    p.t().areaValues = c.area;
    p.set(F::Collision_Value_Kind, c.kind, false, std::to_string(c.value));
    EXPECT_EQ(p.t().collisionValues, c.wantSolid);
    EXPECT_EQ(p.t().oneWayValues, c.wantOneWay);
    EXPECT_EQ(p.t().areaValues, c.wantArea);
  }
}

TEST(LDtkEdit, SettingsLeaveOtherNodesAlone) {
  LevelProject p;
  SceneDef& sc = p.s.project.scenes[0];
  // A full copy, so that any field the messages might touch on this node shows up in the
  // comparison.
  NodeDef before = sc.nodes[0];
  p.s.primaryNode = 0;
  p.s.selection = {0};
  p.set(F::Level, "One");
  p.set(F::Collision_Value_Kind, "Solid", false, "1");
  EXPECT_EQ(sc.nodes[0], before) << "not an LDtkLevel node";
  EXPECT_EQ(p.t().level, "");
  EXPECT_TRUE(p.s.undoStack.empty());
}

TEST(LDtkEdit, EachSettingIsOneUndoStepSavedAndReadBack) {
  LevelProject p;
  p.set(F::Level, "One");
  p.set(F::Collision_Layer, "Walls");
  // The solid list starts empty, meaning all. This step turns it into {1, 3} with 2 one-way, and
  // the next moves 3 to the areas, which leaves the {1}, {2} and {3} read back below.
  p.set(F::Collision_Value_Kind, "One-way platform", false, "2");
  p.set(F::Collision_Value_Kind, "Area (a trigger)", false, "3");
  p.set(F::Smooth_Tiles, "", true);
  p.set(F::Entity_Make, "Its rectangle", false, "Coin");
  p.set(F::Entity_Script, "No script", false, "Coin");
  EXPECT_EQ(p.s.undoStack.size(), 7u);
  ambervane::SceneData back;
  ASSERT_EQ(ambervane::SceneData_Parse(SceneToXML(p.s.project.scenes[0]), back), ambervane::ProjectError::None);
  const ambervane::LDtkLevelSettings* read = nullptr;
  // The loop variable has to be a reference: the pointer kept here then points into back, which
  // outlives the loop, and not into a copy that ends with each round.
  for (const auto& n : back.nodes)
    if (n.kind == K::LDtkLevel) read = &n.ldtk();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, p.t());
  EXPECT_EQ(read->collisionValues, (Values{1}));
  EXPECT_EQ(read->oneWayValues, (Values{2}));
  EXPECT_EQ(read->areaValues, (Values{3}));
  // Undone from the last change backwards: first "No script", which leaves the rectangle rule,
  // then the rule itself, then the smooth tiles.
  act(p.s, Action::Undo);
  EXPECT_TRUE(p.t().entityComponents.empty() || !p.t().entityComponents[0].noScript);
  act(p.s, Action::Undo);
  EXPECT_TRUE(p.t().entityComponents.empty());
  act(p.s, Action::Undo);
  EXPECT_FALSE(p.t().smoothTiles);
}

// A level file that fails (not JSON, not a level, gone) fails the project
// until it is mended: mended alone, the project file untouched, the next
// look reads it again and the stamp (the thumbnails' key) moves on.
TEST(LDtkEdit, ABrokenLevelFileMendedAloneIsReadAgain) {
  NEED_SAMPLES();
  struct Case {
    const char* what;
    const char* broken;  // null: the file is removed
  } cases[] = {{"not JSON", "{\"identifier\": "}, {"not a level", "[1, 2]"}, {"gone", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_Dir d;
    const fs::path game = separateLevelsGame(d);
    const std::string folder = game.string();
    const fs::path file = game / "levels/SeparateLevelFiles/World_Level_1.ldtkl";
    // Read before the file is broken or removed, as this text is what mends it later.
    const std::string good = test_support::read_file(file.string());
    if (c.broken) {
      ASSERT_TRUE(test_support::write_file(file.string(), c.broken));
    } else {
      fs::remove(file);
    }
    EXPECT_FALSE(LDtkEdit_Project(folder, "levels/sep.ldtk"));
    const int64_t stamp = LDtkEdit_FilesStamp(folder, "levels/sep.ldtk");
    // A project that fails has a stamp as well; without one, the thumbnails couldn't tell a later
    // mend from the failure they already know.
    EXPECT_NE(stamp, 0);
    EXPECT_EQ(LDtkEdit_FilesStamp(folder, "levels/sep.ldtk"), stamp) << "unchanged: the same failure";
    const uint64_t key = LDtkThumbnail_Key(folder, "levels/sep.ldtk", "", true, 64, 64);
    // The good level before it saved alone: a change too, still failing.
    fs::last_write_time(game / "levels/SeparateLevelFiles/World_Level_0.ldtkl",
                        fs::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_FALSE(LDtkEdit_Project(folder, "levels/sep.ldtk"));
    const int64_t touched = LDtkEdit_FilesStamp(folder, "levels/sep.ldtk");
    EXPECT_NE(touched, stamp);
    // Mended alone.
    ASSERT_TRUE(test_support::write_file(file.string(), good));
    // Ten seconds ahead, past the five given to the other level file, so this time differs from
    // all those seen before.
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(10));
    LDtkRef mended = LDtkEdit_Project(folder, "levels/sep.ldtk");
    ASSERT_TRUE(mended) << "the broken level file was mended";
    EXPECT_EQ(mended->levelFiles.size(), 3u);
    EXPECT_NE(LDtkEdit_FilesStamp(folder, "levels/sep.ldtk"), touched);
    EXPECT_NE(LDtkThumbnail_Key(folder, "levels/sep.ldtk", "", true, 64, 64), key);
  }
}

// The editor reads a project with the game project's folder as the bound of
// every path it names: one elsewhere in the game project is opened, one
// above it is refused and said; a project that fails says why.
TEST(LDtkEdit, PathsStayInsideTheGameProjectAndFailuresSayWhy) {
  Temp_Dir d;
  const fs::path game = fs::path(d.str()) / "game";
  fs::create_directories(game / "levels");
  fs::create_directories(game / "art");
  // Three letters and no real picture: reading the project resolves a tileset's path and succeeds
  // without needing the image to be valid.
  ASSERT_TRUE(test_support::write_file((game / "art/t.png").string(), "png"));
  // The paths count from the project file's folder, levels. "../art/t.png" therefore stays within
  // game, while "../../outside.png" lands one folder above it.
  ASSERT_TRUE(
      test_support::write_file((game / "levels/sent.ldtk").string(),
                               R"({"defs": {"tilesets": [{"identifier": "Art", "relPath": "../art/t.png"},)"
                               R"( {"identifier": "Stolen", "relPath": "../../outside.png"}]}, "levels": []})"));
  ASSERT_TRUE(test_support::write_file((game / "levels/broken.ldtk").string(), "{\"defs\": {},\n\"levels\": [}"));
  LDtkRef sent = LDtkEdit_Project(game.string(), "levels/sent.ldtk");
  ASSERT_TRUE(sent);
  EXPECT_EQ(LDtkEdit_Error(game.string(), "levels/sent.ldtk"), "");
  EXPECT_EQ(fs::path(sent->tilesets.at(0).path).lexically_normal(), (game / "art/t.png").lexically_normal());
  // The refused tileset keeps its place in the list with an empty path, so the project still loads
  // and the positions of the other tilesets don't shift.
  EXPECT_EQ(sent->tilesets.at(1).path, "");
  EXPECT_EQ(sent->refused, (std::vector<std::string>{"relPath \"../../outside.png\" of the tileset \"Stolen\" is "
                                                     "outside the project's folder: it isn't opened"}));
  EXPECT_FALSE(LDtkEdit_Project(game.string(), "levels/broken.ldtk"));
  const std::string why = LDtkEdit_Error(game.string(), "levels/broken.ldtk");
  EXPECT_NE(why.find("broken.ldtk isn't valid JSON (Unexpected_Token at line 2, column 12"), std::string::npos) << why;
}
