// The LDtk reader: every sample project loads, and its figures (levels,
// sizes, world positions, entity counts, IntGrid cells, tiles, field values
// and the dependency list) equal those python3 computes from the JSON; and
// small projects built here pin down the defaults and the errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/formats/ldtk_reader.h"
#include "samples_dir.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;

namespace {

// Keeps a string value on one line of the figures, since the comparison with python's text goes
// line by line. The backslash is escaped too, so a value holding a backslash followed by the
// letter n can't read the same as one holding a real line break: the first gives \\n, the second
// \n.
std::string esc(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '\\')
      o += "\\\\";
    else if (c == '\n')
      o += "\\n";
    else if (c == '\r')
      o += "\\r";
    else if (c == '\t')
      o += "\\t";
    else
      o += c;
  }
  return o;
}

// Prints a field value as the figures show it, trying the variant's alternatives one after
// another. A list calls this function again for its elements, so nested lists need no extra code.
// An alternative added to LDtkValue needs a branch of its own above the last step, which takes
// whatever is left for a list.
std::string valueText(const LDtkValue& v) {
  char buf[64];
  if (v.empty()) return "null";
  if (auto* i = std::get_if<int64_t>(&v.v)) return std::to_string(*i);
  // The comma operator runs snprintf first and then yields buf, which becomes the returned string.
  // %.6g drops a trailing ".0", so the double 3.0 prints as "3", just as the integer 3 does; a
  // test that cares about the held type has to check it separately.
  if (auto* d = std::get_if<double>(&v.v)) return std::snprintf(buf, sizeof buf, "%.6g", *d), buf;
  if (auto* b = std::get_if<bool>(&v.v)) return *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&v.v)) return esc(*s);
  if (auto* c = std::get_if<Color>(&v.v)) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c->r, c->g, c->b);
    // The text is copied out of buf before the next line writes the alpha into the same buffer.
    std::string t = buf;
    // Alpha is added only when the colour isn't opaque: {255, 128, 0, 255} gives #ff8000, and with
    // alpha 16 it gives #ff800010.
    if (c->a != 255) std::snprintf(buf, sizeof buf, "%02x", c->a), t += buf;
    return t;
  }
  if (auto* p = std::get_if<LDtkGridPoint>(&v.v)) return std::to_string(p->cx) + "," + std::to_string(p->cy);
  if (auto* r = std::get_if<LDtkTilesetRect>(&v.v))
    return std::to_string(r->tileset) + ":" + std::to_string(r->x) + "," + std::to_string(r->y) + "," +
           std::to_string(r->w) + "," + std::to_string(r->h);
  if (auto* e = std::get_if<LDtkEntityRef>(&v.v)) return e->entityIid;
  // std::get throws std::bad_variant_access if the value is not a list, so an alternative
  // forgotten above ends the test with an exception instead of printing a wrong figure.
  const auto& list = std::get<LDtkValueList>(v.v);
  std::string t = "[";
  // Elements are parted by a semicolon because points and tileset rectangles hold commas
  // themselves: two points give [1,2;3,4].
  for (size_t k = 0; k < list.size(); ++k) t += (k ? ";" : "") + valueText(list[k]);
  return t + "]";
}

// Writes one line per field in the order the reader kept them. The prefix names the level or the
// entity, so equal field names on different owners stay apart in a failed comparison.
void fieldLines(std::ostringstream& o, const std::string& prefix, const std::vector<LDtkField>& fs) {
  for (const LDtkField& f : fs) {
    std::string v = valueText(f.value);
    // An empty array reads as an empty list, which python prints as [].
    if (f.type.rfind("Array<", 0) == 0 && v == "null") v = "[]";
    o << prefix << " field " << f.identifier << " " << f.type << " = " << v << "\n";
  }
}

