// A converted DragonBones export saves as the editor saves a component
// scene and reads back equal, with its atlas file beside it. With
// AMBERVANE_KEEP_DRAGONBONES=FOLDER set, each sample is also written there as
// a project (scene, atlas file and picture) to render and look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/formats/dragonbones.h"
#include "engine/formats/scene_reader.h"
#include "editor/project/project_from_data.h"
#include "editor/project/scene_writer.h"
#include "support/files.h"
#include "support/oracle.h"

using namespace ambervane;

namespace {

// Finds the samples folder: the environment variable wins and is returned without checking that it
// exists, then two places relative to the source tree are tried. Returns an empty string when
// neither is a directory.
std::string samples() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("AMBERVANE_SAMPLES"); env && *env) return env;
  for (const char* up : {"/../shared/samples", "/../../shared/samples"}) {
    std::string p = std::string(AMBERVANE_SOURCE_DIR) + up;
    if (std::filesystem::is_directory(p)) return p;
  }
  return {};
}

}  // namespace

TEST(DragonBonesImport, ConvertedScenesSaveAndReadBack) {
  std::string dir = samples() + "/dragonbones";
  // This comes ahead of the loop because directory_iterator throws on a folder that does not
  // exist. An empty samples() gives "/dragonbones" here.
  AMBERVANE_NEED_ORACLE(std::filesystem::is_directory(dir), "the sample files (../shared/samples)");
  const char* keep = std::getenv("AMBERVANE_KEEP_DRAGONBONES");
  std::string project;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_directory()) continue;
    // Each sample's folder name is also its file prefix: a folder "x" must hold x_ske.json and
    // x_tex.json.
    std::string name = entry.path().filename().string(), base = entry.path().string() + "/" + name;
    SCOPED_TRACE(name);
    std::string tex = test_support::read_file(base + "_tex.json");
    std::string image = DragonBones_ImagePath(tex);
    ASSERT_FALSE(image.empty());
    // The two paths passed in are relative to the project root and match where the kept files are
    // written below, so the kept scene can find its atlas and picture.
    DragonBonesResult r = DragonBones_Convert(test_support::read_file(base + "_ske.json"), tex,
                                              "dragonbones/" + name + ".atlas.xml", "dragonbones/" + image);
    ASSERT_TRUE(r.ok);
    std::string xml = ambervane_editor::SceneToXML(ambervane_editor::SceneDef_FromData(r.scene, name, {}));
    SceneData back;
    ASSERT_EQ(SceneData_Parse(xml, back), ProjectError::None);
    // Must stop the test on a mismatch, since the loop indexes both node lists with the same i.
    ASSERT_EQ(back.nodes.size(), r.scene.nodes.size());
    for (size_t i = 0; i < back.nodes.size(); ++i) {
      EXPECT_EQ(back.nodes[i].name, r.scene.nodes[i].name);
      EXPECT_EQ(back.nodes[i].kind, r.scene.nodes[i].kind);
      EXPECT_EQ(back.nodes[i].parent, r.scene.nodes[i].parent);
      EXPECT_EQ(back.nodes[i].region(), r.scene.nodes[i].region());
      EXPECT_EQ(back.nodes[i].mesh(), r.scene.nodes[i].mesh());
      // Only the number of clips is compared, not their contents.
      EXPECT_EQ(back.nodes[i].animator().clips.size(), r.scene.nodes[i].animator().clips.size());
    }
    AtlasData atlas;
    ASSERT_EQ(ParseAtlas(FormatAtlas(r.atlas), &atlas), ProjectError::None);
    EXPECT_EQ(atlas, r.atlas);
    if (keep) {
      std::string out = std::string(keep) + "/dragonbones";
      std::filesystem::create_directories(out);
      test_support::write_file(out + "/" + name + ".atlas.xml", FormatAtlas(r.atlas));
      // Without overwrite_existing a second run into the same folder would throw on the picture
      // already there.
      std::filesystem::copy_file(entry.path().string() + "/" + image, out + "/" + image,
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::create_directories(std::string(keep) + "/scenes");
      test_support::write_file(std::string(keep) + "/scenes/" + name + ".scene.xml", xml);
      // Gathers one scene entry per sample; project.xml can only be written once the loop has seen
      // them all.
      project += "\t<scene name=\"" + name + "\" path=\"scenes/" + name + ".scene.xml\"/>\n";
    }
  }
  // A failed ASSERT above returns from the test, so project.xml is written only when no sample
  // stopped it.
  if (keep)
    test_support::write_file(std::string(keep) + "/project.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"DB\" "
                             "width=\"800\" height=\"600\" background=\"#303030\">\n" +
                                 project + "</project>\n");
}
