// In-game UI themes: the theme record with its per-field metadata, the
// built-in default, one field read or set by name as text, the `.theme.xml`
// reader and the game's cache of loaded themes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/formats/refused_values.h"
#include "engine/records/basic_types.h"
#include "engine/records/enums.h"

namespace ambervane {

struct Game;

// Each row: field, type (F32 or Color), label, group (empty: the group of
// the field above), min, max (numbers only), default.
// clang-format off
#define AMBERVANE_UI_THEME_FIELDS(X)                                                              \
  X(textSize, F32, "Text size", "Text", 6, 96, 20.0f)                                            \
  X(textColor, Color, "Text color", "", 0, 0, (Color{235, 240, 255, 255}))                       \
  X(disabledTextColor, Color, "Disabled text", "", 0, 0, (Color{120, 128, 150, 255}))            \
  X(panelColor, Color, "Panel color", "Panels", 0, 0, (Color{22, 28, 46, 230}))                  \
  X(borderColor, Color, "Border color", "", 0, 0, (Color{70, 86, 130, 255}))                     \
  X(borderWidth, F32, "Border width", "", 0, 8, 1.0f)                                            \
  X(cornerRadius, F32, "Corner radius", "", 0, 32, 8.0f)                                         \
  X(padding, F32, "Padding", "", 0, 64, 10.0f)                                                   \
  X(spacing, F32, "Spacing", "", 0, 64, 8.0f)                                                    \
  X(buttonColor, Color, "Button color", "Buttons", 0, 0, (Color{44, 62, 104, 255}))              \
  X(buttonHoverColor, Color, "Hovered", "", 0, 0, (Color{62, 86, 140, 255}))                     \
  X(buttonPressedColor, Color, "Pressed", "", 0, 0, (Color{32, 44, 76, 255}))                    \
  X(buttonDisabledColor, Color, "Disabled", "", 0, 0, (Color{36, 40, 56, 255}))                  \
  X(buttonTextColor, Color, "Button text", "", 0, 0, (Color{245, 248, 255, 255}))                \
  X(focusColor, Color, "Focus outline", "", 0, 0, (Color{255, 210, 90, 255}))                    \
  X(fieldColor, Color, "Field color", "Text fields", 0, 0, (Color{14, 18, 30, 255}))             \
  X(placeholderColor, Color, "Placeholder", "", 0, 0, (Color{110, 120, 150, 255}))               \
  X(caretColor, Color, "Caret", "", 0, 0, (Color{255, 210, 90, 255}))                            \
  X(progressBackColor, Color, "Bar background", "Progress bars", 0, 0, (Color{14, 18, 30, 255})) \
  X(progressFillColor, Color, "Bar fill", "", 0, 0, (Color{90, 200, 120, 255}))                  \
  X(scrollbarColor, Color, "Scrollbar", "Scroll boxes", 0, 0, (Color{90, 104, 150, 200}))
// clang-format on

#define AMBERVANE_UI_THEME_TYPE_F32 float
#define AMBERVANE_UI_THEME_TYPE_Color Color
#define AMBERVANE_UI_THEME_DECLARE_(name, type, label, group, lo, hi, def) AMBERVANE_UI_THEME_TYPE_##type name = def;

struct UITheme {
  AMBERVANE_UI_THEME_FIELDS(AMBERVANE_UI_THEME_DECLARE_)
  bool operator==(const UITheme&) const = default;
};

enum class UIThemeFieldType : uint8_t { F32, Color };

// What the editor's theme inspector is built from; nothing clamps to min/max.
struct UIThemeFieldInfo {
  const char* name;
  UIThemeFieldType type;
  const char* label;
  const char* group;  // set on the first field of a group, else empty
  float min, max;
};
std::span<const UIThemeFieldInfo> UITheme_Fields();

// A loaded theme: the font as the file names it (relative to the project
// folder; empty or "engine:default_font" is the engine's font), the values,
// and the font's full path once a control asked for it.
struct ThemeData {
  std::string font;
  UITheme theme;
  std::string fontPath;
};

// The field's value as text ("#rrggbb", "#rrggbbaa" when alpha is not 255,
// numbers in their shortest form); false for an unknown name.
bool UITheme_Get(const UITheme& theme, std::string_view field, std::string* out);
// Sets one field from trimmed text; an unknown name or text that does not
// read changes nothing and gives false.
bool UITheme_Set(UITheme& theme, std::string_view field, std::string_view text);

// Reads a `.theme.xml` document: Invalid_XML for text that is not XML or
// whose root is not "theme", Unsupported_Version past the newest version;
// unknown attributes and bad values keep the default. `refused`, when
// given, gets the known values whose text could not be used and the numbers
// that read but are not finite (a caller that keeps numbers finite uses the
// default for them); it is empty on an error.
ProjectError ParseTheme(std::string_view bytes, ThemeData* out, RefusedValues* refused = nullptr);

// The game's theme of that path (relative to the project folder), read once
// (from the game pack or the disk) and kept; a failed load stays failed and
// is reported once. Null for no game, an empty name or a failed load.
ThemeData* Game_LoadTheme(Game* game, std::string_view name);
// Frees the game's loaded themes; lent ones only leave the map.
void Game_FreeThemes(Game* game);

// A theme a host keeps and lends to the game under its path.
struct LentTheme {
  std::string_view path;
  ThemeData* data;
};
// Puts the host's themes into the game's map, in place of any the game read
// itself under those paths; the themes lent before and not now leave the map.
// The host keeps the records (the editor's preview lends the project's
// themes every frame, so edits show at once).
void Game_LendThemes(Game* game, std::span<const LentTheme> lent);

}  // namespace ambervane
