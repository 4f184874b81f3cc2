// The generated assets file: constants, their unique names, the write rules.
#include "editor/project/assets_file.h"

#include <utility>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "editor/project/project_paths.h"
#include "editor/project/data_resources.h"
#include "editor/project/script_files.h"
#include "engine/formats/file_read.h"

namespace ambervane_editor {

namespace {

struct KindLine {
  const char* prefix;        // nullptr: no constant
  const char* type;          // nullptr: a plain line
  std::string_view longExt;  // stripped when the name ends with it and is longer than `minLen`
  size_t minLen;
  bool wholeElse;  // without the long extension: the whole file name (else: without the last extension)
};

KindLine kindLine(AssetKind k) {
  switch (k) {
    case AssetKind::Image: return {"TEXTURE", "TextureAsset", {}, 0, false};
    case AssetKind::Audio: return {"SOUND", "SoundAsset", {}, 0, false};
    case AssetKind::Font: return {"FONT", "FontAsset", {}, 0, false};
    case AssetKind::Data: return {"DATA", "DataAsset", ".data.json", 9, false};
    case AssetKind::Music: return {"MUSIC", "MusicAsset", {}, 0, false};
    case AssetKind::Component: return {"COMPONENT", "ComponentAsset", ".component.xml", 13, false};
    case AssetKind::LDtk: return {"LDTK", "LDtkAsset", {}, 0, false};
    case AssetKind::Animation: return {"ANIMATION", "AnimationAsset", ".anim.xml", 8, true};
    case AssetKind::Shader: return {"SHADER", nullptr, {}, 0, false};
    case AssetKind::Atlas: return {"ATLAS", nullptr, ".atlas.xml", 9, true};
    case AssetKind::Dialogue: return {"DIALOGUE", nullptr, ".dialogue.xml", 12, true};
    default: return {nullptr, nullptr, {}, 0, false};
  }
}

std::string_view assetName(std::string_view path, const KindLine& k) {
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!k.longExt.empty()) {
    if (file.size() > k.minLen && file.ends_with(k.longExt)) return file.substr(0, file.size() - k.longExt.size());
    if (k.wholeElse) return file;
  }
  size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? file : file.substr(0, dot);
}

bool endsWithLower(std::string_view s, std::string_view ext) {
  if (s.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char c = s[s.size() - ext.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

// Decodes one UTF-8 sequence; malformed bytes come back one at a time as themselves.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len <= 1 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return b;
  }
  uint32_t cp = b & (0x7f >> len);
  for (int k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c & 0xc0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  i += static_cast<size_t>(len);
  return cp;
}

// One table for every constant of the file: a formed name that is taken
// gets the next free "_2", "_3", ... Every name given out is remembered, so a
// numbered name never meets a formed one (assets/a.png, assets/a_2.png and
// assets/b/a.png give TEXTURE_A, TEXTURE_A_2 and TEXTURE_A_3).
struct UniqueNames {
  std::unordered_map<std::string, int> next;  // formed name -> last number tried
  std::unordered_set<std::string> used;
  std::string take(std::string name) {
    if (used.insert(name).second) return name;
    int& n = next[name];
    if (n < 1) n = 1;
    for (;;) {
      std::string candidate = fmt::format("{}_{}", name, ++n);
      if (used.insert(candidate).second) return candidate;
    }
  }
};

}  // namespace

std::string ConstantName(std::string_view text) {
  std::string out;
  bool gap = false;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!keep) {
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back('_');
    gap = false;
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c));
  }
  return out.empty() ? "UNNAMED" : out;
}

std::string Odin_Quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    uint32_t cp = nextCodepoint(text, i);
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case 0x07: out += "\\a"; continue;
      case 0x08: out += "\\b"; continue;
      case 0x1b: out += "\\e"; continue;
      case 0x0c: out += "\\f"; continue;
      case 0x0a: out += "\\n"; continue;
      case 0x0d: out += "\\r"; continue;
      case 0x09: out += "\\t"; continue;
      case 0x0b: out += "\\v"; continue;
      default: break;
    }
    if (cp < 0x20)
      out += fmt::format("\\x{:02x}", cp);
    else if ((cp >= 0x20 && cp <= 0x7e) || (cp >= 0xa1 && cp <= 0xff && cp != 0xad))
      out.append(text.substr(start, i - start));
    else if (cp <= 0xffff)
      out += fmt::format("\\u{:04x}", cp);
    else
      out += fmt::format("\\U{:08x}", cp);
  }
  out.push_back('"');
  return out;
}

