// Type 2 and CFF2 charstring interpreter. Curves are flattened at once into
// on-curve points or kept as cubic segments (charstring.h), hints are only
// counted (to skip masks), widths dropped.
#include "vexa/parse/charstring.h"

#include <cmath>

namespace vexa::parse {

namespace {

// endchar inside a subroutine ends the whole glyph; the state carries that
// out of the nested runs through this sentinel on the stack count.
constexpr int kEnded = -1;

// Saturating conversion, since casting an out-of-range float is undefined. The negated first test
// also sends NaN to INT32_MIN, and 2147483647.0f rounds up to 2^31, so `>=` catches every value
// that is too large.
int32_t trunc_i32(float v) {
  if (!(v > -2147483648.0f)) return INT32_MIN;
  if (v >= 2147483647.0f) return INT32_MAX;
  return int32_t(v);
}

int16_t clamp_i16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Each delta pair is relative to the point before it, not to the pen. The pen moves only after the
// curve is emitted, because flattening starts from `st.x`, `st.y`.
void curve(Cs_State& st, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
  float x1 = st.x + dx1, y1 = st.y + dy1;
  float x2 = x1 + dx2, y2 = y1 + dy2;
  float x3 = x2 + dx3, y3 = y2 + dy3;
  if (st.path)
    emit_segment(st, Path_Verb::Cubic, {{x1, y1}, {x2, y2}, {x3, y3}});
  else
    flatten_cubic(st, 0, st.x, st.y, x1, y1, x2, y2, x3, y3);
  st.x = x3;
  st.y = y3;
}

void line(Cs_State& st, float dx, float dy) {
  st.x += dx;
  st.y += dy;
  if (st.path)
    emit_segment(st, Path_Verb::Line, {{st.x, st.y}});
  else
    emit_point(st, st.x, st.y);
}

int point_count(const Cs_State& st) { return int(st.path ? st.path->points.size() : st.outline->points.size()); }

bool moveto(Cs_State& st, float dx, float dy) {
  // The old contour must be closed before the pen moves: close_contour compares the pen with the
  // contour's start to decide on a closing line.
  if (st.contour_open && point_count(st) > st.contour_start) close_contour(st);
  st.contour_open = false;
  st.x += dx;
  st.y += dy;
  st.contour_open = true;
  // Taken before the first point is emitted, so it is that point's index.
  st.contour_start = point_count(st);
  st.start_x = st.x;
  st.start_y = st.y;
  if (st.path)
    emit_segment(st, Path_Verb::Move, {{st.x, st.y}});
  else
    emit_point(st, st.x, st.y);
  // The stack is cleared here because the moveto cases in run_cs do not do it themselves.
  st.count = 0;
  return true;
}

// Grows the box by every point passed in, control points included, so the box may be larger than
// the curve itself.
void path_box(Glyph_Path& p, Path_Point q, bool first) {
  if (first) {
    p.x_min = p.x_max = q.x;
    p.y_min = p.y_max = q.y;
    return;
  }
  p.x_min = q.x < p.x_min ? q.x : p.x_min;
  p.y_min = q.y < p.y_min ? q.y : p.y_min;
  p.x_max = q.x > p.x_max ? q.x : p.x_max;
  p.y_max = q.y > p.y_max ? q.y : p.y_max;
}

}  // namespace

void emit_point(Cs_State& st, float x, float y) {
  if (st.error) return;
  Outline& o = *st.outline;
  // Contour ends are 16-bit; a glyph with more points is refused rather
  // than silently wrapped.
  if (o.points.size() >= 65535 || (st.budget && !st.budget->spend(1))) {
    st.error = true;
    return;
  }
  int32_t ix = trunc_i32(x), iy = trunc_i32(y);
  // Only the stored point is truncated to whole units. The pen keeps its float value, so fractions
  // do not add up to drift along the contour.
  o.points.push_back(Outline_Point{ix, iy, true});
  int16_t bx = clamp_i16(ix), by = clamp_i16(iy);
  // The box is ordered x min, y min, x max, y max, and the first point sets all four. It is
  // 16-bit, so coordinates are clamped for it but not in the outline.
  if (!st.box_valid) {
    st.box[0] = st.box[2] = bx;
    st.box[1] = st.box[3] = by;
    st.box_valid = true;
  } else {
    if (bx < st.box[0]) st.box[0] = bx;
    if (by < st.box[1]) st.box[1] = by;
    if (bx > st.box[2]) st.box[2] = bx;
    if (by > st.box[3]) st.box[3] = by;
  }
}

void emit_segment(Cs_State& st, Path_Verb verb, std::initializer_list<Path_Point> pts) {
  if (st.error) return;
  Glyph_Path& p = *st.path;
  // The same bound as the point form's, counted in points of either form.
  if (p.points.size() + pts.size() > kMaxPathPoints || (st.budget && !st.budget->spend(1))) {
    st.error = true;
    return;
  }
  // The limit and the budget were checked for the whole segment, so either all its points are
  // stored or none. One segment costs one budget unit, whatever its number of points.
  for (Path_Point q : pts) {
    // The point list must be tested before the push, since an empty list is what marks the first
    // point for the box.
    path_box(p, q, p.points.empty());
    p.points.push_back(q);
  }
  p.verbs.push_back(verb);
}

// Ends the current contour in either form; a second call does nothing because `contour_open` is
// then false. The path form adds a line back to the start unless the pen is already there or the
// contour is only its move. The point form records the index of the last point.
void close_contour(Cs_State& st) {
  if (st.path) {
    // Charstring contours close implicitly; the path writes the closing line.
    if (st.contour_open && int(st.path->points.size()) > st.contour_start + 1 &&
        (st.x != st.start_x || st.y != st.start_y))
      emit_segment(st, Path_Verb::Line, {{st.start_x, st.start_y}});
    st.contour_open = false;
    return;
  }
  if (st.contour_open && int(st.outline->points.size()) > st.contour_start)
    st.outline->contour_ends.push_back(uint16_t(st.outline->points.size() - 1));
  st.contour_open = false;
}

// Emits the end points of the pieces but not the start, which the previous segment has already
// emitted. The left half is handled by recursion and the right half by the loop, so points come
// out in curve order.
void flatten_cubic(Cs_State& st, int depth, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                   float y3) {
  for (;;) {
    if (st.error) return;
    // Bounds the subdivision for curves that never pass the test below, such as ones with NaN
    // coordinates.
    if (depth > 16) {
      emit_point(st, x3, y3);
      return;
    }
    // A piece counts as flat when both control points lie within half a unit of the chord's
    // midpoint; the distances are squared, hence 0.25.
    float mx = (x0 + x3) * 0.5f, my = (y0 + y3) * 0.5f;
    float d1 = (x1 - mx) * (x1 - mx) + (y1 - my) * (y1 - my);
    float d2 = (x2 - mx) * (x2 - mx) + (y2 - my) * (y2 - my);
    if (d1 <= 0.25f && d2 <= 0.25f) {
      emit_point(st, x3, y3);
      return;
    }
    // Halves the curve at its middle by repeated midpoints. For (0,0), (0,4), (4,4), (4,0) the
    // split point is (2,3).
    float ax = (x0 + x1) * 0.5f, ay = (y0 + y1) * 0.5f;
    float bx = (x1 + x2) * 0.5f, by = (y1 + y2) * 0.5f;
    float cx = (x2 + x3) * 0.5f, cy = (y2 + y3) * 0.5f;
    float abx = (ax + bx) * 0.5f, aby = (ay + by) * 0.5f;
    float bcx = (bx + cx) * 0.5f, bcy = (by + cy) * 0.5f;
    float px = (abx + bcx) * 0.5f, py = (aby + bcy) * 0.5f;
    flatten_cubic(st, depth + 1, x0, y0, ax, ay, abx, aby, px, py);
    x0 = px;
    y0 = py;
    x1 = bcx;
    y1 = bcy;
    x2 = cx;
    y2 = cy;
    depth++;
  }
}

// Runs one charstring or subroutine. Stack, pen and hint count live in `st`, so a subroutine sees
// its caller's operands and can leave results behind. False means malformed data, an error in `st`
// or a spent budget; points emitted before that remain.
bool run_cs(Cs_Context& ctx, Cs_State& st, Bytes cs, int depth) {
  if (depth > kMaxSubrDepth) return false;
  size_t i = 0, size = cs.size();
  float* s = st.stack;
  auto push = [&](float v) {
    if (st.count >= Cs_State::kStackSize) {
      // Overflow cannot return from run_cs inside the lambda, so it sets the flag, which is tested
      // at the next byte and at the end.
      st.error = true;
      return;
    }
    s[st.count++] = v;
  };
  auto stems = [&]() {
    st.width_seen = true;
    // Stems come as operand pairs. Integer division drops an odd extra operand, which is the glyph
    // width: 5 operands count as 2 stems.
    st.stems += st.count / 2;
    st.count = 0;
  };
  while (i < size) {
    if (st.error) return false;
    if (st.budget && !st.budget->spend(1)) return false;
    uint8_t b = cs[i++];
    if (b >= 32 && b <= 246) {
      push(float(int(b) - 139));
      continue;
    }
    if (b >= 247 && b <= 250) {
      if (i >= size) return false;
      push(float((int(b) - 247) * 256 + cs[i++] + 108));
      continue;
    }
    if (b >= 251 && b <= 254) {
      if (i >= size) return false;
      push(float(-(int(b) - 251) * 256 - cs[i++] - 108));
      continue;
    }
    if (b == 28) {
      if (i + 2 > size) return false;
      push(float(load_i16(cs.data() + i)));
      i += 2;
      continue;
    }
    if (b == 255) {
      if (i + 4 > size) return false;
      // 16.16 fixed point: the bytes 00 01 80 00 give 1.5.
      push(float(int32_t(load_u32(cs.data() + i))) / 65536.0f);
      i += 4;
      continue;
    }
    int n = st.count;
    switch (b) {
      case 1:   // hstem
      case 3:   // vstem
      case 18:  // hstemhm
      case 23:  // vstemhm
        stems();
        break;
      case 19:    // hintmask
      case 20: {  // cntrmask
        // Operands still on the stack here are stem hints whose operator was left out. They must
        // be counted before the mask is sized.
        stems();
        // The mask has one bit per stem, rounded up to bytes, so 10 stems take 2. A wrong count
        // would make mask bytes run as operators.
        size_t bytes = size_t(st.stems + 7) / 8;
        if (i + bytes > size) return false;
        i += bytes;
        break;
      }
      case 21:  // rmoveto
        st.width_seen = true;
        if (n < 2) return false;
        // Reading from the top of the stack ignores a width that may lie below the operands.
        moveto(st, s[n - 2], s[n - 1]);
        break;
      case 22:  // hmoveto
        st.width_seen = true;
        if (n < 1) return false;
        moveto(st, s[n - 1], 0);
        break;
      case 4:  // vmoveto
        st.width_seen = true;
        if (n < 1) return false;
        moveto(st, 0, s[n - 1]);
        break;
      case 5:  // rlineto
        for (int k = 0; k + 2 <= n; k += 2) line(st, s[k], s[k + 1]);
        st.count = 0;
        break;
      case 6:    // hlineto
      case 7: {  // vlineto
        bool horizontal = b == 6;
        // The direction flips after each operand, so both operators share the loop and differ only
        // in the first line.
        for (int k = 0; k < n; k++, horizontal = !horizontal) horizontal ? line(st, s[k], 0) : line(st, 0, s[k]);
        st.count = 0;
        break;
      }
      case 8:  // rrcurveto
        for (int k = 0; k + 6 <= n; k += 6) curve(st, s[k], s[k + 1], s[k + 2], s[k + 3], s[k + 4], s[k + 5]);
        st.count = 0;
        break;
      case 24: {  // rcurveline
        int k = 0;
        // Stops while 2 operands remain for the line: 14 operands make two curves and a line.
        for (; n - k >= 8; k += 6) curve(st, s[k], s[k + 1], s[k + 2], s[k + 3], s[k + 4], s[k + 5]);
        if (n - k >= 2) line(st, s[k], s[k + 1]);
        st.count = 0;
        break;
      }
      case 25: {  // rlinecurve
        int k = 0;
        // Keeps the last 6 operands for the curve: 10 operands make two lines and a curve.
        for (; n - k >= 8; k += 2) line(st, s[k], s[k + 1]);
        if (n - k >= 6) curve(st, s[k], s[k + 1], s[k + 2], s[k + 3], s[k + 4], s[k + 5]);
        st.count = 0;
        break;
      }
      case 26: {  // vvcurveto
        int k = 0;
        float dx1 = 0;
        // An odd count means one extra leading operand, the sideways start of the first curve; it
        // is reset to 0 for the curves after it.
        if (n & 1) dx1 = s[k++];
        for (; n - k >= 4; k += 4) {
          curve(st, dx1, s[k], s[k + 1], s[k + 2], 0, s[k + 3]);
          dx1 = 0;
        }
        st.count = 0;
        break;
      }
      case 27: {  // hhcurveto
        int k = 0;
        float dy1 = 0;
        if (n & 1) dy1 = s[k++];
        for (; n - k >= 4; k += 4) {
          curve(st, s[k], dy1, s[k + 1], s[k + 2], s[k + 3], 0);
          dy1 = 0;
        }
        st.count = 0;
        break;
      }
      case 30:    // vhcurveto
      case 31: {  // hvcurveto
        bool vertical = b == 30;
        for (int k = 0; n - k >= 4; k += 4, vertical = !vertical) {
          // Only the last curve may have a fifth operand, which frees its end tangent from the
          // axis. With 9 operands the first curve sees 9 left and uses 0, and the second sees 5
          // and uses `s[8]`.
          float last = (n - k == 5) ? s[k + 4] : 0;
          if (vertical)
            curve(st, 0, s[k], s[k + 1], s[k + 2], s[k + 3], last);
          else
            curve(st, s[k], 0, s[k + 1], s[k + 2], last, s[k + 3]);
        }
        st.count = 0;
        break;
      }
      case 10:    // callsubr
      case 29: {  // callgsubr
        if (n < 1) return false;
        const Cff_Index* idx = b == 10 ? ctx.local_subrs : ctx.global_subrs;
        int bias = b == 10 ? ctx.local_bias : ctx.global_bias;
        // With a bias of 107, operand -100 calls subroutine 7. The range is tested as a float, so
        // NaN and huge values are refused before the conversion to int.
        float fi = s[--st.count] + float(bias);
        if (!idx || !(fi >= 0) || fi >= float(idx->count)) return false;
        Bytes sub;
        if (cff_index_get(*idx, int(fi), sub) != Parse_Error::None) return false;
        if (!run_cs(ctx, st, sub, depth + 1)) return false;
        // The callee ran endchar. This must be passed up at once, before the -1 is used as a stack
        // count.
        if (st.count == kEnded) return true;
        break;
      }
      case 11:  // return
        return true;
      case 14:  // endchar
        close_contour(st);
        st.count = kEnded;
        return true;
      case 15: {  // vsindex
        if (!ctx.is_cff2 || n < 1) return false;
        float v = s[--st.count];
        int vi = (v >= 0 && v < 65536) ? int(v) : -1;
        ctx.vsindex = vi;
        if (ctx.cff2 && vi >= 0 && size_t(vi) < ctx.cff2->region_counts.size())
          ctx.region_count = ctx.cff2->region_counts[size_t(vi)];
        if (ctx.variation_active && ctx.cff2 && ctx.scalars)
          cff2_compute_scalars(*ctx.cff2, vi, ctx.coords, *ctx.scalars);
        break;
      }
      case 16: {  // blend
        if (!ctx.is_cff2 || n < 1) return false;
        float fv = s[--st.count];
        if (!(fv >= 0) || fv > float(Cs_State::kStackSize)) return false;
        int nv = int(fv);
        int k = ctx.region_count;
        int64_t need = int64_t(nv) * (k + 1);
        // Each of the `nv` results needs its default value and `k` deltas. For 2 values and 3
        // regions that is 8 operands: 2 defaults, then 3 deltas for the first value and 3 for the
        // second.
        if (need > st.count) return false;
        int base = st.count - int(need);
        // Without active variation or enough scalars the defaults stay as they are, but the deltas
        // are still removed below, so the next operator finds the same operand count.
        if (ctx.variation_active && ctx.scalars && int(ctx.scalars->size()) >= k && nv > 0) {
          const float* sc = ctx.scalars->data();
          for (int v = 0; v < nv; v++) {
            float sum = 0;
            const float* deltas = s + base + nv + v * k;
            for (int r = 0; r < k; r++) sum += deltas[r] * sc[r];
            s[base + v] += sum;
          }
        }
        st.count = base + nv;
        break;
      }
      case 12: {  // escape
        if (i >= size) return false;
        uint8_t e = cs[i++];
        float* a = s;
        if (e == 34 && n >= 7) {  // hflex
          // The second curve takes back `a[2]`, the only vertical move, so the flex ends at the
          // height where it began.
          curve(st, a[0], 0, a[1], a[2], a[3], 0);
          curve(st, a[4], 0, a[5], -a[2], a[6], 0);
        } else if (e == 35 && n >= 13) {  // flex
          curve(st, a[0], a[1], a[2], a[3], a[4], a[5]);
          curve(st, a[6], a[7], a[8], a[9], a[10], a[11]);
        } else if (e == 36 && n >= 9) {  // hflex1
          curve(st, a[0], a[1], a[2], a[3], a[4], 0);
          // The last vertical delta cancels the three before it, which brings the pen back to its
          // starting height.
          curve(st, a[5], 0, a[6], a[7], a[8], -(a[1] + a[3] + a[7]));
        } else if (e == 37 && n >= 11) {  // flex1
          // Sums the first five deltas. The final operand extends the longer direction, and the
          // other one returns to its start: with sums of 100 and 5, `a[10]` is horizontal and the
          // last vertical delta is -5.
          float dx = a[0] + a[2] + a[4] + a[6] + a[8];
          float dy = a[1] + a[3] + a[5] + a[7] + a[9];
          curve(st, a[0], a[1], a[2], a[3], a[4], a[5]);
          if (std::fabs(dx) > std::fabs(dy))
            curve(st, a[6], a[7], a[8], a[9], a[10], -dy);
          else
            curve(st, a[6], a[7], a[8], a[9], -dx, a[10]);
        }
        st.count = 0;
        break;
      }
      // These codes leave the operands in place, while any other unknown operator clears the
      // stack.
      case 0:
      case 2:
      case 9:
      case 13:
      case 17: break;
      default: st.count = 0; break;
    }
  }
  // Catches an error raised by the last byte, after which the loop makes no further test. Running
  // out of bytes without endchar is a success, and a contour begun earlier is then still open.
  return !st.error;
}

}  // namespace vexa::parse
