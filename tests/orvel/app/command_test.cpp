// Commands: order of batches, delayed messages in issue order, the builders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orvel/core/command.h"
#include "orvel/core/ctx.h"

using namespace orvel;

namespace {
struct M {
  int v = 0;
  std::string owned = {};  // payloads own their strings
  bool operator==(const M&) const = default;
};
using C = Command<M>;

// Gathers the outputs of process_command, so that a test can run several commands and then look at
// what they queued or changed. The state carries over from one run to the next.
struct Lists {
  std::vector<M> msgs;
  std::vector<Pending_Delay<M>> pending;
  std::vector<Window_Op<M>> windows;
  Theme theme;
  bool quit = false;
  void run(const C& c) { process_command(c, msgs, pending, nullptr, windows, nullptr, theme, quit); }
};

// A fixed time of one second in nanoseconds, which lets the tests state deadlines exactly.
int64_t g_now = 1'000'000'000;
int64_t fake_now() { return g_now; }

// Being a destructor, the clean-up also runs when a failed ASSERT leaves the test early, so the
// fake clock can't leak into later tests.
struct Clock_Guard {
  Clock_Guard() { clock_set_for_testing(fake_now); }
  ~Clock_Guard() { clock_set_for_testing(nullptr); }
};
}  // namespace

TEST(Commands, BatchQueuesInOrderAndDelayWaitsForDrain) {
  Clock_Guard clock;
  Lists l;
  // Even a delay of zero goes to the pending list, so message 2 arrives after message 3 although
  // it was issued before it.
  l.run(cmd_batch(cmd_msg(M{1}), cmd_delay(M{2}, 0.0f), cmd_msg(M{3})));
  ASSERT_EQ(l.msgs.size(), 2u);
  EXPECT_EQ(l.msgs[0].v, 1);
  EXPECT_EQ(l.msgs[1].v, 3);
  ASSERT_EQ(l.pending.size(), 1u);
  // The deadline equals the time passed in, which already counts as due.
  drain_due_delays(l.pending, l.msgs, g_now);
  ASSERT_EQ(l.msgs.size(), 3u);
  EXPECT_EQ(l.msgs[2].v, 2);
  EXPECT_TRUE(l.pending.empty());
  temp_reset();
}

