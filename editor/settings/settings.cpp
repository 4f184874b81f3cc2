// Loading the editor settings and the UI theme they choose.
#include "editor/settings/settings.h"

#include <sys/stat.h>

#include <cmath>
#include <string>

#include "orvel/core/types.h"

namespace ambervane_editor {

SettingsLoad Settings_Load(std::string_view path) {
  SettingsLoad out;
  if (path.empty()) return out;
  std::string p(path);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return out;  // no file yet: the defaults
  // Never claim to have applied a file nobody read.
  out.problems.push_back("reading " + p + " is not built yet; the built-in defaults apply");
  return out;
}

orvel::Theme Settings_Theme(const Settings&) {
  auto srgb = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  auto hex = [&](uint32_t rgb) {
    return orvel::Color{srgb(float((rgb >> 16) & 255) / 255.f), srgb(float((rgb >> 8) & 255) / 255.f),
                        srgb(float(rgb & 255) / 255.f), 1};
  };
  orvel::Theme t;
  t.bg = hex(0x1b1d23);
  t.surface = hex(0x24272f);
  t.elevated = hex(0x2d3139);
  t.border = hex(0x3a3f4b);
  t.fg = hex(0xe6e8ee);
  t.fg_muted = hex(0x9aa1b1);
  t.primary = hex(0x4f8cff);
  t.on_primary = hex(0xffffff);
  t.selection = hex(0x2d4f8f);
  t.success = hex(0x3fb950);
  t.warning = hex(0xd29922);
  t.danger = hex(0xf85149);
  return t;
}

}  // namespace ambervane_editor
