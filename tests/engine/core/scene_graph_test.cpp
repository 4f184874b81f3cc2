// Scene and node records, queues and lifetime, transforms and lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

#include "engine/core/camera_nodes.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "support/run.h"
#include "support/engine/core_test_util.h"
#include "support/oracle.h"

using namespace ambervane;
using namespace ambervane_test;

// A created node can be found by id before it joins: Scene_GetNode already returns it while
// inScene is false and it still waits in addQueue. Code that looks a node up by id must therefore
// not take a hit as proof that the node has entered the scene.
TEST(NodeRecord, NewNodeDefaults) {
  TestScene s;
  Node* n = CreateNode2D(s.get());
  EXPECT_EQ(n->scale, (Vec2{1, 1}));
  EXPECT_EQ(n->tint, kWhite);
  EXPECT_TRUE(n->visible);
  EXPECT_EQ(n->parent, nullptr);
  EXPECT_FALSE(n->inScene);
  EXPECT_TRUE(n->queued);
  EXPECT_EQ(n->layer, RenderLayer::Layer1);
  EXPECT_EQ(n->processMode, ProcessMode::Inherit);
  EXPECT_EQ(n->type, &Node::Type);
  EXPECT_EQ(Scene_GetNode(s.get(), n->id), n);
  EXPECT_EQ(s->addQueue.size(), 1u);
  // The record lives in its own arena.
  EXPECT_NE(n->arena, nullptr);
}

// A handle pairs a slot with a generation, and both must match the table. The second Frame has to
// come before b is made, because the removal takes effect when the queues are processed; until
// then a still holds its slot. The ASSERT on equal slots is a precondition: without reuse, the
// stale-handle row would pass for a weaker reason than a changed generation.
TEST(NodeHandles, AHandleOfAFreedNodeNeverResolvesAgain) {
  TestScene s;
  Node* a = MakeNode(s.get(), "a");
  Node* kept = MakeNode(s.get(), "kept");
  Frame(s.get());
  NodeHandle ha = Node_GetHandle(a), hk = Node_GetHandle(kept);
  ASSERT_TRUE(ha);
  EXPECT_EQ(Scene_ResolveNode(s.get(), ha), a);
  Scene_RemoveNode(s.get(), a->id);
  Frame(s.get());
  // The next node takes the freed slot, with a generation of its own.
  Node* b = MakeNode(s.get(), "b");
  NodeHandle hb = Node_GetHandle(b);
  ASSERT_EQ(hb.slot, ha.slot) << "the freed slot is reused";
  // The row with a slot past the table keeps a live generation, so only the range check on the
  // slot can turn it down. The kept node's row shows that freeing a neighbour leaves other handles
  // valid.
  struct Row {
    const char* what;
    NodeHandle handle;
    Node* want;
  } rows[] = {
      {"a handle of the freed node, its slot now b's", ha, nullptr},
      {"the new node's handle", hb, b},
      {"a node that stays", hk, kept},
      {"no handle", NodeHandle{}, nullptr},
      {"a slot past the table", NodeHandle{hb.slot + 100, hb.generation}, nullptr},
  };
  for (const Row& r : rows) EXPECT_EQ(Scene_ResolveNode(s.get(), r.handle), r.want) << r.what;
  EXPECT_EQ(Scene_ResolveAs<Camera2D>(s.get(), hb), nullptr) << "a node of another kind";
  Node* loose = CreateNode2D(nullptr);
  EXPECT_EQ(Node_GetHandle(loose), NodeHandle{}) << "a node without a scene has no handle";
  Node_Destroy(loose);
}

TEST(NodeHandles, HandlesFromBeforeASceneRebuildNeverResolve) {
  // A scene torn down and set up again starts a fresh table: the old
  // generations are never handed out again.
  TestScene s;
  Node* a = MakeNode(s.get(), "a");
  NodeHandle ha = Node_GetHandle(a);
  Scene_Destroy(s.get());
  Scene_Init(s.get());
  Node* b = MakeNode(s.get(), "b");
  // Equal slots make the next check meaningful: the old handle points at an occupied slot and can
  // only be refused by its generation.
  EXPECT_EQ(Node_GetHandle(b).slot, ha.slot);
  EXPECT_EQ(Scene_ResolveNode(s.get(), ha), nullptr);
  EXPECT_EQ(Scene_ResolveNode(s.get(), Node_GetHandle(b)), b);
}

