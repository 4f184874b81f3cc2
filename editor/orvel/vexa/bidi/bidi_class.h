// Bidi_Class of a code point, from the embedded DerivedBidiClass-17.0.0.txt.
#pragma once
#include <cstdint>

namespace vexa {

enum Bidi_Class : uint8_t {
  BC_L,
  BC_R,
  BC_AL,
  BC_EN,
  BC_ES,
  BC_ET,
  BC_AN,
  BC_CS,
  BC_NSM,
  BC_BN,
  BC_B,
  BC_S,
  BC_WS,
  BC_ON,
  BC_LRE,
  BC_LRO,
  BC_RLE,
  BC_RLO,
  BC_PDF,
  BC_LRI,
  BC_RLI,
  BC_FSI,
  BC_PDI,
  BC_COUNT
};

// Exact names as the data file writes them, indexed by Bidi_Class.
extern const char* const BIDI_CLASS_NAMES[BC_COUNT];

// Unlisted code points (unassigned ones included, whatever their block's
// published default) are ON.
Bidi_Class bidi_class_of(int32_t cp);

struct Prop_Table;

namespace bidi {
// Builds the table; runs once, also when called directly.
void init_table();
// The built table, for callers that classify many code points in a row.
const Prop_Table& table();
}  // namespace bidi

}  // namespace vexa
