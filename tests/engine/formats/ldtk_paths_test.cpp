// What an LDtk project received from someone else may open: every path it
// names stays inside the game project's folder once links are followed and
// is a regular file; refusals name the field and the reason. Level files say
// why they can't be read, and a file's tree stays within its budget.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/formats/file_read.h"
#include "engine/formats/ldtk_reader.h"
#include "samples_dir.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

// A game project "game" with the LDtk project in game/levels, a picture in
// game/art, and beside game/ a file that is not the project's.
struct Layout {
  // Declared first because the three paths below are built from it in their initialisers, and
  // members are initialised in declaration order. With the constructor's files added, `levels` is
  // dir/game/levels, so two ".." from it reach dir, where outside.png lies.
  test_support::Temp_Dir dir{"ldtk-paths"};
  std::string game = dir / "game";
  std::string levels = game + "/levels";
  std::string project = levels + "/p.ldtk";

  // Each test builds its own tree, so a test may overwrite p.ldtk or add files without disturbing
  // another.
  Layout() {
    fs::create_directories(levels + "/folder");
    fs::create_directories(game + "/art");
    // The same level JSON goes into every regular file, the .png ones included, so that one table
    // of paths can also be tried as level files: whatever opens also parses, and its identifier
    // shows that it was read.
    const std::string level = R"({"identifier": "Ext", "layerInstances": []})";
    EXPECT_TRUE(test_support::write_file(game + "/art/t.png", level));
    EXPECT_TRUE(test_support::write_file(levels + "/here.ldtkl", level));
    EXPECT_TRUE(test_support::write_file(dir / "outside.png", level));
    fs::create_symlink(dir / "outside.png", levels + "/link_out.png");
    // Points at the folder that holds game/, so folder_out/outside.png has no ".." in its text and
    // looks inside until the link is followed.
    fs::create_symlink(dir.path, levels + "/folder_out");
    // A relative link target resolves from the link's own folder, here levels, so this one ends at
    // game/art/t.png and stays inside.
    fs::create_symlink("../art/t.png", levels + "/link_in.png");
    // Opening a FIFO to read normally blocks until a writer comes, and none ever does here, so a
    // reader that opened it before checking its kind would hang the test.
    EXPECT_EQ(::mkfifo((levels + "/fifo.png").c_str(), 0600), 0);
  }
};

// Kept_Missing is an outcome of its own because the fields differ: a picture's path is kept though
// no file is there, while a missing level file fails the read.
enum class Expect { Opened, Kept_Missing, Refused };

struct PathRow {
  const char* what;
  const char* rel;
  Expect expect;
  // Matched as a part of the message, and left empty for rows that are not refused.
  const char* problem;  // the words of a refusal
};

// Shared by the picture fields and the level files, with each `rel` taken from game/levels. A new
// row therefore has to hold for both tests, and an Opened row must name a file that holds level
// JSON.
const PathRow kPathRows[] = {
    {"beside the project file", "here.ldtkl", Expect::Opened, ""},
    {"elsewhere in the game project", "../art/t.png", Expect::Opened, ""},
    {"written with backslashes", "..\\art\\t.png", Expect::Opened, ""},
    {"a link to a file inside", "link_in.png", Expect::Opened, ""},
    {"missing (a game pack may hold it)", "none.png", Expect::Kept_Missing, ""},
    {"climbing out", "../../outside.png", Expect::Refused, "is outside the project's folder"},
    {"climbing out with backslashes", "..\\..\\outside.png", Expect::Refused, "is outside the project's folder"},
    {"absolute", "/etc/hostname", Expect::Refused, "is outside the project's folder"},
    {"a drive", "C:/x.png", Expect::Refused, "is outside the project's folder"},
    {"a control character", "a\nb.png", Expect::Refused, "is outside the project's folder"},
    {"a link out", "link_out.png", Expect::Refused, "leads outside the project's folder through a link"},
    {"through a folder link out", "folder_out/outside.png", Expect::Refused,
     "leads outside the project's folder through a link"},
    {"a missing file through a folder link out", "folder_out/none.png", Expect::Refused,
     "leads outside the project's folder through a link"},
    {"a folder", "folder", Expect::Refused, "is a folder, not a file"},
    {"a FIFO", "fifo.png", Expect::Refused, "isn't a regular file"},
};

