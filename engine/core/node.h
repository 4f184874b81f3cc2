// The common head of every node kind, its arena and the procedures that make,
// parent and free nodes. A kind is a record whose first member is a `Node`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/type_info.h"
#include "engine/core/uuid.h"
#include "engine/records/basic_types.h"
#include "engine/records/enums.h"
#include "engine/records/scene_records.h"

union SDL_Event;

namespace ambervane {

struct Node;
struct Scene;
struct ScriptInfo;
struct ShaderMaterial;  // node shaders (engine/shader)
struct Renderer;        // the engine's 2D renderer (engine/render)

// The frame's input events, handed unchanged to every node and script update.
struct FrameEvents {
  const SDL_Event* data = nullptr;
  size_t count = 0;
};

struct FRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const FRect&) const = default;
};
struct NodeBounds {
  FRect rect;
  bool ok = false;
};

enum class TransformMode : int32_t { Full, Position_Only };

// A node held from one frame to the next: its slot in its scene's node table
// and the generation the slot was given with the node. Once the node is
// freed the handle never resolves again, even after a new node takes the
// slot: generations come from one counter for every scene, so a scene
// rebuilt from its file never hands an old one out again.
struct NodeHandle {
  uint32_t slot = 0;  // index + 1 in Scene::slots; 0: no node
  uint32_t generation = 0;
  bool operator==(const NodeHandle&) const = default;
  explicit operator bool() const { return slot != 0; }
};

using NodeUpdateProc = void (*)(Node* node, FrameEvents events, double deltaTime);
using NodeDrawProc = void (*)(Node* node, Renderer* renderer);
using NodeDestroyProc = void (*)(Node* node);
using NodeBoundsProc = NodeBounds (*)(Node* node);

// One script on a node: its description and its data in the node arena.
struct NodeScript {
  ScriptInfo* info = nullptr;
  void* data = nullptr;
  bool ready = false;
  std::pmr::vector<std::pmr::string> nodePaths;  // path texts of node fields, one per field
};

// A node's own growing arena: the node's lists, listener arrays and script
// data come from it, so freeing the arena frees them all at once. Its first
// block (kNodeArenaFirstBlock usable bytes, 16-byte aligned) is taken from
// the heap on the arena's first use, and later blocks grow from there; a
// node that never allocates (a plain sprite) costs no block at all. The
// arena's header and the node record share one heap allocation sized to
// the record.
inline constexpr size_t kNodeArenaFirstBlock = 4096;
class NodeArena final : public std::pmr::memory_resource {
 public:
  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  ~NodeArena() override;
  // Whether the first block was taken (anything was allocated).
  bool hasBlock() const { return first_ != nullptr; }
  // Usable bytes of the first block, 0 before the first use.
  size_t firstBlockBytes() const { return first_ ? kNodeArenaFirstBlock : 0; }

 private:
  void* do_allocate(size_t bytes, size_t align) override;
  void do_deallocate(void*, size_t, size_t) override {}  // freed with the arena
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  void* first_ = nullptr;
  std::pmr::monotonic_buffer_resource* blocks_ = nullptr;  // lives at the start of first_
};

struct Node {
  // Members are grouped by size, the small ones together, so the record
  // has no padding between them: a scene holds one per node, tens of
  // thousands in a large level.
  Uuid id;
  NodeHandle handle;  // none for a node made without a scene
  const TypeInfo* type = nullptr;
  Scene* scene = nullptr;
  NodeUpdateProc update = nullptr;
  NodeDrawProc draw = nullptr;
  NodeDestroyProc destroy = nullptr;
  NodeBoundsProc getBounds = nullptr;
  NodeArena* arena = nullptr;
  std::string name;
  std::string component;
  Vec2 position;
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees
  TransformMode transformMode = TransformMode::Full;
  int32_t zIndex = 0;
  Color tint = kWhite;
  RenderLayer layer = RenderLayer::Layer1;
  ProcessMode processMode = ProcessMode::Inherit;
  BlendMode blendMode = BlendMode::Blend;
  bool ySort = false;
  bool visible = true;
  bool inScene = false;
  bool queued = false;
  bool listenersBound = false;
  ShaderMaterial* shader = nullptr;
  Node* parent = nullptr;
  std::pmr::vector<std::pmr::string> groups;
  std::pmr::vector<Node*> children;
  NodeScript script;
  std::pmr::vector<NodeScript> moreScripts;
  NodeScript custom;
  std::vector<NodeListenerData> listeners;
  EventSubject onEnter;
  EventSubject onExit;

  static const TypeInfo Type;
};

// The record of a kind, or nullptr when the node is not of (or built on) it.
template <class T>
T* Node_As(Node* node) {
  return node && typeEmbeds(node->type, &T::Type) ? reinterpret_cast<T*>(node) : nullptr;
}
template <class T>
const T* Node_As(const Node* node) {
  return node && typeEmbeds(node->type, &T::Type) ? reinterpret_cast<const T*>(node) : nullptr;
}

// Fills the common defaults of a freshly allocated node; `arena` is its own.
void Node_Init(Node* node, std::pmr::memory_resource* arena);

// The pending type of the next node made, set by script-defined node kinds;
// node creation consumes it.
extern ScriptInfo* nodeTypeOverride;

// Makes a node of `type` in `scene` (arena, id, defaults, index entry) and
// queues it for joining. `construct` builds the kind's record in place in
// zeroed memory of type->size bytes.
Node* allocateNode(Scene* scene, const TypeInfo* type, void (*construct)(void*), bool addToScene);

template <class T>
T* CreateNode(Scene* scene, bool addToScene = true) {
  return reinterpret_cast<T*>(allocateNode(
      scene, &T::Type, [](void* p) { new (p) T{}; }, addToScene));
}
Node* CreateNode2D(Scene* scene);

// The handle of a node (none for none), and the node a handle names in
// `scene`, or nullptr once that node was freed.
NodeHandle Node_GetHandle(const Node* node);
Node* Scene_ResolveNode(const Scene* scene, NodeHandle handle);
template <class T>
T* Scene_ResolveAs(const Scene* scene, NodeHandle handle) {
  return Node_As<T>(Scene_ResolveNode(scene, handle));
}

// Sets `child`'s parent (none when `parent` is none); refuses other scenes
// and never makes a cycle. Scene membership is not touched.
void Node_AddChild(Node* parent, Node* child);
void Node_SetParent(Node* child, Node* parent);
// Frees one node (not its children): script and kind destroy procedures, then
// the arena with the record in it.
void Node_Destroy(Node* node);

}  // namespace ambervane
