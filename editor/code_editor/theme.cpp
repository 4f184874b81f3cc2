// The theme presets and the fields by index.
#include "code_editor/theme.h"

namespace code_editor {

namespace {

// Expands the one field list into the name table and into each preset's assignments, so an index
// means the same colour in the struct, the names and the presets. Colours are written with red in
// the top byte and alpha in the lowest: 0x409fff46 becomes r 64, g 159, b 255, a 70.
constexpr Color rgba(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

constexpr std::string_view kFieldNames[] = {
#define CE_FIELD(name, dark, light, plus) #name,
    CODE_EDITOR_THEME_FIELDS(CE_FIELD)
#undef CE_FIELD
};

}  // namespace

Theme preset_theme(Theme_Preset p) {
  Theme t;
  switch (p) {
    case Theme_Preset::Ayu_Dark:
#define CE_FIELD(name, dark, light, plus) t.name = rgba(dark);
      CODE_EDITOR_THEME_FIELDS(CE_FIELD)
#undef CE_FIELD
      break;
    case Theme_Preset::Ayu_Light:
#define CE_FIELD(name, dark, light, plus) t.name = rgba(light);
      CODE_EDITOR_THEME_FIELDS(CE_FIELD)
#undef CE_FIELD
      break;
    case Theme_Preset::Dark_Plus:
#define CE_FIELD(name, dark, light, plus) t.name = rgba(plus);
      CODE_EDITOR_THEME_FIELDS(CE_FIELD)
#undef CE_FIELD
      break;
  }
  return t;
}

std::string_view preset_name(Theme_Preset p) {
  switch (p) {
    case Theme_Preset::Ayu_Dark: return "Ayu Dark";
    case Theme_Preset::Ayu_Light: return "Ayu Light";
    case Theme_Preset::Dark_Plus: return "Dark+";
  }
  return "Ayu Dark";
}

Color* theme_field(Theme& t, int index) {
  if (index < 0 || index >= kThemeFieldCount) return nullptr;
  // This holds only while Theme has nothing but Color members in list order: index 3 lands on
  // selection. The pointer aliases t, so writing through it edits the theme.
  return reinterpret_cast<Color*>(&t) + index;
}

std::string_view theme_field_name(int index) {
  return index >= 0 && index < kThemeFieldCount ? kFieldNames[index] : std::string_view();
}

}  // namespace code_editor
