// DragonBones import into a project: every sample export becomes an atlas,
// its picture and a component whose regions equal the texture file's
// sub-textures; names stay free of every file already there; the texture
// file and the picture are checked before anything is written.
#include "editor/assets/dragonbones_import.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "editor/assets/asset_import.h"
#include "editor/project/component_edit.h"
#include "engine/formats/dragonbones.h"
#include "engine/formats/scene_reader.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;
using namespace ambervane;
namespace fs = std::filesystem;

namespace {

// The project lives in its own "game" folder under the temporary one, so the exports the tests
// write beside it are outside the project. The folder starts empty, and the test of deep nesting
// relies on that when it checks that nothing was written.
Project projectIn(const Temp_Dir& d) {
  Project p;
  p.folder = d / "game";
  fs::create_directories(p.folder);
  return p;
}

bool exists(const Project& p, std::string_view rel) { return fs::exists(fs::path(p.folder) / rel); }

// A small export made from the bullet sample under another name: its
// skeleton and texture file as NAME_ske.json and NAME_tex.json in `folder`,
// the texture file's imagePath replaced by `imagePath` (absent when empty),
// and the picture at `picture` (none when empty).
void writeExport(const fs::path& folder, std::string_view name, std::string_view imagePath, std::string_view picture) {
  std::string dir = test_support::samples_path("dragonbones/bullet_01");
  nlohmann::json tex = nlohmann::json::parse(test_support::read_file(dir + "/bullet_01_tex.json"));
  // Erased first, so that an empty `imagePath` leaves the key out altogether instead of setting it
  // to an empty string.
  tex.erase("imagePath");
  if (!imagePath.empty()) tex["imagePath"] = std::string(imagePath);
  // The skeleton is copied byte for byte, so nothing inside it follows `name`; a test that expects
  // "hero" in the project's paths is checking that it came from the file's name.
  writeFile(folder / (std::string(name) + "_ske.json"), test_support::read_file(dir + "/bullet_01_ske.json"));
  writeFile(folder / (std::string(name) + "_tex.json"), tex.dump());
  if (!picture.empty()) {
    // `picture` may lie in a folder of its own, such as "images/hero.png", and copy_file doesn't
    // create folders.
    fs::create_directories((folder / picture).parent_path());
    fs::copy_file(dir + "/bullet_01_tex.png", folder / picture, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

// None of these files is created, so the answer has to come from the path's text. The ending
// "_ske.json" counts in either case and may be the whole name; "ske.json" lacks the underscore, 8
// bytes against 9.
TEST(DragonBonesImport, SkeletonNames) {
  struct Case {
    const char* what;
    const char* path;
    bool skeleton;
  } cases[] = {
      {"the export's skeleton", "hero_ske.json", true}, {"capitals", "Hero_SKE.JSON", true},
      {"the ending alone", "_ske.json", true},          {"one byte short", "ske.json", false},
      {"the texture file", "hero_tex.json", false},     {"a folder before", "a/b/hero_ske.json", true},
  };
  for (const Case& c : cases) EXPECT_EQ(DragonBones_IsSkeleton(c.path), c.skeleton) << c.what;
}

TEST(DragonBonesImport, EverySampleBecomesAtlasPictureAndComponent) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  Temp_Dir d;
  Project p = projectIn(d);
  // Counts the samples that got through, because the loop body would also pass if the folder held
  // no samples at all.
  int imported = 0;
  for (const auto& entry : fs::directory_iterator(test_support::samples_path("dragonbones"))) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // The export is copied first: nothing may write beside the samples.
    fs::create_directories(d.path / "exports");
    // Makes exports/NAME with the sample's files in it. The folder above it has to exist already,
    // since fs::copy creates only the last level.
    fs::copy(entry.path(), d.path / "exports" / name, fs::copy_options::recursive);
    // A sample's files carry its folder's name: mecha_1406 gives exports/mecha_1406/mecha_1406, to
    // which _ske.json, _tex.json and _tex.png are added below.
    const std::string base = d / ("exports/" + name + "/" + name);
    DragonBonesImport r = DragonBones_Import(p, base + "_ske.json");
    ASSERT_EQ(r.problem, "");
    ++imported;
    // The folder's name is used unchanged, so these paths hold only for sample names the import
    // leaves as they are; "My Dragon", in the next test, becomes my_dragon. All samples go into
    // one project, so each name must also be free when its turn comes.
    const std::string atlasPath = "atlases/" + name + ".atlas.xml", picture = "atlases/" + name + ".png";
    const std::string component = "components/" + name + ".component.xml";
    EXPECT_TRUE(exists(p, atlasPath));
    EXPECT_EQ(readFile(fs::path(p.folder) / picture), readFile(base + "_tex.png")) << "the picture, copied whole";
    ASSERT_EQ(p.assets[size_t(r.asset)].path, component);
    // Assets pile up from one sample to the next, so the new ones are found from the end: the
    // atlas, then the component right after it.
    EXPECT_EQ(r.asset, int64_t(p.assets.size()) - 1) << "the component is the last asset";
    EXPECT_EQ(p.assets[size_t(r.asset) - 1].path, atlasPath);
    EXPECT_EQ(p.assets[size_t(r.asset) - 1].kind, AssetKind::Atlas);

    // Regions: names and rectangles as the texture file's sub-textures,
    // read by a JSON reader of its own.
    AtlasData onDisk;
    ASSERT_EQ(ParseAtlas(readFile(fs::path(p.folder) / atlasPath), &onDisk), ProjectError::None);
    EXPECT_EQ(onDisk.image, picture);
    ASSERT_EQ(p.atlases.back().path, atlasPath);
    EXPECT_EQ(p.atlases.back().data, onDisk) << "the record holds what the file says";
    nlohmann::json tex = nlohmann::json::parse(readFile(base + "_tex.json"));
    // Equal counts, together with every sub-texture being found by name below, show that no region
    // was lost and, as long as the names differ, that none was added.
    ASSERT_EQ(onDisk.regions.size(), tex["SubTexture"].size());
    for (const auto& sub : tex["SubTexture"]) {
      const std::string region = sub["name"];
      const AtlasRegion* found = Atlas_Find(&onDisk, region);
      ASSERT_NE(found, nullptr) << region;
      // `rect` holds x, y, width and height, in that order.
      EXPECT_EQ(found->rect[0], sub["x"].get<int64_t>()) << region;
      EXPECT_EQ(found->rect[1], sub["y"].get<int64_t>()) << region;
      EXPECT_EQ(found->rect[2], sub["width"].get<int64_t>()) << region;
      EXPECT_EQ(found->rect[3], sub["height"].get<int64_t>()) << region;
    }

    // The component: written, listed as a scene, its root named for it, its
    // nodes those of the converter.
    int64_t scene = Project_FindComponentIndex(p, component);
    // Has to stop the test here: a negative index cast to size_t would reach far past the end of
    // the scenes.
    ASSERT_GE(scene, 0);
    const SceneDef& s = p.scenes[size_t(scene)];
    EXPECT_EQ(s.name, name);
    ASSERT_FALSE(s.nodes.empty());
    EXPECT_EQ(s.nodes.front().name, name);
    SceneData back;
    ASSERT_EQ(ParseComponent(readFile(fs::path(p.folder) / component), back), ProjectError::None);
    // The converter is run on the same two files with the paths the import chose, which gives the
    // expected nodes and warnings without going through the project.
    DragonBonesResult direct =
        DragonBones_Convert(readFile(base + "_ske.json"), readFile(base + "_tex.json"), atlasPath, picture);
    ASSERT_EQ(back.nodes.size(), direct.scene.nodes.size());
    // Starts after the root, whose name is checked above against the file's name and not against
    // the converter's.
    for (size_t i = 1; i < back.nodes.size(); ++i) {
      EXPECT_EQ(back.nodes[i].name, direct.scene.nodes[i].name);
      EXPECT_EQ(back.nodes[i].texture, direct.scene.nodes[i].texture);
    }
    EXPECT_EQ(r.warnings, direct.warnings);
  }
  // The number of sample folders; it has to change when a sample is added or removed.
  EXPECT_EQ(imported, 6);
}

TEST(DragonBonesImport, NamesPicturesAndRefusals) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  Temp_Dir d;
  const fs::path out = d.path / "out";
  // With an empty imagePath the picture is expected at NAME_tex.png beside the skeleton, so these
  // two exports are complete without naming it.
  writeExport(out, "Hero", "", "Hero_tex.png");
  writeExport(out, "My Dragon", "", "My Dragon_tex.png");
  writeExport(out / "named", "hero", "images/hero.png", "images/hero.png");
  // The picture this path climbs to does exist, written for the first export, as does the one
  // named by the absolute path below. Both are therefore refused for where the picture lies, not
  // because it is absent.
  writeExport(out / "upward", "hero", "../Hero_tex.png", "");
  writeExport(out / "absolute", "hero", (out / "Hero_tex.png").string(), "");
  writeExport(out / "missing", "hero", "", "");
  // The name ends in .png but the content is plain text, so only a look at the file's bytes can
  // refuse it.
  writeExport(out / "text", "hero", "notes.png", "");
  writeFile(out / "text/notes.png", "not a picture");
  writeExport(out / "caps", "Hero", "", "Hero_tex.png");
  fs::rename(out / "caps/Hero_ske.json", out / "caps/Hero_SKE.JSON");
  writeFile(out / "broken/hero_ske.json", "{}");
  writeFile(out / "broken/hero_tex.json", "{}");
  // A real picture under the expected name, so that the picture checks pass and the converter is
  // what fails on the two empty objects.
  fs::copy_file(out / "Hero_tex.png", out / "broken/hero_tex.png");

  // One project serves all the steps, so their order matters: the first two take hero and hero_2,
  // which is why the export in "named" gets hero_3. Refused steps use up no name.
  Project p = projectIn(d);
  struct Step {
    const char* what;
    std::string skeleton;
    std::string problem;  // empty: imported
    std::string atlas{}, component{};
  } steps[] = {
      {"no imagePath: NAME_tex.png", out / "Hero_ske.json", "", "atlases/hero.atlas.xml",
       "components/hero.component.xml"},
      {"the same export again takes free names", out / "Hero_ske.json", "", "atlases/hero_2.atlas.xml",
       "components/hero_2.component.xml"},
      {"a name with a space", out / "My Dragon_ske.json", "", "atlases/my_dragon.atlas.xml",
       "components/my_dragon.component.xml"},
      {"imagePath in a folder beside the skeleton", out / "named/hero_ske.json", "", "atlases/hero_3.atlas.xml",
       "components/hero_3.component.xml"},
      {"imagePath climbing out", out / "upward/hero_ske.json",
       "The atlas's picture isn't in the export's folder: ../Hero_tex.png"},
      {"imagePath absolute", out / "absolute/hero_ske.json",
       "The atlas's picture isn't in the export's folder: " + (out / "Hero_tex.png").string()},
      {"no picture", out / "missing/hero_ske.json",
       "The atlas's picture isn't there: " + (out / "missing/hero_tex.png").string()},
      {"a picture that isn't a PNG", out / "text/hero_ske.json",
       "The atlas's picture isn't a PNG file: " + (out / "text/notes.png").string()},
      {"capitals: the texture file is sought after the whole name", (out / "caps/Hero_SKE.JSON").string(),
       "Hero_SKE.JSON needs its texture atlas beside it: Hero_SKE.JSON_tex.json"},
      {"no skeleton file", out / "none_ske.json", "Couldn't read " + (out / "none_ske.json").string()},
      {"the converter's reason", out / "broken/hero_ske.json", ""},
  };
  // Only the last row's text comes from the converter.
  {
    // The expected text is taken from the converter itself, given the same "{}" inputs. The two
    // paths are placeholders, so the row also relies on the message not depending on them. The
    // import puts the skeleton's file name in front of the first warning.
    DragonBonesResult c = DragonBones_Convert("{}", "{}", "a", "b");
    ASSERT_FALSE(c.ok);
    ASSERT_FALSE(c.warnings.empty());
    // Fills the last row by position, so a new step has to go in before it.
    steps[std::size(steps) - 1].problem = "hero_ske.json: " + c.warnings.front();
  }
  for (const Step& st : steps) {
    // Taken anew for each step, because the successful steps before it have already added to these
    // lists.
    size_t assets = p.assets.size(), atlases = p.atlases.size(), scenes = p.scenes.size();
    DragonBonesImport r = DragonBones_Import(p, st.skeleton);
    EXPECT_EQ(r.problem, st.problem) << st.what;
    if (!st.problem.empty()) {
      EXPECT_EQ(r.asset, -1) << st.what;
      EXPECT_TRUE(r.warnings.empty()) << st.what;
      EXPECT_EQ(p.assets.size(), assets) << st.what << ": nothing added";
      EXPECT_EQ(p.atlases.size(), atlases) << st.what;
      EXPECT_EQ(p.scenes.size(), scenes) << st.what;
      continue;
    }
    ASSERT_GE(r.asset, 0) << st.what;
    EXPECT_EQ(p.assets[size_t(r.asset)].path, st.component) << st.what;
    EXPECT_EQ(p.atlases.back().path, st.atlas) << st.what;
    EXPECT_TRUE(exists(p, st.atlas)) << st.what;
    // ".atlas.xml" is 10 characters, so "atlases/hero_2.atlas.xml" gives "atlases/hero_2.png": the
    // picture must carry the same number as its atlas.
    std::string png = st.atlas.substr(0, st.atlas.size() - 10) + ".png";
    EXPECT_TRUE(exists(p, png)) << st.what;
    EXPECT_EQ(p.atlases.back().data.image, png) << st.what;
  }
  // The number that frees the file name must reach the scene's name and its root node as well.
  const SceneDef& hero = p.scenes[size_t(Project_FindComponentIndex(p, "components/hero_2.component.xml"))];
  EXPECT_EQ(hero.name, "hero_2");
  EXPECT_EQ(hero.nodes.front().name, "hero_2");
  EXPECT_EQ(p.scenes[size_t(Project_FindComponentIndex(p, "components/my_dragon.component.xml"))].name, "my_dragon");
}

// An atlas and its picture share one name, so a name is free only if neither file exists. In the
// last case hero is blocked by its picture and hero_2 by its atlas file, which leaves hero_3.
TEST(DragonBonesImport, NeverOverwritesAPictureOrAtlasFile) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  Temp_Dir d;
  writeExport(d.path / "out", "hero", "", "hero_tex.png");
  Project p = projectIn(d);
  struct Case {
    const char* what;
    std::vector<const char*> present;  // files already in the project
    const char* atlas;                 // the atlas the import takes
  } cases[] = {
      {"a picture of that name only", {"atlases/hero.png"}, "atlases/hero_2.atlas.xml"},
      {"an atlas file of that name only", {"atlases/hero.atlas.xml"}, "atlases/hero_2.atlas.xml"},
      {"the first two pairs half taken", {"atlases/hero.png", "atlases/hero_2.atlas.xml"}, "atlases/hero_3.atlas.xml"},
  };
  for (const Case& c : cases) {
    fs::remove_all(fs::path(p.folder) / "atlases");
    // With the lists emptied, the project has no record of the files written next, so the import
    // can learn of them only from the disk.
    p.assets.clear(), p.atlases.clear(), p.scenes.clear();
    for (const char* f : c.present) writeFile(fs::path(p.folder) / f, "mine");
    DragonBonesImport r = DragonBones_Import(p, d / "out/hero_ske.json");
    ASSERT_EQ(r.problem, "") << c.what;
    EXPECT_EQ(p.atlases.back().path, c.atlas) << c.what;
    for (const char* f : c.present) EXPECT_EQ(readFile(fs::path(p.folder) / f), "mine") << c.what << ": " << f;
  }
}

