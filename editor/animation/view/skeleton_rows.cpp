// The skeleton section: a skeleton's Add Bone, a bone's length, a skinned
// mesh's picture, region, mesh grid, Make Mesh and Bind to Bones, and an IK
// chain's tip, target, length, bend and switch, with the warnings of stale
// paths.
#include <string>
#include <vector>

#include "editor/animation/update/skeleton_edit.h"
#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/animation/view/skeleton_rows.h"
#include "editor/project/animation_uses.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_paths.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;
using F = SkeletonField;

// The first entry stands for `bendPositive`, the second for its opposite. The picked words
// themselves travel in the message, so a change of wording also concerns the code that reads
// IK_Bend.
constexpr std::string_view kBends[] = {"Positive (clockwise)", "Negative"};
// Shown in place of an empty path, and the first option of both path lists.
constexpr std::string_view kNone = "(None)";
constexpr std::string_view kChooseRegion = "(choose a region)";

// One message serves all settings, and `f` tells which argument counts: sliders fill `value`,
// choices `text`, the tick box `flag`. The others keep their neutral defaults.
Msg skelMsg(F f, float value, std::string text = {}, bool flag = false) {
  return Msg_Make(Skeleton_Setting_Changed{f, value, std::move(text), flag});
}

// Built from the enumerator's name, so each setting of a node has its own widget key and renaming
// an enumerator changes that key.
std::string id(const KindSection& k, F f) { return k.key("skel", ambervane::Enum_Name(f)); }

// Hints wrap at the value column plus the label column.
float wrap(const KindSection& k) { return k.control + 82; }

// The button and its tooltip need different widget ids, hence the "-tip" added to the key. The
// empty label puts the button in the value column.
void actionButton(const KindSection& k, std::string_view label, std::string_view name, std::string_view tip, Msg msg) {
  const std::string key = k.key("", name);
  View b = button(k.ctx, label, std::move(msg), Inspector_ButtonLook(k.theme(), key));
  k.row("", tooltip(k.ctx, b, tip, widget_id_from_text(key + "-tip")));
}

// A slider in whole steps whose default is its low end: 0 for a bone's length, 1 for the mesh grid
// and the IK length. Each change goes out through skelMsg as `value`.
View number(const KindSection& k, F f, float value, float lo, float hi) {
  ValueSlider_Options o{.lo = lo, .hi = hi, .step = 1, .decimals = 0, .width = k.control};
  o.defaultValue = lo;
  return KindSection_Slider(k.ctx, id(k, f), value, o, [f](float v) { return skelMsg(f, v); });
}

// Like `number`, but the picked option travels as text and `value` stays 0.
View choice(const KindSection& k, F f, std::string_view shown, std::span<const std::string_view> options) {
  return KindSection_Choice(k.ctx, id(k, f), shown, options, k.control,
                            [f](std::string_view o) { return skelMsg(f, 0, std::string(o)); });
}

void skeletonRows(const KindSection& k) {
  k.hint(
      "Its Bone2D children are the skeleton. Pictures on bones (Sprites, SkinnedMeshes) move with them; key the bones "
      "in the Timeline.",
      wrap(k));
  actionButton(k, "\uF5D7  Add Bone", "bone-add", "Add a bone under the skeleton", Msg_Make(Skeleton_Bone_Added{}));
}

// Skeleton_Bone_Added is the same message the skeleton's own button sends. It carries no node, so
// where the bone goes isn't settled here.
void boneRows(const KindSection& k) {
  k.row("Length", number(k, F::Bone_Length, k.n.boneLength(), 0, 500));
  actionButton(k, "\uF5D7  Add Bone", "bone-add", "Add a bone at this one's tip, its child",
               Msg_Make(Skeleton_Bone_Added{}));
  k.hint("It points along its x axis. Turn it (rotation) to pose it; the scene's pose is the rest pose meshes bind to.",
         wrap(k));
}

