// Theme files: one line of XML holding only what differs from the engine's
// default theme. The engine's reader (ParseTheme) reads what this writes.
#include "editor/project/theme_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "base/atomic_file.h"
#include "editor/project/project_load.h"
#include "editor/project/project_paths.h"
#include "engine/formats/file_read.h"
#include "engine/formats/text_forms.h"
#include "engine/formats/xml_read.h"

namespace ambervane_editor {

namespace {

namespace fs = std::filesystem;
using ambervane::Enum_Name;
using ambervane::ProjectError;

// Theme files are a few hundred bytes; anything far beyond is no theme.
constexpr uint64_t kMaxThemeFileBytes = uint64_t{1} << 20;

// An attribute value: the four markup characters as entities, and the
// line breaks and tab as character references, so the file stays one line
// and a font path reads back unchanged.
void appendEscaped(std::string_view v, std::string& out) {
  for (char ch : v) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += ch;
    }
  }
}

// A number that is not finite could never compare equal to itself (a NaN)
// or be written back as a number the reader takes; it keeps its default
// (the reader names it among the refused values).
void keepFinite(ambervane::UITheme& t) {
  const ambervane::UITheme def;
  std::string text;
  for (const ambervane::UIThemeFieldInfo& f : ambervane::UITheme_Fields()) {
    if (f.type != ambervane::UIThemeFieldType::F32) continue;
    ambervane::UITheme_Get(t, f.name, &text);
    float v = 0;
    if (ambervane::Text_ParseF32(text, v) && std::isfinite(v)) continue;
    ambervane::UITheme_Get(def, f.name, &text);
    ambervane::UITheme_Set(t, f.name, text);
  }
}

// Whether the file holds nothing its record loses: the root's attributes
// are all ones the writer writes, and it has no child elements. Layout,
// comments and the XML declaration don't count; an attribute of a newer
// editor is dropped by the next save.
bool onlyWhatTheWriterWrites(std::string_view text) {
  pugi::xml_document doc;
  if (ambervane::Xml_Parse(text, doc) != ProjectError::None) return false;
  pugi::xml_node root = ambervane::Xml_Root(doc);
  if (!root || root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) return false;
  const auto fields = ambervane::UITheme_Fields();
  for (pugi::xml_attribute a : root.attributes()) {
    std::string_view name = a.name();
    if (name == "font" || name == "formatVersion") continue;
    if (std::none_of(fields.begin(), fields.end(), [&](const auto& f) { return name == f.name; })) return false;
  }
  return true;
}

}  // namespace

std::string Project_LoadTheme(const std::string& folder, const std::string& path, ThemeDef& out) {
  out = ThemeDef{};
  out.path = path;
  // A theme is edited and written back, so a path that is absolute or climbs
  // out of the folder is refused before anything is read.
  std::string file = JoinPath_Inside(folder, path);
  if (file.empty()) {
    out.notLoaded = "it is outside the project folder";
    return fmt::format("Couldn't read {}: it is outside the project folder", path);
  }
  std::string text;
  if (ambervane::FileReadResult got = ambervane::File_ReadWhole(file, text, kMaxThemeFileBytes); !got) {
    // Said when the theme is opened, not first when a save leaves it alone.
    if (got.error == ambervane::FileReadError::Too_Large) {
      out.notLoaded = fmt::format("it is larger than the {} MiB a theme file may be", kMaxThemeFileBytes >> 20);
      return fmt::format("Couldn't read {}: {}", path, out.notLoaded);
    }
    out.notLoaded = Project_ReadFailure(got);
    return fmt::format("Couldn't read {}", path);
  }
  ambervane::ThemeData data;
  ambervane::RefusedValues refused;
  if (ProjectError e = ambervane::ParseTheme(text, &data, &refused); e != ProjectError::None) {
    out.notLoaded = fmt::format("it isn't a theme file ({})", Enum_Name(e));
    return fmt::format("{} isn't a theme file ({})", path, Enum_Name(e));
  }
  keepFinite(data.theme);
  out.font = std::move(data.font);
  out.theme = data.theme;
  out.refused = Refused_FromRead(refused, text, [&] { return ThemeDef_ToXML(out); });
  if (refused.empty() && onlyWhatTheWriterWrites(text)) out.asRead = {text, ThemeDef_ToXML(out)};
  return {};
}

std::string ThemeDef_ToXML(const ThemeDef& theme) {
  std::string out = fmt::format("<theme formatVersion=\"{}\"", kThemeFormatVersion);
  if (!theme.font.empty()) {
    out += " font=\"";
    appendEscaped(theme.font, out);
    out += '"';
  }
  const ambervane::UITheme def;
  std::string now, was;
  for (const ambervane::UIThemeFieldInfo& f : ambervane::UITheme_Fields()) {
    ambervane::UITheme_Get(theme.theme, f.name, &now);
    ambervane::UITheme_Get(def, f.name, &was);
    if (now != was) out += fmt::format(" {}=\"{}\"", f.name, now);
  }
  out += "/>\n";
  return out;
}

std::string Theme_Name(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (int i = 0; i < 2; ++i) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) break;
    name = name.substr(0, dot);
  }
  return std::string(name);
}

std::string Theme_CandidatePath(std::string_view base, int64_t n) {
  // Cut so that the file's name, the number with it, fits in a file name.
  constexpr std::string_view kSuffix = ".theme.xml";
  const size_t max = FileName_MaxFor(kSuffix);
  if (n < 2) return fmt::format("themes/{}{}", Name_FitBytes(base, max), kSuffix);
  const std::string number = fmt::format("_{}", n);
  return fmt::format("themes/{}{}{}", Name_FitBytes(base, max - number.size()), number, kSuffix);
}

int64_t Project_CreateTheme(Project& p, std::string_view base, std::string& problem) {
  std::string name(ambervane::Text_Trim(base));
  for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (name.empty()) name = "theme";
  std::string path;
  // The counter ends well before it could wrap: each step needs a taken path.
  for (int64_t n = 1; n < 1000000; ++n) {
    path = Theme_CandidatePath(name, n);
    if (!Project_PathTaken(p, path)) break;
    path.clear();
  }
  std::string file = path.empty() ? std::string() : JoinPath_Inside(p.folder, path);
  if (file.empty()) {
    problem = fmt::format("Couldn't write a new theme: no free name for {} in themes", name);
    return -1;
  }
  ThemeDef t;
  t.path = path;
  int err = Project_MakeFolder(p.folder, fs::path(file).parent_path().string()) ? 0 : ENOENT;
  if (err || (err = ambervane::File_WriteAtomic(file, ThemeDef_ToXML(t)))) {
    problem = fmt::format("Couldn't write {}: {}", path, std::strerror(err));
    return -1;
  }
  DiskStamps_Note(p.disk, file);
  p.assets.push_back({path, AssetKind::Theme, ambervane::TextureFilter::Default, false});
  p.themes.push_back(std::move(t));
  return int64_t(p.themes.size()) - 1;
}

}  // namespace ambervane_editor
