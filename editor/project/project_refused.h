// Refused values of project.xml in the project record: the places the
// writer knows their elements by, what a load keeps of them and what a save
// forgets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"
#include "engine/formats/refused_values.h"
#include "engine/records/project_records.h"

namespace ambervane_editor {

// The places of project.xml's elements, as RefusedText::place names them.
// An element goes by its path or name, a child by its index together with
// what gives that index its meaning (the bus's chain of effect kinds, the
// action's bindings): a text whose element was removed, renamed or moved
// then matches no element, and is not written again. The root's place is
// empty; the grid's and the players' are their element names.
std::string RefusedPlace_Asset(std::string_view path);
std::string RefusedPlace_Bus(std::string_view name);
std::string RefusedPlace_Effect(const BusDef& bus, int64_t index);
std::string RefusedPlace_Action(std::string_view name);
std::string RefusedPlace_Binding(const ActionDef& action, int64_t index);
// Where bindings the reader skipped go back: before the binding at `index`
// (the binding count: after the last).
std::string RefusedPlace_BeforeBinding(const ActionDef& action, int64_t index);
std::string RefusedPlace_Achievement(std::string_view name);

// The refused values of project.xml as a load leaves them, each as
// RefusedValue_Describe gives it: those whose texts the writer puts back,
// and the others (a value of a setting the writer leaves out, such as an
// echo's delay on a low-pass effect, or of an element a later one
// overrides, or one the load dropped).
struct RefusedKept {
  std::vector<std::string> kept, dropped;
};

// Puts the texts of `refused` (read with `data`, which `p` was converted
// from) that the writer puts back into p.refusedTexts.
RefusedKept Project_KeepRefused(Project& p, const ambervane::ProjectData& data,
                                const ambervane::RefusedValues& refused);

// The load's warnings about them: "project.xml: width \"12x0\" isn't a
// number; the default is used, and the file keeps the text until you change
// it", then one for the values the next save drops.
std::vector<std::string> Project_RefusedWarnings(const RefusedKept& values);

// After a save wrote project.xml (`written` as ProjectToXML gave it): forgets
// the texts that it did not put back. Their fields now hold the user's
// values or their elements are gone, and the file holds what replaced them;
// a later return to the default does not bring them back.
void Project_ForgetReplacedTexts(Project& p, const std::vector<bool>& written);

}  // namespace ambervane_editor
