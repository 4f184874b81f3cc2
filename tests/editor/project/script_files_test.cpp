// Data resources, script files and the generated assets file: names, paths,
// templates, the constants' uniqueness and the rules that protect user files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "editor/project/assets_file.h"
#include "editor/project/data_resources.h"
#include "editor/project/ols_config.h"
#include "editor/project/project_load.h"
#include "editor/project/project_paths.h"
#include "editor/project/script_files.h"
#include "project_files.h"

namespace fs = std::filesystem;
using namespace project_files;
using namespace ambervane_editor;

namespace {

// A project record whose folder is a fresh temporary folder.
struct TempProject {
  test_support::Temp_Dir dir{"ambervane_sf"};
  Project p;
  // The folder is set in the constructor body, when dir already exists and has its path. Project
  // functions given p then work on real files in that folder.
  TempProject() { p.folder = dir.path.string(); }
  fs::path operator/(const char* rel) const { return dir.path / rel; }
};

}  // namespace

TEST(DataResources, NamesPathsAndChecks) {
  Project p;
  // This record exists for the clash case below: "Stats 2" is lowered and its space becomes '_',
  // which gives the path data/stats_2.data.json that is already taken. The clash is therefore one
  // of paths, not of the names as typed.
  p.data.push_back({"data/stats_2.data.json", "Stats", {}, {}, {}, {}});
  struct Case {
    const char* what;
    const char* name;
    const char* problem;
  };
  const Case cases[] = {
      {"spaces only", "   ", "Give it a name"},
      {"a dot", "a.b", "Letters, digits, spaces, - and _ only"},
      {"accented", "caf\xc3\xa9", "Letters, digits, spaces, - and _ only"},
      {"same path as an existing one", "Stats 2", "There's already one with that name"},
      {"acceptable", "Enemy Stats", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataNameProblem(p, c.name), c.problem) << c.what;
  EXPECT_EQ(DataPathFor("Enemy Stats"), "data/enemy_stats.data.json");
  // The whole .data.json ending is removed, and a path that ends in plain .json loses just that.
  // Going from name to path and back doesn't restore the typed name: "Enemy Stats" comes back as
  // "enemy_stats".
  EXPECT_EQ(DataName("data/enemy_stats.data.json"), "enemy_stats");
  EXPECT_EQ(DataName("x/plain.json"), "plain");
  // The lookup compares case exactly, so the capital S misses the record stats_2. It returns an
  // index, with -1 for no match, so a result of 0 is a hit.
  EXPECT_EQ(Project_FindData(p, "data/Stats_2.data.json"), -1);
}

TEST(DataResources, CreateThenSaveSortedAndOnlyWhenChanged) {
  TempProject t;
  std::string problem;
  // The name is fine here and the type is missing, so the refusal comes from the type check.
  // Nothing may be added by it, as the next creation has to get index 0.
  EXPECT_EQ(Project_CreateData(t.p, "Stats", "", problem), -1);
  EXPECT_EQ(problem, "Choose its data type");
  int64_t i = Project_CreateData(t.p, "Stats", "Stats", problem);
  ASSERT_EQ(i, 0) << problem;
  // Creating a data record also registers its file as an asset; the two lists have to stay in
  // step.
  EXPECT_EQ(t.p.assets.size(), 1u);
  // The values are given in reverse alphabetical order, so the search positions below show that
  // the writer sorts them by key.
  t.p.data[0].values = {{"speed", "5"}, {"health", "3"}};
  ASSERT_EQ(Project_SaveData(t.p, nullptr), "");
  const std::string text = readAll(t / "data/stats.data.json");
  EXPECT_LT(text.find("health"), text.find("speed"));
  // The second save follows with no edit between, and an unchanged modification time is the sign
  // that the file wasn't written again.
  auto time = fs::last_write_time(t / "data/stats.data.json");
  ASSERT_EQ(Project_SaveData(t.p, nullptr), "");
  EXPECT_EQ(fs::last_write_time(t / "data/stats.data.json"), time);
  // A file on disk without a record: creation refuses it.
  Project other;
  // The second project shares the folder but has no records, so the name check has nothing to
  // clash with. The refusal has to come from looking at the disk.
  other.folder = t.p.folder;
  EXPECT_EQ(Project_CreateData(other, "Stats", "Stats", problem), -1);
  EXPECT_EQ(problem, "data/stats.data.json already exists");
}

// A data resource file is written only when its record changed since it
// was read: a hand-written file nobody edited keeps its layout, comments
// and everything the reader skips. One that holds what the record can't is
// not written over even after an edit, and the save says what would go.
TEST(DataResources, SavingLeavesFilesAloneUntilTheirRecordChanges) {
  // Unquoted keys and single quotes are accepted by the reader. Their loss in a rewrite isn't
  // counted as losing content, unlike the comment, the extra key, the array and the nested object
  // in the next text.
  const std::string lossless = "{ type: 'Boss', values: { hp: 12.5, name: 'Grim' } }\n";
  const std::string lossy =
      "// the boss\n{\"type\": \"Boss\", \"author\": \"me\",\n \"values\": {\"hp\": 12.5, \"waypoints\": "
      "[[0,0],[100,50]], "
      "\"loot\": {\"gold\": 5}}}\n";
  // The field edit says whether the record is changed after loading, written whether the file's
  // text must differ after the save, and note the one message expected, empty for none.
  struct Case {
    const char* what;
    std::string text;
    bool edit;
    bool written;
    std::string note;
  } cases[] = {
      {"an untouched file in another layout", lossless, false, false, ""},
      {"an untouched hand-written file", lossy, false, false, ""},
      {"an edited file the record holds whole", lossless, true, true, ""},
      {"an edited file holding what the record can't", lossy, true, false,
       "data/boss.data.json was not saved: writing the changes would lose what the editor can't keep in it (a "
       "comment, the key author, waypoints (an array), loot (an object)); make them in the file itself"},
  };
  for (const Case& c : cases) {
    TempProject t;
    writeAll(t / "data/boss.data.json", c.text);
    DataDef d;
    ASSERT_EQ(Project_LoadData(t.p.folder, "data/boss.data.json", d), "") << c.what;
    t.p.data.push_back(d);
    // Index 0 is hp in both texts. In the second one waypoints and loot can't be held by the
    // record, so they don't take a place among its values.
    if (c.edit) t.p.data[0].values[0].value = "20";
    std::vector<std::string> notes;
    // A file that is held back is no error: the save still returns an empty string and the reason
    // goes into notes. A caller that passes nullptr for the notes, as the last part of this test
    // does, gets no word of it.
    ASSERT_EQ(Project_SaveData(t.p, &notes), "") << c.what;
    std::string now = readAll(t / "data/boss.data.json");
    EXPECT_EQ(now != c.text, c.written) << c.what << ":\n" << now;
    // Values are held as text, so the edited number is written as the string "20".
    if (c.written) { EXPECT_NE(now.find("\"hp\": \"20\""), std::string::npos) << c.what << ":\n" << now; }
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note}) << c.what;
  }
  // An edit undone is the record as read again: the file stays.
  TempProject t;
  writeAll(t / "data/boss.data.json", lossless);
  DataDef d;
  ASSERT_EQ(Project_LoadData(t.p.folder, "data/boss.data.json", d), "");
  t.p.data.push_back(d);
  t.p.data[0].values[0].value = "20";
  // The save compares the record with what was read, so an edit and its reversal cancel out. A
  // flag set on each edit would rewrite the file here and lose its layout.
  t.p.data[0].values[0].value = "12.5";
  ASSERT_EQ(Project_SaveData(t.p, nullptr), "");
  EXPECT_EQ(readAll(t / "data/boss.data.json"), lossless);
}