// One project file per field, naming `rel` there.
struct Field {
  const char* name;
  // Returns the text of a whole project that names `rel` in this field alone, so a load can
  // produce at most one refusal from it.
  std::string (*json)(const std::string& rel);
  std::string (*path)(const LDtkProject& p);  // what the record kept
};

// Writes a string as a JSON literal. Backslashes need the escape or "..\\art" would reach the
// parser as a bad escape, and a raw newline isn't allowed inside a JSON string, so it becomes \n
// and the parsed path holds the real control character. Other control characters pass through
// unescaped, so a row that uses one needs a case here.
std::string quoted(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') o += '\\';
    if (c == '\n') {
      o += "\\n";
      continue;
    }
    o += c;
  }
  return o + "\"";
}

// Lambdas without captures convert to the plain function pointers of Field. The `.at()` calls
// throw when a record is absent, which fails the test instead of reading past the end.
const Field kFields[] = {
    {"relPath",
     [](const std::string& rel) {
       return R"({"defs": {"tilesets": [{"uid": 1, "identifier": "T", "relPath": )" + quoted(rel) +
              R"(}]}, "levels": []})";
     },
     [](const LDtkProject& p) { return p.tilesets.at(0).path; }},
    {"__tilesetRelPath",
     [](const std::string& rel) {
       return R"({"defs": {}, "levels": [{"identifier": "L0", "layerInstances": [{"__identifier": "Tiles",)"
              R"( "__tilesetRelPath": )" +
              quoted(rel) + "}]}]}";
     },
     [](const LDtkProject& p) { return p.worlds.at(0).levels.at(0).layers.at(0).tilesetPath; }},
    {"bgRelPath",
     [](const std::string& rel) {
       return R"({"defs": {}, "levels": [{"identifier": "L0", "layerInstances": [], "bgRelPath": )" + quoted(rel) +
              "}]}";
     },
     [](const LDtkProject& p) { return p.worlds.at(0).levels.at(0).background.path; }},
};

}  // namespace

// Loads one project for each pairing of field and row, 3 times 15, rewriting p.ldtk each time. A
// refused picture path doesn't fail the load: the project still comes back, with the path empty
// and one entry in `refused`.
TEST(LDtkPaths, EveryPathFieldStaysInsideTheProject) {
  Layout at;
  for (const Field& field : kFields)
    for (const PathRow& row : kPathRows) {
      SCOPED_TRACE(std::string(field.name) + ", " + row.what);
      ASSERT_TRUE(test_support::write_file(at.project, field.json(row.rel)));
      std::string error;
      LDtkProject* p = LDtk_LoadFile(at.project, &error, {}, nullptr, at.game);
      ASSERT_NE(p, nullptr) << error;
      const std::string kept = field.path(*p);
      if (row.expect == Expect::Refused) {
        EXPECT_EQ(kept, "") << "a refused path is never opened";
        ASSERT_EQ(p->refused.size(), 1u);
        // The message quotes the path as the project file gave it, with backslashes and the
        // newline unchanged, so the raw `rel` is searched for and not a normalised form.
        EXPECT_NE(p->refused[0].find(std::string(field.name) + " \"" + row.rel + "\" of "), std::string::npos)
            << p->refused[0];
        EXPECT_NE(p->refused[0].find(row.problem), std::string::npos) << p->refused[0];
      } else {
        // Builds the expected path by text alone: "..\\art\\t.png" becomes "../art/t.png", and
        // after joining to levels it normalises to game/art/t.png. No link is resolved, so for
        // link_in.png the kept path is the link's own and not its target's.
        std::string written(row.rel);
        for (char& c : written)
          if (c == '\\') c = '/';
        EXPECT_EQ(kept, fs::path(at.levels + "/" + written).lexically_normal().string());
        // The streamed refused[0] is evaluated only when the expectation fails, and then the list
        // has an entry, so an empty list is never indexed.
        EXPECT_TRUE(p->refused.empty()) << p->refused[0];
      }
      LDtk_Destroy(p);
    }
}