TEST(NodeRecord, IdsAreDistinctVersion4) {
  TestScene s;
  std::set<std::string> seen;
  std::string text;
  for (int i = 0; i < 200; ++i) {
    Node* n = CreateNode2D(s.get());
    // The shifts isolate the fixed bits of the id. A byte 6 of 0x4A gives 4 after dropping the low
    // nibble, and a byte 8 of 0xB3, binary 10110011, gives 2 after dropping the low six bits.
    EXPECT_EQ(n->id.bytes[6] >> 4, 4) << "version nibble";
    EXPECT_EQ(n->id.bytes[8] >> 6, 2) << "variant bits 10";
    std::string f = Uuid_Format(n->id);
    EXPECT_TRUE(seen.insert(f).second) << "repeated id " << f;
    text += f + "\n";
  }
  // Python's uuid module is the outside judge of the text and its bits.
  std::string path = std::string(AMBERVANE_BINARY_DIR) + "/node_ids.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file. A named stream would stay open here, and Python could read a file whose last lines are
  // still in the buffer.
  std::ofstream(path) << text;
  std::string out;
  int rc = test_support::run_tool(
      {"python3", "-c",
       "import sys, uuid\n"
       "bad = 0\n"
       "for line in open(sys.argv[1]):\n"
       "    u = uuid.UUID(line.strip())\n"
       "    if u.version != 4 or u.variant != uuid.RFC_4122 or str(u) != line.strip(): bad += 1\n"
       "print(bad)\n",
       path},
      out);
  // A negative rc is handed to the oracle macro first, so that the ASSERT below only judges an
  // exit code from a run that took place.
  AMBERVANE_NEED_ORACLE(rc >= 0, "python3");
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(out, "0\n");
}

// A cycle would make any walk up the parents or down the children endless. Both forms are tried, a
// node under its own grandchild and a node under itself, and the refused calls must leave the tree
// as it was: a stays a root and b stays under a.
TEST(NodeRecord, ParentingNeverMakesACycle) {
  TestScene s;
  Node* a = MakeNode(s.get(), "a");
  Node* b = MakeNode(s.get(), "b", a);
  Node* c = MakeNode(s.get(), "c", b);
  Node_AddChild(c, a);  // a under its own grandchild
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_EQ(c->children.size(), 0u);
  Node_AddChild(a, a);
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_EQ(b->parent, a);
}

// Moving c2 takes p from c1, c2, c3 to c1, c3 and q from d to d, c2. The size checks are ASSERTs
// because the lines after them index the lists and would read past the end of a shorter one.
TEST(NodeRecord, ReparentKeepsOrderAndAppends) {
  TestScene s;
  Node* p = MakeNode(s.get(), "p");
  Node* q = MakeNode(s.get(), "q");
  Node* c1 = MakeNode(s.get(), "c1", p);
  Node* c2 = MakeNode(s.get(), "c2", p);
  Node* c3 = MakeNode(s.get(), "c3", p);
  Node* d = MakeNode(s.get(), "d", q);
  Node_AddChild(q, c2);
  ASSERT_EQ(p->children.size(), 2u);
  EXPECT_EQ(p->children[0], c1);
  EXPECT_EQ(p->children[1], c3);
  ASSERT_EQ(q->children.size(), 2u);
  EXPECT_EQ(q->children[0], d);
  EXPECT_EQ(q->children[1], c2);
}

// The warning names Node_SetParent although the test calls Node_AddChild, so the adding call is
// expected to go through the same check. A link across scenes would leave a holding a dead child,
// since s2 is declared last and destroyed first.
TEST(NodeRecord, ParentInAnotherSceneIsRefused) {
  LogCapture log;
  TestScene s1, s2;
  Node* a = MakeNode(s1.get(), "a");
  Node* b = MakeNode(s2.get(), "b");
  Node_AddChild(a, b);
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(log.count("Node_SetParent: the parent is in another scene"), 1);
}