TEST(DragonBonesImport, AssetImportTakesTheSkeleton) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  Temp_Dir d;
  // Without the recursive option, fs::copy takes just the files directly in the folder.
  fs::copy(test_support::samples_path("dragonbones/mecha_1406"), d.path / "mecha_1406");
  Project p = projectIn(d);
  AssetImportResult r = Project_ImportAsset(p, d / "mecha_1406/mecha_1406_ske.json");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(p.assets[size_t(r.index)].path, "components/mecha_1406.component.xml");
  EXPECT_EQ(p.assets[size_t(r.index)].kind, AssetKind::Component);
  // The converter's warnings come apart from the notes, for the console's
  // "DragonBones: " Warning lines.
  EXPECT_TRUE(r.dragonBones);
  EXPECT_TRUE(r.notes.empty());
  // The paths carry no number because the project is new and the plain name is free.
  EXPECT_EQ(r.warnings, DragonBones_Convert(readFile(d / "mecha_1406/mecha_1406_ske.json"),
                                            readFile(d / "mecha_1406/mecha_1406_tex.json"),
                                            "atlases/mecha_1406.atlas.xml", "atlases/mecha_1406.png")
                            .warnings);
  // Keeps the comparison above from passing on two empty lists; the sample has to be one that
  // makes the converter warn.
  EXPECT_FALSE(r.warnings.empty());
  // A path that isn't there is refused with this function's own message, not the "Couldn't read"
  // that DragonBones_Import gives.
  AssetImportResult missing = Project_ImportAsset(p, d / "mecha_1406/none_ske.json");
  EXPECT_EQ(missing.error, (d / "mecha_1406/none_ske.json") + " doesn't exist");
}

