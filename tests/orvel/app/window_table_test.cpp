// Windows by id: an id names one window for as long as it is open; a freed
// slot taken by a later window never answers to the old id.
#include <gtest/gtest.h>

#include "orvel/app/window_table.h"

using namespace orvel;

namespace {
// Only the addresses matter to the table.
Window* fake_window(int n) { return reinterpret_cast<Window*>(uintptr_t(0x1000 * n)); }
Window_Target* fake_target(int n) { return reinterpret_cast<Window_Target*>(uintptr_t(0x2000 * n)); }
}  // namespace

TEST(Window_Table, StaleIdNeverMatchesALaterWindowInTheSameSlot) {
  Window_Table table;
  Window_Id primary = window_table_add(table, fake_window(1), fake_target(1));
  Window_Id first = window_table_add(table, fake_window(2), fake_target(2));
  window_table_get(table, first)->store->focused_id = 77;
  window_table_remove(table, first);
  // The next window takes the freed slot, at the same target address even.
  Window_Id second = window_table_add(table, fake_window(3), fake_target(2));
  ASSERT_EQ(table.slots.size(), 2u) << "the freed slot is reused";
  EXPECT_NE(second, first);
  EXPECT_EQ(window_table_get(table, first), nullptr) << "the stale id finds nothing";
  window_table_remove(table, first);
  ASSERT_NE(window_table_get(table, second), nullptr) << "removing by the stale id left the new window alone";
  EXPECT_EQ(window_table_get(table, second)->window, fake_window(3));
  EXPECT_EQ(window_table_get(table, second)->store->focused_id, 0u) << "the new window has a fresh widget store";
  EXPECT_EQ(window_table_id_of(table, fake_target(2)), second);
  EXPECT_EQ(window_table_get(table, primary)->target, fake_target(1));
}

TEST(Window_Table, IdsThatNameNoWindow) {
  Window_Table table;
  Window_Id a = window_table_add(table, fake_window(1), fake_target(1));
  struct Case {
    const char* what;
    Window_Id id;
  } cases[] = {
      {"0 is no window", 0},
      {"slot past the end", a + 5},
      {"right slot, generation never issued", a + (Window_Id(9) << 32)},
      {"right slot, generation 0", a & 0xFFFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(window_table_get(table, c.id), nullptr) << c.what;
  EXPECT_EQ(window_table_id_of(table, fake_target(7)), 0u) << "unknown target";
  EXPECT_NE(a, 0u);
}

TEST(Window_Table, SlotKeepsTellingItsWindowsApartOverManyReuses) {
  Window_Table table;
  window_table_add(table, fake_window(1), fake_target(1));
  std::vector<Window_Id> seen;
  for (int i = 0; i < 100; i++) {
    Window_Id id = window_table_add(table, fake_window(2), fake_target(2));
    for (Window_Id old : seen) ASSERT_NE(id, old) << "reuse " << i;
    seen.push_back(id);
    window_table_remove(table, id);
  }
  EXPECT_EQ(table.slots.size(), 2u);
}
