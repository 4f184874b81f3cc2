// Scene records: the arena, the node queues with their enter and exit
// notifications, and the teardown of a whole scene.
#include "engine/core/scene.h"

#include <sys/mman.h>

#include <algorithm>
#include <unordered_set>

#include "engine/core/camera_nodes.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/render/render_target.h"

namespace ambervane {

void Scene_Init(Scene* scene) {
  Log_Debug("Initializing Scene");
  // Reserved, not committed: the system backs pages as the arena touches them.
  void* block =
      mmap(nullptr, kSceneArenaFirstBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) Log_Fatal("Failed to initialize the scene's arena");
  scene->arena.block = block;
  scene->arena.blockSize = kSceneArenaFirstBlock;
  scene->arena.resource = new std::pmr::monotonic_buffer_resource(block, kSceneArenaFirstBlock);
  scene->addNode = Scene_AddNode;
  scene->removeNode = Scene_RemoveNode;
  scene->getNode = Scene_GetNode;
  scene->update = Scene_Update;
  scene->draw = Core_Hooks().drawScene;
  scene->processQueues = Scene_ProcessQueues;
  scene->index.clear();
  EventSubject_Init(&scene->onEnter, scene->arena.resource);
  EventSubject_Init(&scene->onExit, scene->arena.resource);
}

void Scene_AddNode(Scene* scene, Node* node) {
  if (!scene || !node) return;
  if (node->scene != scene) {
    Log_Error("Scene_AddNode: the node belongs to another scene");
    return;
  }
  if (node->inScene || node->queued) return;
  DropFromList(scene->detached, node);
  node->queued = true;
  scene->addQueue.push_back(node);
}

void Scene_RemoveNode(Scene* scene, const Uuid& nodeId) {
  if (scene) scene->removeQueue.push_back(nodeId);
}

Node* Scene_GetNode(Scene* scene, const Uuid& nodeId) {
  if (!scene) return nullptr;
  auto it = scene->index.find(nodeId);
  return it == scene->index.end() ? nullptr : it->second;
}

namespace {

using NodeSet = std::unordered_set<Node*>;

void exitNode(Node* node, NodeSet& removed) {
  removed.insert(node);
  if (node->inScene) Event_Notify(&node->onExit, node, EventData{});
  node->inScene = false;
  std::vector<Node*> children(node->children.begin(), node->children.end());  // handlers may change it
  for (Node* c : children)
    if (!removed.count(c)) exitNode(c, removed);
}

void keep(std::vector<Node*>& list, const NodeSet& removed) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](Node* n) { return removed.count(n) != 0; }), list.end());
}

void destroyTree(Node* node) {
  // Children first, the last first; copy the list since it lives in the
  // node's arena. A body's physics shapes were made in child order, each in
  // front of the ones before, so they go from the front of the body's list
  // (taking them from its end walks the whole list for each one).
  std::vector<Node*> children(node->children.begin(), node->children.end());
  for (size_t i = children.size(); i-- > 0;) destroyTree(children[i]);
  Node_Destroy(node);
}

void processRemovals(Scene* scene) {
  NodeSet removed;
  removed.reserve(scene->removeQueue.size() * 2);
  std::vector<Node*> roots;
  roots.reserve(scene->removeQueue.size());
  for (size_t i = 0; i < scene->removeQueue.size(); ++i) {
    Node* node = Scene_GetNode(scene, scene->removeQueue[i]);
    if (!node || removed.count(node)) continue;
    if (node->parent && !removed.count(node->parent)) Node_SetParent(node, nullptr);
    roots.push_back(node);
    exitNode(node, removed);
  }
  scene->removeQueue.clear();
  keep(scene->nodes, removed);
  keep(scene->addQueue, removed);
  keep(scene->detached, removed);
  for (Tween* t : scene->tweens)
    if (t->owner && removed.count(t->owner)) {
      t->done = true;
      t->owner = nullptr;
    }
  for (Node* n : removed) {
    scene->index.erase(n->id);
    if (reinterpret_cast<Node*>(scene->camera) == n) scene->camera = nullptr;
  }
  // The last removed first, for the same reason as a tree's children.
  for (size_t i = roots.size(); i-- > 0;) destroyTree(roots[i]);
}

}  // namespace

