// The editor settings: the record the rest of the editor reads, the built-in
// defaults (settings.default.ini, compiled in), reading editor.ini over them,
// writing the whole record back, and the UI theme the record chooses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ini_text.h"
#include "editor/settings/keymap.h"
#include "editor/values/msg_types.h"

namespace orvel {
struct Theme;
}

namespace ambervane_editor {

// A text of at most 256 bytes kept inline (tool paths, device names,
// folders). Setting it keeps the first 256 bytes.
struct FixedText {
  char data[256] = {};
  int64_t len = 0;
  std::string_view view() const { return {data, size_t(len)}; }
  // A text longer than the room is cut at a character boundary, never inside
  // a UTF-8 sequence.
  void set(std::string_view s) {
    for (char& c : data) c = 0;
    size_t n = s.size() < sizeof data ? s.size() : sizeof data;
    if (n < s.size())
      while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    len = int64_t(n);
    for (int64_t i = 0; i < len; ++i) data[i] = s[size_t(i)];
  }
  bool operator==(const FixedText& o) const { return view() == o.view(); }
};

enum class ThemeChoice : int64_t { Dark = 0, Light = 1 };

inline constexpr size_t kThemeColorCount = 12;
// Each ThemeColor's key in [theme] and its label in the Settings dialog.
extern const std::array<std::string_view, kThemeColorCount> THEME_COLOR_KEYS;
extern const std::array<std::string_view, kThemeColorCount> THEME_COLOR_LABELS;

struct Settings {
  ThemeChoice theme = ThemeChoice::Dark;
  float font_size = 0;
  float spacing = 0;
  float row_height = 0;
  // Colour overrides (linear RGBA), in force while their bit is set.
  std::array<Float4, kThemeColorCount> theme_colors{};
  uint16_t theme_color_set = 0;
  float corner_radius = 0;
  int64_t undo_merge_ms = 0;
  int64_t undo_group_max_ms = 0;  // 0: no group limit
  int64_t undo_limit = 0;
  FixedText code_editor_path;
  FixedText code_editor_args;
  bool optimized_play = false;
  bool hot_reload = false;
  // The mouse wheel pans the viewport (Ctrl + wheel zooms) instead of zooming.
  bool viewport_wheel_pans = false;
  float rotate_snap = 0;
  float scale_snap = 0;
  FixedText import_folder;
  FixedText audio_device;  // empty: the system's default
  bool code_editor_builtin = false;
  bool code_editor_auto_close = false;
  FixedText ols_path;
  FixedText odin_path;
  FixedText ldtk_path;
  FixedText aseprite_path;  // empty: "aseprite"
  Keymap keymap{};

  // The built-in defaults (settings.default.ini read over an all-zero record).
  Settings();
  struct Zero {};
  explicit Settings(Zero) {}
  bool operator==(const Settings&) const = default;
};

struct SettingsLoad {
  Settings settings;
  std::vector<std::string> problems;
};

// The text of the built-in defaults.
std::string_view Settings_DefaultText();

// The built-in defaults, then the file at path when the path is not empty
// and something exists there.
SettingsLoad Settings_Load(std::string_view path);
// Applies an INI text over the record; returns one problem per bad line,
// "[section] key = value: message".
std::vector<std::string> Settings_Parse(Settings& s, std::string_view text);
// Writes the whole record to path atomically; the empty text on success,
// else what to show.
std::string Settings_Save(const Settings& s, std::string_view path);
// The file's text as Settings_Save writes it.
std::string Settings_Format(const Settings& s);

// One key line of editor.ini as read, or one to write: its section, key and
// value.
using IniLine = ambervane::IniValue;
// The key lines in order. A UTF-8 byte-order mark at the start is skipped.
std::vector<IniLine> Settings_IniLines(std::string_view text);
// The text with each of `values` set (control characters dropped), every
// other line kept as it is: the key's last line in its section gets the
// value (what follows its "="); a key the text lacks is added after the last
// line of its section, or in a new section at the end. New lines end as the
// text's own mostly do (CRLF or LF).
std::string Settings_SetIniValues(std::string_view text, std::vector<IniLine> values);
// The [section] key = value lines that differ from `before` in `after`, as
// Settings_Format writes them (a colour override that went: its key, empty).
std::vector<IniLine> Settings_Changes(const Settings& before, const Settings& after);

// Saves a few settings changed outside the Settings dialog (the import
// folder): the file is read again and only their lines change, so whatever
// else was written to it since the editor read it stays. A file that
// exists but does not read is left untouched (the message says so).
std::string Settings_SaveValues(std::string_view path, const std::vector<IniLine>& values);
// The Settings dialog's save of `after`, applied over `before`. When the
// file still holds `before` (or there is none), the whole record is written
// as Settings_Save does; when it was changed since (by hand, or by another
// editor's Settings), only the settings changed in the dialog are written
// into it, as Settings_SaveValues does, and `merged` is set. A file with
// lines the reader refused also gets only the changed settings, so those
// lines are never written over with defaults.
std::string Settings_SaveApplied(const Settings& before, const Settings& after, std::string_view path, bool* merged);

// "#RRGGBB", or "#RRGGBBAA" when alpha is below 0.999.
std::string ThemeColor_Format(const Float4& c);
// Reads "#RRGGBB" / "RRGGBBAA" (the "#" optional); false for anything else.
bool ThemeColor_Parse(std::string_view text, Float4* out);
// The standard sRGB decoding of a byte, and the colour of 0xRRGGBBAA.
float Srgb_ToLinear(uint8_t byte);
Float4 Srgb_Unpack(uint32_t rrggbbaa);

// A text setting as it may be stored: control characters (CR, LF, tabs and
// the rest) dropped, so no value can start a line of its own in editor.ini.
std::string Settings_CleanText(std::string_view text);

struct ThemePreset {
  std::string_view name;
  ThemeChoice base;
  uint32_t colors[kThemeColorCount];  // 0xRRGGBBAA; 0 keeps the base colour
};
extern const std::array<ThemePreset, 6> THEME_PRESETS;
// Sets the preset's base and overrides; false (nothing changed) for an
// unknown name.
bool Settings_ApplyPreset(Settings& s, std::string_view name);
// The preset the record's look matches, or "Custom".
std::string_view Settings_PresetName(const Settings& s);

// The colour of the base palette and the resolved colour of the record.
Float4 Settings_BaseColor(ThemeChoice t, ThemeColor c);
Float4 Settings_Color(const Settings& s, ThemeColor c);
// The UI framework's theme for these settings.
orvel::Theme Settings_Theme(const Settings& s);

}  // namespace ambervane_editor