std::string Scripts_AssetsSource(const Project& p) {
  std::string s =
      "// Generated by the editor from the project's assets. Don't edit it: it's\n"
      "// rewritten when assets are imported, removed or added. Use these instead of paths:\n"
      "// the compiler checks them, and exports ship every asset named here.\n"
      "package scripts\n\nimport e \"engine:.\"\n\n";
  std::vector<const AssetDef*> assets;
  for (const AssetDef& a : p.assets) assets.push_back(&a);
  std::stable_sort(assets.begin(), assets.end(), [](const AssetDef* a, const AssetDef* b) {
    if (a->kind != b->kind) return a->kind < b->kind;
    return a->path < b->path;
  });
  UniqueNames names;
  auto typed = [&](const char* prefix, const char* type, std::string_view name, const AssetDef& a) {
    std::string c = names.take(fmt::format("{}_{}", prefix, ConstantName(name)));
    if (type)
      s += fmt::format("{} :: e.{}{{{}}}", c, type, Odin_Quote(a.path));
    else
      s += fmt::format("{} :: {}", c, Odin_Quote(a.path));
  };
  for (const AssetDef* a : assets) {
    KindLine k = kindLine(a->kind);
    if (!k.prefix) continue;
    std::string_view name = assetName(a->path, k);
    typed(k.prefix, k.type, name, *a);
    if (a->kind == AssetKind::Data) {
      int64_t d = Project_FindData(p, a->path);
      if (d >= 0) s += fmt::format("  // {}", p.data[static_cast<size_t>(d)].type);
    }
    s.push_back('\n');
    if (a->kind == AssetKind::Image && (endsWithLower(a->path, ".aseprite") || endsWithLower(a->path, ".ase"))) {
      typed("ANIMATION", "AnimationAsset", name, *a);
      s.push_back('\n');
    }
  }
  if (!p.actions.empty()) {
    s.push_back('\n');
    for (const ActionDef& a : p.actions)
      s += fmt::format("{} :: {}\n", names.take("ACTION_" + ConstantName(a.name)), Odin_Quote(a.name));
  }
  if (!p.achievements.empty()) {
    s.push_back('\n');
    for (const auto& a : p.achievements)
      if (!a.name.empty())
        s += fmt::format("{} :: {}\n", names.take("ACHIEVEMENT_" + ConstantName(a.name)), Odin_Quote(a.name));
  }
  return s;
}

namespace {

// The file and the text it is to hold when the rules ask for a write;
// an empty file name when nothing is to be written. A lone generated
// file is no script of the user's: nothing is written for it.
std::pair<std::string, std::string> assetsWrite(const Project& p) {
  if (!Project_HasScripts(p)) return {};
  std::string text = Scripts_AssetsSource(p);
  // Never through a link that leads outside the project (the scripts
  // folder's or the file's own): opening the project said so once.
  std::string file = JoinPath_Inside(p.folder, "scripts/assets.odin");
  if (file.empty()) return {};
  std::string have;
  if (ambervane::File_ReadWhole(file, have, ambervane::kMaxDataFileBytes)) {
    if (have == text) return {};
    if (!have.starts_with(ASSETS_FILE_MARKER)) return {};  // the user's file (an empty one too)
  }
  return {std::move(file), std::move(text)};
}

}  // namespace

std::string Scripts_WriteAssetsFile(const Project& p) {
  auto [file, text] = assetsWrite(p);
  if (file.empty()) return {};
  if (int err = File_WriteIfChanged(file, text)) return fmt::format("Couldn't write {}: {}", file, std::strerror(err));
  return {};
}

bool Scripts_AssetsFileCurrent(const Project& p) { return assetsWrite(p).first.empty(); }

}  // namespace ambervane_editor