void Scene_ProcessQueues(Scene* scene) {
  if (!scene) return;
  if (!scene->removeQueue.empty()) processRemovals(scene);
  for (size_t i = 0; i < scene->addQueue.size(); ++i) {
    Node* node = scene->addQueue[i];
    node->inScene = true;
    node->queued = false;
    scene->nodes.push_back(node);
    Event_Notify(&node->onEnter, node, EventData{});
  }
  scene->addQueue.clear();
}

namespace {

// The children of `node` as they are now, on the end of `scratch`: their
// list may change under the handlers and hooks that run while they are
// visited, and a copy on one shared list costs no allocation per node.
// Returns where they start; they end at the list's size.
size_t takeChildren(const Node* node, std::vector<Node*>& scratch) {
  size_t from = scratch.size();
  scratch.insert(scratch.end(), node->children.begin(), node->children.end());
  return from;
}

void notifyExit(Node* node, std::vector<Node*>& scratch) {
  if (node->inScene) Event_Notify(&node->onExit, node, EventData{});
  node->inScene = false;
  const size_t from = takeChildren(node, scratch), to = scratch.size();
  for (size_t i = from; i < to; ++i) notifyExit(scratch[i], scratch);
  scratch.resize(from);
}

// The nodes already destroyed, by address alone (a destroyed node's memory
// is never read again): open addressing over a table sized for the scene's
// nodes at once, doubled if hooks make more on the way.
class AddressSet {
 public:
  explicit AddressSet(size_t expected) { rehash(expected * 2); }
  // False when `p` was there already.
  bool insert(const void* p) {
    if ((count_ + 1) * 2 > table_.size()) rehash(table_.size() * 2);
    size_t i = slotOf(p);
    while (table_[i]) {
      if (table_[i] == p) return false;
      i = (i + 1) & (table_.size() - 1);
    }
    table_[i] = p;
    ++count_;
    return true;
  }

 private:
  size_t slotOf(const void* p) const {
    uint64_t h = reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (table_.size() - 1);
  }
  void rehash(size_t atLeast) {
    size_t n = 16;
    while (n < atLeast) n *= 2;
    std::vector<const void*> old(n, nullptr);
    old.swap(table_);
    count_ = 0;
    for (const void* p : old)
      if (p) insert(p);
  }
  std::vector<const void*> table_;
  size_t count_ = 0;
};

void destroySceneTree(Node* node, AddressSet& destroyed, std::vector<Node*>& scratch) {
  if (!destroyed.insert(node)) return;
  // The last child first, as destroyTree takes them.
  const size_t from = takeChildren(node, scratch), to = scratch.size();
  for (size_t i = to; i-- > from;) destroySceneTree(scratch[i], destroyed, scratch);
  scratch.resize(from);
  Node_Destroy(node);
}

void destroyTarget(RenderTarget*& target) {
  if (target) RenderTarget_Destroy(target);
  target = nullptr;
}

}  // namespace

void Scene_Destroy(Scene* scene) {
  if (!scene) return;
  std::vector<Node*> joined = scene->nodes, scratch;
  for (Node* n : joined)
    if (!n->parent) notifyExit(n, scratch);
  AddressSet destroyed(scene->nodes.size() + scene->addQueue.size() + scene->detached.size());
  // Collect first: freeing a tree changes no list here, but roots must be
  // found before any of their children is freed.
  std::vector<Node*> tops;
  for (auto* list : {&scene->nodes, &scene->addQueue, &scene->detached})
    for (Node* n : *list) {
      Node* top = n;
      while (top->parent) top = top->parent;
      tops.push_back(top);
    }
  for (Node* t : tops) destroySceneTree(t, destroyed, scratch);
  SceneStep_Run(SceneStep::Teardown, scene, 0);
  scene->camera = nullptr;
  scene->addQueue = {};
  scene->removeQueue = {};
  scene->detached = {};
  scene->nodes = {};
  scene->index = {};
  scene->slots = {};
  scene->freeSlots = {};
  destroyTweens(scene);
  scene->debugShapes = {};
  destroyTarget(scene->lighting.target);
  destroyTarget(scene->lighting.scratch);
  destroyTarget(scene->effects.targets[0]);
  destroyTarget(scene->effects.targets[1]);
  scene->screenEffects = {};
  scene->ikChains = {};
  // The scene's own listener arrays live in the arena: let go of them first.
  EventSubject_Init(&scene->onEnter, nullptr);
  EventSubject_Init(&scene->onExit, nullptr);
  if (scene->arena.resource) {
    delete scene->arena.resource;
    munmap(scene->arena.block, scene->arena.blockSize);
    scene->arena = {};
  }
}

}  // namespace ambervane
