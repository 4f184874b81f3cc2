// The skeleton tool: grid meshes cut from pictures, automatic weights, Add
// Bone, Make Mesh and Bind to Bones with their console lines, the settings'
// rounding and bounds, regions outside their picture, undo, and the saved
// scene keeping what was made.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "editor/animation/update/skeleton_edit.h"
#include "editor/project/scene_writer.h"
#include "editor/store/selection.h"
#include "engine/formats/scene_reader.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;
using F = SkeletonField;
using ambervane::Vec2;

// RGBA bytes, all white, with each fourth byte from index 3 set to the alpha. Colour stays white
// even where alpha is 0, so a test that expects a clear picture rests on alpha alone.
std::vector<uint8_t> picture(int64_t w, int64_t h, uint8_t alpha) {
  std::vector<uint8_t> px(size_t(w * h * 4), 255);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = alpha;
  return px;
}

// Pixels lie row by row, four bytes each, so w must be the picture's width. In a picture 4 wide,
// (1, 2) is byte (2 * 4 + 1) * 4 + 3 = 39. The position isn't checked against the buffer.
void setAlpha(std::vector<uint8_t>& px, int64_t w, int64_t x, int64_t y, uint8_t a) {
  px[size_t((y * w + x) * 4 + 3)] = a;
}

void writePng(const fs::path& file, int64_t w, int64_t h, const std::vector<uint8_t>& px) {
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(stbi_write_png(file.c_str(), int(w), int(h), 4, px.data(), int(w * 4)));
}

// Sets the grid through the same messages as the other settings, so rounding and bounds apply.
// SkeletonEdit_MeshGrid() reads it back without a State, so a test that depends on the grid sets
// it first.
void grid(State& s, float columns, float rows) {
  send(s, Skeleton_Setting_Changed{F::Mesh_Columns, columns, {}, false});
  send(s, Skeleton_Setting_Changed{F::Mesh_Rows, rows, {}, false});
}

// Looks in scene 0 whatever currentScene is, and needs a valid primaryNode. The reference points
// into the node list, so fetch it again after nodes are inserted.
NodeDef& primary(State& s) { return s.project.scenes[0].nodes[size_t(s.primaryNode)]; }

void selectNode(State& s, int64_t i) {
  const int64_t one[] = {i};
  Selection_Set(s, one, i);
}

// A scene: a skeleton with two bones in a row along x (0..10, 10..20), a
// skinned mesh under it and an IK chain, in a project folder of its own.
State skeletonState(const Temp_Dir& d) {
  // Parents are inserted before their children because each insertion takes the parent's index,
  // with -1 for a root. Lower's position is relative to Upper, so 10 along x puts it at the tip of
  // a bone of length 10.
  State s = makeState(1);
  s.project.folder = d.str();
  SceneDef& sc = s.project.scenes[0];
  int64_t sk = Scene_InsertNode(sc, "Rig", K::Skeleton2D, -1);
  int64_t b1 = Scene_InsertNode(sc, "Upper", K::Bone2D, sk);
  sc.nodes[size_t(b1)].boneLengthMut() = 10;
  int64_t b2 = Scene_InsertNode(sc, "Lower", K::Bone2D, b1);
  sc.nodes[size_t(b2)].boneLengthMut() = 10;
  sc.nodes[size_t(b2)].position = {10, 0};
  Scene_InsertNode(sc, "Skin", K::SkinnedMesh, sk);
  Scene_InsertNode(sc, "Chain", K::IKChain, -1);
  return s;
}

// Returns the first node of that name in scene 0, or -1. Callers that cast the result to an index
// need the name to exist, since -1 would become a huge index.
int64_t find(const State& s, std::string_view name) {
  const auto& nodes = s.project.scenes[0].nodes;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int64_t(i);
  return -1;
}

}  // namespace