namespace {
// Shared by the four callbacks below and the kind's destroy lambda, which each append one label.
// It is global because plain function pointers cannot capture, so a test must clear it before use.
std::vector<std::string> g_order;
void destroyA(void*) { g_order.push_back("main"); }
void destroyB(void*) { g_order.push_back("extra1"); }
void destroyC(void*) { g_order.push_back("extra2"); }
void destroyCustom(void*) { g_order.push_back("custom"); }
}  // namespace

// The inner scope ends the scene's life before the order is compared, while the ScriptInfo records
// outside it are still alive for the teardown that calls their destroy functions. The expected
// order is the custom part, the main script, the extras in the order they were attached, and the
// node's own destroy last, so scripts go while the node's kind is still intact.
TEST(NodeRecord, DestroyRunsScriptsThenKind) {
  ScriptInfo main;
  main.name = "Main";
  main.size = 64;
  main.align = 8;
  main.destroy = destroyA;
  ScriptInfo extra1;
  extra1.name = "E1";
  extra1.size = 32;
  extra1.align = 8;
  extra1.destroy = destroyB;
  ScriptInfo extra2;
  extra2.name = "E2";
  extra2.size = 32;
  extra2.align = 8;
  extra2.destroy = destroyC;
  ScriptInfo custom;
  custom.name = "Custom";
  custom.size = 32;
  custom.align = 8;
  custom.destroy = destroyCustom;
  g_order.clear();
  {
    TestScene s;
    Node* n = CreateNode2D(s.get());
    ASSERT_NE(Node_AttachScript(n, &main, {}), nullptr);
    ASSERT_NE(Node_AttachScript(n, &extra1, {}), nullptr);
    ASSERT_NE(Node_AttachScript(n, &extra2, {}), nullptr);
    EXPECT_EQ(Node_AttachScript(n, &extra1, {}), nullptr) << "a type attaches once";
    // The custom part is set directly and not through Node_AttachScript, yet its destroy must run
    // before that of the main script, which was attached earlier.
    n->custom.info = &custom;
    n->destroy = [](Node*) { g_order.push_back("kind"); };
  }
  EXPECT_EQ(g_order, (std::vector<std::string>{"custom", "main", "extra1", "extra2", "kind"}));
}

// The override is a global that the next node creation takes and resets to null. The second
// CreateNode2D proves it: were the pointer left set, each later node would silently become a
// ScriptKind too.
TEST(NodeRecord, PendingTypeOverrideIsConsumedOnce) {
  TestScene s;
  static const TypeInfo ScriptKind{"ScriptKind", 512, 16, TypeShape::Struct, {}, nullptr};
  ScriptInfo info;
  info.name = "ScriptKind";
  info.type = &ScriptKind;
  info.size = 512;
  info.align = 16;
  nodeTypeOverride = &info;
  Node* a = CreateNode2D(s.get());
  EXPECT_EQ(a->type, &ScriptKind);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(nodeTypeOverride, nullptr) << "consumed";
  EXPECT_EQ(CreateNode2D(s.get())->type, &Node::Type);
}

// Records of any alignment a script kind asks for: malloc's own serves up to
// 16 bytes, wider ones are allocated aligned.
TEST(NodeRecord, ScriptKindRecordsKeepTheirAlignment) {
  for (int align : {8, 16, 32, 64, 128}) {
    TestScene s;
    const TypeInfo kind{"Wide", 640, size_t(align), TypeShape::Struct, {}, nullptr};
    ScriptInfo info;
    info.name = "Wide";
    info.type = &kind;
    info.size = 640;
    info.align = align;
    nodeTypeOverride = &info;
    Node* n = CreateNode2D(s.get());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(n) % static_cast<uintptr_t>(align), 0u) << align;
    // Writing up to the last of the 640 bytes lets a memory checker catch an allocation made for a
    // bare Node. The size must not be smaller than sizeof(Node): the subtraction is unsigned and
    // would wrap to a huge length.
    std::memset(reinterpret_cast<char*>(n) + sizeof(Node), 0x5A, 640 - sizeof(Node));  // the whole record is ours
  }
}