// A skeleton of `bones` bones, each the child of the one before, with no
// slots, skins or animations: its component nests one level more than it
// has bones (the Skeleton2D on top).
static std::string chainSkeleton(int bones) {
  // For 3 bones this gives b0, b1 under b0 and b2 under b1, which makes 4 levels with the
  // Skeleton2D. The doubled braces in the format string stand for single ones.
  std::string bone = "{\"name\":\"b0\"}";
  for (int i = 1; i < bones; ++i) bone += fmt::format(",{{\"name\":\"b{}\",\"parent\":\"b{}\"}}", i, i - 1);
  return "{\"armature\":[{\"name\":\"deep\",\"bone\":[" + bone + "]}]}";
}

// Bones nested deeper than a scene file holds would make a component no
// reader opens, and then every save of the project fails on it: the import
// fails before anything is written or added. One level less imports.
TEST(DragonBonesImport, BonesNestedDeeperThanASceneFileHoldsFailBeforeAnyWrite) {
  // The limit counts the Skeleton2D too: 4095 bones make 4096 levels and pass, 4096 bones make
  // 4097 and fail. The expected message spells out both numbers, so it has to change along with
  // the constant.
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  struct Case {
    const char* what;
    int bones;
    std::string problem;  // empty: imported
  } cases[] = {
      {"as deep as a scene file holds", ambervane::kSceneMaxNodeDepth - 1, ""},
      {"one level more", ambervane::kSceneMaxNodeDepth,
       "Couldn't write components/deep.component.xml: it holds nodes nested 4097 deep, more than the 4096 a scene file "
       "holds"},
  };
  for (const Case& c : cases) {
    // A new folder and project for each case, so the name "deep" is always free and the emptiness
    // check at the end sees only what this import did.
    Temp_Dir d;
    writeExport(d.path / "out", "deep", "", "deep_tex.png");
    // Replaces the skeleton that writeExport has just written, so it has to come second; the
    // texture file and picture stay valid, leaving the depth as the reason to fail.
    writeFile(d.path / "out/deep_ske.json", chainSkeleton(c.bones));
    Project p = projectIn(d);
    DragonBonesImport r = DragonBones_Import(p, d / "out/deep_ske.json");
    EXPECT_EQ(r.problem, c.problem) << c.what;
    if (c.problem.empty()) {
      ASSERT_GE(r.asset, 0) << c.what;
      SceneData back;
      EXPECT_EQ(ParseComponent(readFile(fs::path(p.folder) / "components/deep.component.xml"), back),
                ProjectError::None)
          << c.what << ": the component reads back";
      // One node for each bone and one for the Skeleton2D.
      EXPECT_EQ(back.nodes.size(), size_t(c.bones) + 1) << c.what;
      continue;
    }
    EXPECT_EQ(r.asset, -1) << c.what;
    EXPECT_TRUE(p.assets.empty()) << c.what << ": nothing added";
    EXPECT_TRUE(p.atlases.empty()) << c.what;
    EXPECT_TRUE(p.scenes.empty()) << c.what;
    // Holds only if not even an empty atlases or components folder was left behind.
    EXPECT_TRUE(fs::is_empty(p.folder)) << c.what << ": no atlas, picture or component file";
  }
}
