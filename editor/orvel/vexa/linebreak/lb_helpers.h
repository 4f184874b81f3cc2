// Two properties the line breaker needs beyond Line_Break, compiled in as
// fixed sets (Unicode 17.0.0).
#pragma once
#include <cstdint>

namespace vexa {

// An OP code point whose East_Asian_Width is F, W or H (rule LB30).
bool is_eaw_wide_op(int32_t cp);

// An SA code point whose General_Category is Mn or Mc (rule LB1: SA -> CM).
bool sa_resolves_to_cm(int32_t cp);

}  // namespace vexa