// A node's arena takes its first block only when something is allocated
// from it; the block keeps its size and the record stays aligned.
TEST(NodeRecord, ArenaBlockAppearsOnFirstUse) {
  // Each use is a lambda without captures, so it converts to a plain function pointer and gets the
  // scene and node as arguments. The flag tells whether that use takes arena memory. A long name
  // does not, while a child, a group or a listener with a null handler does.
  struct Case {
    const char* what;
    void (*use)(Scene* s, Node* n);
    bool block;
  };
  const Case cases[] = {
      {"a node that keeps nothing", [](Scene*, Node*) {}, false},
      {"a name and a position",
       [](Scene*, Node* n) {
         n->name = "A rather long name that leaves the small buffer";
         n->position = {3, 4};
       },
       false},
      {"a child", [](Scene* s, Node* n) { Node_AddChild(n, CreateNode2D(s)); }, true},
      {"a group", [](Scene*, Node* n) { n->groups.emplace_back("enemies"); }, true},
      {"a listener", [](Scene*, Node* n) { Event_Subscribe(&n->onEnter, nullptr, nullptr); }, true},
      {"more than the first block holds",
       [](Scene*, Node* n) {
         // Three requests of 3000 bytes come to 9000, more than the first block holds by this
         // row's label. firstBlockBytes must still report kNodeArenaFirstBlock afterwards, so
         // growth may not change the size of the first block.
         for (int i = 0; i < 3; ++i) (void)n->arena->allocate(3000, 16);
       },
       true},
  };
  for (const Case& c : cases) {
    TestScene s;
    Node* n = CreateNode2D(s.get());
    ASSERT_NE(n->arena, nullptr) << c.what;
    // Checked before the use, so that a block seen afterwards can only come from the use itself
    // and not from creating the node.
    EXPECT_FALSE(n->arena->hasBlock()) << c.what << ": fresh";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(n) % alignof(Node), 0u) << c.what;
    c.use(s.get(), n);
    EXPECT_EQ(n->arena->hasBlock(), c.block) << c.what;
    EXPECT_EQ(n->arena->firstBlockBytes(), c.block ? kNodeArenaFirstBlock : 0u) << c.what;
    // The scene frees the node and whatever its arena holds.
  }
}

// --- queues -------------------------------------------------------------------

namespace {
// Names are copied as strings because the nodes may already be freed when a test compares the
// lists. The subscriptions keep a pointer to the Tally, so it has to be declared before the
// TestScene: tearing the scene down still runs exit handlers that write to it.
struct Tally {
  std::vector<std::string> entered, exited;
};
void onEnter(EventSubject*, void* src, const EventData&, void* u) {
  static_cast<Tally*>(u)->entered.push_back(static_cast<Node*>(src)->name);
}
void onExit(EventSubject*, void* src, const EventData&, void* u) {
  static_cast<Tally*>(u)->exited.push_back(static_cast<Node*>(src)->name);
}
Node* Watched(Scene* s, Tally& t, const char* name, Node* parent = nullptr) {
  Node* n = MakeNode(s, name, parent);
  Event_Subscribe(&n->onEnter, onEnter, &t);
  Event_Subscribe(&n->onExit, onExit, &t);
  return n;
}
// Counts across tests, so each test that reads it sets it to 0 first.
int g_destroyed = 0;
void countDestroy(Node*) { ++g_destroyed; }
}  // namespace

// The child is queued for removal, then its parent, then the child again. Processing takes c with
// its own child g, then p, which gives the exit order c, g, p. When p's turn and the repeated
// entry for c come, c is already gone, and nothing may be left of it to exit or destroy a second
// time.
TEST(NodeQueues, ParentAndChildRemovedTogetherExitAndDieOnce) {
  Tally t;
  TestScene s;
  Node* p = Watched(s.get(), t, "p");
  Node* c = Watched(s.get(), t, "c", p);
  Node* g = Watched(s.get(), t, "g", c);
  for (Node* n : {p, c, g}) n->destroy = countDestroy;
  Scene_ProcessQueues(s.get());
  EXPECT_EQ(t.entered, (std::vector<std::string>{"p", "c", "g"}));
  g_destroyed = 0;
  // The ids are copied while the nodes live. The lookup at the end uses cid after c has been
  // freed, when reading c->id would touch dead memory.
  Uuid pid = p->id, cid = c->id;
  Scene_RemoveNode(s.get(), cid);
  Scene_RemoveNode(s.get(), pid);
  Scene_RemoveNode(s.get(), cid);  // queued twice
  Scene_ProcessQueues(s.get());
  EXPECT_EQ(t.exited, (std::vector<std::string>{"c", "g", "p"}));
  EXPECT_EQ(g_destroyed, 3);
  EXPECT_TRUE(s->nodes.empty());
  EXPECT_TRUE(s->index.empty());
  EXPECT_EQ(Scene_GetNode(s.get(), cid), nullptr);
}