// A level file fails the whole read, saying why.
TEST(LDtkPaths, LevelFilesStayInsideTheProject) {
  Layout at;
  for (const PathRow& row : kPathRows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(test_support::write_file(at.project, R"({"defs": {}, "levels": [{"externalRelPath": )" +
                                                         quoted(row.rel) + R"(, "layerInstances": null}]})"));
    std::string error;
    LDtkProject* p = LDtk_LoadFile(at.project, &error, {}, nullptr, at.game);
    if (row.expect == Expect::Opened) {
      ASSERT_NE(p, nullptr) << error;
      // The project's own entry gives no identifier, so "Ext" can only have come from the level
      // file.
      EXPECT_EQ(p->worlds.at(0).levels.at(0).identifier, "Ext");
    } else {
      EXPECT_EQ(p, nullptr);
      // rfind with position 0 matches at the start of the string only, which makes this a prefix
      // check.
      EXPECT_EQ(error.rfind("can't read the level file ", 0), 0u) << error;
      const std::string why = row.expect == Expect::Kept_Missing ? "no such file" : row.problem;
      EXPECT_NE(error.find(why), std::string::npos) << error;
      // A missing file is reported by its path alone, so only refusals are expected to name the
      // field.
      if (row.expect == Expect::Refused) EXPECT_NE(error.find("externalRelPath"), std::string::npos) << error;
    }
    LDtk_Destroy(p);
  }
}

// Without a game folder the project file's own folder bounds it.
TEST(LDtkPaths, TheProjectFilesFolderIsTheBoundWithoutAGameFolder) {
  Layout at;
  // The same path counts as Opened in the table when game/ is the bound. Here the bound is
  // game/levels, and game/art lies outside it.
  ASSERT_TRUE(test_support::write_file(at.project, kFields[0].json("../art/t.png")));
  std::string error;
  LDtkProject* p = LDtk_LoadFile(at.project, &error);
  ASSERT_NE(p, nullptr) << error;
  EXPECT_EQ(p->tilesets[0].path, "");
  ASSERT_EQ(p->refused.size(), 1u);
  EXPECT_NE(p->refused[0].find("is outside the project's folder"), std::string::npos);
  LDtk_Destroy(p);
}

