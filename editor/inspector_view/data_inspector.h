// The data resource inspector: the resource's name and type, one control per
// exported field of its data type (or, while the type is not known, the
// stored values read only under a note), and the line of game code that
// loads it.
#pragma once

#include <cstdint>
#include <string>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// "<type or 'unknown type'>  ·  <path>".
std::string DataInspector_Subtitle(const DataDef& d);
// "In code: e.Data(<type>, DATA_<NAME>)" with the name sanitised and in
// upper case.
std::string DataInspector_CodeLine(const DataDef& d);
// The catalog's first data type named exactly `d.type`, or nullptr.
const ScriptDesc* DataInspector_Type(const State& s, const DataDef& d);
// The note shown instead of (or for lack of) field rows; empty when the type
// is found with fields.
std::string DataInspector_Note(const State& s, const DataDef& d);

orvel::View dataInspector(orvel::Ctx<Msg>* ctx, const State& s, int64_t index, const InspectorWidths& w);

}  // namespace ambervane_editor