// Turns a loaded project into text with one fact per line, which must match the python script's
// output to the last space, so a change of wording or order here needs the same change there. The
// raw JSON is passed along as well because the dependency list is computed from the text and not
// from the loaded project.
std::string figures(const LDtkProject& p, const std::string& data) {
  std::ostringstream o;
  for (const LDtkWorld& w : p.worlds) {
    o << "world " << w.identifier << " levels " << w.levels.size() << "\n";
    for (const LDtkLevel& l : w.levels) {
      // The casts print whole numbers without a decimal point.
      o << "level " << l.identifier << " size " << (int)l.size.x << " " << (int)l.size.y << " world " << (int)l.world.x
        << " " << (int)l.world.y << "\n";
      fieldLines(o, "level " + l.identifier, l.fields);
      // Made anew for each level, so counts don't run on into the next one. It sums over the
      // level's layers, and std::map keeps the identifiers sorted, which gives the lines at the
      // end of the level a fixed order.
      std::map<std::string, int> counts;
      for (const LDtkLayer& layer : l.layers) {
        // Sums stand in for a listing of the tiles: s[0] and s[1] add up the positions, s[2] and
        // s[3] the source corners, and s[4] the flips, with 1 for x and 2 for y, so a tile flipped
        // both ways adds 3. They are 64-bit so that large layers don't overflow them.
        int64_t nz = 0, s[5] = {0, 0, 0, 0, 0};
        for (int32_t v : layer.intGrid) nz += v != 0;
        for (const LDtkTile& t : layer.tiles) {
          s[0] += (int64_t)t.px.x, s[1] += (int64_t)t.px.y, s[2] += (int64_t)t.src.x, s[3] += (int64_t)t.src.y;
          s[4] += (t.flipX ? 1 : 0) + (t.flipY ? 2 : 0);
        }
        o << "layer " << l.identifier << "/" << layer.identifier << " intgrid " << nz << " tiles " << layer.tiles.size()
          << " sums " << s[0] << " " << s[1] << " " << s[2] << " " << s[3] << " " << s[4] << "\n";
        // Entity fields are written inside their layer, keyed by the entity's iid, while the
        // counts wait until the level's layers are done.
        for (const LDtkEntity& e : layer.entities) {
          counts[e.identifier]++;
          fieldLines(o, "entity " + l.identifier + "/" + e.iid, e.fields);
        }
      }
      for (const auto& [k, n] : counts) o << "entities " << l.identifier << " " << k << " " << n << "\n";
    }
  }
  for (const std::string& d : LDtk_Dependencies(data)) o << "dependency " << d << "\n";
  return o.str();
}

// Runs the script on the same project file and returns what it printed, to be compared as one
// string with figures().
std::string python(const std::string& path) {
  std::string out;
  test_support::run_program({"python3", test_support::fixture_path("engine/ldtk/ldtk_figures.py"), path}, &out);
  return out;
}

}  // namespace

TEST(LDtkSamples, EveryProjectLoadsWithTheFiguresPythonReads) {
  // Both conditions below come before the folder is walked, because this form of
  // directory_iterator throws when the folder is missing.
  std::string dir = test::SamplePath("ldtk");
  AMBERVANE_NEED_ORACLE(std::filesystem::is_directory(dir), "the sample files (../shared/samples)");
  AMBERVANE_NEED_ORACLE(std::filesystem::exists("/usr/bin/python3"), "python3");
  int projects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Level files end in .ldtkl, which is a different extension, so they are passed over here and
    // reached through their project instead.
    if (entry.path().extension() != ".ldtk") continue;
    std::string path = entry.path().string();
    SCOPED_TRACE(path);
    std::string error;
    LDtkProject* p = LDtk_LoadFile(path, &error);
    // Stops the test when the load fails, as the lines below read through p. Nothing is left to
    // destroy then, since the pointer is null.
    ASSERT_NE(p, nullptr) << error;
    std::string data = test_support::read_file(path);
    EXPECT_EQ(figures(*p, data), python(path));
    // A layer's IntGrid is either empty or has one value per cell: a layer of 10 by 6 cells must
    // hold 60 values.
    for (const LDtkWorld& w : p->worlds)
      for (const LDtkLevel& l : w.levels)
        for (const LDtkLayer& layer : l.layers)
          if (!layer.intGrid.empty()) { EXPECT_EQ((int64_t)layer.intGrid.size(), layer.cells[0] * layer.cells[1]); }
    LDtk_Destroy(p);
    ++projects;
  }
  // Guards against a folder that is empty or partly copied, where the loop would pass without
  // checking much. The number has to follow when a sample project is added or taken away.
  EXPECT_EQ(projects, 12);
}

