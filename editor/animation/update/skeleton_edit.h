// The skeleton tool: bones added under skeletons and bones, grid meshes cut
// from a skinned mesh's picture, the mesh's points weighted to the nearest
// bones, and the bone, IK chain and mesh grid settings the inspector sends.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editor/project/node_list.h"
#include "engine/records/scene_records.h"

namespace ambervane_editor {

// The grid Make Mesh lays over a picture: one pair for the whole editor
// run, shared by every skinned mesh, never saved and never undone.
struct MeshGrid {
  int64_t columns = 4, rows = 4;
};
MeshGrid SkeletonEdit_MeshGrid();

// The part of a picture a mesh covers, in image pixels.
struct PixelRect {
  int64_t x = 0, y = 0, w = 0, h = 0;
};

// A grid mesh over `rect` of an RGBA picture (`width` x `height`, rows
// without gaps): `columns` x `rows` cells, each cell with a pixel whose
// alpha is above 8 becoming two triangles. Points shared by neighbouring
// cells are one point, numbered in the order the scan first meets them;
// vertices are relative to the rectangle's centre, uvs to its top-left
// corner. Pixels of the rectangle outside the picture count as clear.
ambervane::MeshData Mesh_FromPicture(std::span<const uint8_t> pixels, int64_t width, int64_t height, PixelRect rect,
                                     int64_t columns, int64_t rows);

// A bone in world space, from its origin to its tip.
struct BoneSegment {
  int64_t node = -1;
  ambervane::Vec2 start, end;
};

// The weights of every mesh point to its four nearest bones (indices into
// `bones`): 1 / (d² + 1) for a distance d to the bone's segment, normalised
// over the kept four, shares under 0.02 left out, rounded to thousandths.
std::vector<ambervane::VertexWeights> Mesh_AutoWeights(const ambervane::MeshData& mesh, const Transform2D& world,
                                                       std::span<const BoneSegment> bones);

}  // namespace ambervane_editor
