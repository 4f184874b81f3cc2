// The player's target and compiler command, its age test, the names made
// from folder names, and the level of an output line.
#include "editor/build_run/player_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "editor/play/update/play_session.h"
#include "editor/settings/settings.h"
#include "support/files.h"

namespace {

using namespace ambervane_editor;
namespace fs = std::filesystem;

// A fresh folder, removed with everything in it when the program ends.
fs::path tempDir(const char* name) {
  // The fixed prefix marks the folder as this program's, and `name` tells one test's folder from
  // another's.
  return test_support::temp_dir_until_exit(std::string("ambervane-player-") + name);
}

// Makes the missing parent folders first, because an ofstream creates a file but no folders. An
// existing file is emptied and rewritten, so its date becomes the present.
void touch(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// Sets the file's date relative to the moment of the call: -100 is a hundred seconds ago, +100
// lies in the future. The file must exist already, or last_write_time throws.
void age(const fs::path& p, int seconds) {
  fs::last_write_time(p, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

// Replacement goes by character, not by byte: "\xC3\x89t\xC3\xA9" is five bytes but three
// characters, so it gives "_t_".
TEST(PlayerBuild, NamesKeepLettersDigitsAndDashesOnly) {
  struct Case {
    const char* what;
    // The four-byte row splits its literal because a 'b' right after \x80 would be read as one
    // more hexadecimal digit of the escape.
    std::string in, out;
  } cases[] = {
      {"blanks and punctuation", "My Game!", "My_Game_"},
      {"one '_' per non-ASCII character", "\xC3\x89t\xC3\xA9", "_t_"},
      {"a four-byte character",
       "a\xF0\x9F\x98\x80"
       "b",
       "a_b"},
      {"dashes and digits stay", "level-2", "level-2"},
      {"a dot", ".", "_"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize(c.in), c.out) << c.what;
}

TEST(PlayerBuild, AProjectBuildsInItsOwnPackageFolder) {
  // A fixed result pins the hash itself. The folder checks work out their expected name with the
  // same function, so they would pass with any hash.
  EXPECT_EQ(Fnv1a32("/tmp/demo"), 0x3eebfbb3u);
  fs::path work = tempDir("target");
  touch(work / "demo" / "scripts" / "a.odin");
  PlayerTargetInput in{
      .projectFolder = (work / "demo").string(), .hasScripts = true, .engineDir = "/engine", .workDir = work.string()};
  std::string error;
  PlayerTarget t = Player_Target(in, &error);
  EXPECT_EQ(error, "");
  char hex[16];
  // %x pads nothing, so the suffix has one to eight digits and the expected name must be formatted
  // the same way.
  std::snprintf(hex, sizeof hex, "%x", Fnv1a32((work / "demo").string()));
  EXPECT_EQ(t.dir, (work / "build/players" / (std::string("demo-") + hex)).string());
  EXPECT_EQ(t.binary, t.dir + "/player");
  EXPECT_EQ(t.project, (work / "demo").string());
  // The next check compares the file with this same constant, so only the length here notices an
  // edit to the text.
  EXPECT_EQ(kPlayerMainOdin.size(), 212u);
  // Player_Target has already written the entry file; no further call is needed before building.
  EXPECT_EQ(test_support::read_file(t.dir + "/main.odin"), kPlayerMainOdin);
  // The output path is an argument of its own: "/o/p" is used here although t.binary says
  // otherwise.
  std::vector<std::string> cmd = Player_BuildCommand("/bin/odin", "/engine", t, "/o/p", false);
  EXPECT_EQ(cmd, (std::vector<std::string>{"/bin/odin", "build", t.dir, "-collection:engine=/engine",
                                           "-collection:project=" + t.project, "-out:/o/p"}));
  // Indexes 0 to 4 hold the program, "build", the folder and the two collections, so the speed
  // flag takes index 5, where -out: stands in the plain command.
  EXPECT_EQ(Player_BuildCommand("odin", "/e", t, "x", true)[5], "-o:speed");
}

// A project folder whose name is as long as a file name may be (255 bytes)
// still gets a package folder: the editor's own name for it is cut to fit.
TEST(PlayerBuild, AProjectFolderWithTheLongestNameStillBuilds) {
  fs::path work = tempDir("long_name");
  // At 255 bytes the name leaves no room for the dash and the hash, so using it uncut would make a
  // folder name the file system refuses.
  const std::string name(255, 'L');
  touch(work / name / "scripts" / "a.odin");
  PlayerTargetInput in{
      .projectFolder = (work / name).string(), .hasScripts = true, .engineDir = "/e", .workDir = work.string()};
  std::string error;
  PlayerTarget t = Player_Target(in, &error);
  EXPECT_EQ(error, "");
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", Fnv1a32((work / name).string()));
  // Only the stem is shortened; the hash is still taken from the whole project path.
  EXPECT_EQ(t.dir, (work / "build/players" / (std::string(kBuildFolderStemMax, 'L') + "-" + hex)).string());
  EXPECT_EQ(test_support::read_file(t.dir + "/main.odin"), kPlayerMainOdin);
  // Two long names alike in their first bytes keep folders of their own.
  EXPECT_NE(Build_FolderName(name, Fnv1a32("/a/" + name)), Build_FolderName(name + "x", Fnv1a32("/a/" + name + "x")));
  // The stem goes through the same replacement as sanitize, and the hash is written in lower case
  // without leading zeros.
  EXPECT_EQ(Build_FolderName("My Game", 0xabcu), "My_Game-abc");
}

// The package folder can't be made (here a file stands where its folders
// go): the problem names that folder and why, not the entry file that then
// can't be written into it either.
TEST(PlayerBuild, AFolderThatCantBeMadeIsTheProblemSaid) {
  fs::path work = tempDir("no_folder");
  touch(work / "g" / "scripts" / "a.odin");
  // A plain file used as the work folder makes creating anything below it fail with "Not a
  // directory", whatever the user's permissions are.
  touch(work / "file");
  PlayerTargetInput in{.projectFolder = (work / "g").string(),
                       .hasScripts = true,
                       .engineDir = "/e",
                       .workDir = (work / "file").string()};
  std::string error;
  PlayerTarget t = Player_Target(in, &error);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", Fnv1a32((work / "g").string()));
  // The message names the whole package folder, not just the first part of the path that failed.
  EXPECT_EQ(t.problem, "couldn't create " + (work / "file/build/players" / (std::string("g-") + hex)).string() +
                           ": Not a directory");
  // The same text is given twice, in the returned target and through the out parameter.
  EXPECT_EQ(error, t.problem);
  // The same project with a usable work folder, to show that the file in the way caused the
  // problem. A null error pointer is accepted.
  EXPECT_EQ(
      Player_Target(
          {.projectFolder = (work / "g").string(), .hasScripts = true, .engineDir = "/e", .workDir = work.string()},
          nullptr)
          .problem,
      "")
      << "a folder that can be made is no problem";
}

TEST(PlayerBuild, TheEntryFileIsRewrittenOnlyWhenItDiffers) {
  fs::path work = tempDir("main");
  touch(work / "g" / "scripts" / "a.odin");
  PlayerTargetInput in{
      .projectFolder = (work / "g").string(), .hasScripts = true, .engineDir = "/e", .workDir = work.string()};
  // The first call creates the folder and tells where the entry file lies; each row then puts its
  // own text there.
  PlayerTarget t = Player_Target(in, nullptr);
  fs::path main = fs::path(t.dir) / "main.odin";
  // The changed-byte row keeps the length at 212, so comparing sizes alone would miss it.
  struct Case {
    const char* what;
    std::string before;
    bool rewritten;
  } cases[] = {
      {"identical: left alone", std::string(kPlayerMainOdin), false},
      {"one byte changed", std::string(kPlayerMainOdin).replace(0, 1, "#"), true},
      {"extra bytes", std::string(kPlayerMainOdin) + "\n", true},
  };
  for (const Case& c : cases) {
    touch(main, c.before);
    // Dated back, so that a rewrite shows as a clear change of date even where file dates are
    // coarse.
    age(main, -100);
    // Read back from the disk, since the file system may round the date that was set.
    auto before = fs::last_write_time(main);
    Player_Target(in, nullptr);
    EXPECT_EQ(test_support::read_file(main.string()), kPlayerMainOdin) << c.what;
    // The content ends up right in every row; only the date tells a rewrite from a file left
    // alone.
    EXPECT_EQ(fs::last_write_time(main) != before, c.rewritten) << c.what;
  }
}

TEST(PlayerBuild, WithoutScriptsThePrebuiltPlayerPlaysElseTheEnginesOwnPackage) {
  PlayerTarget pre = Player_Target(
      {.projectFolder = "/p", .hasScripts = false, .engineDir = "/e", .prebuilt = "/x/prebuilt/linux_x64/player"},
      nullptr);
  EXPECT_TRUE(pre.prebuilt);
  EXPECT_EQ(pre.binary, "/x/prebuilt/linux_x64/player");
  fs::path work = tempDir("engine");
  // With neither scripts nor a prebuilt player, the package is the `player` folder inside the
  // engine folder, and the project stays empty.
  PlayerTarget own =
      Player_Target({.projectFolder = "/p", .hasScripts = false, .engineDir = "/e", .workDir = work.string()}, nullptr);
  EXPECT_FALSE(own.prebuilt);
  EXPECT_EQ(own.dir, "/e/player");
  EXPECT_EQ(own.project, "");
  std::vector<std::string> cmd = Player_BuildCommand("odin", "/e", own, "out", false);
  // An empty project must leave the argument out altogether, not pass a collection with an empty
  // path.
  for (const std::string& a : cmd) EXPECT_EQ(a.find("-collection:project="), std::string::npos);
}

TEST(PlayerBuild, UpToDateLooksAtSubfoldersAndTheEngineLibrary) {
  fs::path work = tempDir("age");
  touch(work / "engine" / "core" / "deep" / "a.odin");
  touch(work / "engine" / "b.odin");
  touch(work / "lib" / "libengine.a");
  touch(work / "player");
  // The player was written a moment ago, so these dates make each source older than it.
  for (auto p : {"engine/core/deep/a.odin", "engine/b.odin", "lib/libengine.a"}) age(work / p, -100);
  // A source may be a folder, searched with its subfolders, or a single file such as the library.
  PlayerTarget t{.binary = (work / "player").string(),
                 .sources = {(work / "engine").string(), (work / "lib/libengine.a").string()}};
  // Without a record the player would count as out of date whatever the dates say.
  ASSERT_EQ(Player_WriteRecord(t.binary, Player_SourceRecord(t)), 0);
  EXPECT_TRUE(Player_UpToDate(t)) << "older sources";
  struct Case {
    const char* what;
    const char* file;
  } cases[] = {{"a change two folders down", "engine/core/deep/a.odin"}, {"a new engine library", "lib/libengine.a"}};
  for (const Case& c : cases) {
    // Newer than the player now, which is enough to call for a build.
    age(work / c.file, +100);
    EXPECT_FALSE(Player_UpToDate(t)) << c.what;
    // Put back behind the player so that the next row tests its own file alone. age() counts from
    // the present, so the file does not get its exact earlier date back.
    age(work / c.file, -100);
  }
  // A link back up the tree is not followed: it adds nothing to the record
  // written now.
  ASSERT_EQ(Player_WriteRecord(t.binary, Player_SourceRecord(t)), 0);
  // The link points at one of its own parent folders; following it would meet the same sources
  // again under longer paths.
  fs::create_directory_symlink(work / "engine", work / "engine" / "core" / "loop");
  EXPECT_TRUE(Player_UpToDate(t));
  EXPECT_FALSE(Player_UpToDate(PlayerTarget{.binary = (work / "missing").string()}));
}

// The time rule alone misses a script that was deleted, or one put there
// with an older date (unzip, cp -p, rsync -a): the record beside the player
// names the files it was built from, and a player whose record differs from
// the files there now, or has none that can be read, is built again.
TEST(PlayerBuild, UpToDateNeedsTheRecordOfTheFilesThePlayerWasBuiltFrom) {
  // Each change is made after the record is written and the player found up to date. The notes.txt
  // row leaves a file newer than the player in a source folder, yet expects no build, since only
  // scripts count there.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool upToDate;
  } cases[] = {
      {"nothing changed", [](const fs::path&) {}, true},
      {"a script deleted", [](const fs::path& w) { fs::remove(w / "scripts/enemy.odin"); }, false},
      {"a script added with an older date",
       [](const fs::path& w) {
         touch(w / "scripts/boss.odin", "package scripts\n// boss\n");
         // An hour old, thus older than the player: the dates show nothing, and only the record
         // can reveal the new script.
         age(w / "scripts/boss.odin", -3600);
       },
       false},
      {"a script replaced by another of the same date",
       [](const fs::path& w) {
         // Kept before the rewrite, which sets a new date, and put back after it. What still
         // differs is the content, which grows from 25 to 41 bytes.
         auto when = fs::last_write_time(w / "scripts/enemy.odin");
         touch(w / "scripts/enemy.odin", "package scripts\n// another enemy, longer\n");
         fs::last_write_time(w / "scripts/enemy.odin", when);
       },
       false},
      {"a script renamed", [](const fs::path& w) { fs::rename(w / "scripts/enemy.odin", w / "scripts/foe.odin"); },
       false},
      {"a script moved into a subfolder",
       [](const fs::path& w) {
         fs::create_directories(w / "scripts/sub");
         // Renaming keeps the date, the size and the file's own name; just its path below the
         // source folder changes.
         fs::rename(w / "scripts/enemy.odin", w / "scripts/sub/enemy.odin");
       },
       false},
      {"a file that is no script added", [](const fs::path& w) { touch(w / "scripts/notes.txt"); }, true},
      {"no record", [](const fs::path& w) { fs::remove(w / "player.sources"); }, false},
      {"a record that can't be read",
       [](const fs::path& w) {
         fs::remove(w / "player.sources");
         // A folder in the record's place can't be read as a file, even by a user whom permissions
         // don't stop.
         fs::create_directory(w / "player.sources");
       },
       false},
      {"a record of other files", [](const fs::path& w) { touch(w / "player.sources", "player sources 1\n"); }, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    // A folder per row, so that one row's change can't reach the next.
    fs::path work = tempDir(("record-" + std::to_string(row++)).c_str());
    touch(work / "scripts/counter.odin", "package scripts\n");
    touch(work / "scripts/enemy.odin", "package scripts\n// enemy\n");
    touch(work / "engine/e.odin");
    touch(work / "player");
    for (auto p : {"scripts/counter.odin", "scripts/enemy.odin", "engine/e.odin"}) age(work / p, -100);
    PlayerTarget t{.binary = (work / "player").string(),
                   .sources = {(work / "engine").string(), (work / "scripts").string()}};
    ASSERT_EQ(Player_WriteRecord(t.binary, Player_SourceRecord(t)), 0) << c.what;
    // Without this, a row expecting false could pass because the player was out of date from the
    // start.
    ASSERT_TRUE(Player_UpToDate(t)) << c.what << ": before the change";
    c.change(work);
    EXPECT_EQ(Player_UpToDate(t), c.upToDate) << c.what;
  }
}

TEST(PlayerBuild, OutputLinesGetTheirLevelFromTheirHeader) {
  struct Case {
    const char* what;
    std::string line;
    LogLevel level;
    std::string text;
  } cases[] = {
      {"a warning in the process log format", "[WARN ] --- [2026-01-02 03:04:05] [a.odin:3] look", LogLevel::Warning,
       "[a.odin:3] look"},
      {"an error header without the separator", "[ERROR] something", LogLevel::Error, "[ERROR] something"},
      {"debug counts as info", "[DEBUG] --- [t] x", LogLevel::Info, "x"},
      {"fatal is an error", "[FATAL] --- [t] [s] boom", LogLevel::Error, "[s] boom"},
      {"a compiler error without a header", "scripts/x.odin(3:1) Error: Syntax error", LogLevel::Error,
       "scripts/x.odin(3:1) Error: Syntax error"},
      {"plain text", "Linking...", LogLevel::Info, "Linking..."},
  };
  for (const Case& c : cases) {
    // The level and time are cut off only when the "---" separator follows the level; later
    // brackets such as "[a.odin:3]" stay. Without the separator the level is still recognised, but
    // the line is kept whole.
    ParsedLogLine p = parseLogLine(c.line);
    EXPECT_EQ(p.level, c.level) << c.what;
    EXPECT_EQ(p.text, c.text) << c.what;
  }
}

// A program's line in the Output and Console lists: whole up to the bound,
// else its start and how much was left out, never inside a character.
TEST(PlayerBuild, ShownLinesSayHowMuchOfALongLineIsLeftOut) {
  // The count is in bytes, not characters. In the last row "é" starts on the final byte allowed,
  // so the text stops one byte short of the bound and both its bytes are counted as left out.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"short", "abc", "abc"},
      {"exactly the bound", std::string(kMaxShownLine, 'a'), std::string(kMaxShownLine, 'a')},
      {"one byte over", std::string(kMaxShownLine + 1, 'a'), std::string(kMaxShownLine, 'a') + "... (1 more byte)"},
      {"a character across the bound", std::string(kMaxShownLine - 1, 'a') + "\xC3\xA9",
       std::string(kMaxShownLine - 1, 'a') + "... (2 more bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Output_ShownText(c.in), c.out) << c.what;
}

TEST(PlayerBuild, TextsAreCutAtACharacterBoundary) {
  struct Case {
    const char* what;
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"short enough", "abc", 5, "abc"},
      {"inside a two-byte character", "ab\xC3\xA9", 3, "ab"},
      {"right after it", "ab\xC3\xA9z", 4, "ab\xC3\xA9"},
  };
  // The limit is in bytes: "abé" has four, so a limit of 3 falls inside "é" and the cut moves back
  // to 2, while a limit of 4 lands right after it and keeps it.
  for (const Case& c : cases) EXPECT_EQ(Utf8_CutAt(c.in, c.max), c.out) << c.what;
  // A setting's text of 256 bytes at most: "é" straddling the end is left out whole.
  FixedText t;
  // 255 and 2 make 257 bytes, one too many, so the length stays at 255 rather than filling the
  // last byte with half a character.
  t.set(std::string(255, 'a') + "\xC3\xA9");
  EXPECT_EQ(t.len, 255);
  // 254 and 2 make exactly 256, which fits whole. Setting replaces the earlier text.
  t.set(std::string(254, 'a') + "\xC3\xA9");
  EXPECT_EQ(t.len, 256);
}

}  // namespace
