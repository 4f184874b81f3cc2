// Events: re-entrant notification, unsubscribing, and event listing of types.
#include <gtest/gtest.h>

#include "engine/core/camera_nodes.h"
#include "engine/physics/physics.h"
#include "support/engine/core_test_util.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

using namespace ambervane;
using namespace ambervane_test;

namespace {
// Shared by the listeners through their user pointer. Each listener appends its own number, so
// calls records both who ran and in what order.
struct Log {
  std::vector<int> calls;
  EventSubject* subject = nullptr;
  Uuid self, other;
};
// Relies on self already holding the handle from Event_Subscribe, so the subject must not be
// notified before that is assigned.
void first(EventSubject* s, void*, const EventData&, void* u) {
  auto* l = static_cast<Log*>(u);
  l->calls.push_back(1);
  Event_Unsubscribe(s, l->self);  // itself
}
void second(EventSubject*, void*, const EventData&, void* u) { static_cast<Log*>(u)->calls.push_back(2); }
// Adds another copy of second on every call, so a test that notifies again has to remove this
// listener first.
void adder(EventSubject* s, void*, const EventData&, void* u) {
  auto* l = static_cast<Log*>(u);
  l->calls.push_back(3);
  Event_Subscribe(s, second, l);
}
}  // namespace

TEST(Events, SelfUnsubscribeDuringNotify) {
  EventSubject s;
  EventSubject_Init(&s, nullptr);
  Log l;
  l.self = Event_Subscribe(&s, first, &l);
  Event_Subscribe(&s, second, &l);
  Event_Notify(&s, nullptr, {});
  // The removal happens while the list is being walked, yet the listener after it must still run;
  // closing the gap at once could skip it.
  EXPECT_EQ(l.calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.listeners.size(), 1u) << "compacted after the notification";
  Event_Notify(&s, nullptr, {});
  EXPECT_EQ(l.calls, (std::vector<int>{1, 2, 2}));
}

TEST(Events, AddedDuringNotifyRunsNextTime) {
  EventSubject s;
  EventSubject_Init(&s, nullptr);
  Log l;
  Uuid h = Event_Subscribe(&s, adder, &l);
  Event_Notify(&s, nullptr, {});
  // The listener added during the walk isn't called in that same notification.
  EXPECT_EQ(l.calls, (std::vector<int>{3}));
  // With adder gone, the next notification can add only a 2 from the listener it left behind.
  Event_Unsubscribe(&s, h);
  Event_Notify(&s, nullptr, {});
  EXPECT_EQ(l.calls, (std::vector<int>{3, 2}));
}

TEST(Events, UnsubscribeTwiceWarnsOnce) {
  LogCapture log;
  EventSubject s;
  EventSubject_Init(&s, nullptr);
  Uuid h = Event_Subscribe(&s, second, nullptr);
  Event_Unsubscribe(&s, h);
  EXPECT_EQ(log.count("Listener handle not found for unsubscribe"), 0);
  // The handle is stale by now; a second removal is harmless apart from one warning.
  Event_Unsubscribe(&s, h);
  EXPECT_EQ(log.count("Listener handle not found for unsubscribe"), 1);
}

TEST(Events, NestedNotifyCompactsAtOutermost) {
  EventSubject s;
  EventSubject_Init(&s, nullptr);
  // Static, so the lambdas can use them without a capture.
  static Uuid victim;
  static int depth = 0, calls = 0;
  // Statics keep their values between runs in one process, so a repeated test needs this reset.
  depth = calls = 0;
  Event_Subscribe(
      &s,
      [](EventSubject* sub, void*, const EventData&, void*) {
        // Only the outermost call goes on. The nested notification reaches this same listener
        // again with depth 1, and without the check it would recurse without end.
        if (depth++ == 0) {
          Event_Unsubscribe(sub, victim);
          Event_Notify(sub, nullptr, {});
        }
      },
      nullptr);
  // Subscribed second, so its entry still lies ahead of the outer walk when it is removed. A count
  // of 0 shows that neither the nested nor the outer notification calls it.
  victim = Event_Subscribe(
      &s, [](EventSubject*, void*, const EventData&, void*) { ++calls; }, nullptr);
  Event_Notify(&s, nullptr, {});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(s.listeners.size(), 1u);
  // The nesting counter must come back to 0.
  EXPECT_EQ(s.notifying, 0);
}

TEST(Events, NodeListsExactlyEnterAndExit) {
  auto ev = NodeType_Events(&Node::Type);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].name, "onEnter");
  EXPECT_EQ(ev[0].description, "It joined the scene (the update after it was added)");
  EXPECT_EQ(ev[1].name, "onExit");
  EXPECT_EQ(ev[1].description, "It's leaving the scene (removed, or the scene ended), before it's freed");
}

