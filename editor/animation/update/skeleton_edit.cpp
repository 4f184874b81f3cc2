// Skeleton tool messages applied to the primary node of the current scene:
// Add Bone, Make Mesh, Bind to Bones and the settings of bones, IK chains
// and the mesh grid.
#include "editor/animation/update/skeleton_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "editor/animation/model/aseprite_files.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_paths.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/atlas_file.h"

namespace ambervane_editor {

namespace {

using ambervane::MeshData;
using ambervane::Vec2;
using K = ambervane::SceneNodeKind;

// Written by setting() and read by makeMesh(). Other code gets a copy through
// SkeletonEdit_MeshGrid, so changing that copy has no effect here.
MeshGrid meshGrid;

// setting() compares the message's text with this exactly and takes any other text as the opposite
// bend, so the option the inspector sends must keep the same characters.
constexpr std::string_view kBendPositive = "Positive (clockwise)";

// round(v * 10) / 10, halves away from zero, clamped; a value that is not a
// number leaves the field as it was.
float tenths(float v, float old) {
  if (std::isnan(v)) return old;
  // 2.25 becomes 22.5, then 23, then 2.3. Negative values end at 0 and infinity at 10000. NaN has
  // to be caught before this, since std::clamp would pass it through.
  return std::clamp(float(std::round(double(v) * 10) / 10), 0.0f, 10000.0f);
}

// A typed count truncated, then clamped.
int64_t count(float v, int64_t lo, int64_t hi, int64_t old) {
  if (std::isnan(v)) return old;
  // The clamp comes before the cast because converting a double outside int64_t's range is
  // undefined. With limits 1 to 32, 7.9 gives 7, 0.5 gives 1 and infinity gives 32.
  return int64_t(std::clamp(std::trunc(double(v)), double(lo), double(hi)));
}

// Sets `scene` even when it returns null. The pointer leads into the scene's node vector, so it
// must not be used after a node is inserted or removed.
NodeDef* target(State& s, SceneDef*& scene) {
  scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  return &scene->nodes[size_t(s.primaryNode)];
}

void setting(State& s, const Skeleton_Setting_Changed& m) {
  using F = SkeletonField;
  // The grid belongs to no node.
  if (m.field == F::Mesh_Columns) {
    meshGrid.columns = count(m.value, 1, 32, meshGrid.columns);
    return;
  }
  if (m.field == F::Mesh_Rows) {
    meshGrid.rows = count(m.value, 1, 32, meshGrid.rows);
    return;
  }
  SceneDef* scene = nullptr;
  NodeDef* n = target(s, scene);
  if (!n) return;
  switch (m.field) {
    case F::Bone_Length: n->boneLengthMut() = tenths(m.value, n->boneLength()); break;
    // "(None)" is the option text for no node and is stored as an empty name; the target below
    // follows the same rule.
    case F::IK_Tip: n->ikTipMut() = m.text == "(None)" ? std::string() : m.text; break;
    case F::IK_Target: n->ikTargetMut() = m.text == "(None)" ? std::string() : m.text; break;
    case F::IK_Length: n->ikMut().length = count(m.value, 1, 32, n->ik().length); break;
    case F::IK_Bend: n->ikMut().bendPositive = m.text == kBendPositive; break;
    case F::IK_Enabled: n->ikMut().enabled = m.flag; break;
    // Both grid fields returned before the switch; they are listed so that it names every field.
    case F::Mesh_Columns:
    case F::Mesh_Rows: break;
  }
}

void addBone(State& s) {
  SceneDef* scene = nullptr;
  NodeDef* n = target(s, scene);
  if (!n || (n->kind != K::Skeleton2D && n->kind != K::Bone2D)) return;
  // On a bone the new one starts at its tip, pointing the same way.
  const float x = n->kind == K::Bone2D ? n->boneLength() : 0.0f;
  // Checked before anything is inserted, so a refused bone leaves the scene and the selection as
  // they were.
  if (std::string problem = Scene_NestingProblem(*scene, s.primaryNode, 1); !problem.empty()) {
    logLine(s, LogLevel::Warning, problem);
    return;
  }
  // Inserting may move the node vector's storage, which leaves `n` dangling. That is why `x` was
  // taken earlier and the new node is reached by its index.
  int64_t at = Scene_InsertNode(*scene, Scene_UniqueNodeName(*scene, "Bone"), K::Bone2D, s.primaryNode);
  scene->nodes[size_t(at)].position = {x, 0};
  const int64_t one[] = {at};
  // The new bone is handed over as the primary node, so Add Bone pressed again continues the
  // chain: after a bone of length 32, the next one sits at (32, 0) in that bone's space.
  Selection_Set(s, one, at);
}

// The picture a mesh covers: the image file and the part of it, or the
// warning that stops Make Mesh.
struct MeshPicture {
  // An empty `warning` means the other fields can be used. For a plain image `rect` stays all
  // zero, which makeMesh() later widens to the whole picture once its size is known.
  std::string image, warning;
  PixelRect rect;
  bool region = false;
};
MeshPicture meshPicture(const Project& p, const NodeDef& n) {
  MeshPicture pic;
  if (n.texture.empty()) {
    pic.warning = "Choose its picture first";
    return pic;
  }
  if (!Path_EndsWithNoCase(n.texture, ".atlas.xml")) {
    pic.image = n.texture;
    return pic;
  }
  int64_t atlas = Project_FindAtlas(p, n.texture);
  if (atlas < 0) {
    pic.warning = fmt::format("{} isn't in the project", n.texture);
    return pic;
  }
  const ambervane::AtlasData& data = p.atlases[size_t(atlas)].data;
  const ambervane::AtlasRegion* r = ambervane::Atlas_Find(&data, n.region());
  if (!r) {
    pic.warning = "Choose its region first";
    return pic;
  }
  pic.rect = {r->rect[0], r->rect[1], r->rect[2], r->rect[3]};
  pic.image = data.image;
  pic.region = true;
  return pic;
}

// Whether any pixel of the rectangle lies on the picture.
bool overlaps(PixelRect r, int64_t width, int64_t height) {
  // `r.x > -r.w` asks whether the right edge lies past 0 without forming x + w, which could
  // overflow. With x = -10 and w = 10 the rectangle ends exactly at the picture's edge and doesn't
  // overlap.
  return r.w > 0 && r.h > 0 && r.x < width && r.y < height && r.x > -r.w && r.y > -r.h;
}

void makeMesh(State& s) {
  SceneDef* scene = nullptr;
  NodeDef* n = target(s, scene);
  if (!n || n->kind != K::SkinnedMesh) return;
  MeshPicture pic = meshPicture(s.project, *n);
  if (!pic.warning.empty()) {
    logLine(s, LogLevel::Warning, pic.warning);
    return;
  }
  ImagePixels img;
  // An empty result means the path was refused, and it is reported like a file that can't be read.
  std::string file = JoinPath_Inside(s.project.folder, pic.image);
  if (file.empty() || !Image_LoadRGBA(file, img)) {
    logLine(s, LogLevel::Warning, fmt::format("Couldn't read {}", pic.image));
    return;
  }
  // A region that misses its picture altogether has nothing to cover.
  if (pic.region && !overlaps(pic.rect, img.width, img.height)) {
    logLine(s, LogLevel::Warning, "Choose its region first");
    return;
  }
  // Only a plain image gets here with a width of 0, because a region has already passed
  // overlaps(), which requires an area.
  if (pic.rect.w == 0) pic.rect = {0, 0, img.width, img.height};
  MeshData mesh = Mesh_FromPicture(img.pixels, img.width, img.height, pic.rect, std::max<int64_t>(meshGrid.columns, 1),
                                   std::max<int64_t>(meshGrid.rows, 1));
  // Returning before the assignment keeps the node's earlier mesh when the new one would be empty.
  if (mesh.triangles.empty()) {
    logLine(s, LogLevel::Warning, "The picture has no visible pixels");
    return;
  }
  // Replaces the whole mesh, bones and weights included. The old weights belonged to the old
  // points, so the mesh has to be bound again.
  n->meshMut() = std::move(mesh);
  logLine(s, LogLevel::Info,
          fmt::format("{}: a mesh of {} points and {} triangles (Bind to Bones next)", n->name,
                      n->mesh().vertices.size(), n->mesh().triangles.size() / 3));
}

// `t.x` and `t.y` are the images of the two axes. With x = (0, 1), y = (-1, 0) and origin (5, 5),
// the point (10, 0) lands on (5, 15).
Vec2 apply(const Transform2D& t, Vec2 v) {
  return {t.x.x * v.x + t.y.x * v.y + t.origin.x, t.x.y * v.x + t.y.y * v.y + t.origin.y};
}

// Walks up the parents until a negative index. A node doesn't count as its own descendant.
bool descends(const SceneDef& scene, int64_t node, int64_t ancestor) {
  for (int64_t p = scene.nodes[size_t(node)].parent; p >= 0; p = scene.nodes[size_t(p)].parent)
    if (p == ancestor) return true;
  return false;
}

void bindMesh(State& s) {
  SceneDef* scene = nullptr;
  NodeDef* n = target(s, scene);
  if (!n || n->kind != K::SkinnedMesh) return;
  const int64_t meshIndex = s.primaryNode;
  int64_t skeleton = -1;
  // Stops at the nearest Skeleton2D above the mesh. If there is none, `skeleton` stays -1 and the
  // loop below accepts every Bone2D in the scene.
  for (int64_t p = n->parent; p >= 0 && skeleton < 0; p = scene->nodes[size_t(p)].parent)
    if (scene->nodes[size_t(p)].kind == K::Skeleton2D) skeleton = p;
  const std::vector<Transform2D> world = Scene_WorldTransforms(*scene);
  std::vector<BoneSegment> segments;
  std::vector<std::string> unplaced;
  for (size_t i = 0; i < scene->nodes.size(); ++i) {
    const NodeDef& b = scene->nodes[i];
    if (b.kind != K::Bone2D || (skeleton >= 0 && !descends(*scene, int64_t(i), skeleton))) continue;
    const Transform2D& t = world[i];
    const BoneSegment seg{int64_t(i), t.origin, apply(t, {b.boneLength(), 0})};
    // A bone placed at NaN or infinity (a damaged file) is at no distance
    // from anything: its weight would make every share of every point NaN.
    if (!std::isfinite(seg.start.x) || !std::isfinite(seg.start.y) || !std::isfinite(seg.end.x) ||
        !std::isfinite(seg.end.y)) {
      unplaced.push_back(b.name);
      continue;
    }
    segments.push_back(seg);
  }
  for (const std::string& name : unplaced)
    logLine(s, LogLevel::Warning,
            fmt::format("{}: bone {} has no usable place (NaN or infinite): left out of the binding", n->name, name));
  // The old binding goes before the check for bones, so a mesh that finds none ends up unbound
  // rather than keeping paths and weights from earlier.
  n->meshMut().bones.clear();
  n->meshMut().weights.clear();
  if (segments.empty()) {
    logLine(s, LogLevel::Warning, fmt::format("{}: no Bone2D in its skeleton to bind to", n->name));
    return;
  }
  // The paths must be in the order of `segments`, since the weights refer to bones by their index
  // in that list.
  for (const BoneSegment& b : segments) n->meshMut().bones.push_back(Scene_NodePath(*scene, meshIndex, b.node));
  n->meshMut().weights = Mesh_AutoWeights(n->mesh(), world[size_t(meshIndex)], segments);
  logLine(s, LogLevel::Info,
          fmt::format("{}: bound to {} bone{}", n->name, segments.size(), segments.size() == 1 ? "" : "s"));
}

}  // namespace

MeshGrid SkeletonEdit_MeshGrid() { return meshGrid; }

MeshData Mesh_FromPicture(std::span<const uint8_t> pixels, int64_t width, int64_t height, PixelRect rect,
                          int64_t columns, int64_t rows) {
  MeshData mesh;
  const int64_t w = std::max<int64_t>(rect.w, 0), h = std::max<int64_t>(rect.h, 0);
  columns = std::max<int64_t>(columns, 1), rows = std::max<int64_t>(rows, 1);
  const float fw = float(w), fh = float(h), fc = float(columns), fr = float(rows);
  std::map<std::pair<int64_t, int64_t>, int32_t> corners;
  auto point = [&](int64_t gx, int64_t gy) {
    // The vertex count is read before the point is added, so it is the index the new point will
    // get. A corner already met keeps its first index.
    auto [it, added] = corners.try_emplace({gx, gy}, int32_t(mesh.vertices.size()));
    if (added) {
      // Positions use exact fractions of the rectangle. At a width of 100 with 4 columns, corner 1
      // has u = 25 and a vertex x of 25 - 50 = -25.
      const float u = float(gx) * fw / fc, v = float(gy) * fh / fr;
      mesh.vertices.push_back({u - fw / 2, v - fh / 2});
      mesh.uvs.push_back({u, v});
    }
    return it->second;
  };
  // Only pixels on the picture are read: a rectangle reaching past its
  // edge is clear there.
  auto visible = [&](int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    for (int64_t y = y0; y < y1; ++y) {
      const int64_t iy = rect.y + y;
      if (iy < 0 || iy >= height) continue;
      for (int64_t x = x0; x < x1; ++x) {
        const int64_t ix = rect.x + x;
        // The column is tested before the index is formed, so a pixel off the side never reads
        // from a neighbouring row. Alpha is the fourth byte.
        if (ix >= 0 && ix < width && pixels[size_t((iy * width + ix) * 4 + 3)] > 8) return true;
      }
    }
    return false;
  };
  // A buffer too short for the stated size gives an empty mesh instead of a read past its end.
  if (pixels.size() < size_t(std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0) * 4)) return mesh;
  for (int64_t r = 0; r < rows; ++r)
    for (int64_t c = 0; c < columns; ++c) {
      // Whole-pixel bounds by integer division, so neighbouring cells neither overlap nor leave
      // gaps: width 10 in 4 columns splits at 0, 2, 5, 7, 10. With more columns than pixels some
      // cells are empty and are skipped below.
      const int64_t x0 = std::max<int64_t>(c * w / columns, 0), x1 = std::min((c + 1) * w / columns, w);
      const int64_t y0 = std::max<int64_t>(r * h / rows, 0), y1 = std::min((r + 1) * h / rows, h);
      if (x1 <= x0 || y1 <= y0 || !visible(x0, x1, y0, y1)) continue;
      // Top-left, top-right, bottom-right, bottom-left; this order fixes the numbering. If the
      // first two cells are both visible, the first has points 0, 1, 2, 3 and the second 1, 4, 5,
      // 2.
      const int32_t a = point(c, r), b = point(c + 1, r), cc = point(c + 1, r + 1), d = point(c, r + 1);
      mesh.triangles.insert(mesh.triangles.end(), {a, b, cc, a, cc, d});
    }
  return mesh;
}

