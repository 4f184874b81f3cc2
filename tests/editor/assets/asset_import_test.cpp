// Asset import: kinds by name, inside and outside files, unique copies, the
// records of their own (and the copy removed when loading fails), special
// files refused, and LDtk projects copied with the files they name: regular
// files only (a link's file, never the link; folders and FIFOs left out),
// and no half-made assets/<stem> left when a copy fails.
#include <sys/stat.h>

#include "support/oracle.h"
#include "editor/assets/asset_import.h"
#include "editor/project/project_load.h"
#include "editor/project/modified_mark.h"
#include "support/editor/core_fixture.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// Only the folder is set, so each test starts with no assets, scenes or data. The project sits in
// "game", one level below the temporary folder, which leaves room beside it for files that count
// as outside. The folder goes away with the Temp_Dir, so that has to outlive the project.
Project projectIn(const Temp_Dir& d) {
  Project p;
  p.folder = d / "game";
  fs::create_directories(p.folder);
  return p;
}

// Folds the route and the kind into one word, so that a table row needs a single expected string.
// k.kind is read on the Asset route alone; the other routes are named by the route itself. The "?"
// after the switch matches no row, so a route without a case here would fail its test.
std::string kindText(std::string_view path) {
  ImportKind k = Asset_KindForPath(path);
  switch (k.route) {
    case ImportRoute::Unsupported: return "unsupported";
    case ImportRoute::Yarn: return "yarn";
    case ImportRoute::DragonBones: return "dragonbones";
    case ImportRoute::Asset: return std::string(AssetKind_Name(k.kind));
  }
  return "?";
}

// The LDtk samples beside the repository (shared/samples/ldtk in a folder
// above the source tree), or empty.
fs::path ldtkSamples() {
  fs::path at = fs::path(AMBERVANE_SOURCE_DIR);
  // Looks in the source folder and then in three folders above it. For /a/b/c/d that is /a/b/c/d,
  // /a/b/c, /a/b and /a. Near the root this is harmless, as the parent of "/" is "/" again.
  for (int up = 0; up < 4; ++up, at = at.parent_path())
    if (fs::is_directory(at / "shared" / "samples" / "ldtk")) return at / "shared" / "samples" / "ldtk";
  return {};
}

}  // namespace

// No file is written here: the kind has to come from the name alone. The ending counts as a whole,
// which is why level.data.json is a data resource while data.json is not, and a dot in a folder
// name gives no extension.
TEST(AssetImport, KindsByName) {
  struct Case {
    const char* what;
    const char* path;
    const char* kind;
  } cases[] = {
      {"an image in capitals", "Photo.PNG", "Image"},
      {"an Aseprite file", "a/hero.aseprite", "Image"},
      {"a sound to convert", "x.M4A", "Audio"},
      {"a font", "f.otf", "Font"},
      {"a data resource", "level.data.json", "Data"},
      {"a DragonBones export", "dragon_ske.json", "dragonbones"},
      {"other json", "data.json", "unsupported"},
      {"a component", "boss.Component.xml", "Component"},
      {"other xml", "scene.xml", "unsupported"},
      {"a Yarn script in capitals", "talk.YARN", "yarn"},
      {"an LDtk project", "w.ldtk", "LDtk"},
      {"a translation", "t.csv", "Translation"},
      {"a shader", "s.frag", "Shader"},
      {"text", "notes.txt", "unsupported"},
      {"no extension", "README", "unsupported"},
      {"a dot in a folder only", "a.b/README", "unsupported"},
  };
  for (const Case& c : cases) EXPECT_EQ(kindText(c.path), c.kind) << c.what;
}

