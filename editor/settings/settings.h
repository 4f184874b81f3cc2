// The editor settings: the record the rest of the editor reads, its
// built-in defaults and loading. Of the settings file only the [keymap]
// section is read so far; the other sections and the settings dialog belong
// to the settings tool, which is not built yet, and a file that sets them
// is reported as not applied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/settings/keymap.h"

namespace orvel {
struct Theme;
}

namespace ambervane_editor {

// A text of at most 256 bytes kept inline (device names, folders).
struct FixedText {
  char data[256] = {};
  int64_t len = 0;
  std::string_view view() const { return {data, size_t(len)}; }
  void set(std::string_view s) {
    len = int64_t(s.size() < sizeof data ? s.size() : sizeof data);
    for (int64_t i = 0; i < len; ++i) data[i] = s[size_t(i)];
  }
  bool operator==(const FixedText& o) const { return view() == o.view(); }
};

struct Settings {
  // Undo history.
  int64_t undo_merge_ms = 500;
  int64_t undo_group_max_ms = 3000;  // 0 or less: no group limit
  int64_t undo_limit = 200;          // below 1 counts as 1
  // Viewport drags.
  float rotate_snap = 15;
  float scale_snap = 0.1f;
  // The mouse wheel pans the viewport (Ctrl + wheel zooms) instead of zooming.
  bool viewport_wheel_pans = false;
  // The audio preview's output device (empty: the system default) and the
  // folder the import dialog starts in.
  FixedText audioDevice;
  FixedText importFolder;
  // The Aseprite program, a name on PATH or a path (empty: "aseprite").
  FixedText asepritePath;
  std::string theme = "Dark";
  // Height of a row in the project browser and the scene tree, in pixels.
  float row_height = 26;
  // Two chords per Action.
  Keymap keymap = Keymap_Default();
};

struct SettingsLoad {
  Settings settings;
  std::vector<std::string> problems;
};

// The built-in defaults, then the file at path when the path is not empty
// and the file exists.
SettingsLoad Settings_Load(std::string_view path);
// Applies the text of a settings file over the record; returns one problem
// per bad line ("[section] key = value: message") and one line naming the
// file when it sets anything besides the keymap, which is not read yet.
std::vector<std::string> Settings_Parse(Settings& s, std::string_view text, std::string_view path);

// The UI framework's theme for these settings.
orvel::Theme Settings_Theme(const Settings& s);

}  // namespace ambervane_editor