TEST(Events, KindsListOwnEventsFirstAndOffsetsPointAtSubjects) {
  TestScene s;
  RayCast* r = CreateRayCast(s.get());
  auto ev = NodeType_Events(r->node.type);
  // The ray cast's own two events come first, followed by the two that every node has.
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].name, "onHitEnter");
  EXPECT_EQ(ev[1].name, "onHitExit");
  EXPECT_EQ(ev[3].name, "onExit");
  // Offsets count from the start of the whole object, so adding one to the object's address must
  // land on the subject itself.
  EXPECT_EQ(reinterpret_cast<char*>(r) + ev[0].offset, reinterpret_cast<char*>(&r->onHitEnter));
  DynamicBody* d = CreateDynamicBody(s.get());
  auto dev = NodeType_Events(d->body.node.type);
  ASSERT_EQ(dev.size(), 6u);
  EXPECT_EQ(dev[0].name, "onCollisionEnter");
  // onAreaExit lives in the embedded body, yet its offset is still relative to the outer
  // DynamicBody.
  EXPECT_EQ(reinterpret_cast<char*>(d) + dev[3].offset, reinterpret_cast<char*>(&d->body.onAreaExit));
}

// A record with events nested in named records at increasing depth.
namespace {
struct L5 {
  EventSubject deep;
};
struct L4 {
  L5 five;
  EventSubject at4;
};
struct L3 {
  L4 four;
};
struct L2 {
  L3 three;
};
struct Settings {
  L2 two;
  EventSubject onHit;
};
struct Kind {
  Node node;
  Settings settings;
};
const TypeInfo L5_T{"L5", sizeof(L5), alignof(L5), TypeShape::Struct, {}, nullptr};
const FieldInfo L5_F[] = {{"deep", &EventSubject_Type, offsetof(L5, deep), false, "deep", ""}};
const TypeInfo L5_Type{"L5", sizeof(L5), alignof(L5), TypeShape::Struct, L5_F, nullptr};
const FieldInfo L4_F[] = {{"five", &L5_Type, offsetof(L4, five), false, {}, {}},
                          {"at4", &EventSubject_Type, offsetof(L4, at4), false, "four deep", ""}};
// The tables run from the innermost record outwards, because each field entry takes the address of
// the type table it refers to.
const TypeInfo L4_Type{"L4", sizeof(L4), alignof(L4), TypeShape::Struct, L4_F, nullptr};
const FieldInfo L3_F[] = {{"four", &L4_Type, offsetof(L3, four), false, {}, {}}};
const TypeInfo L3_Type{"L3", sizeof(L3), alignof(L3), TypeShape::Struct, L3_F, nullptr};
const FieldInfo L2_F[] = {{"three", &L3_Type, offsetof(L2, three), false, {}, {}}};
const TypeInfo L2_Type{"L2", sizeof(L2), alignof(L2), TypeShape::Struct, L2_F, nullptr};
const FieldInfo S_F[] = {{"two", &L2_Type, offsetof(Settings, two), false, {}, {}},
                         {"onHit", &EventSubject_Type, offsetof(Settings, onHit), false, "hit", "data"}};
const TypeInfo S_Type{"Settings", sizeof(Settings), alignof(Settings), TypeShape::Struct, S_F, nullptr};
// The true flag marks node as the embedded base, so its events are listed without a prefix, while
// those under settings carry the path of field names.
const FieldInfo K_F[] = {{"node", &Node::Type, 0, true, {}, {}},
                         {"settings", &S_Type, offsetof(Kind, settings), false, {}, {}}};
const TypeInfo K_Type{"Kind", sizeof(Kind), alignof(Kind), TypeShape::Struct, K_F, nullptr};
}  // namespace

TEST(Events, NestedNamesAndDepthLimit) {
  auto ev = NodeType_Events(&K_Type);
  std::vector<std::string> names;
  for (auto& e : ev) names.emplace_back(e.name);
  // settings(1) two(2) three(3) four(4): at4 sits at depth 4 and is listed;
  // five is depth 5 and is not walked.
  EXPECT_EQ(names, (std::vector<std::string>{"settings.two.three.four.at4", "settings.onHit", "onEnter", "onExit"}));
  // The offsets along the path add up: settings within Kind, then onHit within Settings.
  EXPECT_EQ(ev[1].offset, offsetof(Kind, settings) + offsetof(Settings, onHit));
  EXPECT_EQ(ev[1].dataHint, "data");
  // Kind counts as a node through its flagged first field; Settings has no such field, although it
  // does contain events.
  EXPECT_TRUE(typeEmbeds(&K_Type, &Node::Type));
  EXPECT_FALSE(typeEmbeds(&S_Type, &Node::Type));
  EXPECT_TRUE(typeEmbeds(&DynamicBody::Type, &PhysicsBody::Type));
}
