// Loading the editor settings and the UI theme they choose.
#include "editor/settings/settings.h"

#include <sys/stat.h>

#include <cmath>
#include <string>

#include "base/whole_file.h"
#include "engine/formats/text_forms.h"
#include "orvel/core/types.h"

namespace ambervane_editor {

namespace {

// One key line of the INI text: split at the first " =" (so a value may
// hold "=", as in "Zoom_In = Ctrl+="), unless a double quote stands before
// it or there is none, then at the first "=".
bool splitKeyLine(std::string_view line, std::string_view* key, std::string_view* value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  size_t spaced = line.find(" =");
  size_t quote = line.find('"', 1);
  if (spaced != std::string_view::npos && !(quote != std::string_view::npos && quote < spaced)) eq = spaced + 1;
  *key = ambervane::Text_Trim(line.substr(0, eq));
  *value = ambervane::Text_Trim(line.substr(eq + 1));
  return true;
}

}  // namespace

std::vector<std::string> Settings_Parse(Settings& s, std::string_view text, std::string_view path) {
  std::vector<std::string> problems;
  std::string section;
  bool otherSettings = false;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = ambervane::Text_Trim(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      section = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      continue;
    }
    std::string_view key, value;
    if (!splitKeyLine(line, &key, &value)) continue;
    if (section != "keymap") {
      otherSettings = true;
      continue;
    }
    std::string problem = Keymap_ReadLine(s.keymap, key, value);
    if (!problem.empty())
      problems.push_back("[" + section + "] " + std::string(key) + " = " + std::string(value) + ": " + problem);
  }
  // Never claim to have applied settings nobody read.
  if (otherSettings)
    problems.push_back("only the [keymap] section of " + std::string(path) +
                       " is read; reading its other settings is not built yet, their built-in defaults apply");
  return problems;
}

SettingsLoad Settings_Load(std::string_view path) {
  SettingsLoad out;
  if (path.empty()) return out;
  std::string p(path);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return out;  // no file yet: the defaults
  std::string text;
  // A settings file is a few kilobytes; 16 MiB is far above any real one.
  ambervane::FileReadResult r = ambervane::File_ReadWhole(p, text, 16u << 20);
  if (!r) {
    out.problems.push_back("Couldn't read " + p + ": " + ambervane::FileRead_Describe(r));
    return out;
  }
  out.problems = Settings_Parse(out.settings, text, p);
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