TEST(LDtkSamples, EntityDefinitionsAndTilesetsAreTiedToTheirUse) {
  std::string path = test::SamplePath("ldtk/Entities.ldtk");
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "the sample files (../shared/samples)");
  std::string error;
  LDtkProject* p = LDtk_LoadFile(path, &error);
  ASSERT_NE(p, nullptr) << error;
  int withDef = 0, all = 0;
  for (const LDtkLevel& l : p->worlds[0].levels)
    for (const LDtkLayer& layer : l.layers)
      for (const LDtkEntity& e : layer.entities) {
        ++all;
        // A missing definition is passed over here to avoid reading through null, but it still
        // counts in "all", so the comparison after the loops fails.
        if (!e.def) continue;
        EXPECT_EQ(e.def->identifier, e.identifier);
        ++withDef;
      }
  // Without this, a project whose entities were lost in reading would pass the next line as 0 ==
  // 0.
  EXPECT_GT(all, 0);
  EXPECT_EQ(withDef, all);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
  // tileset paths come back already joined to the project's folder.
  for (const LDtkTileset& t : p->tilesets)
    if (!t.path.empty()) { EXPECT_EQ(t.path.rfind(p->dir + "/", 0), 0u) << t.path; }
  LDtk_Destroy(p);
}

namespace {

// Parses text as if it were the file proj/p.ldtk, which gives the folder "proj" that relative
// paths are joined to. Callers that don't want the error text may leave it null; it then goes to a
// local string. The caller owns the result and must call LDtk_Destroy.
LDtkProject* parse(const std::string& json, std::string* error = nullptr, const LDtkFileSource& files = {}) {
  std::string e;
  return LDtk_Parse(json, "proj/p.ldtk", error ? error : &e, files);
}

}  // namespace

// A failure hands back the level files it read or tried, ending with the
// one that failed, so a cache can watch them.
TEST(LDtkReader, ErrorsNameTheFileAndTheKind) {
  // "error" is the expected start of the message and "tried" the exact list of level files
  // afterwards. A path refused for leaving the folder is not in that list, because no read was
  // attempted.
  struct Case {
    const char* what;
    std::string json, error;
    std::vector<std::string> tried;
  } cases[] = {
      {"empty file", "", "proj/p.ldtk isn't valid JSON (EOF)", {}},
      {"not JSON",
       "{\"defs\": }",
       "proj/p.ldtk isn't valid JSON (Unexpected_Token at line 1, column 10: value expected)",
       {}},
      {"root array", "[1]", "proj/p.ldtk isn't an LDtk project", {}},
      {"no defs", "{\"worlds\": []}", "proj/p.ldtk isn't an LDtk project", {}},
      {"missing level file",
       R"({"defs":null,"levels":[{"externalRelPath":"L/a.ldtkl","layerInstances":null}]})",
       "can't read the level file proj/L/a.ldtkl",
       {"proj/L/a.ldtkl"}},
      {"level file outside",
       R"({"defs":{},"levels":[{"externalRelPath":"../a.ldtkl"}]})",
       "can't read the level file proj/../a.ldtkl: its externalRelPath \"../a.ldtkl\" is outside the project's "
       "folder",
       {}},
      {"level file not JSON",
       R"({"defs":{},"levels":[{"externalRelPath":"L/good.ldtkl"},{"externalRelPath":"L/bad.ldtkl"},)"
       R"({"externalRelPath":"L/good2.ldtkl"}]})",
       "proj/L/bad.ldtkl isn't valid JSON",
       {"proj/L/good.ldtkl", "proj/L/bad.ldtkl"}},
      {"level file not a level",
       R"({"defs":{},"levels":[{"externalRelPath":"L/list.ldtkl"}]})",
       "proj/L/list.ldtkl isn't an LDtk level",
       {"proj/L/list.ldtkl"}},
  };
  // Serves level files from memory by name. L/a.ldtkl matches none of the names, so bytes stays
  // empty and the false result plays the part of an unreadable file. L/good2.ldtkl would be
  // served, yet it must not appear in the tried list, since loading stops at L/bad.ldtkl before
  // it.
  LDtkFileSource files = [](const std::string& path, std::string& bytes) {
    if (path.find("good") != std::string::npos) bytes = R"({"identifier": "Good"})";
    if (path.ends_with("bad.ldtkl")) bytes = "{\"identifier\": ";
    if (path.ends_with("list.ldtkl")) bytes = "[1, 2]";
    return !bytes.empty();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // The entry put in beforehand shows that the list is replaced and not appended to, even when
    // no level file is reached.
    std::vector<std::string> tried{"left over"};
    LDtkProject* p = LDtk_Parse(c.json, "proj/p.ldtk", &error, files, &tried);
    EXPECT_EQ(p, nullptr);
    // Compares just the beginning, so a case may leave off the parser's own detail after "isn't
    // valid JSON".
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(tried, c.tried);
  }
}

