// A family of two messages, generated from its rows the way the message
// table's families are, with its update and its undo classification written
// the way every tool writes them: Msg_Visit over the family's message with
// one case per message, and Undo_Visit with one case per message whose row
// says UNDO. Each PROBE_ macro breaks a rule one way, and this file must
// then not compile:
//   PROBE_EXTRA_MESSAGE  a third row the update has no case for;
//   PROBE_CATCH_ALL      an update case that takes any message;
//   PROBE_GET_IF         an update that picks one message out with get_if;
//   PROBE_NO_UNDO_WORD   a row that states neither UNDO nor NO_UNDO;
//   PROBE_UNDO_NO_CASE   an UNDO row the classification has no case for;
//   PROBE_NO_UNDO_CASE   a case for a row that says NO_UNDO.
#include <variant>

#include "editor/store/undo_class.h"

namespace probe {

using namespace ambervane_editor;

#if defined(PROBE_EXTRA_MESSAGE)
#define PROBE_EXTRA_ROW(X) X(3, Probe, Probe_Doubled, DEF, NO_UNDO)
#elif defined(PROBE_NO_UNDO_WORD)
#define PROBE_EXTRA_ROW(X) X(3, Probe, Probe_Doubled, DEF, F(int64_t, by))
#else
#define PROBE_EXTRA_ROW(X)
#endif

// clang-format off
#define PROBE_ROWS(X)                                        \
  X(1, Probe, Probe_Added, DEF, UNDO, F(int64_t, value)) \
  X(2, Probe, Probe_Reset, DEF, NO_UNDO)                     \
  PROBE_EXTRA_ROW(X)
// clang-format on

#define F AMBERVANE_MSG_FIELD_
AMBERVANE_MSG_RECORDS(PROBE_ROWS)
#undef F
AMBERVANE_MSG_VARIANT(ProbeFamily, PROBE_ROWS)

}  // namespace probe

// The records' traits as msg.h gives the table's (the probe's family is no
// MsgFamily of the editor's).
namespace ambervane_editor {
#define PROBE_TRAITS_(tag, Fam, Name, Kind, Undo, ...)         \
  template <>                                                  \
  struct MsgTraits<probe::Name> {                              \
    static constexpr uint16_t kTag = tag;                      \
    static constexpr MsgFamily kFamily = MsgFamily::None;      \
    static constexpr bool kQuiet = AMBERVANE_MSG_QUIET_##Kind; \
    static constexpr bool kUndo = AMBERVANE_MSG_UNDO_##Undo;   \
    using Family = probe::ProbeFamily;                         \
  };
PROBE_ROWS(PROBE_TRAITS_)
#undef PROBE_TRAITS_
}  // namespace ambervane_editor

namespace probe {

void Probe_Update(int64_t& total, const ProbeFamily& m) {
#ifdef PROBE_GET_IF
  if (const auto* x = std::get_if<Probe_Added>(&m)) total += x->value;
#endif
  Msg_Visit<void>(m, overloaded{
                         [&](const Probe_Added& x) { total += x.value; },
                         [&](const Probe_Reset&) { total = 0; },
#ifdef PROBE_NO_UNDO_WORD
                         [&](const Probe_Doubled& x) { total *= x.by; },
#endif
#ifdef PROBE_CATCH_ALL
                         [&](const auto&) {},
#endif
                     });
}

ChangeClass Probe_Classify(const ProbeFamily& m) {
  return Undo_Visit(m, overloaded{
#ifndef PROBE_UNDO_NO_CASE
                           [](const Probe_Added&) {
                             return ChangeClass{ChangeKind::Project, 0, "Add"};
                           },
#endif
#ifdef PROBE_NO_UNDO_CASE
                           [](const Probe_Reset&) {
                             return ChangeClass{ChangeKind::Project, 0, "Reset"};
                           },
#endif
                       });
}

}  // namespace probe
