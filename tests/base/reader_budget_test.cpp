// Reader budgets: a bound being spent takes what fits and nothing after the
// first refusal, counts that overflowed or went negative never fit, the work
// a file may take grows with it without wrapping, a file that ran out is
// said in one wording, and every kind of file keeps the bounds it had.
#include "base/reader_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace ambervane;

namespace {

// Checks the counting behind the readers' limits, mostly with tables of rows. A ReaderBudget holds
// the bounds for one kind of file and works out from a file's size how much work it may take; a
// BudgetLeft counts spending against one bound. Results too large for int64_t are expected to stop
// at this largest value instead of wrapping, and the same value serves as the largest bound. The
// last test pins the numbers of the shared budgets.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

TEST(ReaderBudget, SpendingTakesWhatFitsAndNothingAfterTheFirstRefusal) {
  struct Row {
    const char* what;
    int64_t most;
    // Spent one after another on the same budget; taken[k] is the answer expected for spends[k],
    // so both lists need the same length.
    std::vector<int64_t> spends;
    std::vector<bool> taken;
    // A refused count isn't added: with a bound of 10, spending 4 and then 7 leaves 4 used, not
    // 11.
    int64_t used;
    // Once set it stays set, which is why even a zero is refused after a refusal, though zero fits
    // a budget that is exactly full.
    bool over;
  };
  const Row rows[] = {
      {"nothing spent", 10, {}, {}, 0, false},
      {"exactly the bound", 10, {4, 6}, {true, true}, 10, false},
      {"one past the bound", 10, {4, 7}, {true, false}, 4, true},
      {"a small count after a refusal", 10, {11, 1}, {false, false}, 0, true},
      {"zero fits a full budget", 10, {10, 0}, {true, true}, 10, false},
      {"zero after a refusal", 10, {11, 0}, {false, false}, 0, true},
      {"a negative count (one that overflowed)", 10, {-1, 1}, {false, false}, 0, true},
      {"a bound of zero takes zero only", 0, {0, 1}, {true, false}, 0, true},
      {"a negative bound is zero", -5, {0, 1}, {true, false}, 0, true},
      {"the largest bound", kInt64Max, {kInt64Max, 1}, {true, false}, kInt64Max, true},
      {"counts whose sum would wrap", kInt64Max, {kInt64Max - 1, kInt64Max}, {true, false}, kInt64Max - 1, true},
  };
  // In the last row the sum of the two counts would wrap to a negative number, which a check
  // written as used + count <= most would let through.
  for (const Row& row : rows) {
    BudgetLeft budget(row.most);
    for (size_t k = 0; k < row.spends.size(); ++k)
      EXPECT_EQ(budget.Spend(row.spends[k]), row.taken[k]) << row.what << ": spend " << k;
    EXPECT_EQ(budget.used(), row.used) << row.what;
    EXPECT_EQ(budget.over(), row.over) << row.what;
    // This holds after a refusal too: 10 with 4 used still shows 6 left, although no later spend
    // is taken.
    EXPECT_EQ(budget.left(), budget.most() - budget.used()) << row.what;
  }
}

TEST(ReaderBudget, RunningOutAnotherWayStopsEveryLaterSpend) {
  BudgetLeft budget(100);
  EXPECT_TRUE(budget.Spend(10));
  // Marks the budget as over without spending anything. 90 of the 100 are still unused, yet a
  // spend of zero is refused and used stays at 10.
  budget.RunOut();
  EXPECT_TRUE(budget.over());
  EXPECT_FALSE(budget.Spend(0));
  // Asking first gives the same answer as spending, so a caller that uses Fits stops at the same
  // point as one that uses Spend.
  EXPECT_FALSE(budget.Fits(1));
  EXPECT_EQ(budget.used(), 10);
}

TEST(ReaderBudget, TheWorkAFileMayTakeGrowsWithItWithoutWrapping) {
  struct Row {
    const char* what;
    ReaderBudget budget;
    uint64_t fileBytes;
    // The fixed part plus the file's size times the part per byte, held at the largest int64_t.
    // For LDtk at 64 MiB that is 8 * 67108864 + 1048576 = 537919488. In the first wrapping row
    // 2^62 * 8 is 2^65, which would wrap to 0 in 64 bits and leave a big file almost no work.
    int64_t work;
  };
  const Row rows[] = {
      {"a floor alone", {.work = 64}, 1000, 64},
      {"nothing per byte, an empty file", {.work = 64, .workPerByte = 0}, 0, 64},
      {"per byte alone", {.workPerByte = 4}, 1000, 4000},
      {"LDtk, an empty file", kLDtkFileBudget, 0, int64_t{1} << 20},
      {"LDtk, a file at its cap", kLDtkFileBudget, 64 * kMiB, 8 * 64 * int64_t(kMiB) + (int64_t{1} << 20)},
      {"a product that would wrap", {.work = 1, .workPerByte = 8}, uint64_t{1} << 62, kInt64Max},
      {"a sum that would wrap", {.work = kInt64Max, .workPerByte = 1}, 1, kInt64Max},
      {"a size past int64", {.work = 1, .workPerByte = 1}, std::numeric_limits<uint64_t>::max(), kInt64Max},
  };
  for (const Row& row : rows) EXPECT_EQ(row.budget.WorkFor(row.fileBytes), row.work) << row.what;
}

TEST(ReaderBudget, AFileThatRanOutIsSaidInOneWording) {
  struct Row {
    const char* what;
    // The number named is the bound itself, which is still allowed; the file held more than that.
    // An empty unit takes its space with it, so the text ends right after the number.
    std::string said, expected;
  };
  const Row rows[] = {
      {"a file's nodes", Budget_RanOut("the file", 100000, "nodes"), "the file holds more than 100000 nodes"},
      {"a named part", Budget_RanOut("scenes/a.scene.xml", 5, "painted tile cells"),
       "scenes/a.scene.xml holds more than 5 painted tile cells"},
      {"no unit", Budget_RanOut("the tree", 8, ""), "the tree holds more than 8"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.said, row.expected) << row.what;
}

TEST(ReaderBudget, EachBoundIsReadByName) {
  // Five different values, so a bound read from the wrong field shows up as a wrong number.
  const ReaderBudget b{.bytes = 1, .nodes = 2, .items = 3, .depth = 4, .work = 5};
  struct Row {
    BudgetBound bound;
    const char* name;
    int64_t most;
  };
  const Row rows[] = {{BudgetBound::Bytes, "bytes", 1},
                      {BudgetBound::Nodes, "nodes", 2},
                      {BudgetBound::Items, "items", 3},
                      {BudgetBound::Depth, "depth", 4},
                      {BudgetBound::Work, "work", 5}};
  for (const Row& row : rows) {
    EXPECT_STREQ(BudgetBound_Name(row.bound), row.name);
    EXPECT_EQ(ReaderBudget_Most(b, row.bound), row.most) << row.name;
  }
  // The byte bound is unsigned and the result is signed. A plain conversion of the largest value
  // would give -1, a bound that nothing fits, so it has to stop at kInt64Max.
  EXPECT_EQ(ReaderBudget_Most({.bytes = std::numeric_limits<uint64_t>::max()}, BudgetBound::Bytes), kInt64Max);
}

// The bounds each kind of file had before they were gathered here: a row
// that changes here changes what a reader accepts.
TEST(ReaderBudget, EveryKindOfFileKeepsItsBounds) {
  struct Row {
    const char* what;
    // The expected values are written out as numbers and not taken from the budgets, so a change
    // to a budget fails its row. The byte bounds are cast because that field is unsigned; 256 <<
    // 20 is 268435456.
    int64_t bound, expected;
  };
  const Row rows[] = {
      {"scene bytes", int64_t(kSceneFileBudget.bytes), int64_t{256} << 20},
      {"scene nodes", kSceneFileBudget.nodes, 100000},
      {"scene list entries", kSceneFileBudget.items, int64_t{1} << 20},
      {"scene node depth", kSceneFileBudget.depth, 4096},
      {"scene painted tile cells", kSceneFileBudget.work, int64_t{1} << 25},
      {"project bytes", int64_t(kProjectFileBudget.bytes), int64_t{64} << 20},
      {"animation bytes", int64_t(kAnimationFileBudget.bytes), int64_t{64} << 20},
      {"animation events", kAnimationFileBudget.items, int64_t{1} << 20},
      {"data file bytes", int64_t(kDataFileBudget.bytes), int64_t{64} << 20},
      {"picture bytes", int64_t(kPictureFileBudget.bytes), int64_t{256} << 20},
      {"font bytes", int64_t(kFontFileBudget.bytes), int64_t{256} << 20},
      {"LDtk bytes", int64_t(kLDtkFileBudget.bytes), int64_t{64} << 20},
      {"LDtk tree slack", kLDtkFileBudget.work, int64_t{1} << 20},
      {"LDtk tree bytes a byte", kLDtkFileBudget.workPerByte, 8},
      {"Aseprite bytes", int64_t(kAsepriteFileBudget.bytes), int64_t{512} << 20},
      {"Aseprite property nesting", kAsepriteFileBudget.depth, 128},
      {"Aseprite decoded bytes", kAsepriteFileBudget.work, int64_t{1} << 30},
      {"Yarn bytes", int64_t(kYarnScriptBudget.bytes), int64_t{64} << 20},
      {"Yarn nodes", kYarnScriptBudget.nodes, 100000},
      {"Yarn warnings", kYarnScriptBudget.items, 1000},
      {"Yarn nesting", kYarnScriptBudget.depth, 64},
      {"Yarn text", kYarnScriptBudget.work, int64_t{16} << 20},
      {"DragonBones bytes", int64_t(kDragonBonesFileBudget.bytes), int64_t{64} << 20},
      {"DragonBones keys", kDragonBonesFileBudget.items, int64_t{1} << 20},
      {"shader source bytes", int64_t(kShaderFileBudget.bytes), int64_t{64} << 20},
      {"SPIR-V ids at least", kSpirvModuleBudget.work, 65536},
      {"SPIR-V ids a byte", kSpirvModuleBudget.workPerByte, 1},
      {"Ogg arena", kOggStreamBudget.work, int64_t{64} << 20},
      {"atlas description bytes", int64_t(kAtlasDescriptionBudget.bytes), int64_t{256} << 20},
  };
  for (const Row& row : rows) EXPECT_EQ(row.bound, row.expected) << row.what;
}

}  // namespace
