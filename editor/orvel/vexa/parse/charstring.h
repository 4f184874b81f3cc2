// Type 2 / CFF2 charstring interpreter. One walk writes either form of the
// outline: the point form, with cubic curves flattened in font units as they
// are read, or the path form, with the cubics kept for the rasteriser.
#pragma once
#include <initializer_list>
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
  Outline* outline = nullptr;  // the point form, or
  Glyph_Path* path = nullptr;  // the path form (when set, outline is not used)
  bool contour_open = false;
  int contour_start = 0;  // first point of the open contour
  float start_x = 0, start_y = 0;
  int16_t box[4] = {0, 0, 0, 0};
  bool box_valid = false;
  bool width_seen = false;
  Work_Budget* budget = nullptr;
};

constexpr int kMaxSubrDepth = 10;
// Points of one glyph's path; far above any real glyph.
constexpr size_t kMaxPathPoints = size_t(1) << 20;

bool run_cs(Cs_Context& ctx, Cs_State& st, Bytes charstring, int depth);
void emit_point(Cs_State& st, float x, float y);
// Appends one path segment (Move, Line or Cubic) with its points.
void emit_segment(Cs_State& st, Path_Verb verb, std::initializer_list<Path_Point> pts);
void close_contour(Cs_State& st);
void flatten_cubic(Cs_State& st, int depth, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                   float y3);

}  // namespace vexa::parse