// The stamp of a project without level files is the project file's time;
// level files mix in, a failed load's as a read one's.
TEST(LDtkReader, FilesStampCoversTheLevelFiles) {
  test_support::Temp_Dir dir("ldtk");
  ASSERT_TRUE(test_support::write_file(dir / "p.ldtk", "{}"));
  ASSERT_TRUE(test_support::write_file(dir / "L.ldtkl", "{}"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "p.ldtk").c_str(), &st), 0);
  // The file's time in nanoseconds. The seconds are widened to 64 bits before the multiplication,
  // as the product doesn't fit in 32.
  const int64_t own = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // A null project and an empty list of level files both mean that there is nothing to mix in.
  EXPECT_EQ(LDtk_FilesStamp(dir / "p.ldtk", nullptr), own);
  EXPECT_EQ(LDtk_FilesStamp(dir / "p.ldtk", std::vector<std::string>{}), own);
  // When the project file itself can't be found the stamp is 0, even though the level file in the
  // list exists.
  EXPECT_EQ(LDtk_FilesStamp(dir / "none.ldtk", std::vector<std::string>{dir / "L.ldtkl"}), 0);
  LDtkProject project;
  project.levelFiles = {dir / "L.ldtkl"};
  const int64_t stamp = LDtk_FilesStamp(dir / "p.ldtk", &project);
  EXPECT_NE(stamp, own);
  // The overload taking a project and the one taking a list must agree, so a stamp from a failed
  // load can be compared with one from a later successful load.
  EXPECT_EQ(LDtk_FilesStamp(dir / "p.ldtk", project.levelFiles), stamp);
  // The time is set five seconds ahead because the file was written a moment ago, and a plain
  // rewrite could land on the same timestamp.
  std::filesystem::last_write_time(dir / "L.ldtkl",
                                   std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  EXPECT_NE(LDtk_FilesStamp(dir / "p.ldtk", &project), stamp);
}

