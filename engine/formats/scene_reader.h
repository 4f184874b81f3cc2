// Scene files ("scenes/NAME.scene.xml") and component files: the document
// level and the node element of every kind, read into SceneData.
#pragma once
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/file_read.h"
#include "engine/formats/xml_check.h"
#include "engine/records/scene_records.h"

namespace ambervane {

// Bounds on totals taken from files are the scene file's budget
// (kSceneFileBudget), checked before anything is allocated; a file over one
// is refused (Too_Large), never read in part. These names are its bounds'
// older spellings, kept for the writers and tools that hold one alone.
inline constexpr size_t kMaxSceneNodes = size_t(kSceneFileBudget.nodes);  // node elements of one file
inline constexpr int64_t kMaxSceneTileCells = kSceneFileBudget.work;      // cells of all painted layers of a file
inline constexpr size_t kMaxListItems = size_t(kSceneFileBudget.items);   // entries of all lists
// Seconds a clip lasts, a key sits at or a transition waits: far past what
// anyone animates (the editor's fields stop at an hour), and finite, so an
// "inf" in a file can't make the playhead or the wait arithmetic meaningless.
inline constexpr double kMaxAnimatorSeconds = 1e6;
// How deep the nodes of a scene or component file may nest (a top-level node
// at 1) for its text to stay within the readers' nesting bound: the root
// element takes a level, and a node's own elements (an animator's clips,
// their tracks and keys) up to three more below it.
inline constexpr int kSceneMaxNodeDepth = kSceneFileBudget.depth;
static_assert(kSceneMaxNodeDepth + 4 <= kXmlMaxDepth);

// The scene file's budget as one table, for a writer that must never make a file
// these readers refuse: it counts what it would write and holds the totals
// against every row.
enum class SceneFileBound : uint8_t { Nodes, NodeDepth, TileCells, ListItems };
struct SceneFileBoundRow {
  SceneFileBound bound;
  int64_t most;
  // before, the count and unit say the total: "160400 nodes", "nodes
  // nested 4097 deep".
  std::string_view before, unit;
};
inline constexpr SceneFileBoundRow kSceneFileBounds[] = {
    {SceneFileBound::Nodes, kSceneFileBudget.nodes, "", " nodes"},
    {SceneFileBound::NodeDepth, kSceneFileBudget.depth, "nodes nested ", " deep"},
    {SceneFileBound::TileCells, kSceneFileBudget.work, "", " painted tile cells"},
    {SceneFileBound::ListItems, kSceneFileBudget.items, "",
     " list entries (group names, menu items, clips, tracks, keys, transitions, bones, weights, events)"},
};
static_assert(
    [] {
      for (size_t i = 0; i < std::size(kSceneFileBounds); ++i)
        if (size_t(kSceneFileBounds[i].bound) != i) return false;
      return true;
    }(),
    "the rows follow SceneFileBound, which indexes them");
// What a file would hold, by bound (indexed by SceneFileBound).
struct SceneFileTotals {
  int64_t count[std::size(kSceneFileBounds)] = {};
  int64_t& operator[](SceneFileBound b) { return count[size_t(b)]; }
  int64_t operator[](SceneFileBound b) const { return count[size_t(b)]; }
};
// Empty when the totals fit every bound; else, for the first one they go
// over, "holds 160400 nodes, more than the 100000 a scene file holds".
std::string SceneFile_OverBound(const SceneFileTotals& totals);

// Problems the reader mended while reading (values dropped or bounded); the
// file still loads. Each names the node. When a reader returns Too_Large, the
// last entry says which limit the file went over.
using ReadWarnings = std::vector<std::string>;

// Reads a scene file from disk. On any error `out` is empty.
ProjectError LoadSceneFile(const std::string& path, SceneData& out, ReadWarnings* warnings = nullptr);
// The same for text already loaded.
ProjectError SceneData_Parse(std::string_view text, SceneData& out, ReadWarnings* warnings = nullptr);
// A component file: the first top-level node is the root, later top-level
// nodes become its children. No scene settings, no legacy conversion.
ProjectError ParseComponent(std::string_view text, SceneData& out, ReadWarnings* warnings = nullptr);

// Makes every parent index -1 or smaller than the node's own index; a parent
// out of range is read as top level (with a warning).
void SceneData_CheckParents(SceneData& scene, ReadWarnings* warnings = nullptr);

}  // namespace ambervane
