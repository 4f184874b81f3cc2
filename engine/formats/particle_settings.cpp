// Particle settings by field name (the rows of the particle field table),
// their display tags, their texts, and the colour ramp.
#include "engine/formats/particle_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/formats/text_forms.h"

namespace ambervane {
namespace {

// Converts particle settings between typed fields and text by expanding one field list,
// AMBERVANE_PARTICLE_SETTINGS_FIELDS, inside several functions. The overloads of readValue, text
// and typeOf choose the conversion from a field's C++ type, so a field of a new type needs one of
// each. ParticleSettings_Fields joins the list to TAGS purely by position. Colour ramps are kept
// sorted as stops arrive, through sortStops, and ColorRamp_Evaluate counts on that order when it
// looks for the pair of stops around t.
bool readValue(bool& f, std::string_view v) {
  if (v == "1" || v == "true") return f = true, true;
  if (v == "0" || v == "false") return f = false, true;
  return false;
}
bool readValue(int64_t& f, std::string_view v) { return Text_ParseInt(v, f); }
bool readValue(float& f, std::string_view v) { return Text_ParseF32(v, f); }
// Both halves are read into a local first, so "0.5,x" fails without leaving a new x beside the old
// y. Each half is trimmed, which lets "0.5, 1" through.
bool readValue(Vec2& f, std::string_view v) {
  size_t c = v.find(',');
  if (c == std::string_view::npos) return false;
  Vec2 p;
  if (!Text_ParseF32(Text_Trim(v.substr(0, c)), p.x) || !Text_ParseF32(Text_Trim(v.substr(c + 1)), p.y)) return false;
  f = p;
  return true;
}
bool readValue(Color& f, std::string_view v) {
  Color c;
  if (!ParseColor(v, c)) return false;
  f = c;
  return true;
}
bool readValue(ParticleShape& f, std::string_view v) { return Enum_FromName(v, f); }
bool readValue(ColorRamp& f, std::string_view v) {
  // The writer writes a ramp without stops as a blank text.
  if (v.empty()) {
    f = ColorRamp{};
    return true;
  }
  return ColorRamp_Parse(v, f);
}

std::string text(bool v) { return v ? "true" : "false"; }
std::string text(int64_t v) { return std::to_string(v); }
std::string text(float v) { return Text_FormatF32(v); }
std::string text(Vec2 v) { return Text_FormatF32(v.x) + "," + Text_FormatF32(v.y); }
std::string text(Color c) { return FormatColor(c); }
std::string text(ParticleShape v) { return std::string(Enum_Name(v)); }
std::string text(const ColorRamp& r) { return FormatColorRamp(r); }

// The pointer is never dereferenced; only its type selects the overload. Pointers to different
// types don't convert to each other, so a field type without a row here fails to compile instead
// of passing as a similar one.
constexpr ParticleFieldType typeOf(bool*) { return ParticleFieldType::Bool; }
constexpr ParticleFieldType typeOf(int64_t*) { return ParticleFieldType::Int; }
constexpr ParticleFieldType typeOf(float*) { return ParticleFieldType::F32; }
constexpr ParticleFieldType typeOf(Vec2*) { return ParticleFieldType::Vec2; }
constexpr ParticleFieldType typeOf(ParticleShape*) { return ParticleFieldType::Shape; }
constexpr ParticleFieldType typeOf(Color*) { return ParticleFieldType::Color; }
constexpr ParticleFieldType typeOf(ColorRamp*) { return ParticleFieldType::Ramp; }

// The display tags, one row per field in field order: label, group, min
// and max ("" where a field has no such tag).
struct Tags {
  std::string_view label, group, min, max;
};
// Rows are matched to fields by index alone. The static_assert below compares counts, so two
// swapped rows still compile and show each other's label and range. The ranges are for display:
// ParticleSettings_Set doesn't hold values to them.
constexpr Tags TAGS[] = {
    {"Emitting", "Emission", "", ""},
    {"Continuous", "", "", ""},
    {"Amount", "", "1", "500"},
    {"Lifetime", "", "0.01", "5"},
    {"Burst", "", "0", "1"},
    {"Spread", "", "0", "1280"},
    {"Local space", "", "", ""},
    {"On the GPU", "", "", ""},
    {"GPU amount", "", "1", "200000"},
    {"Shape", "Shape", "", ""},
    {"Size", "", "0.01", "100"},
    {"Size var.", "", "0", "1"},
    {"Size spread", "", "0", "50"},
    {"Scale start", "", "0", "1"},
    {"Scale end", "", "0", "1"},
    {"Rotation", "Rotation", "0", "359"},
    {"Rotation var.", "", "0", "1"},
    {"Rot. spread", "", "0", "359"},
    {"Torque", "", "-2000", "2000"},
    {"Torque var.", "", "0", "1"},
    {"Torque spread", "", "0", "2000"},
    {"Torque accel.", "", "-2000", "2000"},
    {"Color ramp", "Color", "", ""},
    {"Ramp", "", "", ""},
    {"Start color", "", "", ""},
    {"End color", "", "", ""},
    {"Color var.", "", "0", "1"},
    {"Angle", "Motion", "0", "359"},
    {"Angle var.", "", "0", "1"},
    {"Angle spread", "", "0", "360"},
    {"Velocity", "", "0", "2000"},
    {"Velocity var.", "", "0", "1"},
    {"Vel. spread", "", "0", "2000"},
    {"Speed scale", "", "0", "10"},
    {"Acceleration", "", "-2000", "2000"},
    {"Gravity dir.", "Forces", "-1", "1"},
    {"Gravity", "", "-2000", "2000"},
    {"Wind", "", "-1000", "1000"},
    {"Collide", "Collision", "", ""},
    {"Elasticity", "", "0", "1"},
};

constexpr int fieldCount() {
  int n = 0;
#define AMBERVANE_PARTICLE_COUNT_(...) ++n;
  AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_PARTICLE_COUNT_)
#undef AMBERVANE_PARTICLE_COUNT_
  return n;
}
static_assert(fieldCount() == kParticleFieldCount && std::size(TAGS) == kParticleFieldCount,
              "one tag row per particle setting");

// An absent tag and a written "0" both come out as 0; hasRange is what tells them apart.
float tagNumber(std::string_view t) {
  float f = 0;
  return Text_ParseF32(t, f) ? f : 0.0f;
}

// The stable insertion sort of the first `count` stops: a stop moves left
// only past stops of a strictly greater position.
int sortStops(ColorRamp& r, int moving) {
  // Needs the stops before `moving` to be sorted already. With positions 0.2, 0.8 and a new 0.5 at
  // index 2, the new stop swaps with 0.8, halts at 0.2, and 1 is returned.
  int i = moving;
  while (i > 0 && r.stops[size_t(i - 1)].position > r.stops[size_t(i)].position) {
    std::swap(r.stops[size_t(i - 1)], r.stops[size_t(i)]);
    --i;
  }
  return i;
}

}  // namespace