TEST(ScriptFiles, NamesFilesAndTemplates) {
  struct Case {
    const char* what;
    const char* name;
    // The text is owned by the row because several expected problems are joined at run time from
    // the name and the shared ending. A pointer into such a temporary would dangle once the table
    // is built.
    std::string problem;
  };
  const std::string invalid = " isn't a valid Odin name (letters, digits and _, not starting with a digit)";
  // The broken sequences are rejected by strict UTF-8 rules: C0 A2 is a two-byte spelling of 22,
  // the quote, and ED A0 80 would be U+D800, a surrogate. The overlong name is split into two
  // literals because a hex escape takes every hex digit after it, so the 'a' of "ayer" would join
  // \xa2.
  const Case cases[] = {
      {"accepted", "Player", ""},
      {"small first letter", "player", "start it with a capital letter, like PlayerController"},
      {"digit first", "2Player", "'2Player'" + invalid},
      {"space", "My Player", "'My Player'" + invalid},
      {"empty", "", "give the script a name"},
      {"accented capital", "\xc3\x89t\xc3\xa9", ""},
      {"accented small", "\xc3\xa9t\xc3\xa9", "start it with a capital letter, like PlayerController"},
      // A broken sequence must not read as a letter: C3 22 would decode
      // leniently to U+00E2 while the file would hold a raw quote.
      {"lead byte before a quote", "Pl\xc3\"ayer", "'Pl\xc3\"ayer'" + invalid},
      {"overlong quote",
       "Pl\xc0\xa2"
       "ayer",
       "'Pl\xc0\xa2"
       "ayer'" +
           invalid},
      {"lone continuation", "Play\x80", "'Play\x80'" + invalid},
      {"surrogate", "Play\xed\xa0\x80", "'Play\xed\xa0\x80'" + invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptNameProblem(c.name), c.problem) << c.what;
  EXPECT_EQ(ScriptFileFor("PlayerController"), "scripts/player_controller.odin");
  // Each capital after the first gets its own '_', with no special treatment for a run of
  // capitals, so HUD becomes h_u_d.
  EXPECT_EQ(ScriptFileFor("HUDText"), "scripts/h_u_d_text.odin");
  // Just the sizes are checked: for Ship the three templates have 816, 1320 and 678 bytes. An edit
  // to a template that changes its length has to change the number here, and one that keeps the
  // length passes unnoticed.
  EXPECT_EQ(ScriptTemplate("Ship").size(), 792u + 6 * 4);
  EXPECT_EQ(GlobalScriptTemplate("Ship").size(), 1284u + 9 * 4);
  EXPECT_EQ(DataTypeTemplate("Ship").size(), 658u + 5 * 4);
}

TEST(ScriptFiles, CreateAndList) {
  TempProject t;
  std::string problem;
  EXPECT_EQ(Project_CreateScript(t.p, "Ship", ScriptKind::Node, problem), "scripts/ship.odin");
  EXPECT_EQ(problem, "");
  EXPECT_EQ(readAll(t / "scripts/ship.odin"), ScriptTemplate("Ship"));
  // The kind plays no part in the file name, so a global script collides with a node script of the
  // same name. The existing file must keep the node template, which the read after this confirms.
  EXPECT_EQ(Project_CreateScript(t.p, "Ship", ScriptKind::Global, problem), "");
  EXPECT_EQ(problem, "scripts/ship.odin already exists");
  EXPECT_EQ(readAll(t / "scripts/ship.odin"), ScriptTemplate("Ship"));
  // A folder whose name ends in .odin must not be listed as a script, and neither must the text
  // file. The generated file's name gets no exception: assets.odin is listed, and the result is in
  // sorted order.
  fs::create_directories(t / "scripts/sub.odin");
  std::ofstream(t / "scripts/notes.txt") << "x";
  std::ofstream(t / "scripts/assets.odin") << "x";
  EXPECT_EQ(Project_ScriptFiles(t.p), (std::vector<std::string>{"scripts/assets.odin", "scripts/ship.odin"}));
}

TEST(AssetsFile, ConstantsAreUniqueAndLinesAsLaidOut) {
  Project p;
  using K = AssetKind;
  // The order is mixed on purpose for the suffixes. Images are taken by path, so assets/a.png gets
  // TEXTURE_A and a_2.png gets TEXTURE_A_2; b/a.png then finds both names used and becomes
  // TEXTURE_A_3. The aseprite image yields a texture and an animation, which leaves
  // ANIMATION_HERO_2 for hero.anim.xml. The theme yields no constant.
  p.assets = {{"assets/b/a.png", K::Image}, {"assets/a.png", K::Image},      {"assets/a_2.png", K::Image},
              {"hero.aseprite", K::Image},  {"hero.anim.xml", K::Animation}, {"data/stats.data.json", K::Data},
              {"ui/x.theme.xml", K::Theme}, {"fx/glow.glsl", K::Shader}};
  // The type in this record supplies the trailing "Stats" comment on the DATA_STATS line.
  p.data.push_back({"data/stats.data.json", "Stats", {}, {}, {}, {}});
  // An action without a name still gets a constant, ACTION_UNNAMED, while an achievement without
  // an id is left out altogether.
  p.actions = {{"jump", 0.5f, {}}, {"", 0.5f, {}}};
  p.achievements = {{"WIN", "", "", false}, {"", "", "", false}};
  const std::string expected =
      "// Generated by the editor from the project's assets. Don't edit it: it's\n"
      "// rewritten when assets are imported, removed or added. Use these instead of paths:\n"
      "// the compiler checks them, and exports ship every asset named here.\n"
      "package scripts\n\nimport e \"engine:.\"\n\n"
      "TEXTURE_A :: e.TextureAsset{\"assets/a.png\"}\n"
      "TEXTURE_A_2 :: e.TextureAsset{\"assets/a_2.png\"}\n"
      "TEXTURE_A_3 :: e.TextureAsset{\"assets/b/a.png\"}\n"
      "TEXTURE_HERO :: e.TextureAsset{\"hero.aseprite\"}\n"
      "ANIMATION_HERO :: e.AnimationAsset{\"hero.aseprite\"}\n"
      "DATA_STATS :: e.DataAsset{\"data/stats.data.json\"}  // Stats\n"
      "ANIMATION_HERO_2 :: e.AnimationAsset{\"hero.anim.xml\"}\n"
      "SHADER_GLOW :: \"fx/glow.glsl\"\n"
      "\nACTION_JUMP :: \"jump\"\nACTION_UNNAMED :: \"\"\n"
      "\nACHIEVEMENT_WIN :: \"WIN\"\n";
  EXPECT_EQ(Scripts_AssetsSource(p), expected);
  EXPECT_EQ(ConstantName("player-ship 2"), "PLAYER_SHIP_2");
  // The two bytes of the accented letter leave no '_' at the end. A name with nothing usable in
  // it, such as "--", falls back to UNNAMED so that the constant remains a valid identifier.
  EXPECT_EQ(ConstantName("caf\xc3\xa9"), "CAF");
  EXPECT_EQ(ConstantName("--"), "UNNAMED");
  EXPECT_EQ(Odin_Quote("a\"\\\n\x01\xc3\xa9\xe2\x82\xac"), "\"a\\\"\\\\\\n\\x01\xc3\xa9\\u20ac\"");
}

TEST(AssetsFile, WrittenOnlyWithScriptsAndNeverOverTheUsersFile) {
  TempProject t;
  t.p.assets = {{"a.png", AssetKind::Image}};
  // Having nothing to do counts as success, so the return value alone doesn't tell whether a file
  // was written.
  EXPECT_EQ(Scripts_WriteAssetsFile(t.p), "");
  EXPECT_FALSE(fs::exists(t / "scripts/assets.odin")) << "no scripts, no file";
  fs::create_directories(t / "scripts");
  std::ofstream(t / "scripts/main.odin") << "package scripts\n";
  EXPECT_EQ(Scripts_WriteAssetsFile(t.p), "");
  EXPECT_EQ(readAll(t / "scripts/assets.odin"), Scripts_AssetsSource(t.p));
  // Neither text begins with the generated file's marker, which is what lets the editor replace
  // it. Each one is put in place of the file written just before, so the editor having made a file
  // at this path earlier gives it no right to the new content.
  for (const char* mine : {"", "// my own constants\npackage scripts\n"}) {
    std::ofstream(t / "scripts/assets.odin", std::ios::trunc) << mine;
    EXPECT_EQ(Scripts_WriteAssetsFile(t.p), "");
    EXPECT_EQ(readAll(t / "scripts/assets.odin"), mine);
  }
}

// A project's scripts folder, or a file the editor writes in it, that a link
// takes outside the project folder: found by the one check the scenes
// folder has too, and never written through.
TEST(ScriptFiles, LinksLeadingOutsideAreFoundOnce) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& project, const fs::path& outside)> make;
    // These are the links expected in the result, relative to the project. A linked folder is
    // listed once by itself: game.odin behind the scripts link gets no entry of its own.
    std::vector<std::string> rels;
  } cases[] = {
      {"no link", [](const fs::path& p, const fs::path&) { writeAll(p / "scripts/a.odin", "package scripts\n"); }, {}},
      {"the scripts folder",
       [](const fs::path& p, const fs::path& o) { fs::create_directory_symlink(o, p / "scripts"); },
       {"scripts"}},
      {"the scenes folder",
       [](const fs::path& p, const fs::path& o) { fs::create_directory_symlink(o, p / "scenes"); },
       {"scenes"}},
      {"assets.odin",
       [](const fs::path& p, const fs::path& o) {
         writeAll(p / "scripts/a.odin", "package scripts\n");
         fs::create_symlink(o / "game.odin", p / "scripts/assets.odin");
       },
       {"scripts/assets.odin"}},
      {"ols.json",
       [](const fs::path& p, const fs::path& o) {
         writeAll(p / "scripts/a.odin", "package scripts\n");
         fs::create_symlink(o / "game.odin", p / "scripts/ols.json");
       },
       {"scripts/ols.json"}},
      {"a script file",
       [](const fs::path& p, const fs::path& o) {
         writeAll(p / "scripts/a.odin", "package scripts\n");
         fs::create_symlink(o / "game.odin", p / "scripts/b.odin");
       },
       {"scripts/b.odin"}},
      {"a link that stays inside",
       [](const fs::path& p, const fs::path&) {
         writeAll(p / "src/a.odin", "package scripts\n");
         // The target "src" is resolved from the folder that holds the link, so it leads to p/src.
         // Being a link isn't enough to be reported; the place it ends at decides.
         fs::create_directory_symlink("src", p / "scripts");
       },
       {}},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane_links");
    const fs::path p = d.path / "p", o = d.path / "outside";
    writeAll(o / "game.odin", "package scripts\n");
    // Some cases create nothing but a link directly in p, which fails unless p exists first.
    fs::create_directories(p);
    c.make(p, o);
    std::vector<std::string> rels;
    for (const OutsideLink& l : Project_LinksOutside(p.string())) {
      rels.push_back(l.rel);
      // The target is reported fully resolved, so the expected folder is made canonical too, or a
      // temporary folder that is itself reached through a link would fail the comparison. A prefix
      // is enough because file links end at game.odin inside it.
      EXPECT_TRUE(l.target.starts_with(fs::canonical(o).string())) << c.what << ": " << l.target;
    }
    EXPECT_EQ(rels, c.rels) << c.what;
  }
}

