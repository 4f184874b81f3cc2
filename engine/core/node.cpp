// Node records: creation with their own arena, defaults, parenting and
// freeing.
#include "engine/core/node.h"

#include <atomic>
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

namespace {

// The arena header sits at the start of its first block; the node record
// follows it in the same block.
struct NodeArenaBlock {
  NodeArena resource;
};
constexpr size_t kArenaHeader = (sizeof(NodeArenaBlock) + 15) & ~size_t{15};

NodeArena* createNodeArena(void*& rawOut) {
  void* raw = std::aligned_alloc(16, kArenaHeader + kNodeArenaFirstBlock);
  if (!raw) return nullptr;
  auto* block = new (raw) NodeArenaBlock{
      NodeArena(static_cast<char*>(raw) + kArenaHeader, kNodeArenaFirstBlock, std::pmr::new_delete_resource())};
  rawOut = raw;
  return &block->resource;
}

void destroyNodeArena(NodeArena* arena) {
  // The header is the block's start: release the later blocks, then the first.
  void* raw = reinterpret_cast<NodeArenaBlock*>(arena);
  arena->~NodeArena();
  std::free(raw);
}

}  // namespace

Node* allocateNode(Scene* scene, const TypeInfo* type, void (*construct)(void*), bool addToScene) {
  void* raw = nullptr;
  NodeArena* arena = createNodeArena(raw);
  if (!arena) Log_Fatal(fmt::format("Failed to allocate node {}", type->name));
  size_t size = type->size, align = type->align < 8 ? 8 : type->align;
  ScriptInfo* over = nodeTypeOverride;
  if (over && static_cast<size_t>(over->size) >= type->size) {
    size = static_cast<size_t>(over->size);
    if (static_cast<size_t>(over->align) > align) align = static_cast<size_t>(over->align);
  }
  void* mem = nullptr;
  try {
    mem = arena->allocate(size, align);
  } catch (const std::bad_alloc&) { mem = nullptr; }
  if (!mem) {
    destroyNodeArena(arena);
    Log_Fatal(fmt::format("Failed to allocate node {}", type->name));
  }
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