// The steps share one project and depend on their order: the first import takes assets/tree.png,
// which is what pushes the second one to tree_1.png, and the record count taken later builds on
// both.
TEST(AssetImport, InsideOutsideAndRefusals) {
  Temp_Dir d;
  Project p = projectIn(d);
  // Each picture holds different bytes, so reading the copy back tells which source it came from.
  // The two files named tree.png would otherwise be impossible to tell apart.
  writeFile(d.path / "out" / "tree.png", "PNG1");
  writeFile(fs::path(p.folder) / "art" / "tree.png", "PNG2");
  writeFile(fs::path(p.folder) / "..old" / "x.png", "PNG3");
  writeFile(d.path / "notes.txt", "t");

  AssetImportResult a = Project_ImportAsset(p, d / "out/tree.png");
  // This has to stop the test on failure, because a failed import returns index -1, and the size_t
  // cast below would turn that into a huge subscript.
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(p.assets[size_t(a.index)].path, "assets/tree.png");
  EXPECT_EQ(readFile(fs::path(p.folder) / "assets/tree.png"), "PNG1");
  AssetImportResult b = Project_ImportAsset(p, d / "out/tree.png");
  EXPECT_EQ(p.assets[size_t(b.index)].path, "assets/tree_1.png") << "a second copy gets a new name";

  AssetImportResult in = Project_ImportAsset(p, p.folder + "/art/tree.png");
  EXPECT_EQ(p.assets[size_t(in.index)].path, "art/tree.png") << "a file inside is not copied";
  size_t n = p.assets.size();
  // The detour through ".." names the same file as before, so the path must be normalised before
  // the list is searched. The existing record's index comes back, and the unchanged size shows
  // that nothing was appended.
  EXPECT_EQ(Project_ImportAsset(p, p.folder + "/art/../art/tree.png").index, in.index) << "listed once";
  EXPECT_EQ(p.assets.size(), n);

  AssetImportResult dots = Project_ImportAsset(p, p.folder + "/..old/x.png");
  EXPECT_EQ(p.assets[size_t(dots.index)].path, "assets/x.png") << "a folder starting with two dots is outside";

  struct Refusal {
    const char* what;
    // These are strings rather than literals because several rows build their path and message
    // from the temporary folder, whose name is known only at run time.
    std::string path;
    std::string error;
  } refusals[] = {
      {"an unsupported file", d / "notes.txt", "notes.txt isn't a supported image, audio or font file"},
      {"a missing file", d / "none.png", (d / "none.png") + " doesn't exist"},
      {"a folder named like an image", d / "out", "out isn't a supported image, audio or font file"},
      {"a Yarn script", d / "talk.yarn", (d / "talk.yarn") + " doesn't exist"},
  };
  // Unlike the folder "out", which is already refused for its name, dir.png has a supported
  // ending. It passes the check by name, and only the check of the file type can turn it away.
  fs::create_directories(d.path / "dir.png");
  // Counted again, since the import from ..old has added a record after the first count.
  n = p.assets.size();
  for (const Refusal& r : refusals) {
    AssetImportResult x = Project_ImportAsset(p, r.path);
    EXPECT_EQ(x.index, -1) << r.what;
    EXPECT_EQ(x.error, r.error) << r.what;
  }
  EXPECT_EQ(Project_ImportAsset(p, d / "dir.png").error, "dir.png isn't a regular file");
  // A FIFO is refused at once, never opened (opening it would wait).
  ASSERT_EQ(mkfifo((d / "pipe.png").c_str(), 0600), 0);
  EXPECT_EQ(Project_ImportAsset(p, d / "pipe.png").error, "pipe.png isn't a regular file");
  EXPECT_EQ(p.assets.size(), n) << "refusals add no record";
}

TEST(AssetImport, DataResourcesLoadOrLeaveNothing) {
  Temp_Dir d;
  Project p = projectIn(d);
  writeFile(d.path / "level.data.json", "{\"type\": \"Level\", \"values\": {}}");
  writeFile(d.path / "broken.data.json", "{ not json");
  AssetImportResult ok = Project_ImportAsset(p, d / "level.data.json");
  ASSERT_EQ(ok.error, "");
  // One import of a data resource fills two lists: the asset record and the loaded resource, both
  // under the path of the copy.
  ASSERT_EQ(p.data.size(), 1u);
  EXPECT_EQ(p.data[0].path, "assets/level.data.json");
  // The name alone marks this as a data resource, so the trouble shows only when its content is
  // parsed, after the copy was made. The import then has to undo the copy and leave both lists as
  // they were, each still holding the one entry of the good file.
  AssetImportResult bad = Project_ImportAsset(p, d / "broken.data.json");
  EXPECT_EQ(bad.index, -1);
  EXPECT_FALSE(bad.error.empty());
  EXPECT_EQ(p.data.size(), 1u);
  EXPECT_EQ(p.assets.size(), 1u);
  EXPECT_FALSE(fs::exists(fs::path(p.folder) / "assets/broken.data.json")) << "the failed copy is removed";
}