// A file the user saves whose project path one of those links takes outside
// is named with the link; files of the project itself and files elsewhere
// are not.
TEST(ScriptFiles, AFileSavedThroughALinkLeadingOutsideIsNamed) {
  test_support::Temp_Dir d("ambervane_through_link");
  const fs::path p = d.path / "p", o = d.path / "outside";
  writeAll(o / "game.odin", "package scripts\n");
  writeAll(p / "scenes/a.scene.xml", "<scene/>");
  fs::create_directory_symlink("../outside", p / "scripts");
  struct Row {
    const char* what;
    fs::path path;
    bool named;
  };
  // The new file doesn't exist, so the check can't depend on resolving the full path. The scripts2
  // row guards against comparing plain text prefixes: "scripts" has to match a whole path
  // component. The outside file given by its own path doesn't pass through the link and isn't
  // named.
  const Row rows[] = {
      {"a script through the scripts link", p / "scripts/game.odin", true},
      {"a new file through it", p / "scripts/new.odin", true},
      {"the same file by its own path", o / "game.odin", false},
      {"a file of the project", p / "scenes/a.scene.xml", false},
      {"a folder named like the link", p / "scripts2/x.odin", false},
  };
  for (const Row& r : rows) {
    const std::string why = Project_ThroughLinkOutside(p.string(), r.path.string());
    EXPECT_EQ(why.starts_with("scripts is a link to " + fs::canonical(o).string()), r.named) << r.what << ": " << why;
  }
  EXPECT_EQ(Project_ThroughLinkOutside("", (p / "scripts/game.odin").string()), "") << "no project open";
}