TEST(MeshFromPicture, GridsOverPictures) {
  auto opaque = picture(64, 64, 255);
  ambervane::MeshData four = Mesh_FromPicture(opaque, 64, 64, {0, 0, 64, 64}, 4, 4);
  // Neighbouring cells share their corners: 4 x 4 cells have 5 x 5 = 25 points, and two triangles
  // a cell make 32.
  EXPECT_EQ(four.vertices.size(), 25u);
  EXPECT_EQ(four.triangles.size() / 3, 32u);
  ambervane::MeshData one = Mesh_FromPicture(opaque, 64, 64, {0, 0, 64, 64}, 1, 1);
  EXPECT_EQ(one.triangles, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
  // Points are centred on the rectangle, so 64 pixels run from -32 to 32, while the uvs stay in
  // picture pixels from 0 to 64.
  EXPECT_EQ(one.vertices, (std::vector<Vec2>{{-32, -32}, {32, -32}, {32, 32}, {-32, 32}}));
  EXPECT_EQ(one.uvs, (std::vector<Vec2>{{0, 0}, {64, 0}, {64, 64}, {0, 64}}));

  struct Case {
    const char* what;
    int64_t w, h;
    uint8_t alphaAt00;  // the one pixel set at (0, 0); the rest clear
    PixelRect rect;
    int64_t columns, rows;
    size_t triangles;
  } cases[] = {
      {"alpha 8 stays clear", 4, 4, 8, {0, 0, 4, 4}, 1, 1, 0},
      {"alpha 9 is visible", 4, 4, 9, {0, 0, 4, 4}, 1, 1, 2},
      {"one corner pixel: one cell of four", 4, 4, 255, {0, 0, 4, 4}, 2, 2, 2},
      {"a rectangle half outside reads only the picture", 4, 4, 255, {-2, -2, 4, 4}, 2, 2, 2},
      {"a rectangle wholly outside is clear", 4, 4, 255, {10, 10, 4, 4}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    auto px = picture(c.w, c.h, 0);
    setAlpha(px, c.w, 0, 0, c.alphaAt00);
    // A cell gives its two triangles if at least one of its pixels has alpha above 8. For the
    // rectangle at (-2, -2) with 2 x 2 cells, picture pixel (0, 0) falls in the last cell, so that
    // cell alone is kept and the count is 2.
    EXPECT_EQ(Mesh_FromPicture(px, c.w, c.h, c.rect, c.columns, c.rows).triangles.size() / 3, c.triangles) << c.what;
  }
  // Two pixels wide, four columns: columns 0 and 2 have equal bounds.
  auto narrow = picture(2, 2, 255);
  // Column edges lie at 0, 0.5, 1, 1.5 and 2, which cover whole pixels from 0, 0, 1, 1 and 2.
  // Columns 1 and 3 hold a pixel each and give two triangles apiece. The points keep the unrounded
  // edges, hence the first u of 0.5.
  ambervane::MeshData m = Mesh_FromPicture(narrow, 2, 2, {0, 0, 2, 2}, 4, 1);
  EXPECT_EQ(m.triangles.size() / 3, 4u);
  EXPECT_EQ(m.uvs.front(), (Vec2{0.5f, 0})) << "column 0 is empty: the first point is column 1's";
}

TEST(MeshAutoWeights, NearestBonesShareAPoint) {
  std::vector<BoneSegment> bones = {{0, {0, 0}, {10, 0}}, {1, {0, 1}, {10, 1}}, {2, {100, 100}, {100, 100}}};
  struct Case {
    const char* what;
    Vec2 point;
    std::vector<BoneSegment> bones;
    // These are positions in the list passed in, not the first member of BoneSegment: bones[2]
    // passed alone is expected as 0. Unused slots hold -1 with weight 0.
    std::array<int32_t, 4> wantBones;
    std::array<float, 4> wantWeights;
  } cases[] = {
      {"one bone: all of it", {3, 7}, {bones[0]}, {0, -1, -1, -1}, {1, 0, 0, 0}},
      {"on bone 0, one unit from bone 1", {5, 0}, {bones[0], bones[1]}, {0, 1, -1, -1}, {0.667f, 0.333f, 0, 0}},
      {"a far bone's share under 0.02 is dropped", {5, 0}, bones, {0, 1, -1, -1}, {0.667f, 0.333f, 0, 0}},
      {"a bone of length 0 is a point", {100, 103}, {bones[2]}, {0, -1, -1, -1}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ambervane::MeshData mesh;
    mesh.vertices = {c.point};
    auto w = Mesh_AutoWeights(mesh, Transform2D{}, c.bones);
    ASSERT_EQ(w.size(), 1u) << c.what;
    EXPECT_EQ(w[0].bones, c.wantBones) << c.what;
    // The tolerance is tighter than the rounding to three decimals, so 0.667 passes where a plain
    // 2/3 would miss by about 0.0003.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[0].weights[size_t(i)], c.wantWeights[size_t(i)], 1e-6) << c.what;
  }
  // The mesh's own transform places its points.
  ambervane::MeshData mesh;
  mesh.vertices = {{0, 0}};
  Transform2D moved;
  moved.origin = {5, 1};
  // Moved to (5, 1), the point lies on bone 1 and one unit from bone 0. The first slot holds the
  // bone with the greatest share, so it must be 1.
  auto w = Mesh_AutoWeights(mesh, moved, std::vector<BoneSegment>{bones[0], bones[1]});
  EXPECT_EQ(w[0].bones[0], 1) << "the moved point lies on bone 1";
}

TEST(SkeletonEdit, SettingsRoundAndClamp) {
  Temp_Dir d;
  State s = skeletonState(d);
  // The cases share one State and run in order, so some lean on the one before: "(None)" has a tip
  // to clear because "tip path" has just set one, and "bend positive" turns back what "bend
  // negative" set.
  struct Case {
    const char* what;
    const char* node;
    // A message carries a number, a text and a flag, and the field decides which one counts. The
    // number rounds for a bone's length (2.25 gives 2.3) but is cut for a chain's length: 0.9
    // becomes 0 and is then raised to the minimum of 1.
    Skeleton_Setting_Changed msg;
    std::function<std::string(const NodeDef&)> read;
    std::string want;
  } cases[] = {
      {"length to tenths",
       "Upper",
       {F::Bone_Length, 2.25f},
       [](auto& n) { return fmt::format("{}", n.boneLength()); },
       "2.3"},
      {"length at least 0",
       "Upper",
       {F::Bone_Length, -5},
       [](auto& n) { return fmt::format("{}", n.boneLength()); },
       "0"},
      {"length at most 10000",
       "Upper",
       {F::Bone_Length, 20000},
       [](auto& n) { return fmt::format("{}", n.boneLength()); },
       "10000"},
      {"chain length truncated up to 1",
       "Chain",
       {F::IK_Length, 0.9f},
       [](auto& n) { return fmt::format("{}", n.ik().length); },
       "1"},
      {"chain length at most 32",
       "Chain",
       {F::IK_Length, 40},
       [](auto& n) { return fmt::format("{}", n.ik().length); },
       "32"},
      {"tip path", "Chain", {F::IK_Tip, 0, "../Rig/Upper"}, [](auto& n) { return n.ikTip(); }, "../Rig/Upper"},
      {"(None) clears the tip", "Chain", {F::IK_Tip, 0, "(None)"}, [](auto& n) { return n.ikTip(); }, ""},
      {"target path", "Chain", {F::IK_Target, 0, "../Rig"}, [](auto& n) { return n.ikTarget(); }, "../Rig"},
      {"bend negative",
       "Chain",
       {F::IK_Bend, 0, "Negative"},
       [](auto& n) { return fmt::format("{}", n.ik().bendPositive); },
       "false"},
      {"bend positive",
       "Chain",
       {F::IK_Bend, 0, "Positive (clockwise)"},
       [](auto& n) { return fmt::format("{}", n.ik().bendPositive); },
       "true"},
      {"solving off",
       "Chain",
       {F::IK_Enabled, 0, {}, false},
       [](auto& n) { return fmt::format("{}", n.ik().enabled); },
       "false"},
  };
  for (const Case& c : cases) {
    selectNode(s, find(s, c.node));
    send(s, c.msg);
    EXPECT_EQ(c.read(primary(s)), c.want) << c.what;
  }
  // Columns and rows are cut to whole numbers and then held to 1..32: 2.9 gives 2, 0 gives 1 and
  // 40 gives 32.
  grid(s, 2.9f, 0);
  EXPECT_EQ(SkeletonEdit_MeshGrid().columns, 2);
  EXPECT_EQ(SkeletonEdit_MeshGrid().rows, 1);
  grid(s, 40, 4);
  EXPECT_EQ(SkeletonEdit_MeshGrid().columns, 32);
  // Puts back 4 x 4, because the grid isn't held in this test's State.
  grid(s, 4, 4);
}

TEST(SkeletonEdit, AddBoneMakeMeshBindAndUndo) {
  FakeClock clock;
  Temp_Dir d;
  State s = skeletonState(d);
  grid(s, 4, 4);
  // Add Bone: on a sprite nothing; on a skeleton at its origin; on a bone at its tip.
  int64_t sprite = Scene_InsertNode(s.project.scenes[0], "Pic", K::Sprite, -1);
  selectNode(s, sprite);
  size_t count = s.project.scenes[0].nodes.size();
  send(s, Skeleton_Bone_Added{});
  EXPECT_EQ(s.project.scenes[0].nodes.size(), count);
  selectNode(s, find(s, "Lower"));
  send(s, Skeleton_Bone_Added{});
  // The added bone becomes the primary node, which is why primary(s) reads it here. The next one
  // finds "Bone" taken and is named "Bone2".
  ASSERT_EQ(primary(s).name, "Bone");
  EXPECT_EQ(primary(s).kind, K::Bone2D);
  EXPECT_EQ(primary(s).position, (Vec2{10, 0})) << "at the tip of Lower";
  EXPECT_EQ(primary(s).parent, find(s, "Lower"));
  EXPECT_EQ(test_support::last_undo_label(s), "Add a bone to Lower");
  selectNode(s, find(s, "Rig"));
  send(s, Skeleton_Bone_Added{});
  EXPECT_EQ(primary(s).name, "Bone2");
  EXPECT_EQ(primary(s).position, (Vec2{0, 0}));

  // Make Mesh: its warnings, in order, then a mesh.
  selectNode(s, find(s, "Skin"));
  // Steps run in order on the one node Skin. With 4 x 4 cells, "edge" spans x 32 to 96 in a
  // picture 64 wide, so two of its four columns have pixels: 8 cells, 16 triangles and 3 x 5 = 15
  // points. The whole picture keeps its upper two rows instead, 5 x 3 = 15 points.
  struct Step {
    const char* what;
    std::string texture, region;
    std::string line;
  } steps[] = {
      {"no picture", "", "", "Choose its picture first"},
      {"an atlas the project lacks", "atlases/a.atlas.xml", "", "atlases/a.atlas.xml isn't in the project"},
      {"no region chosen", "atlases/skin.atlas.xml", "", "Choose its region first"},
      {"a region outside its picture", "atlases/skin.atlas.xml", "off", "Choose its region first"},
      {"a missing picture", "art/none.png", "", "Couldn't read art/none.png"},
      {"a clear picture", "art/clear.png", "", "The picture has no visible pixels"},
      {"a region on the opaque half", "atlases/skin.atlas.xml", "top",
       "Skin: a mesh of 25 points and 32 triangles (Bind to Bones next)"},
      {"a region half outside its picture", "atlases/skin.atlas.xml", "edge",
       "Skin: a mesh of 15 points and 16 triangles (Bind to Bones next)"},
      {"a whole picture, its lower half clear", "art/skin.png", "",
       "Skin: a mesh of 15 points and 16 triangles (Bind to Bones next)"},
  };
  // The picture: its top half opaque, its lower half clear.
  std::vector<uint8_t> skinPixels = picture(64, 64, 255);
  for (int64_t y = 32; y < 64; ++y)
    for (int64_t x = 0; x < 64; ++x) setAlpha(skinPixels, 64, x, y, 0);
  writePng(d.path / "art/skin.png", 64, 64, skinPixels);
  writePng(d.path / "art/clear.png", 8, 8, picture(8, 8, 0));
  ambervane::AtlasData atlas;
  atlas.image = "art/skin.png";
  // The source "x" is no file here: the pixels come from the atlas's own image, art/skin.png.
  // "off" starts at x 100, past the picture's width of 64, and gets the same line as a region not
  // chosen.
  atlas.regions = {{"off", "x", {100, 0, 16, 16}}, {"top", "x", {0, 0, 64, 32}}, {"edge", "x", {32, 0, 64, 32}}};
  s.project.atlases.push_back({"atlases/skin.atlas.xml", atlas, {}});
  for (const Step& st : steps) {
    primary(s).texture = st.texture;
    // Set in each step, even to empty, so that a region from an earlier step doesn't carry over.
    primary(s).regionMut() = st.region;
    // A copy, because the message may replace the mesh it is compared with.
    ambervane::MeshData before = primary(s).mesh();
    send(s, Mesh_Made{});
    EXPECT_EQ(lastLog(s), st.line) << st.what;
    if (st.line.ends_with("(Bind to Bones next)")) continue;
    EXPECT_EQ(primary(s).mesh(), before) << st.what << ": the old mesh stays";
  }
  EXPECT_EQ(test_support::last_undo_label(s), "Make the mesh of Skin");

  // Bind: the skeleton's four bones; a bone outside the skeleton is ignored.
  Scene_InsertNode(s.project.scenes[0], "Stray", K::Bone2D, -1);
  selectNode(s, find(s, "Skin"));
  send(s, Mesh_Bound{});
  EXPECT_EQ(lastLog(s), "Skin: bound to 4 bones");
  // Paths start from Skin, so ".." is Rig, their common parent. Stray hangs at the root and is
  // absent.
  EXPECT_EQ(primary(s).mesh().bones,
            (std::vector<std::string>{"../Upper", "../Upper/Lower", "../Upper/Lower/Bone", "../Bone2"}));
  // One entry for each point of the last mesh made, the one with 15 points.
  EXPECT_EQ(primary(s).mesh().weights.size(), 15u);
  EXPECT_EQ(test_support::last_undo_label(s), "Bind Skin to its bones");

  // A mesh outside any skeleton binds to every bone; none: a warning, and
  // the old binding is gone.
  int64_t lone = Scene_InsertNode(s.project.scenes[0], "Lone", K::SkinnedMesh, -1);
  selectNode(s, lone);
  primary(s).texture = "art/skin.png";
  send(s, Mesh_Made{});
  send(s, Mesh_Bound{});
  // The four bones of Rig and Stray.
  EXPECT_EQ(lastLog(s), "Lone: bound to 5 bones");

  SceneDef bare = makeScene("Bare", {});
  Scene_InsertNode(bare, "Solo", K::SkinnedMesh, -1);
  // Copies a mesh that is already bound, so the checks below show that a failed bind clears the
  // old bones and weights.
  bare.nodes[0].meshMut() = primary(s).mesh();
  s.project.scenes.push_back(bare);
  // Messages act on the current scene, but primary() reads scene 0, so the results are read from
  // scenes[1] directly.
  s.currentScene = 1;
  selectNode(s, 0);
  send(s, Mesh_Bound{});
  EXPECT_EQ(lastLog(s), "Solo: no Bone2D in its skeleton to bind to");
  EXPECT_TRUE(s.project.scenes[1].nodes[0].mesh().bones.empty());
  EXPECT_TRUE(s.project.scenes[1].nodes[0].mesh().weights.empty());
  s.currentScene = 0;

  // The saved scene keeps the mesh and its binding.
  const NodeDef& skin = s.project.scenes[0].nodes[size_t(find(s, "Skin"))];
  ambervane::SceneData back;
  ASSERT_EQ(ambervane::SceneData_Parse(SceneToXML(s.project.scenes[0]), back), ambervane::ProjectError::None);
  // Uses the index from the project's scene in the parsed one, so it also relies on saving and
  // loading keeping the node order.
  EXPECT_EQ(back.nodes[size_t(find(s, "Skin"))].mesh(), skin.mesh());

  // Undo everything: no bone added, no mesh made.
  while (!s.undoStack.empty()) act(s, Action::Undo);
  s.currentScene = 0;
  EXPECT_TRUE(s.project.scenes[0].nodes[size_t(find(s, "Skin"))].mesh().vertices.empty());
  EXPECT_EQ(find(s, "Bone"), -1);
  EXPECT_EQ(find(s, "Bone2"), -1);
}

// A bone placed at NaN (or infinity) by a damaged scene file is left out of
// the binding with a warning naming it; the points weigh on the bones that
// have a place. It used to make every weight of every point NaN (written as
// empty) while the line still said "bound to 2 bones".
TEST(SkeletonEdit, ABoneWithoutAPlaceIsLeftOutOfTheBinding) {
  // The second case keeps the usual x of 10, so the infinite rotation alone must rule the bone
  // out.
  struct Case {
    const char* what;
    float x, rotation;  // of the second bone, Lower
  } cases[] = {
      {"x NaN", NAN, 0},
      {"rotation infinite", 10, INFINITY},
  };
  for (const Case& c : cases) {
    Temp_Dir d;
    State s = skeletonState(d);
    NodeDef& lower = s.project.scenes[0].nodes[size_t(find(s, "Lower"))];
    lower.position = {c.x, 0};
    lower.rotation = c.rotation;
    selectNode(s, find(s, "Skin"));
    // Points are set by hand, so binding needs no picture or Make Mesh, and two points must give
    // two weight entries.
    primary(s).meshMut().vertices = {{2, 0}, {5, 1}};
    send(s, Mesh_Bound{});
    EXPECT_EQ(lastLog(s), "Skin: bound to 1 bone") << c.what;
    bool warned = false;
    // Searches the whole log, since the last line is the "bound to" summary.
    for (const LogLine& l : s.log)
      warned |= l.level == LogLevel::Warning &&
                l.text == "Skin: bone Lower has no usable place (NaN or infinite): left out of the binding";
    EXPECT_TRUE(warned) << c.what;
    EXPECT_EQ(primary(s).mesh().bones, (std::vector<std::string>{"../Upper"})) << c.what;
    ASSERT_EQ(primary(s).mesh().weights.size(), 2u) << c.what;
    for (const ambervane::VertexWeights& w : primary(s).mesh().weights) {
      // Index 0 is Upper in the shortened bone list. A NaN weight would fail the next check too,
      // as NaN equals nothing.
      EXPECT_EQ(w.bones[0], 0) << c.what;
      EXPECT_EQ(w.weights[0], 1) << c.what << ": the whole point on the bone with a place";
    }
  }
}
