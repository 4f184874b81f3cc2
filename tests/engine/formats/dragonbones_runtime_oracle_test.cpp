// DragonBones playback against DragonBones' own runtime: each sample is
// converted, built and posed by the engine's animator at several times of
// every animation, and every bone's world transform (relative to its
// skeleton) is compared with the one npm @cocos/dragonbones-js gives for
// the same time (tools/oracles/dragonbones_pose.mjs, run headless in node).
//
// Exports with skewed bones or moving mesh vertices are left out: the
// converter keeps only a skewed bone's rotation and no mesh deformation, so
// they can't be equal.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/formats/dragonbones.h"
#include "engine/gameplay/animator.h"
#include "engine/gameplay/skeleton.h"
#include "engine/shader/shader_bundle.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;
using json = nlohmann::json;

namespace {

// Positions within a hundredth of a pixel, axis directions within a tenth
// of a degree, axis lengths (scales) within a thousandth.
constexpr double kPixels = 0.01, kDegrees = 0.1, kScale = 0.001;
// Fractions of each animation's length at which the poses are compared.
const std::vector<std::string> kFractions = {"0", "0.13", "0.25", "0.4", "0.5", "0.61", "0.75", "0.9", "1"};

// A game and a scene built from converted data, torn down together. The scene points at the game
// inside the same object, so a Built must not be copied or moved.
struct Built {
  Game game;
  Scene scene;
  std::vector<Node*> nodes;
  explicit Built(const SceneData& data, const std::string& dir) {
    game.projectDir = dir;
    game.size = {640, 360};
    Scene_Init(&scene);
    scene.game = &game;
    // The test relies on nodes running parallel to data.nodes: entry i is the node made from entry
    // i, or null.
    nodes = Scene_Build(&scene, data, dir, false);
    Scene_ProcessQueues(&scene);
  }
  ~Built() {
    // The scene goes first, while the game it points at still has its caches and shaders.
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    Game_ReleaseShaders(&game);
  }
};

// Why an export can't be compared, or empty.
std::string leftOut(const json& ske) {
  // The first obstacle found decides. The export must have an "armature" member, because indexing
  // a const json value with a missing key is undefined.
  for (const json& arm : ske["armature"]) {
    auto skewed = [](const json& o) {
      if (!o.contains("transform")) return false;
      const json& t = o["transform"];
      // Skew is a gap between the two axis angles. An absent angle counts as 0, and a gap of up to
      // 0.01 degrees passes as rounding, so 10 and 10.02 are skewed.
      return std::fabs(t.value("skX", 0.0) - t.value("skY", 0.0)) > 0.01;
    };
    for (const json& b : arm.value("bone", json::array()))
      if (skewed(b)) return "a bone is skewed";
    for (const json& a : arm.value("animation", json::array())) {
      // The presence of the member is enough, even with an empty list.
      if (a.contains("ffd") || a.contains("deform")) return "an animation moves mesh vertices";
      for (const json& tl : a.value("bone", json::array()))
        for (const json& f : tl.value("frame", json::array()))
          if (skewed(f)) return "an animation skews a bone";
    }
  }
  return {};
}

double angleOf(double x, double y) { return std::atan2(y, x) * 180.0 / M_PI; }
// The smaller turn between two directions, across the jump at 180 degrees: for 179 and -179, 358 +
// 540 leaves 178 after the modulo, and less 180 that is -2, so the gap is 2. Both angles must come
// from angleOf, which keeps the sum positive for fmod.
double angleGap(double a, double b) {
  double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
  return std::fabs(d);
}

// Tally for one sample. The three maxima may come from different poses; where names the last pose
// that raised one of them.
struct Worst {
  double pixels = 0, degrees = 0, scale = 0;
  std::string where;
  int compared = 0;
};

// In the runtime's matrix (a, b) is the x axis, (c, d) the y axis and (tx, ty) the origin.
// Direction and length of the axes are judged apart, so a wrong scale doesn't hide behind a right
// angle, and a mirrored axis shows up as half a turn.
void compareBone(const Transform2D& ours, const json& m, const std::string& where, Worst& w,
                 std::vector<std::string>& faults) {
  const double a = m["a"], b = m["b"], c = m["c"], d = m["d"], tx = m["tx"], ty = m["ty"];
  const double px = std::hypot(ours.origin.x - tx, ours.origin.y - ty);
  const double deg = std::max(angleGap(angleOf(ours.x.x, ours.x.y), angleOf(a, b)),
                              angleGap(angleOf(ours.y.x, ours.y.y), angleOf(c, d)));
  const double sc = std::max(std::fabs(std::hypot(ours.x.x, ours.x.y) - std::hypot(a, b)),
                             std::fabs(std::hypot(ours.y.x, ours.y.y) - std::hypot(c, d)));
  ++w.compared;
  // Has to come before the maxima are raised, or no value could still exceed them.
  if (px > w.pixels || deg > w.degrees || sc > w.scale) w.where = where;
  w.pixels = std::max(w.pixels, px), w.degrees = std::max(w.degrees, deg), w.scale = std::max(w.scale, sc);
  // One limit exceeded is enough to record the pose.
  if (px > kPixels || deg > kDegrees || sc > kScale)
    faults.push_back(fmt::format("{}: {:.4f} px, {:.4f} deg, {:.5f} scale off (ours at {:.3f},{:.3f})", where, px, deg,
                                 sc, ours.origin.x, ours.origin.y));
}

}  // namespace