const std::vector<ParticleFieldInfo>& ParticleSettings_Fields() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const std::vector<ParticleFieldInfo> fields = [] {
    std::vector<ParticleFieldInfo> out;
    size_t i = 0;
// The i++ pairs each field with its tag row, so it has to run exactly once per field. "Lifetime"
// gets 0.01 to 5 with hasRange true; "Emitting" gets 0, 0 and false.
#define AMBERVANE_PARTICLE_INFO_(field, Type, def, attr, ...)                                            \
  {                                                                                                      \
    const Tags& t = TAGS[i++];                                                                           \
    out.push_back({attr, typeOf(static_cast<Type*>(nullptr)), t.label.empty() ? attr : t.label, t.group, \
                   tagNumber(t.min), tagNumber(t.max), !t.max.empty()});                                 \
  }
    AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_PARTICLE_INFO_)
#undef AMBERVANE_PARTICLE_INFO_
    return out;
  }();
  return fields;
}

// `out` is written on both outcomes and so can't be null.
bool ParticleSettings_Get(const ParticleSettings& s, std::string_view name, std::string* out) {
#define AMBERVANE_PARTICLE_GET_(field, Type, def, attr, ...) \
  if (name == attr) {                                        \
    *out = text(s.field);                                    \
    return true;                                             \
  }
  AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_PARTICLE_GET_)
#undef AMBERVANE_PARTICLE_GET_
  out->clear();
  return false;
}

bool ParticleSettings_Set(ParticleSettings& s, std::string_view name, std::string_view value) {
  value = Text_Trim(value);
#define AMBERVANE_PARTICLE_SET_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  if (name == attr) return readValue(s.field, value);
  AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_PARTICLE_SET_)
#undef AMBERVANE_PARTICLE_SET_
  return false;
}