// The tween writes through a raw pointer into n, so removing n has to mark it done and drop the
// owner before the next step. The record itself outlives the removal, which is why tw can still be
// read here; after the following Frame it is freed and must not be touched.
TEST(NodeQueues, TweenOfRemovedOwnerIsDoneAndCameraCleared) {
  TestScene s;
  Camera2D* cam = CreateCamera2D(s.get());
  EXPECT_EQ(s->camera, cam);
  Node* n = MakeNode(s.get(), "n");
  Tween* tw = Tween_Create(s.get(), n);
  Tween_To(tw, &n->rotation, {90}, 1);
  Scene_ProcessQueues(s.get());
  Scene_RemoveNode(s.get(), n->id);
  Scene_RemoveNode(s.get(), cam->node.id);
  Scene_ProcessQueues(s.get());
  EXPECT_TRUE(tw->done);
  EXPECT_EQ(tw->owner, nullptr);
  EXPECT_EQ(s->camera, nullptr);
  Frame(s.get());  // the tween step frees it without touching the owner
  EXPECT_TRUE(s->tweens.empty());
}

// The handler grows the add queue while that queue is being worked through, so processing has to
// cope with the list changing under it and go on until it is empty. The pointer is static because
// the handler captures nothing, and it is reset since statics survive a repeated run of the test.
TEST(NodeQueues, EnterHandlerAddsNodeThatJoinsSameCall) {
  TestScene s;
  Node* a = MakeNode(s.get(), "a");
  static Node* made = nullptr;
  made = nullptr;
  Event_Subscribe(
      &a->onEnter,
      [](EventSubject*, void* src, const EventData&, void*) {
        made = MakeNode(static_cast<Node*>(src)->scene, "made");
      },
      nullptr);
  Scene_ProcessQueues(s.get());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->inScene);
  EXPECT_EQ(s->nodes.size(), 2u);
  EXPECT_TRUE(s->addQueue.empty());
}

// Enter and exit events come in pairs: a node that never entered gets no exit event either. Its
// destroy still has to run once, or the record would leak.
TEST(NodeQueues, CreatedAndRemovedBeforeProcessingNeverJoins) {
  Tally t;
  TestScene s;
  Node* a = Watched(s.get(), t, "a");
  a->destroy = countDestroy;
  g_destroyed = 0;
  Scene_RemoveNode(s.get(), a->id);
  Scene_ProcessQueues(s.get());
  EXPECT_TRUE(t.entered.empty());
  EXPECT_TRUE(t.exited.empty());
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_TRUE(s->nodes.empty());
}

// A refused add must leave the other scene's queue untouched, because a queued node would be owned
// and freed by both scenes. Adding twice to the right scene leaves one entry, so callers need not
// check first.
TEST(NodeQueues, AddingNodeOfAnotherSceneIsRefused) {
  LogCapture log;
  TestScene s1, s2;
  Node* a = CreateNode<Node>(s1.get(), false);
  Scene_AddNode(s2.get(), a);
  EXPECT_EQ(log.count("Scene_AddNode: the node belongs to another scene"), 1);
  EXPECT_TRUE(s2->addQueue.empty());
  Scene_AddNode(s1.get(), a);
  Scene_AddNode(s1.get(), a);  // twice is harmless
  EXPECT_EQ(s1->addQueue.size(), 1u);
}

// The four nodes stand for the places a node can be at teardown: p and c have joined, q waits in
// the add queue and d sits on the detached list. Only the first two get an exit event, but all
// four are destroyed.
TEST(NodeQueues, SceneDestroyNotifiesJoinedOnlyAndFreesAll) {
  Tally t;
  g_destroyed = 0;
  {
    TestScene s;
    Node* p = Watched(s.get(), t, "p");
    Node* c = Watched(s.get(), t, "c", p);
    Scene_ProcessQueues(s.get());
    Node* q = Watched(s.get(), t, "queued");
    Node* d = CreateNode<Node>(s.get(), false);
    s->detached.push_back(d);
    for (Node* n : {p, c, q, d}) n->destroy = countDestroy;
  }
  EXPECT_EQ(t.exited, (std::vector<std::string>{"p", "c"}));
  EXPECT_EQ(g_destroyed, 4);
}

