// Arabic joining: each letter's form (isolated, initial, medial, final) from
// its neighbours' joining types, then the font's single substitutions of
// the matching feature (isol, init, medi, fina).
#pragma once
#include <cstdint>
#include <vector>

#include "vexa/parse/layout_tables.h"
#include "vexa/shape/gsub.h"

namespace vexa::shape {

enum Joining_Form : uint8_t { Form_Isolated, Form_Initial, Form_Medial, Form_Final };

// Forms of a run's code points in logical order.
void arabic_joining_forms(const int32_t* cps, size_t n, std::vector<uint8_t>& forms);
// Substitutes glyph i (still the glyph of code point i) by its form's
// single substitution; other lookup types are not applied here.
void arabic_apply_forms(const parse::Gsub& gsub, const int32_t* cps, std::vector<uint16_t>& glyphs,
                        Layout_Budget& budget);

}  // namespace vexa::shape