std::vector<ambervane::VertexWeights> Mesh_AutoWeights(const MeshData& mesh, const Transform2D& world,
                                                       std::span<const BoneSegment> bones) {
  struct Near {
    int32_t bone;
    float weight;
  };
  std::vector<ambervane::VertexWeights> out;
  out.reserve(mesh.vertices.size());
  std::vector<Near> near;
  for (const Vec2& v : mesh.vertices) {
    const Vec2 P = apply(world, v);
    near.clear();
    for (size_t j = 0; j < bones.size(); ++j) {
      const Vec2 a = bones[j].start, t{bones[j].end.x - a.x, bones[j].end.y - a.y};
      // The floor keeps a bone of zero length from dividing by zero; `u` is then 0 and the
      // distance is measured to its origin.
      const float L = std::max(t.x * t.x + t.y * t.y, 0.000001f);
      // The projection onto the bone, held to the segment: a point beyond the tip gets u = 1 and
      // is measured to the tip.
      const float u = std::clamp(((P.x - a.x) * t.x + (P.y - a.y) * t.y) / L, 0.0f, 1.0f);
      const float dx = P.x - (a.x + u * t.x), dy = P.y - (a.y + u * t.y);
      // Adding 1 keeps the weight finite for a point lying on the bone: distance 0 gives 1 and
      // distance 3 gives 0.1.
      near.push_back({int32_t(j), 1.0f / (dx * dx + dy * dy + 1.0f)});
    }
    // Stable, so bones at equal distance keep their order and the same input gives the same
    // weights.
    std::stable_sort(near.begin(), near.end(), [](const Near& x, const Near& y) { return x.weight > y.weight; });
    const size_t k = std::min<size_t>(near.size(), 4);
    float sum = 0;
    for (size_t i = 0; i < k; ++i) sum += near[i].weight;
    ambervane::VertexWeights vw;
    for (size_t i = 0; i < k; ++i) {
      const float share = near[i].weight / sum;
      // The shares kept are not scaled up again. Bones at distances 0 and 10 have shares of about
      // 0.990 and 0.010, so only 0.99 is stored. Shares fall in sorted order, so the slots in use
      // stay at the front.
      if (share < 0.02f) continue;
      vw.bones[i] = near[i].bone;
      vw.weights[i] = float(std::round(double(share) * 1000) / 1000);
    }
    out.push_back(vw);
  }
  return out;
}