// One project holds many odd values at once, and the checks below follow it from top to bottom.
// The reader must accept the whole of it: a value of the wrong kind falls back to a default,
// becomes empty or is dropped, but doesn't fail the load.
TEST(LDtkReader, DefaultsOfMissingAndOddValues) {
  LDtkProject* p = parse(R"({
    "defs": {
      "layers": [{"identifier": "A", "__type": "Weird", "parallaxScaling": 3},
                 {"identifier": "B", "__type": "Tiles", "parallaxScaling": false, "parallaxFactorX": 0.5}],
      "entities": [{"identifier": "E", "nineSliceBorders": [1, 2, 3], "tileRect": {"tilesetUid": null}},
                   {"identifier": "E", "tileRenderMode": "NineSlice", "nineSliceBorders": [1, 2, 3, 4]}],
      "tilesets": [{"uid": 7, "relPath": "t.png", "tileGridSize": 16}],
      "enums": [{"identifier": "En", "values": [{"id": "X"}, 3, {}]}]
    },
    "bgColor": "#12345",
    "levels": [{"identifier": "L", "externalRelPath": "x.ldtkl", "layerInstances": [
      {"__identifier": "B", "__type": "Tiles", "overrideTilesetUid": 7,
       "gridTiles": [{"px": [1], "src": [0, 0]}, {"px": [16, 32], "src": [48, 0], "f": 3, "t": 3}],
       "autoLayerTiles": [{"px": [0, 0], "src": [16, 16], "a": 0.5}],
       "entityInstances": [{"__identifier": "E", "__grid": [1, 2, 3], "px": [4, 5],
         "fieldInstances": [
           {"__identifier": "ints", "__type": "Array<Int>", "__value": [1, 2.7, "s", null]},
           {"__identifier": "f", "__type": "Float", "__value": 3},
           {"__identifier": "fs", "__type": "Float", "__value": "x"},
           {"__identifier": "is", "__type": "Int", "__value": "x"},
           {"__identifier": "c", "__type": "Color", "__value": "red"},
           {"__identifier": "p", "__type": "Point", "__value": 5},
           {"__identifier": "n", "__type": "Point", "__value": null},
           {"__identifier": "o", "__type": "Other", "__value": 5},
           {"__identifier": "none", "__type": "String"}
         ]}]}
    ]}]
  })");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->dir, "proj");
  // "#12345" has five digits, so it is no colour and the project keeps the default background.
  EXPECT_EQ(p->bgColor, (Color{0x40, 0x46, 0x59, 255}));
  // The JSON has levels at the root and no worlds, so the reader wraps them in one world named
  // "World".
  ASSERT_EQ(p->worlds.size(), 1u);
  EXPECT_EQ(p->worlds[0].identifier, "World");
  EXPECT_EQ(p->layers[0].type, LDtkLayerType::IntGrid);
  // The number 3 is not a boolean, so the default of true stays, whereas the second layer's real
  // false is taken.
  EXPECT_TRUE(p->layers[0].parallaxScaling);
  EXPECT_FALSE(p->layers[1].parallaxScaling);
  EXPECT_FLOAT_EQ(p->entities[0].fillOpacity, 0.08f);
  EXPECT_EQ(p->entities[0].tileRenderMode, LDtkTileRenderMode::FitInside);
  // Three borders are not a full set, so none of them is used; the second entity has four and
  // keeps them.
  EXPECT_EQ(p->entities[0].nineSlice[0], 0);
  ASSERT_TRUE(p->entities[0].tile.has_value());
  EXPECT_EQ(p->entities[0].tile->tileset, 0);
  EXPECT_EQ(p->entities[1].nineSlice[3], 4);
  // The bare 3 among the enum values is dropped, but the object without an id is kept as an empty
  // name.
  EXPECT_EQ(p->enums[0].values, (std::vector<std::string>{"X", ""}));
  const LDtkLevel& l = p->worlds[0].levels[0];
  EXPECT_EQ(l.bgColor, p->bgColor);
  EXPECT_EQ(l.background.scale, (Vec2{0, 0}));
  // The level names an external file but also carries its layers inline, and the inline ones are
  // used.
  const LDtkLayer& layer = l.layers[0];
  EXPECT_EQ(layer.tileset, 7);
  // The path comes from the overriding uid 7, looked up among the tilesets and joined to the
  // project's folder.
  EXPECT_EQ(layer.tilesetPath, "proj/t.png");
  EXPECT_EQ(layer.parallax, (Vec2{0.5f, 0}));
  // The first grid tile has a position of one number and is dropped. The remaining grid tile comes
  // before the auto-layer tile, and its f of 3 sets both flip bits.
  ASSERT_EQ(layer.tiles.size(), 2u);
  EXPECT_TRUE(layer.tiles[0].flipX && layer.tiles[0].flipY);
  EXPECT_EQ(layer.tiles[0].alpha, 1);
  EXPECT_EQ(layer.tiles[1].alpha, 0.5f);
  const LDtkEntity& e = layer.entities[0];
  EXPECT_EQ(e.grid[0], 0);
  EXPECT_EQ(e.pivot, (Vec2{0.5f, 0.5f}));
  // Two definitions share the name E, and the later one is linked. The pointer leads into
  // p->entities, so it is good only as long as the project.
  EXPECT_EQ(e.def, &p->entities[1]);
  ASSERT_EQ(e.fields.size(), 9u);
  // Elements are converted one by one: 2.7 is cut to 2, the text becomes 0 and null stays null, so
  // positions in the list don't shift.
  EXPECT_EQ(valueText(e.fields[0].value), "[1;2;0;null]");
  EXPECT_EQ(valueText(e.fields[1].value), "3");
  // The printed "3" would look the same for an integer, so the held type is checked too.
  EXPECT_TRUE(std::holds_alternative<double>(e.fields[1].value.v));
  EXPECT_TRUE(e.fields[2].value.empty());
  // Text in an Int field gives 0, unlike the Float field above, which becomes empty.
  EXPECT_EQ(std::get<int64_t>(e.fields[3].value.v), 0);
  EXPECT_TRUE(e.fields[4].value.empty());
  EXPECT_EQ(std::get<LDtkGridPoint>(e.fields[5].value.v), (LDtkGridPoint{0, 0}));
  EXPECT_TRUE(e.fields[6].value.empty());
  EXPECT_TRUE(e.fields[7].value.empty());
  EXPECT_TRUE(e.fields[8].value.empty());
  LDtk_Destroy(p);
  // Destroying null must do nothing.
  LDtk_Destroy(nullptr);
}