TEST(Commands, DueDelaysArriveInIssueOrderNotDeadlineOrder) {
  Clock_Guard clock;
  Lists l;
  l.run(cmd_delay(M{10, "first"}, 1.0f));
  l.run(cmd_delay(M{20}, 5.0f));  // not due: stays, keeps its place
  l.run(cmd_delay(M{30}, 0.5f));
  // Two seconds on, the delays of 1 and 0.5 seconds are due and the one of 5 is not. Message 30
  // has the earlier deadline, yet 10 comes first because it was issued first.
  drain_due_delays(l.pending, l.msgs, g_now + 2'000'000'000);
  ASSERT_EQ(l.msgs.size(), 2u);
  EXPECT_EQ(l.msgs[0], (M{10, "first"}));
  EXPECT_EQ(l.msgs[1].v, 30);
  ASSERT_EQ(l.pending.size(), 1u);
  EXPECT_EQ(l.pending[0].msg.v, 20);
  EXPECT_EQ(l.pending[0].deadline_ns, g_now + 5'000'000'000);
}

TEST(Commands, NestedBatchesAndQuitInsideBatchKeepRunning) {
  Lists l;
  Theme t;
  t.bg = Color{1, 0, 0, 1};
  // The quit sits in the inner batch and only raises the flag: the theme and message 3 that follow
  // it must still take effect.
  l.run(cmd_batch(cmd_msg(M{1}), cmd_batch(cmd_msg(M{2}), cmd_quit<M>()), cmd_set_theme<M>(t), cmd_msg(M{3})));
  ASSERT_EQ(l.msgs.size(), 3u);
  EXPECT_EQ(l.msgs[2].v, 3);
  EXPECT_TRUE(l.quit);
  EXPECT_EQ(l.theme.bg, t.bg);
  temp_reset();
}

TEST(Commands, NullPayloadsAndUnknownKindsDoNothing) {
  Lists l;
  Theme before = l.theme;
  C c;
  c.kind = Command_Kind::Set_Theme;  // null theme
  l.run(c);
  c.kind = Command_Kind::Open_Window;  // null window op
  l.run(c);
  c.kind = Command_Kind::Batch;  // empty batch
  l.run(c);
  // A value outside the named kinds must be ignored like the null payloads above.
  c.kind = Command_Kind(42);
  l.run(c);
  l.run(C{});
  EXPECT_EQ(l.theme, before);
  EXPECT_TRUE(l.windows.empty());
  EXPECT_TRUE(l.msgs.empty());
  EXPECT_FALSE(l.quit);
  l.run(cmd_batch_list<M>({}));
  EXPECT_TRUE(l.msgs.empty());
}

TEST(Commands, WindowOperationsAreCopiedOutOfTheArena) {
  Lists l;
  l.run(cmd_open_window<M>("Second", 320, 200));
  l.run(cmd_close_window<M>(1234));
  temp_reset();  // the op records are gone; the copies are not
  ASSERT_EQ(l.windows.size(), 2u);
  EXPECT_EQ(l.windows[0].kind, Window_Op_Kind::Open);
  EXPECT_EQ(l.windows[0].title, "Second");
  EXPECT_EQ(l.windows[0].size[0], 320);
  EXPECT_EQ(l.windows[1].kind, Window_Op_Kind::Close);
  EXPECT_EQ(l.windows[1].id, 1234u);
}

TEST(Commands, DelayDeadlinesNeverOverflow) {
  const int64_t now = 5'000'000'000;
  EXPECT_EQ(delay_deadline_ns(now, 0.5f), now + 500'000'000);
  // A negative delay is cut to one that has just passed its time: here the deadline is
  // 4'000'000'000, one second before now.
  EXPECT_EQ(delay_deadline_ns(now, -1.0f), now - 1'000'000'000);  // already due
  // NaN counts as no delay at all.
  EXPECT_EQ(delay_deadline_ns(now, std::nanf("")), now);
  EXPECT_GT(delay_deadline_ns(now, std::numeric_limits<float>::infinity()), now);
  // This many seconds in nanoseconds is far beyond 64 bits. The deadline has to stay on the
  // correct side of now, since a wrapped one could make a distant message due at once.
  EXPECT_GT(delay_deadline_ns(now, 3.4e38f), now);
  EXPECT_LT(delay_deadline_ns(now, -3.4e38f), now);
}

TEST(Ctx, SendAppendsAndNullQueueDrops) {
  std::vector<M> q;
  Ctx<M> ctx;
  send(&ctx, M{1});  // no queue: dropped
  ctx.msgs = &q;
  send(&ctx, M{2});
  send(&ctx, M{3});
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].v, 2);
  EXPECT_EQ(q[1].v, 3);
}

TEST(Ctx, LabelDefaultsOnlyWhenFirstMonthIsEmpty) {
  // Slot 4 decides for the whole set. It is empty here, so even the caller's "Find" is replaced;
  // below it holds "Janvier", so nothing is filled in.
  Labels a;
  a[0] = "Find";
  apply_label_defaults(a);
  EXPECT_EQ(a[0], "Search");  // all 28 replaced at once
  EXPECT_EQ(a[1], "Select\u2026");
  EXPECT_EQ(a[27], "Clear");
  Labels b;
  b[4] = "Janvier";
  apply_label_defaults(b);
  EXPECT_EQ(b[4], "Janvier");
  EXPECT_TRUE(b[0].empty());  // kept empty
}

// Each limit belongs to the wider class: 600 is already class 1 and 1100 is class 2.
TEST(Ctx, WidthClass) {
  EXPECT_EQ(width_class_for(599), 0);
  EXPECT_EQ(width_class_for(600), 1);
  EXPECT_EQ(width_class_for(1099), 1);
  EXPECT_EQ(width_class_for(1100), 2);
}

TEST(TempArena, DestructorsRunAtReset) {
  // Static because the destructor of a local struct can't reach the test's automatic variables.
  static int destroyed = 0;
  struct D {
    ~D() { ++destroyed; }
  };
  destroyed = 0;
  temp_array<D>(3);
  temp_new(D{});
  int before = destroyed;  // the moved-from temporary
  temp_reset();
  // Three array elements and the single object make four. Counting from the snapshot leaves out
  // the temporary, which died before the reset.
  EXPECT_EQ(destroyed - before, 4);
  EXPECT_EQ(temp_bytes_used(), 0u);
}

TEST(Commands, WindowCloseDispatchHandlesOnlyTheFirstRegistration) {
  std::vector<Window_Close_Reg<M>> regs = {
      {7, [](Window_Id id) { return M{int(id) * 10}; }},
      {9, nullptr},
      {7, [](Window_Id id) { return M{int(id) * 100}; }},
  };
  std::vector<M> q;
  // Both registrations for 7 match, but the first yields 70 and the second would yield 700, so the
  // value tells which one ran.
  dispatch_window_close(regs, q, 7);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].v, 70);
  ASSERT_EQ(regs.size(), 2u);  // the second registration for 7 stays
  EXPECT_EQ(regs[1].id, 7u);
  dispatch_window_close(regs, q, 9);  // null on_close: removed, nothing queued
  EXPECT_EQ(q.size(), 1u);
  ASSERT_EQ(regs.size(), 1u);
  dispatch_window_close(regs, q, 12345);  // unknown: nothing
  EXPECT_EQ(regs.size(), 1u);
}
