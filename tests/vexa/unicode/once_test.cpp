// The one-time build under concurrency: threads that look up the same
// properties at the same moment see complete tables, and each table is built
// exactly once. Its own program, so no table exists before the threads start.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vexa/bidi/bidi_class.h"
#include "vexa/itemize/grapheme_props.h"
#include "vexa/itemize/script.h"
#include "vexa/linebreak/line_break.h"
#include "vexa/unicode/indic_category.h"
#include "vexa/unicode/joining.h"
#include "vexa/unicode/prop_table.h"

using namespace vexa;

TEST(UcdOnce, ConcurrentFirstLookups) {
  ASSERT_EQ(ucd_tables_built(), 0);
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; t++) {
    threads.emplace_back([&] {
      while (!go.load()) {}
      if (bidi_class_of(0x5D0) != BC_R) wrong++;
      if (gcb_of(0x1F600) != GB_Extended_Pictographic) wrong++;
      if (incb_of(0x94D) != InCB_Linker) wrong++;
      if (script_of(0x41) != script_tag("Latn")) wrong++;
      if (isc_of(0x915) != ISC_Consonant) wrong++;
      if (ipc_of(0x93F) != IPC_Left) wrong++;
      if (joining_type(0x628) != JT_Dual_Joining) wrong++;
      if (lb_class_of(0x20) != LB_SP) wrong++;
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(ucd_tables_built(), 8);
}
