// Colour themes of the code editor: the 38 colours, the three presets.
#pragma once

#include <cstdint>
#include <string_view>

namespace code_editor {

// Declares the colour and theme types, with one macro list as the source for the members, their
// names and the three presets' values. A user of the list defines CE_FIELD, expands the list with
// it and undefines it again, taking just the columns it needs. Presets come back by value, while
// theme_field gives access by number to a theme the caller owns.
struct Color {
  // Alpha starts at 255, so a default Color is opaque black rather than transparent.
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// Field, then RGBA of Ayu Dark, Ayu Light and Dark+.
// clang-format off
#define CODE_EDITOR_THEME_FIELDS(X) \
  X(background, 0x0d1016ff, 0xfcfcfcff, 0x1e1e1eff) \
  X(gutter_bg, 0x0d1016ff, 0xfcfcfcff, 0x181818ff) \
  X(current_line, 0x141821ff, 0xf0f1f3ff, 0x2d2d2dff) \
  X(selection, 0x409fff46, 0x035bd628, 0x3c5a828c) \
  X(cursor, 0xe6b450ff, 0xffaa33ff, 0xffffffff) \
  X(text_default, 0xbfbdb6ff, 0x5c6166ff, 0xd4d4d4ff) \
  X(text_keyword, 0xff8f40ff, 0xfa8d3eff, 0xc586c0ff) \
  X(text_string, 0xaad94cff, 0x86b300ff, 0xce9178ff) \
  X(text_number, 0xd2a6ffff, 0xa37accff, 0xb5cea8ff) \
  X(text_comment, 0x626a73ff, 0xadaeb1ff, 0x6a9955ff) \
  X(text_type, 0x59c2ffff, 0x399ee6ff, 0x4ec9b0ff) \
  X(text_builtin, 0xffb454ff, 0xeba032ff, 0xdcdcaaff) \
  X(text_function, 0xffb454ff, 0xeba032ff, 0xdcdcaaff) \
  X(text_constant, 0xd2a6ffff, 0xa37accff, 0x569cd6ff) \
  X(text_property, 0xf07178ff, 0xf07171ff, 0x9cdcfeff) \
  X(text_operator, 0xf29668ff, 0xed9366ff, 0xd4d4d4ff) \
  X(text_punct, 0x96958fff, 0x82878cff, 0xd4d4d4ff) \
  X(text_directive, 0xff8f40ff, 0xfa8d3eff, 0xc586c0ff) \
  X(text_attribute, 0xe6c08aff, 0xe6ba7eff, 0xdcdcaaff) \
  X(gutter_text, 0x555c68ff, 0xafb4baff, 0x858585ff) \
  X(popup_bg, 0x12161eff, 0xffffffff, 0x252526ff) \
  X(popup_border, 0x282e3aff, 0xdcdee2ff, 0x454545ff) \
  X(popup_selected, 0x232e40ff, 0xdee9f8ff, 0x04395eff) \
  X(popup_text, 0xbfbdb6ff, 0x5c6166ff, 0xbfbdb6ff) \
  X(popup_text_dim, 0x6e747eff, 0x8c9196ff, 0x6e747eff) \
  X(popup_match, 0xffb454ff, 0xfa8d3eff, 0xffb454ff) \
  X(popup_active_param, 0xe6b450ff, 0xfa8d3eff, 0xe6b450ff) \
  X(header_bg, 0x0b0e14ff, 0xf3f4f5ff, 0x252526ff) \
  X(header_text, 0xbfbdb6ff, 0x5c6166ff, 0xbfbdb6ff) \
  X(diag_error, 0xd95757ff, 0xe65050ff, 0xd95757ff) \
  X(diag_warning, 0xe6b450ff, 0xeba032ff, 0xe6b450ff) \
  X(diag_info, 0x59c2ffff, 0x399ee6ff, 0x59c2ffff) \
  X(diag_hint, 0x6e747eff, 0x969ba0ff, 0x6e747eff) \
  X(find_match, 0xe6b4503c, 0xffaa3346, 0xe6b4503c) \
  X(find_current, 0x59c2ff5a, 0x399ee650, 0x59c2ff5a) \
  X(scrollbar_thumb, 0x5a64735a, 0x787d8750, 0x5a64735a) \
  X(scrollbar_thumb_hover, 0x78829196, 0x6469738c, 0x78829196) \
  X(scrollbar_track, 0xffffff06, 0x00000008, 0xffffff06)
// clang-format on

struct Theme {
// Each list row becomes one Color member, in list order. A member of another type or an extra one
// before the list would shift what theme_field finds at an index.
#define CE_FIELD(name, dark, light, plus) Color name;
  CODE_EDITOR_THEME_FIELDS(CE_FIELD)
#undef CE_FIELD
  friend bool operator==(const Theme&, const Theme&) = default;
};

// Must equal the number of rows in the list. It bounds theme_field and the name lookup, so a new
// row stays out of reach by index until this is raised.
inline constexpr int kThemeFieldCount = 38;

// The numbers matter: the theme window steps through the presets by adding to the value modulo 3,
// so a fourth preset needs that modulus changed too.
enum class Theme_Preset : uint8_t { Ayu_Dark, Ayu_Light, Dark_Plus };

Theme preset_theme(Theme_Preset p);
std::string_view preset_name(Theme_Preset p);
// Field by index in the fixed order (0 to 37).
Color* theme_field(Theme& t, int index);
// Gives an empty view for an index out of range.
std::string_view theme_field_name(int index);

}  // namespace code_editor