// An imported component file is a component of the project at once: its
// component scene is read with the asset, as the project's open reads it,
// so instances and its preview need no reopen; a second import of the
// project's own file makes no second scene, and a broken file leaves
// nothing.
TEST(AssetImport, AComponentIsReadWithItsAsset) {
  Temp_Dir d;
  Project p = projectIn(d);
  // The nested nodes end up in one flat list with the parent first, so the Sprite is nodes[0] and
  // its child "pin" is nodes[1].
  writeFile(d.path / "badge.component.xml",
            "<component formatVersion=\"13\" name=\"badge\"><node kind=\"Sprite\" name=\"badge\">"
            "<node kind=\"Node2D\" name=\"pin\"/></node></component>");
  writeFile(d.path / "broken.component.xml", "<component");
  AssetImportResult ok = Project_ImportAsset(p, d / "badge.component.xml");
  ASSERT_EQ(ok.error, "");
  ASSERT_EQ(p.scenes.size(), 1u);
  // This reference holds only while p.scenes doesn't grow. The import of the project's own file
  // adds no scene, so c may still be used for it; after the outside file is imported again the
  // vector may have moved its elements, and the checks there index p.scenes anew.
  const SceneDef& c = p.scenes[0];
  EXPECT_EQ(c.component, p.assets[size_t(ok.index)].path);
  EXPECT_EQ(c.name, "badge");
  ASSERT_EQ(c.nodes.size(), 2u);
  EXPECT_EQ(c.nodes[1].name, "pin");
  EXPECT_FALSE(Scene_IsDirty(p, 0, 0)) << "read as it is on disk";
  // The project's own file again: the same record, no second scene.
  AssetImportResult again = Project_ImportAsset(p, (fs::path(p.folder) / c.component).string());
  EXPECT_EQ(again.index, ok.index);
  EXPECT_EQ(p.scenes.size(), 1u);
  // The outside file again is a copy of its own, with a scene of its own.
  AssetImportResult copy = Project_ImportAsset(p, d / "badge.component.xml");
  ASSERT_EQ(copy.error, "");
  ASSERT_EQ(p.scenes.size(), 2u);
  EXPECT_EQ(p.scenes[1].component, p.assets[size_t(copy.index)].path);
  // Each scene is tied to its asset by path, so two copies of one outside file must have different
  // paths or their scenes couldn't be told apart.
  EXPECT_NE(p.scenes[1].component, p.scenes[0].component);
  AssetImportResult bad = Project_ImportAsset(p, d / "broken.component.xml");
  EXPECT_FALSE(bad.error.empty());
  // Both counts stay at the two components that were read; the broken file adds neither a scene
  // nor an asset.
  EXPECT_EQ(p.scenes.size(), 2u);
  EXPECT_EQ(p.assets.size(), 2u);
}

TEST(AssetImport, LDtkDependenciesAsWritten) {
  // The sample puts a repeated path, a null path, levels at the top and levels inside a world into
  // one text. The raw string keeps the backslash of "..\/x.png", so the JSON escape reaches the
  // parser as it would from a file.
  std::string text = R"({"defs":{"tilesets":[{"relPath":"a.png"},{"relPath":null},{"relPath":"a.png"}]},
    "levels":[{"externalRelPath":"w/L0.ldtkl","bgRelPath":"bg.png"}],
    "worlds":[{"levels":[{"bgRelPath":"..\/x.png"}]}]})";
  // The result follows the order of reading: tilesets, then each level's own file before its
  // background, then the worlds. The second a.png and the null are dropped, and the escaped slash
  // comes out as a plain one.
  EXPECT_EQ(LDtk_Dependencies(text), (std::vector<std::string>{"a.png", "w/L0.ldtkl", "bg.png", "../x.png"}));
  EXPECT_TRUE(LDtk_Dependencies("not json").empty());
  EXPECT_TRUE(LDtk_DependencyOutside("../x.png"));
  EXPECT_TRUE(LDtk_DependencyOutside("/abs/x.png"));
  // What counts is where the path ends up, not whether it contains "..": a/../../x.png goes one
  // down and two up and so leaves the folder, while a/../x.png comes back to where it began.
  EXPECT_TRUE(LDtk_DependencyOutside("a/../../x.png"));
  EXPECT_FALSE(LDtk_DependencyOutside("a/../x.png"));
}

