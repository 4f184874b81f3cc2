// Type 2 / CFF2 charstring interpreter. Cubic curves are flattened into
// on-curve points as they are read, so outlines leaving here are polygons.
#pragma once
#include <span>
#include <vector>

#include "vexa/parse/cff.h"
#include "vexa/parse/outline.h"

namespace vexa::parse {

struct Cs_Context {
  const Cff_Index* global_subrs = nullptr;
  int global_bias = 0;
  const Cff_Index* local_subrs = nullptr;
  int local_bias = 0;
  bool is_cff2 = false;
  const Cff2* cff2 = nullptr;
  int vsindex = 0;
  int region_count = 1;
  bool variation_active = false;
  std::span<const float> coords;
  std::vector<float>* scalars = nullptr;
};

struct Cs_State {
  static constexpr int kStackSize = 513;
  float x = 0, y = 0;
  float stack[kStackSize];
  int count = 0;
  bool error = false;
  int stems = 0;
  Outline* outline = nullptr;
  bool contour_open = false;
  int contour_start = 0;
  int16_t box[4] = {0, 0, 0, 0};
  bool box_valid = false;
  bool width_seen = false;
  Work_Budget* budget = nullptr;
};

constexpr int kMaxSubrDepth = 10;

bool run_cs(Cs_Context& ctx, Cs_State& st, Bytes charstring, int depth);
void emit_point(Cs_State& st, float x, float y);
void close_contour(Cs_State& st);
void flatten_cubic(Cs_State& st, int depth, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                   float y3);

}  // namespace vexa::parse
