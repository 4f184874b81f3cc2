// Message dispatch: the fixed chain of tool handlers that applyMsg offers a
// message to, and the table that says which part of the editor owns each tag.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "editor/store/update.h"

namespace ambervane_editor {

// A tool handler: takes the message (true) or leaves it (false). Handlers
// that never return a command still get one to fill; applyMsg ignores it.
using ToolHandler = bool (*)(State&, const Msg&, Command&);

struct TagRange {
  uint16_t lo, hi;
};

struct HandlerEntry {
  std::string_view name;
  ToolHandler fn;
  bool returnsCommand;
  // The tags the handler takes, as its owner documents them (checked by a
  // test against the families of the message table).
  const TagRange* tags;
  size_t tagCount;
};

inline constexpr int kHandlerCount = 38;
// Owner values besides the chain indices 0..37.
inline constexpr int kOwnerApplyMsg = 38;  // applyMsg's own switch
inline constexpr int kOwnerNobody = 39;    // wake-up messages

const std::array<HandlerEntry, kHandlerCount>& Dispatch_Chain();
// The owner of a tag: a chain index, kOwnerApplyMsg or kOwnerNobody.
int Dispatch_Owner(uint16_t tag);
// The tags of applyMsg's own switch, as ranges.
std::pair<const TagRange*, size_t> Dispatch_OwnTags();

}  // namespace ambervane_editor