// The rows follow the steps of the work: picture, region, grid, Make Mesh, Bind to Bones. The hint
// and the closing warning tell how far the mesh has come.
void meshRows(const KindSection& k) {
  const NodeDef& n = k.n;
  k.row("Texture", textureSelect(k.ctx, k.s, k.index, n.texture, k.control, true));
  // Only an atlas has regions to choose from, and it is recognised by the end of the texture's
  // path. For a plain picture the Region row is left out.
  if (Path_EndsWithNoCase(n.texture, ".atlas.xml")) {
    std::vector<std::string> names{std::string(kChooseRegion)};
    for (std::string& r : Atlas_RegionNames(k.s.project, n.texture)) names.push_back(std::move(r));
    std::span<const std::string_view> options = KindSection_TempOptions(names);
    std::string_view shown = n.region().empty() ? kChooseRegion : std::string_view(n.region());
    k.row("Region", KindSection_Choice(k.ctx, k.key("", "region"), shown, options, k.control,
                                       [](std::string_view o) { return Inspector_OnText(NodeTextField::Region, o); }));
  }
  const ambervane::MeshData& m = n.mesh();
  if (!m.vertices.empty()) {
    // `triangles` is a flat list with three entries per triangle, so 18 entries are reported as 6
    // triangles.
    const size_t bones = m.bones.size();
    k.hint(temp_string(std::to_string(m.vertices.size()) + " points, " + std::to_string(m.triangles.size() / 3) +
                       " triangles, bound to " + std::to_string(bones) + (bones == 1 ? " bone." : " bones.")),
           wrap(k));
  } else {
    k.hint("No mesh yet: Make Mesh covers the picture with a grid of triangles.", wrap(k));
  }
  // The grid is asked for without naming a node, so these two sliders show the tool's current
  // setting and not how the selected mesh was made.
  const MeshGrid grid = SkeletonEdit_MeshGrid();
  k.row("Mesh columns", number(k, F::Mesh_Columns, float(grid.columns), 1, 32));
  k.row("Mesh rows", number(k, F::Mesh_Rows, float(grid.rows), 1, 32));
  actionButton(k, "\uF5EE  Make Mesh", "mesh-make",
               "Cover the picture with a grid of triangles (empty cells left out); its bones and weights go",
               Msg_Make(Mesh_Made{}));
  actionButton(k, "\uF5D7  Bind to Bones", "mesh-bind", "Weight every point to the skeleton's nearest bones",
               Msg_Make(Mesh_Bound{}));
  // A mesh without points already has its hint above, so this warning is kept for one that has
  // points but no bones.
  if (!m.vertices.empty() && m.bones.empty())
    k.warning("Not bound: it won't bend. Put it under a Skeleton2D with bones, then Bind to Bones.", wrap(k));
}

// Tip and target are stored as paths seen from the chain's own node. The lists, the shown values
// and the checks at the end all use that form.
void ikRows(const KindSection& k) {
  const NodeDef& n = k.n;
  const SceneDef* scene = State_CurrentScene(k.s);
  std::vector<std::string> tips{std::string(kNone)}, targets{std::string(kNone)};
  if (scene)
    for (size_t i = 0; i < scene->nodes.size(); ++i) {
      // The chain can be neither its own tip nor its own target.
      if (int64_t(i) == k.index) continue;
      std::string path = Scene_NodePath(*scene, k.index, int64_t(i));
      // A bone goes into both lists. The copy for `tips` has to come before the move into
      // `targets`, or the tip list would receive an emptied string.
      if (scene->nodes[i].kind == K::Bone2D) tips.push_back(path);
      targets.push_back(std::move(path));
    }
  k.row("Tip bone",
        choice(k, F::IK_Tip, n.ikTip().empty() ? kNone : std::string_view(n.ikTip()), KindSection_TempOptions(tips)));
  k.row("IK target", choice(k, F::IK_Target, n.ikTarget().empty() ? kNone : std::string_view(n.ikTarget()),
                            KindSection_TempOptions(targets)));
  // A chain covers 1 to 8 bones. The slider works with floats, so the stored length is converted.
  k.row("Bones", number(k, F::IK_Length, float(n.ik().length), 1, 8));
  k.row("Bend", choice(k, F::IK_Bend, n.ik().bendPositive ? kBends[0] : kBends[1], kBends));
  k.row("Solve", KindSection_Check(k.ctx, id(k, F::IK_Enabled), n.ik().enabled,
                                   [](bool v) { return skelMsg(F::IK_Enabled, 0, {}, v); }));
  k.hint(
      "Turns the tip bone and the ones above it so the tip reaches the target (2 bones: a knee or elbow bending the "
      "chosen way). Drag the target in the viewport to try it.",
      wrap(k));
  // The rows above also work without a scene, offering just "(None)", but a path can be checked
  // only against one.
  if (!scene) return;
  // A result below 0 means the path leads to no node, as when the bone was renamed after it was
  // chosen. An empty path is no error: nothing has been chosen yet.
  if (!n.ikTip().empty() && Scene_ResolvePath(*scene, k.index, n.ikTip()) < 0)
    k.warning("No bone at that path.", wrap(k));
  if (!n.ikTarget().empty() && Scene_ResolvePath(*scene, k.index, n.ikTarget()) < 0)
    k.warning("No node at the target's path.", wrap(k));
}

}  // namespace

// Kinds other than these four add no rows, so a caller needn't sort them out first.
void skeletonInspectorRows(const KindSection& k) {
  switch (k.n.kind) {
    case K::Skeleton2D: skeletonRows(k); break;
    case K::Bone2D: boneRows(k); break;
    case K::SkinnedMesh: meshRows(k); break;
    case K::IKChain: ikRows(k); break;
    default: break;
  }
}

}  // namespace ambervane_editor