// A scene of many trees, some nodes on two lists, and exit handlers that
// change the children of the node being left: every joined node exits once,
// every node is destroyed once (a second destroy is a double free the
// address sanitizer reports), whatever the handlers do to the lists.
namespace {
// The handler clears this after use, so the move happens once and a null value afterwards shows
// that the handler ran.
Node* g_moveOnExit = nullptr;  // made a top-level node when its parent exits
void detachOnExit(EventSubject*, void*, const EventData&, void*) {
  if (g_moveOnExit) Node_SetParent(g_moveOnExit, nullptr);
  g_moveOnExit = nullptr;
}
}  // namespace

// Each of the 40 trees adds 7 nodes in the order top, mid, five leaves, which makes 280. So all[0]
// and all[1] are the first tree's top and mid, all[7] the second top and all[14] the third. With
// the queued node made is 281, and 280 exits are expected.
TEST(NodeQueues, SceneDestroyOfManyTreesFreesEachNodeOnce) {
  Tally t;
  g_destroyed = 0;
  int made = 0;
  {
    TestScene s;
    std::vector<Node*> all;
    for (int g = 0; g < 40; ++g) {
      Node* top = Watched(s.get(), t, "top");
      all.push_back(top);
      Node* mid = Watched(s.get(), t, "mid", top);
      all.push_back(mid);
      for (int k = 0; k < 5; ++k) all.push_back(Watched(s.get(), t, "leaf", mid));
    }
    Scene_ProcessQueues(s.get());
    // The first tree's middle node leaves its parent while the parent exits.
    g_moveOnExit = all[1];
    Event_Subscribe(&all[0]->onExit, detachOnExit, nullptr);
    Node* twice = all[7];  // a top-level node on the joined list and the detached one
    s->detached.push_back(twice);
    // This node is both a child of a joined node and an entry in the add queue, so teardown can
    // meet it by two ways and must still destroy it once.
    Node* queued = Watched(s.get(), t, "queued", all[14]);
    all.push_back(queued);
    for (Node* n : all) n->destroy = countDestroy;
    made = static_cast<int>(all.size());
  }
  EXPECT_EQ(g_destroyed, made);
  EXPECT_EQ(static_cast<int>(t.exited.size()), made - 1) << "every joined node exits once; the queued one never joined";
  EXPECT_EQ(g_moveOnExit, nullptr) << "the handler ran";
}

// --- transforms -----------------------------------------------------------------

TEST(Transforms, InverseOfSingularIsIdentity) {
  // A scale of zero flattens the plane and cannot be undone, so the inverse falls back to the
  // identity and avoids a division by zero. The translation {5, 6} is not undone either. Callers
  // get finite numbers, not a true inverse.
  Transform2D t = Transform2D_Make({5, 6}, 0, {0, 0});
  EXPECT_EQ(Transform2D_Inverse(t), Transform2D{});
  Transform2D r = Transform2D_Make({10, -4}, 30, {2, 3});
  Transform2D id = Transform2D_Multiply(r, Transform2D_Inverse(r));
  EXPECT_NEAR(id.x.x, 1, 1e-5);
  EXPECT_NEAR(id.x.y, 0, 1e-5);
  EXPECT_NEAR(id.origin.x, 0, 1e-4);
  EXPECT_NEAR(id.origin.y, 0, 1e-4);
}