// Opening such a project writes nothing into the folder a link leads to
// (assets.odin and ols.json were made there), and says so once, naming it.
TEST(ScriptFiles, NothingIsWrittenThroughAScriptsLinkLeadingOutside) {
  test_support::Temp_Dir d("ambervane_scripts_link");
  const fs::path p = d.path / "p", o = d.path / "outside_scripts";
  writeAll(o / "game.odin", "package scripts\n");
  writeAll(p / "project.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"T\" width=\"320\" "
           "height=\"180\">\n</project>\n");
  fs::create_directory_symlink("../outside_scripts", p / "scripts");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  // The link affects the folder and both generated files in it, yet loading must give one warning
  // and not one for each.
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "scripts is a link to " + fs::canonical(o).string() +
                               ", outside the project folder: the editor writes nothing there (assets.odin and "
                               "ols.json included), and Play won't build the game from it. To play, put a folder "
                               "holding the scripts in the project in place of the link");
  // Both writers are also called directly, as they must refuse by themselves and not rely on the
  // load having checked. They skip quietly, since the warning has already told the user.
  EXPECT_EQ(Scripts_WriteAssetsFile(r.project), "");
  EXPECT_EQ(Scripts_WriteOLSConfig(p.string(), OlsPaths{"/engine", ""}), "");
  // Comparing the whole folder catches an added file as well as a changed one.
  EXPECT_EQ(snapshot(o), (std::map<std::string, std::string>{{"game.odin", "package scripts\n"}}));

  // A generated file of another project that assets.odin or ols.json leads
  // to is left as it is.
  const fs::path q = d.path / "q", other = d.path / "other";
  writeAll(q / "scripts/a.odin", "package scripts\n");
  // The marker makes this file look like the editor's own, so the rule that protects user files
  // wouldn't stop a write. The link check alone has to.
  const std::string assets = std::string(ASSETS_FILE_MARKER) + "\npackage scripts\n";
  const std::string ols = Scripts_OLSConfigText(other.string(), OlsPaths{"/engine", ""});
  writeAll(other / "assets.odin", assets);
  writeAll(other / "ols.json", ols);
  fs::create_symlink(other / "assets.odin", q / "scripts/assets.odin");
  fs::create_symlink(other / "ols.json", q / "scripts/ols.json");
  Project qp;
  qp.folder = q.string();
  // The asset and the different engine path below make the new texts differ from the ones in
  // place, so a write through either link would show.
  qp.assets = {{"a.png", AssetKind::Image}};
  EXPECT_EQ(Scripts_WriteAssetsFile(qp), "");
  EXPECT_EQ(Scripts_WriteOLSConfig(q.string(), OlsPaths{"/elsewhere", ""}), "");
  EXPECT_EQ(readAll(other / "assets.odin"), assets);
  EXPECT_EQ(readAll(other / "ols.json"), ols);
}

