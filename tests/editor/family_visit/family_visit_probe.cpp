// A family of two messages, generated from its rows the way the message
// table's families are, and its update written the way every tool writes
// one: Msg_Visit over the family's message with one case per message. Each
// PROBE_ macro breaks that rule one way, and this file must then not
// compile: PROBE_EXTRA_MESSAGE gives the family a third row the update has
// no case for, PROBE_CATCH_ALL adds a case that takes any message, and
// PROBE_GET_IF picks one message out with std::get_if.
#include <variant>

#include "editor/store/msg.h"

namespace probe {

using namespace ambervane_editor;

#ifdef PROBE_EXTRA_MESSAGE
#define PROBE_EXTRA_ROW(X) X(3, Probe, Probe_Doubled, DEF)
#else
#define PROBE_EXTRA_ROW(X)
#endif

// clang-format off
#define PROBE_ROWS(X)                                \
  X(1, Probe, Probe_Added, DEF, F(int64_t, value)) \
  X(2, Probe, Probe_Reset, DEF)                      \
  PROBE_EXTRA_ROW(X)
// clang-format on

#define F AMBERVANE_MSG_FIELD_
AMBERVANE_MSG_RECORDS(PROBE_ROWS)
#undef F
AMBERVANE_MSG_VARIANT(ProbeFamily, PROBE_ROWS)

void Probe_Update(int64_t& total, const ProbeFamily& m) {
#ifdef PROBE_GET_IF
  if (const auto* x = std::get_if<Probe_Added>(&m)) total += x->value;
#endif
  Msg_Visit<void>(m, overloaded{
                         [&](const Probe_Added& x) { total += x.value; },
                         [&](const Probe_Reset&) { total = 0; },
#ifdef PROBE_CATCH_ALL
                         [&](const auto&) {},
#endif
                     });
}

}  // namespace probe