std::vector<std::pair<std::string_view, std::string>> FormatParticleSettings(const ParticleSettings& s) {
  static const ParticleSettings defaults{};
  std::vector<std::pair<std::string_view, std::string>> out;
// Texts are compared, not values: a float that differs from its default but prints the same is
// left out.
#define AMBERVANE_PARTICLE_FORMAT_(field, Type, def, attr, ...) \
  if (std::string v = text(s.field); v != text(defaults.field)) out.emplace_back(attr, std::move(v));
  AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_PARTICLE_FORMAT_)
#undef AMBERVANE_PARTICLE_FORMAT_
  return out;
}

bool ColorRamp_Parse(std::string_view text, ColorRamp& out) {
  ColorRamp r;
  bool ok = true;
  int count = 0;
  Text_ForEachField(text, [&](std::string_view stop) {
    // The callback has no way to end the walk, so after a failure the remaining fields are passed
    // over here.
    if (!ok) return;
    if (count >= kColorRampMaxStops) {
      ok = false;
      return;
    }
    size_t c = stop.find(':');
    float pos;
    Color col;
    if (c == std::string_view::npos || !Text_ParseF32(stop.substr(0, c), pos) || !ParseColor(stop.substr(c + 1), col)) {
      ok = false;
      return;
    }
    // A NaN would pass through std::clamp and make every comparison in sortStops false, so it
    // becomes 0 first.
    pos = pos != pos ? 0.0f : std::clamp(pos, 0.0f, 1.0f);
    r.stops[size_t(count)] = ColorStop{pos, col};
    // Sorting before the count grows keeps the stops read so far in order at every step.
    sortStops(r, count);
    ++count;
  });
  if (!ok || count == 0) return false;
  r.count = count;
  out = r;
  return true;
}

std::string FormatColorRamp(const ColorRamp& r) {
  std::string s;
  // A count outside the array's size is cut to fit, so the loop can't index past the stops.
  const int n = std::clamp(r.count, 0, kColorRampMaxStops);
  for (int i = 0; i < n; ++i) {
    if (i) s.push_back(' ');
    s += Text_FormatF32(r.stops[size_t(i)].position);
    s.push_back(':');
    s += FormatColor(r.stops[size_t(i)].color);
  }
  return s;
}

Color ColorRamp_Evaluate(const ColorRamp& r, float t) {
  const int n = std::min(r.count, kColorRampMaxStops);
  if (n <= 0) return Color{255, 255, 255, 255};
  if (n == 1) return r.stops[0].color;
  t = t != t ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  if (t <= r.stops[0].position) return r.stops[0].color;
  if (t >= r.stops[size_t(n - 1)].position) return r.stops[size_t(n - 1)].color;
  for (int i = 0; i + 1 < n; ++i) {
    const ColorStop& a = r.stops[size_t(i)];
    const ColorStop& b = r.stops[size_t(i + 1)];
    // The first enclosing pair wins. With stops at 0, 0.5, 0.5 and 1, t = 0.5 takes the colour of
    // the earlier 0.5 stop, and anything just above it blends from the later one.
    if (!(a.position <= t && t <= b.position)) continue;
    float span = b.position - a.position;
    // Stops that nearly coincide give the left colour instead of a division by about zero.
    float f = span > 0.0001f ? (t - a.position) / span : 0.0f;
    auto mix = [f](uint8_t x, uint8_t y) {
      // From 0 to 255 at f = 0.25 this is 63.75 + 0.5 = 64.25, cut to 64.
      float v = float(x) * (1 - f) + float(y) * f + 0.5f;
      return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    return Color{mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                 mix(a.color.a, b.color.a)};
  }
  // Here t lies above the first position and below the last, so some neighbouring pair encloses
  // it; only a NaN position gets this far.
  return r.stops[size_t(n - 1)].color;
}

int ColorRamp_AddStop(ColorRamp* r, float position, Color color) {
  if (r->count >= kColorRampMaxStops) return -1;
  const int at = std::max(r->count, 0);
  r->stops[size_t(at)] = ColorStop{position != position ? 0.0f : std::clamp(position, 0.0f, 1.0f), color};
  r->count = at + 1;
  // The index is the one after sorting: adding 0.5 to 0, 0.5, 1 starts at 3, passes only the 1 and
  // returns 2.
  return sortStops(*r, at);
}

}  // namespace ambervane
