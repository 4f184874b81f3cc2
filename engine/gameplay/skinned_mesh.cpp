// Skinned meshes: binding bone nodes by path, blending each vertex from its
// bones' current poses, and drawing the deformed triangles with the node's
// draw state, texture region, blend mode and shader material.
#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_state.h"
#include "engine/canvas/texture_draw.h"
#include "engine/core/scene.h"
#include "engine/gameplay/skeleton.h"

namespace ambervane {

namespace {

void skinnedMeshUpdate(Node* node, FrameEvents, double) {
  auto* m = reinterpret_cast<SkinnedMesh*>(node);
  // The bound flag is set even when some bone paths found no node, so those paths are not searched
  // again by later updates; a new search needs a direct call to SkinnedMesh_Bind.
  if (!m->bound) SkinnedMesh_Bind(m);
}

NodeBounds skinnedMeshBounds(Node* node) {
  // The box covers the rest vertices, so it does not follow the bones' current pose.
  const auto& v = reinterpret_cast<SkinnedMesh*>(node)->mesh.vertices;
  if (v.empty()) return {};
  float x0 = v[0].x, y0 = v[0].y, x1 = x0, y1 = y0;
  for (Vec2 p : v) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {{x0, y0, x1 - x0, y1 - y0}, true};
}

}  // namespace

SkinnedMesh* CreateSkinnedMesh(Scene* scene, Texture* texture, FRect region, const MeshData& mesh) {
  SkinnedMesh* m = CreateNode<SkinnedMesh>(scene);
  m->texture = texture;
  m->region = region;
  m->mesh = mesh;
  m->node.update = skinnedMeshUpdate;
  m->node.draw = skinnedMeshDraw;
  m->node.getBounds = skinnedMeshBounds;
  return m;
}

void SkinnedMesh_Bind(SkinnedMesh* m) {
  m->bones.clear();
  m->bind.clear();
  // With the mesh at (10, 0) and a bone at (15, 0), the relative pose is a shift of (5, 0) and the
  // stored inverse is a shift of (-5, 0).
  const Transform2D Minv = Transform2D_Inverse(Node_GetWorldTransform(&m->node));
  for (const std::string& path : m->mesh.bones) {
    Node* bone = Node_FindPath(&m->node, path);
    // A path without a node still adds an entry to both lists: the vertex weights name bones by
    // their index in the mesh's path list, and skipping one would shift all that follow.
    m->bones.push_back(bone ? Node_GetHandle(bone) : NodeHandle{});
    m->bind.push_back(bone ? Transform2D_Inverse(Transform2D_Multiply(Minv, Node_GetWorldTransform(bone)))
                           : Transform2D{});
  }
  m->bound = true;
}

std::vector<Vec2> SkinnedMesh_Deform(const SkinnedMesh* m) {
  std::vector<Vec2> out = m->mesh.vertices;
  if (!m->bound || m->bones.empty() || !m->node.scene) return out;
  const Transform2D Minv = Transform2D_Inverse(Node_GetRenderWorldTransform(&m->node));
  const size_t count = m->bones.size();
  std::vector<Transform2D> S(count);
  std::vector<uint8_t> usable(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const Node* bone = Scene_ResolveNode(m->node.scene, m->bones[i]);
    if (!bone) continue;
    // Read from right to left: out of the bone's pose at binding, into its current pose, then into
    // the mesh's space. While the bone stands as it did at binding the product is the identity and
    // its vertices stay at rest.
    S[i] = Transform2D_Multiply(Transform2D_Multiply(Minv, Node_GetRenderWorldTransform(bone)), m->bind[i]);
    usable[i] = 1;
  }
  // Vertices past the end of the weight list keep the rest position copied at the start.
  const size_t n = std::min(out.size(), m->mesh.weights.size());
  for (size_t j = 0; j < n; ++j) {
    const VertexWeights& w = m->mesh.weights[j];
    Vec2 sum{};
    float total = 0;
    for (size_t k = 0; k < 4; ++k) {
      int32_t b = w.bones[k];
      float weight = w.weights[k];
      // The negated comparison also drops a NaN weight, which would otherwise spread into the sum.
      if (b < 0 || static_cast<size_t>(b) >= count || !usable[size_t(b)] || !(weight > 0)) continue;
      Vec2 p = Transform2D_Apply(S[size_t(b)], m->mesh.vertices[j]);
      sum.x += weight * p.x;
      sum.y += weight * p.y;
      total += weight;
    }
    // Dividing by the weight used makes up for skipped bones. Weights 0.5 and 0.25 that put x at
    // 10 and 16 give (5 + 4) / 0.75 = 12.
    if (total > 0) out[j] = {sum.x / total, sum.y / total};
  }
  return out;
}

std::vector<int> SkinnedMesh_DrawIndices(const std::vector<int32_t>& triangles, size_t vertexCount) {
  std::vector<int> out;
  out.reserve(triangles.size());
  auto valid = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < vertexCount; };
  // Comparing t + 2 rather than size - 2 keeps the unsigned size from wrapping on short lists.
  // Seven indices give t = 0 and 3, and 6 stops.
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    if (valid(triangles[t]) && valid(triangles[t + 1]) && valid(triangles[t + 2]))
      out.insert(out.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
  return out;
}

void skinnedMeshDraw(Node* node, Renderer* r) {
  auto* m = reinterpret_cast<SkinnedMesh*>(node);
  if (!m->texture || m->mesh.triangles.empty() || !r) return;
  std::vector<Vec2> positions = SkinnedMesh_Deform(m);
  const DrawState& s = DrawState_Get();
  float tw = 0, th = 0;
  GetTextureSize(m->texture, &tw, &th);
  // Both sizes divide the texture coordinates below, so zero or NaN ends the draw here.
  if (!(tw > 0) || !(th > 0)) return;
  const FColor colour{s.tint.r / 255.0f, s.tint.g / 255.0f, s.tint.b / 255.0f, s.tint.a / 255.0f};
  std::vector<Vertex> vertices(positions.size());
  for (size_t j = 0; j < positions.size(); ++j) {
    Vec2 p = Transform2D_Apply(s.transform, positions[j]);
    Vec2 uv{m->region.x, m->region.y};
    // Texture coordinates are in pixels from the region's corner: region x 32 plus 16 in a texture
    // 64 wide gives 48 / 64 = 0.75.
    if (j < m->mesh.uvs.size()) uv = {uv.x + m->mesh.uvs[j].x, uv.y + m->mesh.uvs[j].y};
    vertices[j] = Vertex{{p.x, p.y}, colour, {uv.x / tw, uv.y / th}};
  }
  std::vector<int> indices = SkinnedMesh_DrawIndices(m->mesh.triangles, vertices.size());
  if (indices.empty()) return;
  SetTextureBlendMode(m->texture, BlendMode_ToSDL(node->blendMode));
  GPURenderState* st = s.material ? DrawState_MaterialState(r, tw, th) : nullptr;
  bool set = st && SetGPURenderState(r, st);
  RenderGeometry(r, m->texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                 static_cast<int>(indices.size()));
  // The render state belongs to the renderer, so it is cleared after use; otherwise later draws
  // would go through this mesh's material.
  if (set) SetGPURenderState(r, nullptr);
}

}  // namespace ambervane