// Scale comes first, then rotation in degrees, then translation: {10, 0} becomes {20, 0}, turns to
// {0, 20} and lands at {100, 70}. Setting the world position runs the parent's transform
// backwards: {0, 0} is {-100, -50} from the parent, which gives b a local position of {-25, 50}.
TEST(Transforms, WorldPositionRoundTrip) {
  TestScene s;
  Node* a = MakeNode(s.get(), "a");
  a->position = {100, 50};
  a->rotation = 90;
  a->scale = {2, 2};
  Node* b = MakeNode(s.get(), "b", a);
  b->position = {10, 0};
  Vec2 w = Node_GetWorldPosition(b);
  EXPECT_NEAR(w.x, 100, 1e-4);
  EXPECT_NEAR(w.y, 70, 1e-4);
  Node_SetWorldPosition(b, {0, 0});
  Vec2 back = Node_GetWorldPosition(b);
  EXPECT_NEAR(back.x, 0, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
}

// Whole turns are added or removed until the shortest turn is left: -340 + 360 is 20, and -725 +
// 720 is -5. Half a turn is equally long both ways, and 180 keeps its sign.
TEST(Transforms, AngleDifferenceTakesShortWay) {
  struct Row {
    const char* what;
    float d, want;
  } rows[] = {
      {"350 to 10 goes forward through 0", 10 - 350.0f, 20},
      {"10 to 350 goes back through 0", 350 - 10.0f, -20},
      {"a whole turn and a bit", 370, 10},
      {"exactly half a turn stays", 180, 180},
      {"negative over a turn", -725, -5},
  };
  for (const Row& r : rows) EXPECT_NEAR(Angle_Difference(r.d), r.want, 1e-4) << r.what;
}

TEST(Transforms, ZeroZoomCountsAsOne) {
  TestScene s;
  Camera2D* cam = CreateCamera2D(s.get());
  cam->node.position = {100, 0};
  cam->offset = {640, 360};
  for (float z : {0.0f, -2.0f, 1.0f}) {
    cam->zoom = z;
    Transform2D v = Camera2D_ViewTransform(cam);
    Vec2 p = Transform2D_Apply(v, {100, 0});
    EXPECT_NEAR(p.x, 640, 1e-3) << "zoom " << z;
    // The point above lies on the camera itself and lands on the offset, so it says little about
    // zoom. The x scale is what shows that 0 and -2 were both replaced by 1.
    EXPECT_NEAR(v.x.x, 1, 1e-6) << "zoom " << z;
  }
}

// No frame is run, so lookup has to work for nodes that are still queued. A path may climb above a
// root to the level of all roots and come down again, as in "../other". That level is not a node,
// so a path ending there, such as ".." from a root or a lone slash, gives null.
TEST(Lookup, FindPathCases) {
  TestScene s;
  Node* root = MakeNode(s.get(), "root");
  Node* a = MakeNode(s.get(), "a", root);
  Node* b = MakeNode(s.get(), "b", root);
  Node* bx = MakeNode(s.get(), "x", b);
  Node* other = MakeNode(s.get(), "other");  // still waiting in the add queue
  struct Row {
    const char* what;
    Node* from;
    const char* path;
    Node* want;
  } rows[] = {
      {"sibling by dots, padded", a, "  ../b  ", b},
      {"dot stays", a, ".", a},
      {"child chain", root, "b/x", bx},
      {"doubled slash is ignored", root, "b//x", bx},
      {"root by slash while queued", a, "/other", other},
      {"dots from a root give none", root, "..", nullptr},
      {"no such name", root, "zz", nullptr},
      {"empty path gives none", root, "   ", nullptr},
      {"above a root then down", root, "../other", other},
      {"slash alone ends at root level", a, "/", nullptr},
  };
  for (const Row& r : rows) EXPECT_EQ(Node_FindPath(r.from, r.path), r.want) << r.what;
  EXPECT_EQ(Node_FindPath(nullptr, "a"), nullptr);
}

// Unlike Node_FindPath, this lookup takes names literally: spaces count, "." is just a name no
// child has, and an empty path gives the node itself where the other gives null. An empty segment
// is compared as an empty name, so the child with the blank name is what lets "/" match.
TEST(Lookup, FindChildCases) {
  TestScene s;
  Node* root = MakeNode(s.get(), "root");
  Node* b = MakeNode(s.get(), "b", root);
  Node* x = MakeNode(s.get(), "x", b);
  Node* blank = MakeNode(s.get(), "", root);
  struct Row {
    const char* what;
    const char* path;
    Node* want;
  } rows[] = {
      {"empty path is the node", "", root},
      {"two names", "b/x", x},
      {"trailing slash ends at last match", "b/", b},
      {"no dots", "./b", nullptr},
      {"leading slash matches an empty name", "/", blank},
      {"no trimming", " b", nullptr},
  };
  for (const Row& r : rows) EXPECT_EQ(Node_FindChild(root, r.path), r.want) << r.what;
}
