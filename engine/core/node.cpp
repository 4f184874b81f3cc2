// Node records: creation with their own arena, defaults, parenting and
// freeing.
#include "engine/core/node.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"

namespace ambervane {

ScriptInfo* nodeTypeOverride = nullptr;

namespace {

// Generations of every scene's slots; 0 is never given out.
std::atomic<uint32_t> g_nextGeneration{0};

void takeSlot(Scene* scene, Node* node) {
  uint32_t generation = g_nextGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
  if (generation == 0) generation = g_nextGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
  uint32_t index;
  if (!scene->freeSlots.empty()) {
    index = scene->freeSlots.back();
    scene->freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(scene->slots.size());
    scene->slots.emplace_back();
  }
  scene->slots[index] = NodeSlot{node, generation};
  node->handle = NodeHandle{index + 1, generation};
}

void releaseSlot(Node* node) {
  Scene* scene = node->scene;
  if (!scene || !node->handle) return;
  uint32_t index = node->handle.slot - 1;
  if (index >= scene->slots.size() || scene->slots[index].node != node) return;
  scene->slots[index] = NodeSlot{};
  scene->freeSlots.push_back(index);
}

}  // namespace

NodeHandle Node_GetHandle(const Node* node) { return node ? node->handle : NodeHandle{}; }

Node* Scene_ResolveNode(const Scene* scene, NodeHandle handle) {
  if (!scene || !handle || handle.slot > scene->slots.size()) return nullptr;
  const NodeSlot& s = scene->slots[handle.slot - 1];
  return s.generation == handle.generation ? s.node : nullptr;
}

void Node_Init(Node* node, std::pmr::memory_resource* arena) {
  EventSubject_Init(&node->onEnter, arena);
  EventSubject_Init(&node->onExit, arena);
  node->scale = {1, 1};
  node->visible = true;
  node->tint = kWhite;
  std::destroy_at(&node->children);
  std::construct_at(&node->children, arena);
  std::destroy_at(&node->groups);
  std::construct_at(&node->groups, arena);
  std::destroy_at(&node->moreScripts);
  std::construct_at(&node->moreScripts, arena);
}

NodeArena::~NodeArena() {
  if (!blocks_) return;
  // The first block's header is the block's start: release the later
  // blocks, then the first.
  blocks_->~monotonic_buffer_resource();
  std::free(first_);
}

namespace {
// The first block holds the block list's header, then its usable bytes.
constexpr size_t kBlockHeader = (sizeof(std::pmr::monotonic_buffer_resource) + 15) & ~size_t{15};

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }
}  // namespace

void* NodeArena::do_allocate(size_t bytes, size_t align) {
  if (!blocks_) {
    void* raw = std::malloc(kBlockHeader + kNodeArenaFirstBlock);  // 16-byte aligned, as malloc always is here
    if (!raw) throw std::bad_alloc();
    first_ = raw;
    blocks_ = new (raw) std::pmr::monotonic_buffer_resource(static_cast<char*>(raw) + kBlockHeader,
                                                            kNodeArenaFirstBlock, std::pmr::new_delete_resource());
  }
  return blocks_->allocate(bytes, align);
}

namespace {

// The arena's header sits at the start of one heap allocation and the node
// record follows it, aligned for the record; the arena's blocks come later,
// on its first use.
struct NodeMemory {
  NodeArena* arena = nullptr;
  void* record = nullptr;
};

NodeMemory allocateNodeMemory(size_t size, size_t align) {
  const size_t a = align < 16 ? 16 : align;
  const size_t offset = roundUp(sizeof(NodeArena), a);
  if (size > (size_t{1} << 30)) return {};  // no kind is near this; refuse rather than overflow
  // malloc's own alignment serves nearly every kind: aligned_alloc costs
  // several times as much per call, and a scene makes thousands of nodes.
  const size_t bytes = roundUp(offset + size, a);
  void* raw = a <= alignof(std::max_align_t) ? std::malloc(bytes) : std::aligned_alloc(a, bytes);
  if (!raw) return {};
  return {new (raw) NodeArena(), static_cast<char*>(raw) + offset};
}

void destroyNodeArena(NodeArena* arena) {
  // The arena is the allocation's start: its blocks go first, then the
  // allocation with the record in it.
  void* raw = arena;
  arena->~NodeArena();
  std::free(raw);
}

}  // namespace

Node* allocateNode(Scene* scene, const TypeInfo* type, void (*construct)(void*), bool addToScene) {
  size_t size = type->size, align = type->align < 8 ? 8 : type->align;
  ScriptInfo* over = nodeTypeOverride;
  if (over && static_cast<size_t>(over->size) >= type->size) {
    size = static_cast<size_t>(over->size);
    if (static_cast<size_t>(over->align) > align) align = static_cast<size_t>(over->align);
  }
  NodeMemory m = allocateNodeMemory(size, align);
  if (!m.record) Log_Fatal(fmt::format("Failed to allocate node {}", type->name));
  NodeArena* arena = m.arena;
  void* mem = m.record;
  std::memset(mem, 0, size);
  construct(mem);
  Node* node = static_cast<Node*>(mem);
  node->arena = arena;
  node->id = Uuid_New();
  node->type = type;
  if (over) {
    if (over->type) node->type = over->type;
    nodeTypeOverride = nullptr;
  }
  node->scene = scene;
  Node_Init(node, arena);
  if (scene) {
    scene->index[node->id] = node;
    takeSlot(scene, node);
    if (addToScene) Scene_AddNode(scene, node);
  }
  return node;
}

Node* CreateNode2D(Scene* scene) { return CreateNode<Node>(scene); }

void Node_SetParent(Node* child, Node* parent) {
  if (!child || child->parent == parent) return;
  if (parent) {
    if (parent->scene != child->scene) {
      Log_Error("Node_SetParent: the parent is in another scene");
      return;
    }
    for (Node* p = parent; p; p = p->parent)
      if (p == child) return;  // would make a cycle
  }
  if (Node* old = child->parent) {
    auto& c = old->children;
    for (size_t i = 0; i < c.size(); ++i)
      if (c[i] == child) {
        c.erase(c.begin() + static_cast<ptrdiff_t>(i));
        break;
      }
  }
  child->parent = parent;
  if (parent) parent->children.push_back(child);
}

void Node_AddChild(Node* parent, Node* child) { Node_SetParent(child, parent); }

namespace {
void destroyScript(NodeScript& s) {
  if (s.info && s.info->destroy) s.info->destroy(s.data);
}
}  // namespace

void Node_Destroy(Node* node) {
  if (!node) return;
  destroyScript(node->custom);
  destroyScript(node->script);
  for (size_t i = 0; i < node->moreScripts.size(); ++i) destroyScript(node->moreScripts[i]);
  if (node->destroy) node->destroy(node);
  releaseSlot(node);
  if (node->shader && Core_Hooks().releaseShader) Core_Hooks().releaseShader(node->shader);
  NodeArena* arena = node->arena;
  // Members that own heap memory (names, listener records) are released by
  // the kind's destructor; everything else goes with the arena.
  const TypeInfo* type = node->type;
  while (type && !type->destruct && !type->fields.empty() && type->fields[0].embedded) type = type->fields[0].type;
  // A script-defined type that lists no embedded kind still holds a Node.
  if (!type || !type->destruct) type = &Node::Type;
  type->destruct(node);
  if (arena) destroyNodeArena(arena);
}

}  // namespace ambervane
