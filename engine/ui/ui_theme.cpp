// In-game UI themes: field metadata and text access generated from the one
// field table, the theme file reader and the game's theme cache.
#include "engine/ui/ui_theme.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/formats/text_forms.h"
#include "engine/formats/xml_read.h"
#include "engine/resources/pack.h"

namespace ambervane {

namespace {

// Expanded once for each entry of the field table. `#name` turns the member's name into the text
// used for lookup, so metadata and struct can't drift apart; `def` is not used here.
#define AMBERVANE_UI_THEME_INFO_(name, type, label, group, lo, hi, def) \
  UIThemeFieldInfo{#name, UIThemeFieldType::type, label, group, float(lo), float(hi)},
const UIThemeFieldInfo THEME_FIELDS[] = {AMBERVANE_UI_THEME_FIELDS(AMBERVANE_UI_THEME_INFO_)};

// The address of a field by name, with its type; null for an unknown name.
void* fieldAddress(UITheme& t, std::string_view field, UIThemeFieldType* type) {
// Each entry becomes one `if`, so a lookup compares the names in table order. `type` is written
// only on a match: callers must check for null before they read it.
#define AMBERVANE_UI_THEME_FIND_(name, ty, label, group, lo, hi, def) \
  if (field == #name) {                                               \
    *type = UIThemeFieldType::ty;                                     \
    return &t.name;                                                   \
  }
  AMBERVANE_UI_THEME_FIELDS(AMBERVANE_UI_THEME_FIND_)
  return nullptr;
}

// "#" and exactly six or eight hexadecimal digits.
bool readThemeColor(std::string_view s, Color* out) {
  // The length is checked first, so `s[0]` is never read from an empty view.
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); i++)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return ParseColor(s, *out);
}

}  // namespace

// The span views a static array, so callers may keep it.
std::span<const UIThemeFieldInfo> UITheme_Fields() { return THEME_FIELDS; }

bool UITheme_Get(const UITheme& theme, std::string_view field, std::string* out) {
  UIThemeFieldType type;
  // The const_cast only lets the getter share the lookup with UITheme_Set; the theme is read, not
  // written, through this pointer.
  void* p = fieldAddress(const_cast<UITheme&>(theme), field, &type);
  if (!p) {
    // Clears the output so that a caller who ignores the result doesn't see the text of an earlier
    // call.
    out->clear();
    return false;
  }
  *out = type == UIThemeFieldType::F32 ? Text_FormatF32(*static_cast<float*>(p)) : FormatColor(*static_cast<Color*>(p));
  return true;
}

// Parses into a local and stores only on success, so refused text leaves the field as it was. The
// range in the field's metadata is not applied here.
bool UITheme_Set(UITheme& theme, std::string_view field, std::string_view text) {
  UIThemeFieldType type;
  void* p = fieldAddress(theme, field, &type);
  if (!p) return false;
  text = Text_Trim(text);
  if (type == UIThemeFieldType::F32) {
    float v;
    if (!Text_ParseF32(text, v)) return false;
    *static_cast<float*>(p) = v;
    return true;
  }
  Color c;
  if (!readThemeColor(text, &c)) return false;
  *static_cast<Color*>(p) = c;
  return true;
}

namespace {

// Notes a theme value the reader can't use, and a number that reads but is
// not finite; unknown attributes are not noted.
void noteRefused(pugi::xml_attribute a, RefusedValues& refused) {
  // Serves only to look up the field's type by name; its values are not used.
  UITheme scratch;
  UIThemeFieldType type;
  if (!fieldAddress(scratch, a.name(), &type)) return;
  // Trimmed as in UITheme_Set, so both judge the same text.
  const std::string_view text = Text_Trim(Xml_Value(a));
  float v;
  Color c;
  if (type == UIThemeFieldType::Color && !readThemeColor(text, &c))
    refused.push_back({{}, a.name(), a.value(), std::string(kNotAColour)});
  else if (type == UIThemeFieldType::F32 && !Text_ParseF32(text, v))
    refused.push_back({{}, a.name(), a.value(), std::string(kNotANumber)});
  else if (type == UIThemeFieldType::F32 && !std::isfinite(v))
    refused.push_back({{}, a.name(), a.value(), std::string(kNotFinite)});
}

}  // namespace

