// Line breaking (UAX #14 as this engine applies it): Line_Break classes from
// the embedded LineBreak-17.0.0.txt and the forward scan that marks where a
// line may and must break.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vexa {

enum Line_Break_Class : uint8_t {
  LB_BK,
  LB_CR,
  LB_LF,
  LB_NL,
  LB_SP,
  LB_ZW,
  LB_ZWJ,
  LB_GL,
  LB_WJ,
  LB_CM,
  LB_AI,
  LB_AK,
  LB_AL,
  LB_AP,
  LB_AS,
  LB_B2,
  LB_BA,
  LB_BB,
  LB_CB,
  LB_CJ,
  LB_CL,
  LB_CP,
  LB_EB,
  LB_EM,
  LB_EX,
  LB_H2,
  LB_H3,
  LB_HH,
  LB_HL,
  LB_HY,
  LB_ID,
  LB_IN,
  LB_IS,
  LB_JL,
  LB_JT,
  LB_JV,
  LB_NS,
  LB_NU,
  LB_OP,
  LB_PO,
  LB_PR,
  LB_QU,
  LB_RI,
  LB_SA,
  LB_SG,
  LB_SY,
  LB_VF,
  LB_VI,
  LB_XX,
  LB_COUNT
};

extern const char* const LINE_BREAK_CLASS_NAMES[LB_COUNT];

// Builds the class table; runs once, also when called directly.
void init_lb_table();

// The class as the table gives it; XX for unlisted code points.
Line_Break_Class lb_class_of(int32_t cp);

// Rule LB1: AI, SG, XX -> AL; CJ -> NS; SA -> CM or AL.
Line_Break_Class lb_resolve(Line_Break_Class c, int32_t cp);

// Unassigned Extended_Pictographic code points (rule LB30b).
bool is_reserved_pictographic(int32_t cp);

// Marks, for the n code points, where a break may come before a code point
// (allowed[i] = 1) and where it must (required[i] = 1, also set in allowed).
// Index 0 and the end of the text are never marked. Both arrays hold n bytes
// and are overwritten. Code points outside the Unicode range are class XX.
void find_line_breaks(const int32_t* cps, size_t n, uint8_t* allowed, uint8_t* required);

}  // namespace vexa
