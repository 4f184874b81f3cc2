// Reader budgets: the work bound of a file's size, the counter, the wording.
#include "base/reader_budget.h"

#include <limits>

namespace ambervane {

int64_t ReaderBudget::WorkFor(uint64_t fileBytes) const {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  int64_t grown = 0;
  // The size is tested before the cast, since one above INT64_MAX would turn negative. With work
  // 1048576 and workPerByte 8, a 1000-byte file gets 1048576 + 8000 = 1056576.
  if (fileBytes > uint64_t(kMost) || __builtin_mul_overflow(int64_t(fileBytes), workPerByte, &grown)) return kMost;
  int64_t total = 0;
  if (__builtin_add_overflow(work, grown, &total)) return kMost;
  return total;
}

const char* BudgetBound_Name(BudgetBound b) {
  switch (b) {
    case BudgetBound::Bytes: return "bytes";
    case BudgetBound::Nodes: return "nodes";
    case BudgetBound::Items: return "items";
    case BudgetBound::Depth: return "depth";
    case BudgetBound::Work: return "work";
  }
  return "?";
}

int64_t ReaderBudget_Most(const ReaderBudget& budget, BudgetBound b) {
  switch (b) {
    case BudgetBound::Bytes:
      // Bytes is the one unsigned bound, so it is clamped here to keep a huge value from coming
      // out negative.
      return budget.bytes > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                          : int64_t(budget.bytes);
    case BudgetBound::Nodes: return budget.nodes;
    case BudgetBound::Items: return budget.items;
    case BudgetBound::Depth: return budget.depth;
    // Only the fixed part; the share that grows with the file is added in WorkFor.
    case BudgetBound::Work: return budget.work;
  }
  return 0;
}

bool BudgetLeft::Spend(int64_t n) {
  if (!Fits(n)) {
    over_ = true;
    return false;
  }
  // Cannot overflow: Fits has checked that n is at most most_ - used_.
  used_ += n;
  return true;
}

std::string Budget_RanOut(std::string_view what, int64_t most, std::string_view unit) {
  std::string s(what);
  s += " holds more than ";
  s += std::to_string(most);
  // An empty unit also drops the space, so the text ends at the number.
  if (!unit.empty()) s += ' ', s += unit;
  return s;
}

}  // namespace ambervane