TEST(LDtkReader, SmallReaders) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    Color c;
  } colors[] = {
      {"six digits", "#ff8000", true, {255, 128, 0, 255}},
      {"eight digits", "#FF800010", true, {255, 128, 0, 16}},
      {"four bytes", "#fff", false, {}},
      {"not hex", "#gg0000", false, {}},
      {"no hash", "ff00000", false, {}},
  };
  for (const Case& k : colors) {
    SCOPED_TRACE(k.what);
    Color c;
    EXPECT_EQ(LDtk_ParseColor(k.text, &c), k.ok);
    // The colour is compared only after a success; what a failed parse leaves in c is not pinned
    // down.
    if (k.ok) { EXPECT_EQ(c, k.c); }
  }
  // Only the forward slash parts folders here; the backslash stays in the name.
  EXPECT_EQ(LDtk_Dir("a\\b/c.ldtk"), "a\\b");
  EXPECT_EQ(LDtk_Dir("c.ldtk"), "");
  EXPECT_EQ(LDtk_ParseLayout("GridVania"), LDtkWorldLayout::GridVania);
  EXPECT_EQ(LDtk_ParseLayout(""), LDtkWorldLayout::Free);
  struct PathCase {
    const char* what;
    const char* path;
    // What counts is whether the path ever climbs above its start: "a/../b.png" goes down one and
    // back up, ending inside, while "a/../../b" goes up once more than it went down. Drive letters
    // and backslash climbs are refused as well, and so is an empty path.
    bool inside;
  } paths[] = {
      {"plain", "atlas/a.png", true},          {"dot dot inside", "a/../b.png", true},
      {"climbs", "../b.png", false},           {"climbs later", "a/../../b", false},
      {"absolute", "/etc/passwd", false},      {"drive", "C:\\x.png", false},
      {"backslash climb", "..\\x.png", false}, {"empty", "", false},
  };
  for (const PathCase& k : paths) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(LDtk_PathStaysInside(k.path), k.inside);
  }
}

TEST(LDtkReader, LookupAndDependencies) {
  LDtkProject* p = parse(R"({"defs": {}, "worlds": [
    {"identifier": "W1", "levels": [{"identifier": "A", "iid": "i1"}, {"identifier": "B", "iid": "i2"},
                                    {"identifier": "i2", "iid": "i3"}]}]})");
  ASSERT_NE(p, nullptr);
  // "i2" is both the iid of level B and the identifier of the third level; the level with the iid
  // is the one found.
  EXPECT_EQ(LDtk_FindLevel(p, "i2")->identifier, "B");
  EXPECT_EQ(LDtk_FindLevel(p, "A")->iid, "i1");
  EXPECT_EQ(LDtk_FindLevel(p, "zzz"), nullptr);
  LDtk_Destroy(p);
  std::vector<std::string> refused;
  std::vector<std::string> deps =
      LDtk_Dependencies(R"({"defs": {"tilesets": [{"relPath": "t.png"}, {"relPath": "t.png"},
      {"relPath": null}, {"relPath": "/abs.png"}]},
      "levels": [{"externalRelPath": "l/0.ldtkl", "bgRelPath": "../bg.png"}],
      "worlds": [{"levels": [{"bgRelPath": "bg2.png"}]}]})",
                        &refused);
  // The tilesets come first, then the root's levels, then those in worlds. A path named twice is
  // listed once and a null path is left out.
  EXPECT_EQ(deps, (std::vector<std::string>{"t.png", "l/0.ldtkl", "bg2.png"}));
  // Paths leaving the project's folder are reported here in the order met, and are kept out of the
  // list above.
  EXPECT_EQ(refused, (std::vector<std::string>{"/abs.png", "../bg.png"}));
  EXPECT_TRUE(LDtk_Dependencies("not json").empty());
}