TEST(AssetImport, LDtkOutsideFilesGoToExternalWithDistinctNames) {
  Temp_Dir d;
  Project p = projectIn(d);
  // Two outside files share the name tiles.png but not their bytes. Once both land in external/, a
  // clash would show as the wrong content under one of the names.
  writeFile(d.path / "shared" / "tiles.png", "T1");
  writeFile(d.path / "other" / "tiles.png", "T2");
  writeFile(d.path / "abs" / "bg.png", "BG");
  writeFile(d.path / "levels" / "w" / "L0.ldtkl", "{}");
  writeFile(d.path / "levels" / "notes.txt", "n");
  std::string absBg = d / "abs/bg.png";
  // The text is cut in two so that the absolute path can be put between the quotes of bgRelPath.
  // One tileset has its slashes escaped, so the path must also be found and replaced when the file
  // spells it differently from its decoded form.
  std::string world = R"({"defs":{"tilesets":[{"relPath":"../shared/tiles.png"},{"relPath":"..\/other\/tiles.png"},
    {"relPath":"missing.png"},{"relPath":"notes.txt"}]},"levels":[{"externalRelPath":"w/L0.ldtkl","bgRelPath":")" +
                      absBg + R"("}]})";
  writeFile(d.path / "levels" / "world.ldtk", world);
  AssetImportResult r = Project_ImportAsset(p, d / "levels/world.ldtk");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(p.assets[size_t(r.index)].path, "assets/world/world.ldtk");
  fs::path copy = fs::path(p.folder) / "assets" / "world";
  EXPECT_EQ(readFile(copy / "external/tiles.png"), "T1");
  EXPECT_EQ(readFile(copy / "external/tiles_2.png"), "T2") << "the second outside tiles.png gets its own name";
  EXPECT_EQ(readFile(copy / "external/bg.png"), "BG") << "an absolute dependency is its own source";
  EXPECT_EQ(readFile(copy / "w/L0.ldtkl"), "{}");
  EXPECT_FALSE(fs::exists(copy / "notes.txt")) << "only pictures and level files are copied";
  // The searches include the quotation marks, so that only a complete JSON value matches, not a
  // part of a longer path.
  std::string text = readFile(copy / "world.ldtk");
  EXPECT_NE(text.find("\"external/tiles.png\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"external/tiles_2.png\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"external/bg.png\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"missing.png\""), std::string::npos) << "a missing tileset stays named";
  // tiles.png, tiles_2.png and bg.png make three lines and notes.txt the fourth. Neither
  // missing.png nor w/L0.ldtkl, copied to its own place, adds one.
  EXPECT_EQ(r.notes.size(), 4u) << "three outside copies and one file left out get a line each";
  AssetImportResult again = Project_ImportAsset(p, d / "levels/world.ldtk");
  EXPECT_EQ(p.assets[size_t(again.index)].path, "assets/world_2/world.ldtk");
}

TEST(AssetImport, EverySampleLDtkProjectResolvesAfterImport) {
  const fs::path kSamples = ldtkSamples();
  AMBERVANE_NEED_ORACLE(!kSamples.empty(), "the LDtk samples beside the source tree (shared/samples/ldtk)");
  Temp_Dir d;
  Project p = projectIn(d);
  // All samples go into the same project, so two with the same stem must get folders of their own.
  for (const auto& e : fs::directory_iterator(kSamples)) {
    if (e.path().extension() != ".ldtk") continue;
    AssetImportResult r = Project_ImportAsset(p, e.path().string());
    ASSERT_EQ(r.error, "") << e.path();
    fs::path copy = fs::path(p.folder) / p.assets[size_t(r.index)].path;
    std::string text = readFile(copy);
    // The dependencies are read from the imported copy, so this follows the paths as they stand
    // after any rewriting.
    for (const std::string& dep : LDtk_Dependencies(text)) {
      fs::path target = copy.parent_path() / dep;
      ASSERT_TRUE(fs::is_regular_file(target)) << e.path() << ": " << dep;
      // The same relative path is looked up beside the source, so this comparison needs samples
      // whose files lie in or below their own folder. A file moved to external/ would have no
      // counterpart there.
      EXPECT_EQ(readFile(target), readFile(e.path().parent_path() / dep)) << e.path() << ": " << dep;
    }
  }
}