TEST(DragonBonesRuntimeOracle, BoneWorldTransformsMatchTheRuntime) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  const std::string module = test_support::source_path("third_party/dragonbones-js/node_modules/@cocos/dragonbones-js");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && std::filesystem::exists(module + "/out/dragonBones.js"),
                        "node with npm @cocos/dragonbones-js (scripts/setup-deps installs it)");
  test_support::Temp_Dir dir;
  int samples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test_support::samples_path("dragonbones"))) {
    if (!entry.is_directory()) continue;
    // The files of a sample are named after its folder: name/name_ske.json and name/name_tex.json.
    const std::string name = entry.path().filename().string(), base = entry.path().string() + "/" + name;
    SCOPED_TRACE(name);
    const std::string skeText = test_support::read_file(base + "_ske.json");
    const json ske = json::parse(skeText);
    // A skipped export is printed with its reason and doesn't add to samples, so the final minimum
    // counts real comparisons only.
    if (std::string why = leftOut(ske); !why.empty()) {
      std::printf("%s: not compared, %s\n", name.c_str(), why.c_str());
      continue;
    }
    std::vector<std::string> argv = {"node", test_support::source_path("tools/oracles/dragonbones_pose.mjs"), module,
                                     base + "_ske.json"};
    // The script takes the module, the skeleton file and then the fractions. It answers with times
    // in seconds, which are used below as they come.
    argv.insert(argv.end(), kFractions.begin(), kFractions.end());
    std::string out;
    ASSERT_EQ(test_support::run_tool(argv, out), 0) << out;
    const json oracle = json::parse(out);

    DragonBonesResult r =
        DragonBones_Convert(skeText, test_support::read_file(base + "_tex.json"), "a.atlas.xml", "a.png");
    ASSERT_TRUE(r.ok);
    Built built(r.scene, dir.str());
    // The first armature's skeleton, its bones by name and its animator.
    Node* skeleton = nullptr;
    Animator* animator = nullptr;
    std::map<std::string, Node*> bones;
    // Bones count only once the skeleton has been met, which works because parents come before
    // their children in the node list. Where a name occurs twice the first node is kept, as
    // further armatures aren't wanted.
    for (size_t i = 0; i < built.nodes.size(); ++i) {
      Node* n = built.nodes[i];
      if (!n) continue;
      const SceneNodeData& d = r.scene.nodes[i];
      if (d.kind == SceneNodeKind::Skeleton2D && !skeleton && d.name == oracle["armature"]) skeleton = n;
      if (d.kind == SceneNodeKind::Bone2D && skeleton && !bones.count(d.name)) bones[d.name] = n;
      if (d.kind == SceneNodeKind::Animator && skeleton && !animator) animator = Node_As<Animator>(n);
    }
    ASSERT_NE(skeleton, nullptr);
    // Takes world positions into the skeleton's own space, where the runtime gives its matrices.
    const Transform2D toSkeleton = Transform2D_Inverse(Node_GetWorldTransform(skeleton));

    Worst worst;
    std::vector<std::string> faults;
    for (const auto& [anim, poses] : oracle["animations"].items()) {
      int64_t clip = -1;
      // An export without an animator leaves clip at -1, so the assertion below reports it and no
      // null pointer is followed.
      for (size_t c = 0; animator && c < animator->clips.size(); ++c)
        if (animator->clips[c].name == anim) clip = int64_t(c);
      ASSERT_GE(clip, 0) << "no clip " << anim;
      for (const json& pose : poses["poses"]) {
        const float t = pose["time"].get<float>();
        // The pose must be set before any world transform is read, since all bones at this time
        // are read from the same pose.
        ASSERT_TRUE(Animator_Pose(animator, clip, t));
        for (const auto& [bone, m] : pose["bones"].items()) {
          auto it = bones.find(bone);
          ASSERT_NE(it, bones.end()) << "no bone " << bone;
          Transform2D ours = Transform2D_Multiply(toSkeleton, Node_GetWorldTransform(it->second));
          compareBone(ours, m, fmt::format("{} at {:.3f} s, bone {}", anim, t, bone), worst, faults);
        }
      }
    }
    // Printed on success too, so that a drift towards the limits can be seen before it fails.
    std::printf("%s: %d bone poses compared; worst %.4f px, %.4f deg, %.5f scale (%s)\n", name.c_str(), worst.compared,
                worst.pixels, worst.degrees, worst.scale, worst.where.c_str());
    // One wrong parent bone can put hundreds of poses off. Twelve are listed and the rest counted:
    // 15 faults give 12 entries and "3 more poses differ".
    for (size_t i = 0; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
    if (faults.size() > 12) ADD_FAILURE() << faults.size() - 12 << " more poses differ";
    // A sample for which the script lists no poses would otherwise pass without a single
    // comparison.
    EXPECT_GT(worst.compared, 0);
    ++samples;
  }
  EXPECT_GE(samples, 4) << "the samples without skew or mesh deformation";
}
