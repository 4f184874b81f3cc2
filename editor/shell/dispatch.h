// Message dispatch, generated from the message table's family rows: each
// family's message goes to its family's update, and its undo
// classification to its family's classification.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "editor/store/undo_class.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// One family that has an update, in table order.
struct HandlerEntry {
  MsgFamily family;
  std::string_view name;  // "Viewport_Update"
  bool returnsCommand;
  ChangeKind undo;  // the widest change its messages may record
};

#define AMBERVANE_HANDLER_COUNT_TOOL 1
#define AMBERVANE_HANDLER_COUNT_NONE 0
#define AMBERVANE_HANDLER_COUNT_(Fam, Handler, ...) +AMBERVANE_HANDLER_COUNT_##Handler
// The families with an update.
inline constexpr int kHandlerCount = 0 AMBERVANE_MSG_FAMILIES(AMBERVANE_HANDLER_COUNT_);
#undef AMBERVANE_HANDLER_COUNT_
// The owner of a tag whose family changes nothing (wake-ups).
inline constexpr int kOwnerNobody = kHandlerCount;

const std::array<HandlerEntry, kHandlerCount>& Dispatch_Handlers();
// The handler of a tag's family: its index in Dispatch_Handlers(), or
// kOwnerNobody.
int Dispatch_Owner(uint16_t tag);

// What the message may change and how its undo step is shown and merged:
// the classification of the message's family.
ChangeClass History_Classify(const State& s, const Msg& m);

}  // namespace ambervane_editor
