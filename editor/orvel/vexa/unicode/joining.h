// Arabic joining type of a code point: the embedded ArabicShaping-17.0.0.txt,
// and for code points it does not list, the file header's own rule
// (Transparent for General_Category Mn, Me and Cf, none otherwise).
#pragma once
#include <cstdint>

namespace vexa {

enum Joining_Type : uint8_t {
  JT_None,           // not listed, not Mn/Me/Cf: joins to neither side, like U
  JT_Non_Joining,    // U
  JT_Right_Joining,  // R
  JT_Left_Joining,   // L
  JT_Dual_Joining,   // D
  JT_Transparent,    // T
  JT_Join_Causing,   // C
};

Joining_Type joining_type(int32_t cp);

// General_Category Mn, Me or Cf in Unicode 17.0.0 (compiled ranges).
bool is_transparent_category(int32_t cp);

namespace joining {
// Builds the table; runs once, also when called directly.
void init_table();
}  // namespace joining

}  // namespace vexa