TEST(AssetImport, LDtkCopiesOnlyRegularFilesAndNeverLinks) {
  Temp_Dir d;
  Project p = projectIn(d);
  writeFile(d.path / "shared" / "real.png", "R");
  writeFile(d.path / "levels" / "a.png", "A");
  writeFile(d.path / "outside" / "up.png", "U");
  fs::create_symlink(d.path / "shared" / "real.png", d.path / "levels" / "link.png");
  fs::create_directories(d.path / "levels" / "folder.png");
  ASSERT_EQ(::mkfifo((d / "levels/pipe.png").c_str(), 0644), 0);
  writeFile(d.path / "levels" / "world.ldtk",
            R"({"defs":{"tilesets":[{"relPath":"a.png"},{"relPath":"link.png"},{"relPath":"folder.png"},)"
            R"({"relPath":"pipe.png"},{"relPath":"..\\outside\\up.png"}]}})");
  AssetImportResult r = Project_ImportAsset(p, d / "levels/world.ldtk");
  ASSERT_EQ(r.error, "");
  fs::path copy = fs::path(p.folder) / "assets" / "world";
  struct Case {
    const char* what;
    const char* path;
    const char* bytes;  // null: not copied
  } cases[] = {
      {"a picture beside the project file", "a.png", "A"},
      {"a link: the file it names, copied as a file", "link.png", "R"},
      {"a folder with a picture's name", "folder.png", nullptr},
      {"a FIFO with a picture's name (never opened)", "pipe.png", nullptr},
      {"a backslashed path above the folder goes to external/", "external/up.png", "U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path at = copy / c.path;
    if (!c.bytes) {
      // symlink_status looks at the entry itself. A plain exists follows links, so a copied link
      // with a missing target would pass as not there.
      EXPECT_FALSE(fs::exists(fs::symlink_status(at)));
      continue;
    }
    // Again the entry itself is examined: a link to a regular file would fail here, although its
    // bytes read the same.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
    EXPECT_EQ(readFile(at), c.bytes);
  }
  std::vector<std::string> leftOut;
  // The outside picture up.png also gets a note, so just the lines about files left out are
  // collected. They come in the order in which the project names the files.
  for (const std::string& n : r.notes)
    if (n.starts_with("Left out ")) leftOut.push_back(n);
  EXPECT_EQ(leftOut, (std::vector<std::string>{"Left out folder.png of world.ldtk: not a picture or level file",
                                               "Left out pipe.png of world.ldtk: not a picture or level file"}));
}

TEST(AssetImport, AFailedLDtkCopyLeavesNoHalfMadeFolder) {
  Temp_Dir d;
  Project p = projectIn(d);
  // The outside a.png becomes the file external/a.png; the next dependency
  // needs external/a.png to be a folder, so its copy fails.
  writeFile(d.path / "shared" / "a.png", "A");
  writeFile(d.path / "levels" / "ok.png", "K");
  writeFile(d.path / "levels" / "external" / "a.png" / "b.png", "B");
  // The order of the tilesets matters. ok.png and external/a.png are copied before the third one
  // fails, so there is a partly filled folder to clean up.
  writeFile(d.path / "levels" / "world.ldtk",
            R"({"defs":{"tilesets":[{"relPath":"ok.png"},{"relPath":"../shared/a.png"},)"
            R"({"relPath":"external/a.png/b.png"}]}})");
  AssetImportResult r = Project_ImportAsset(p, d / "levels/world.ldtk");
  EXPECT_EQ(r.index, -1);
  // Only the start of the message is compared, which leaves the reason after the colon open.
  EXPECT_TRUE(r.error.starts_with("Couldn't copy external/a.png/b.png: ")) << r.error;
  EXPECT_TRUE(r.notes.empty());
  EXPECT_TRUE(p.assets.empty());
  EXPECT_FALSE(fs::exists(fs::path(p.folder) / "assets" / "world")) << "the half-made copy is removed";
  // The next import that works takes the freed name.
  fs::remove_all(d.path / "levels" / "external");
  writeFile(d.path / "levels" / "world.ldtk", R"({"defs":{"tilesets":[{"relPath":"ok.png"}]}})");
  AssetImportResult again = Project_ImportAsset(p, d / "levels/world.ldtk");
  ASSERT_EQ(again.error, "");
  // The plain "world", and not "world_2", shows that the failed attempt no longer holds the name.
  EXPECT_EQ(p.assets[size_t(again.index)].path, "assets/world/world.ldtk");
}