// The built-in icon atlas is a fixed name beside the project file: a link
// of that name leading out is refused like any other path.
TEST(LDtkPaths, TheIconAtlasBesideTheProjectIsCheckedToo) {
  Layout at;
  const std::string json = R"({"defs": {"tilesets": [{"identifier": "Icons", "embedAtlas": "LdtkIcons"}]}})";
  // `link` picks what stands under the atlas name, and `opened` says whether the tileset keeps its
  // path.
  struct Row {
    const char* what;
    bool link;
    bool opened;
  } rows[] = {{"a picture", false, true}, {"a link out", true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Clears what the row before left. create_symlink throws if the name is taken, and writing
    // over a leftover link would go through it into outside.png. fs::remove deletes a link itself
    // and not its target.
    fs::remove(at.levels + "/" + std::string(kLDtkIconAtlas));
    if (r.link)
      fs::create_symlink(at.dir / "outside.png", at.levels + "/" + std::string(kLDtkIconAtlas));
    else
      ASSERT_TRUE(test_support::write_file(at.levels + "/" + std::string(kLDtkIconAtlas), "png"));
    ASSERT_TRUE(test_support::write_file(at.project, json));
    std::string error;
    LDtkProject* p = LDtk_LoadFile(at.project, &error, {}, nullptr, at.game);
    ASSERT_NE(p, nullptr) << error;
    EXPECT_EQ(p->tilesets[0].path.empty(), !r.opened);
    EXPECT_EQ(p->refused.size(), r.opened ? 0u : 1u);
    if (!r.opened) EXPECT_NE(p->refused[0].find("embedAtlas"), std::string::npos) << p->refused[0];
    LDtk_Destroy(p);
  }
}

// Each reason a level file or a project file can't be read has its words.
TEST(LDtkPaths, ErrorsSayWhy) {
  Layout at;
  // Writes a level file and returns a project that names it. It is called while `rows` is being
  // initialised, so the files exist before the loop starts. The name goes into the JSON unescaped,
  // so it must not need escaping.
  auto level = [&](const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(test_support::write_file(at.levels + "/" + name, bytes));
    return R"({"defs": {}, "levels": [{"externalRelPath": ")" + name + R"(", "layerInstances": null}]})";
  };
  // A sparse file past the limit: refused on its size, before any read.
  {
    std::ofstream big(at.levels + "/big.ldtkl");
    // Seeking to the limit and writing one byte gives a size of exactly the limit plus one, the
    // smallest that is too large, without writing out the bytes before it.
    big.seekp(std::streamoff(kMaxLDtkFileBytes), std::ios::beg);
    big << '}';
  }
  struct Row {
    const char* what;
    std::string project;
    std::string error;
  } rows[] = {
      {"not JSON, at its line and column", level("bad.ldtkl", "{\n  \"identifier\": ,\n}"),
       at.levels + "/bad.ldtkl isn't valid JSON (Unexpected_Token at line 2, column 17: value expected)"},
      {"nested too deep", level("deep.ldtkl", "{\"a\": " + std::string(300, '[')),
       at.levels + "/deep.ldtkl isn't valid JSON (Nested_Too_Deep at line 1, column 262: arrays and objects nested "
                   "deeper than 256)"},
      {"too large", R"({"defs": {}, "levels": [{"externalRelPath": "big.ldtkl"}]})",
       "can't read the level file " + at.levels + "/big.ldtkl: larger than the " +
           std::to_string(kMaxLDtkFileBytes >> 20) + " MiB limit for this kind of file"},
      {"a FIFO", R"({"defs": {}, "levels": [{"externalRelPath": "fifo.png"}]})",
       "can't read the level file " + at.levels +
           "/fifo.png: its externalRelPath \"fifo.png\" isn't a regular file (a device, FIFO or socket)"},
      {"a folder", R"({"defs": {}, "levels": [{"externalRelPath": "folder"}]})",
       "can't read the level file " + at.levels + "/folder: its externalRelPath \"folder\" is a folder, not a file"},
      {"outside", R"({"defs": {}, "levels": [{"externalRelPath": "../../outside.png"}]})",
       "can't read the level file " + at.levels +
           "/../../outside.png: its externalRelPath \"../../outside.png\" is outside the project's folder"},
      {"missing", R"({"defs": {}, "levels": [{"externalRelPath": "none.ldtkl"}]})",
       "can't read the level file " + at.levels + "/none.ldtkl: no such file"},
      {"the project file itself nested too deep", std::string(300, '['),
       at.project + " isn't valid JSON (Nested_Too_Deep at line 1, column 257: arrays and objects nested deeper "
                    "than 256)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(test_support::write_file(at.project, r.project));
    std::string error;
    LDtkProject* p = LDtk_LoadFile(at.project, &error, {}, nullptr, at.game);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(error, r.error);
    LDtk_Destroy(p);
  }
  // Given directly as the project file, the FIFO is refused by the same kind of check, but no
  // field named it, so the message has only the path and the reason.
  std::string error;
  EXPECT_EQ(LDtk_LoadFile(at.levels + "/fifo.png", &error), nullptr);
  EXPECT_EQ(error, "can't read " + at.levels + "/fifo.png: not a regular file (a device, FIFO or socket)");
}

// The tree of a file keeps only what the reader reads, with whole-number
// arrays packed, under a budget of a few bytes per byte of the file: values
// under keys it never reads cost nothing however many, while values where
// it reads them past the budget refuse the file, naming it.
TEST(LDtkMemory, TheTreeHasABudgetCountedBeforeItGrows) {
  // Joins `count` copies of an element with commas: array("0", 3) gives [0,0,0].
  auto array = [](const char* element, int count) {
    std::string t = "[";
    for (int i = 0; i < count; ++i) t += (i ? "," : "") + std::string(element);
    return t + "]";
  };
  auto layer = [](const std::string& csv) {
    return R"({"defs": {}, "levels": [{"identifier": "L0", "layerInstances": [{"__identifier": "G",)"
           R"( "intGridCsv": )" +
           csv + "}]}]}";
  };
  // Each tile is 50 bytes of text without spaces, yet holds an object, three arrays and several
  // numbers, so the tree is large for the size of the file.
  auto tiles = [](int count) {
    std::string t = R"({"defs":{},"levels":[{"identifier":"L0","layerInstances":[{"__identifier":"T","gridTiles":[)";
    for (int i = 0; i < count; ++i)
      t += std::string(i ? "," : "") + R"({"px":[0,0],"src":[0,0],"f":0,"t":0,"d":[0],"a":1})";
    return t + "]}]}]}";
  };
  const int many = 400000;  // far past the budget's slack when each costs a node
  struct Row {
    const char* what;
    std::string json;
    bool loads;
    // The total of IntGrid cells expected over all layers. The row with 1000 nulls expects 1000,
    // so an element that isn't a number still takes up its cell and doesn't shift the ones after
    // it.
    size_t cells;
  } rows[] = {
      {"a million zeros under a key it never reads", R"({"defs": {}, "junk": )" + array("0", 1000000) + "}", true, 0},
      {"nulls under a key it never reads", R"({"defs": {}, "junk": )" + array("null", many) + "}", true, 0},
      {"a million IntGrid cells (packed)", layer(array("0", 1000000)), true, 1000000},
      {"IntGrid cells that are not numbers, a few", layer(array("null", 1000)), true, 1000},
      {"a hundred thousand tiles, minified (the densest real data)", tiles(100000), true, 0},
      {"IntGrid cells that are not numbers, past the budget", layer(array("[]", many)), false, 0},
      {"empty arrays where levels are, past the budget", R"({"defs": {}, "levels": )" + array("[]", many) + "}", false,
       0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string error;
    // Parses from memory, so no file is written; the path given is the name that appears in the
    // error.
    LDtkProject* p = LDtk_Parse(r.json, "proj/p.ldtk", &error);
    EXPECT_EQ(p != nullptr, r.loads) << error;
    if (p) {
      size_t cells = 0, placed = 0;
      for (const LDtkLevel& l : p->worlds[0].levels)
        for (const LDtkLayer& layer : l.layers) cells += layer.intGrid.size(), placed += layer.tiles.size();
      EXPECT_EQ(cells, r.cells);
      // Of the rows that load with no cells, only the tiles row has a layer. The junk rows have no
      // levels at all, and the emptiness checks keep them from being indexed.
      if (r.cells == 0 && !p->worlds[0].levels.empty() && !p->worlds[0].levels[0].layers.empty())
        EXPECT_EQ(placed, 100000u);
    } else {
      // The text is a single line, so the line is fixed at 1. The column is left open because it
      // depends on where the budget runs out.
      EXPECT_EQ(error.rfind("proj/p.ldtk isn't valid JSON (Too_Many_Values at line 1, column ", 0), 0u) << error;
      EXPECT_NE(error.find("more values than a file of its size holds"), std::string::npos) << error;
    }
    LDtk_Destroy(p);
  }
}

// The samples written as compactly as JSON allows (their densest form) read
// the same as they are written.
TEST(LDtkMemory, EverySampleReadsMinifiedToo) {
  const std::string samples = test::SamplePath("ldtk");
  AMBERVANE_NEED_ORACLE(fs::is_directory(samples), "the sample files (../shared/samples)");
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/python3"), "python3");
  test_support::Temp_Dir dir("ldtk-min");
  // Mirrors the folder structure of the samples under the new folder, so the relative paths by
  // which a project names its level files still lead to their minified copies. The separators
  // argument drops the spaces json.dump puts after commas and colons.
  const std::string script =
      "import json,os,sys\nsrc,dst=sys.argv[1],sys.argv[2]\nfor d,_,fs in os.walk(src):\n"
      " for f in fs:\n  if f.endswith(('.ldtk','.ldtkl')):\n"
      "   o=os.path.join(dst,os.path.relpath(d,src),f); os.makedirs(os.path.dirname(o),exist_ok=True)\n"
      "   json.dump(json.load(open(os.path.join(d,f))),open(o,'w'),separators=(',',':'))";
  ASSERT_EQ(test_support::run_program({"python3", "-c", script, samples, dir.str()}), 0);
  // Each file's tree, minified, stays far inside its budget (eight bytes a
  // byte): no real project comes near a refusal.
  double densest = 0;
  // Goes through subfolders too, because level files are measured as files of their own, each
  // against its own size.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = test_support::read_file(entry.path().string());
    const uint64_t tree = LDtk_TreeBytes(bytes);
    // A zero would slip under the ceiling below unnoticed, so it stops the test here.
    ASSERT_GT(tree, 0u) << entry.path();
    densest = std::max(densest, double(tree) / double(bytes.size()));
  }
  // The worst file decides, not the average: a 100-byte file with a 300-byte tree counts as 3.0.
  // The ceiling is half of the budget, so a tree that grows heavier fails here well before real
  // projects are refused.
  EXPECT_LT(densest, 4.0) << "the densest sample's tree takes " << densest << " bytes a byte";
  RecordProperty("densest_tree_bytes_per_byte", std::to_string(densest));
  int projects = 0;
  // Only the top folder is listed, and only .ldtk files, since level files are read through their
  // projects. The minified copy has the same file name.
  for (const auto& entry : fs::directory_iterator(samples)) {
    if (entry.path().extension() != ".ldtk") continue;
    SCOPED_TRACE(entry.path().string());
    std::string error, minError;
    LDtkProject* p = LDtk_LoadFile(entry.path().string(), &error);
    LDtkProject* m = LDtk_LoadFile(dir / entry.path().filename().string(), &minError);
    ASSERT_NE(p, nullptr) << error;
    ASSERT_NE(m, nullptr) << minError;
    size_t levels = 0, cells = 0, cellsMin = 0, tiles = 0, tilesMin = 0;
    for (const LDtkWorld& w : p->worlds)
      for (const LDtkLevel& l : w.levels) {
        ++levels;
        for (const LDtkLayer& layer : l.layers) cells += layer.intGrid.size(), tiles += layer.tiles.size();
      }
    for (const LDtkWorld& w : m->worlds)
      for (const LDtkLevel& l : w.levels)
        for (const LDtkLayer& layer : l.layers) cellsMin += layer.intGrid.size(), tilesMin += layer.tiles.size();
    // Guards the comparisons below, which would also hold if both reads had come back empty.
    EXPECT_GT(levels, 0u);
    EXPECT_EQ(cellsMin, cells);
    EXPECT_EQ(tilesMin, tiles);
    LDtk_Destroy(p);
    LDtk_Destroy(m);
    ++projects;
  }
  // Pins how many projects were compared, so a sample that goes missing is noticed; adding one to
  // the top folder means raising this number.
  EXPECT_EQ(projects, 12);
}