// A data record's file is data/NAME.data.json and a script's
// scripts/NAME.odin (NAME in snake case), and a file name holds at most 255
// bytes: a longer name would make a file that can't be written, so the name
// check refuses it and says why.
TEST(FileNames, DataAndScriptNamesFitInAFileName) {
  Project p;
  // The limits are what the endings leave of 255 bytes: ".data.json" takes 10, which leaves 245,
  // and ".odin" takes 5, which leaves 250.
  const std::string dataProblem = "the name is too long for a file name (at most 245 bytes)";
  const std::string scriptProblem = "the name is too long for a file name (at most 250 bytes)";
  struct Case {
    const char* what;
    std::string name;
    std::string problem;
  };
  const Case data[] = {
      {"the longest that fits", std::string(245, 'd'), ""},
      {"one byte more", std::string(246, 'd'), dataProblem},
      {"300 letters", std::string(300, 'd'), dataProblem},
      {"spaces at the ends don't count", "  " + std::string(245, 'd') + "  ", ""},
  };
  for (const Case& c : data) EXPECT_EQ(DataNameProblem(p, c.name), c.problem) << c.what;
  // The limit applies to the snake case name, not the typed one. P with 124 capitals after it
  // becomes 1 + 2 * 124 = 249 bytes and fits; with 125 it becomes 251 and is refused, though only
  // 126 letters were typed.
  const Case scripts[] = {
      {"the longest that fits", "P" + std::string(249, 'x'), ""},
      {"one byte more", "P" + std::string(250, 'x'), scriptProblem},
      {"300 letters", "P" + std::string(299, 'x'), scriptProblem},
      // Each capital after the first takes a '_' in the file's name.
      {"capitals that fit once snake cased", "P" + std::string(124, 'A'), ""},
      {"capitals too long once snake cased", "P" + std::string(125, 'A'), scriptProblem},
  };
  for (const Case& c : scripts) EXPECT_EQ(ScriptNameProblem(c.name), c.problem) << c.what;

  // Neither is created, and nothing is written.
  TempProject t;
  std::string problem;
  EXPECT_EQ(Project_CreateData(t.p, std::string(300, 'd'), "Stats", problem), -1);
  EXPECT_EQ(problem, dataProblem);
  EXPECT_TRUE(t.p.data.empty());
  EXPECT_EQ(Project_CreateScript(t.p, "P" + std::string(299, 'x'), ScriptKind::Node, problem), "");
  EXPECT_EQ(problem, scriptProblem);
  // The name is checked before any folder is made, so a refused script leaves no empty scripts
  // folder behind.
  EXPECT_FALSE(fs::exists(t / "scripts"));
  // The longest that fit are written.
  EXPECT_GE(Project_CreateData(t.p, std::string(245, 'd'), "Stats", problem), 0) << problem;
  // Creating a file at the full 255 bytes shows that the limit isn't set too high for the file
  // system.
  EXPECT_EQ(Project_CreateScript(t.p, "P" + std::string(249, 'x'), ScriptKind::Node, problem),
            "scripts/p" + std::string(249, 'x') + ".odin")
      << problem;
}