void SkeletonEdit_Update(State& s, const SkeletonEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Skeleton_Setting_Changed& x) { setting(s, x); },
                         [&](const Skeleton_Bone_Added&) { addBone(s); },
                         [&](const Mesh_Made&) { makeMesh(s); },
                         [&](const Mesh_Bound&) { bindMesh(s); },
                     });
}

ChangeClass SkeletonEdit_Classify(const UndoFrame& f, const SkeletonEditFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Skeleton_Setting_Changed& x) {
                             // The mesh grid is not part of any document.
                             if (x.field == SkeletonField::Mesh_Columns || x.field == SkeletonField::Mesh_Rows)
                               return ChangeClass{};
                             // The two fields listed are the node settings that setting() reads
                             // from the message's number; the others come from its text or flag.
                             return UndoFrame_KeyedSetting(f, "Change the %s of %s", "skeleton", x.field,
                                                           {SkeletonField::Bone_Length, SkeletonField::IK_Length});
                           },
                           [&](const Skeleton_Bone_Added&) {
                             // Without a primary node addBone() does nothing, so the message gets
                             // an empty class.
                             return f.primary < 0 ? ChangeClass{} : f.sceneKind(labelf("Add a bone to %s", f.n()));
                           },
                           [&](const Mesh_Made&) { return f.nodeP(labelf("Make the mesh of %s", f.n())); },
                           [&](const Mesh_Bound&) { return f.nodeP(labelf("Bind %s to its bones", f.n())); },
                       });
}

}  // namespace ambervane_editor