ProjectError ParseTheme(std::string_view bytes, ThemeData* out, RefusedValues* refused) {
  *out = ThemeData{};
  // Cleared before the first early return, so notes from an earlier file don't survive a failed
  // read.
  if (refused) refused->clear();
  pugi::xml_document doc;
  if (Xml_Parse(bytes, doc) != ProjectError::None) return ProjectError::Invalid_XML;
  pugi::xml_node root = Xml_Root(doc);
  if (!root || std::strcmp(root.name(), "theme") != 0) return ProjectError::Invalid_XML;
  // Filled apart from `out` and moved there at the end; on an error `out` keeps the defaults it
  // was just given.
  ThemeData t;
  for (pugi::xml_attribute a : root.attributes()) {
    std::string_view name = a.name();
    if (name == "font") {
      t.font = a.value();
    } else if (name == "formatVersion") {
      int64_t v;
      // Refuses kUnsupportedFormatVersion and above. A version that is not a number is passed over
      // and the file is still read.
      if (Text_ParseInt(Text_Trim(Xml_Value(a)), v) && v > kUnsupportedFormatVersion - 1) {
        // Attributes before this one may already have left notes; they are dropped because the
        // whole file is refused.
        if (refused) refused->clear();
        return ProjectError::Unsupported_Version;
      }
    } else {
      // The result is ignored on purpose of going on: one bad value keeps its default and the
      // other attributes are still read, with noteRefused reporting it when asked.
      UITheme_Set(t.theme, name, Xml_Value(a));
      if (refused) noteRefused(a, *refused);
    }
  }
  *out = std::move(t);
  return ProjectError::None;
}

ThemeData* Game_LoadTheme(Game* game, std::string_view name) {
  if (!game || name.empty()) return nullptr;
  std::string key(name);
  // A hit may be null: a theme that failed before is neither read nor logged again.
  if (auto it = game->themes.find(key); it != game->themes.end()) return it->second;
  std::string path = JoinPath(game->projectDir, key);
  std::string bytes;
  ThemeData* entry = nullptr;
  // A theme named in a scene stays inside the project folder.
  if (!Path_IsInside(game->projectDir, path) || !Pack_ReadFile(path, &bytes)) {
    Log_Error("Couldn't read theme {}", path);
  } else {
    // The unique_ptr frees the theme if parsing fails; on success `release` hands it to the cache,
    // and Game_FreeThemes deletes it later.
    auto t = std::make_unique<ThemeData>();
    ProjectError e = ParseTheme(bytes, t.get());
    if (e != ProjectError::None)
      Log_Error("Couldn't load theme {}: {}", path, Enum_Name(e));
    else
      entry = t.release();
  }
  // Stored even when null, which is how a failure is remembered.
  game->themes.emplace(std::move(key), entry);
  return entry;
}

void Game_FreeThemes(Game* game) {
  if (!game) return;
  // Lent themes belong to the host, so only the game's own are deleted; a null entry needs no
  // check, as deleting null does nothing.
  for (auto& [k, v] : game->themes)
    if (!game->themesLent.count(k)) delete v;
  game->themes.clear();
  game->themesLent.clear();
}

// Replaces the previous loan as a whole. A path that is no longer lent leaves the cache, so the
// next Game_LoadTheme reads it from its file.
void Game_LendThemes(Game* game, std::span<const LentTheme> lent) {
  if (!game) return;
  // Erased without a delete, since the host owns the data, and before `themesLent` is cleared,
  // since that set tells which entries to drop.
  for (const std::string& k : game->themesLent) game->themes.erase(k);
  game->themesLent.clear();
  for (const LentTheme& t : lent) {
    if (t.path.empty() || !t.data) continue;
    std::string key(t.path);
    auto it = game->themes.find(key);
    if (it != game->themes.end()) {
      delete it->second;  // read by the game before the host lent its own
      it->second = t.data;
    } else {
      // Copies the key, because it is still needed for `themesLent` below.
      game->themes.emplace(key, t.data);
    }
    game->themesLent.insert(std::move(key));
  }
}

}  // namespace ambervane
