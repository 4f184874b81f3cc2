// Viewport guides in .editor/guides.ini.
#include "editor/project/guides.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <charconv>
#include <cstring>

#include "editor/project/data_resources.h"
#include "editor/project/xml_writer.h"
#include "engine/core/join_path.h"
#include "engine/formats/file_read.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

std::string guidesPath(const Project& p) { return ambervane::JoinPath(p.folder, ".editor/guides.ini"); }

std::string_view sectionOf(const SceneDef& s) { return s.component.empty() ? s.name : s.component; }

// A section's key with what an INI reader could take for the section's end
// or a comment escaped: "]" and "\" anywhere, ";" and "#" at the start, line
// breaks as \n and \r. Keys without them are written as they are, so files
// of plain names stay what they always were.
std::string escapeKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '\\' || c == ']' || (i == 0 && (c == ';' || c == '#')))
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// The reverse. A backslash before any other character stays as it is, as
// files written before keys were escaped have it.
std::string unescapeKey(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i], next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\\' && (next == '\\' || next == ']' || next == ';' || next == '#' || next == 'n' || next == 'r')) {
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The last scene whose name or component path is the section's name.
SceneDef* sceneFor(Project& p, std::string_view section) {
  for (size_t i = p.scenes.size(); i-- > 0;)
    if (p.scenes[i].name == section || (!p.scenes[i].component.empty() && p.scenes[i].component == section))
      return &p.scenes[i];
  return nullptr;
}

}  // namespace

void Guides_Load(Project& p) {
  std::string text;
  if (!ambervane::File_ReadWhole(guidesPath(p), text, ambervane::kMaxDataFileBytes)) return;
  SceneDef* scene = nullptr;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    line = ambervane::Text_Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The last "]" ends the section, which also reads the unescaped "]"
      // of files written before keys were escaped.
      size_t close = line.rfind(']');
      scene = close == std::string_view::npos ? nullptr : sceneFor(p, unescapeKey(line.substr(1, close - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (!scene || eq == std::string_view::npos) continue;
    std::string_view key = ambervane::Text_Trim(line.substr(0, eq));
    std::string_view value = ambervane::Text_Trim(line.substr(eq + 1));
    if (key != "x" && key != "y") continue;
    float at = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), at);
    if (ec != std::errc() || end != value.data() + value.size()) continue;
    scene->guides.push_back({key == "x", at});
  }
}

std::string Guides_Text(const Project& p) {
  std::string s;
  for (const SceneDef& scene : p.scenes) {
    if (scene.guides.empty()) continue;
    s += fmt::format("[{}]\n", escapeKey(sectionOf(scene)));
    for (const Guide& g : scene.guides) {
      s += g.vertical ? "x = " : "y = ";
      Xml_AppendF32(s, g.at);
      s.push_back('\n');
    }
  }
  return s;
}

std::string Guides_Save(const Project& p, SaveBatch* batch) {
  bool any = false;
  for (const SceneDef& s : p.scenes) any = any || !s.guides.empty();
  const std::string file = guidesPath(p);
  struct stat st {};
  if (!any && ::lstat(file.c_str(), &st) != 0) return {};
  if (int err = File_WriteIfChanged(file, Guides_Text(p), batch, {.shown = file}))
    return fmt::format("Couldn't write {}: {}", file, std::strerror(err));
  return {};
}

}  // namespace ambervane_editor
