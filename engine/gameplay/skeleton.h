// Skeletons and skinned meshes: bone nodes with a length along their x axis,
// and a textured triangle mesh whose vertices follow up to four bones each
// (bound once to the bones' poses, deformed and drawn every frame).
#pragma once
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/transform.h"

namespace ambervane {

struct Texture;  // engine/render

struct Skeleton2D {
  Node node;
  static const TypeInfo Type;
};
struct Bone2D {
  Node node;
  float length = 0;  // its end is (length, 0) in its own space
  static const TypeInfo Type;
};

struct SkinnedMesh {
  Node node;
  Texture* texture = nullptr;
  FRect region;  // the part of the texture the mesh uses
  MeshData mesh;
  std::vector<NodeHandle> bones;  // per bone path: the node bound, or none
  std::vector<Transform2D> bind;  // per bone: its pose relative to the mesh at binding, inverted
  bool bound = false;
  static const TypeInfo Type;
};

// Builder step: the mesh's own copy of the data; it binds on its first update.
SkinnedMesh* CreateSkinnedMesh(Scene* scene, Texture* texture, FRect region, const MeshData& mesh);
// Finds the bone nodes by path and records their poses relative to the mesh.
void SkinnedMesh_Bind(SkinnedMesh* mesh);
// The vertices in the mesh's own space, blended from the bones' current
// (drawn) poses; rest positions for vertices without usable weights.
std::vector<Vec2> SkinnedMesh_Deform(const SkinnedMesh* mesh);
void skinnedMeshDraw(Node* node, Renderer* renderer);
// The triangle indices that drawing keeps: whole triangles whose three
// indices name vertices, in order; a trailing incomplete triangle goes.
std::vector<int> SkinnedMesh_DrawIndices(const std::vector<int32_t>& triangles, size_t vertexCount);

}  // namespace ambervane
