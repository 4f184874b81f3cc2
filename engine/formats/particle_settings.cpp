// Particle settings read by field name (the rows of the particle field table).
#include "engine/formats/particle_settings.h"

#include <algorithm>

#include "engine/formats/text_forms.h"

namespace ambervane {
namespace {

bool readValue(bool& f, std::string_view v) {
  if (v == "1" || v == "true") return f = true, true;
  if (v == "0" || v == "false") return f = false, true;
  return false;
}
bool readValue(int64_t& f, std::string_view v) { return Text_ParseInt(v, f); }
bool readValue(float& f, std::string_view v) { return Text_ParseF32(v, f); }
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
bool readValue(ColorRamp& f, std::string_view v) { return ColorRamp_Parse(v, f); }

}  // namespace

bool ColorRamp_Parse(std::string_view text, ColorRamp& out) {
  ColorRamp r;
  bool ok = true;
  int count = 0;
  Text_ForEachField(text, [&](std::string_view stop) {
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
    pos = pos != pos ? 0.0f : std::clamp(pos, 0.0f, 1.0f);
    r.stops[count++] = ColorStop{pos, col};
  });
  if (!ok || count == 0) return false;
  std::stable_sort(r.stops.begin(), r.stops.begin() + count,
                   [](const ColorStop& a, const ColorStop& b) { return a.position < b.position; });
  r.count = count;
  out = r;
  return true;
}

bool ParticleSettings_Set(ParticleSettings& s, std::string_view name, std::string_view value) {
  value = Text_Trim(value);
#define AMBERVANE_PARTICLE_SET_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  if (name == attr) return readValue(s.field, value);
  AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_PARTICLE_SET_)
#undef AMBERVANE_PARTICLE_SET_
  return false;
}

}  // namespace ambervane
