// A sharp font's character set from the project's texts, what the font
// lacks of it, and what a made atlas holds.
#include "editor/assets/font_charset.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/reader_budget.h"
#include "base/utf8.h"
#include "base/whole_file.h"
#include "editor/assets/font_msdf.h"
#include "engine/core/join_path.h"
#include "engine/text/localization.h"

namespace ambervane_editor {

namespace {

// Works out which characters a font's atlas needs beyond the fixed set, which of them the font
// lacks, and which a made atlas holds. Texts come from the controls and dialogues that use the
// font, "@key" texts add their translations, and the characters are then filtered, sorted and made
// unique. The sorted order is part of the contract: the lacking list keeps it, and set operations
// on these lists depend on it. A file that can't be read gives an empty list or is passed over,
// not an error.
bool samePath(std::string_view a, std::string_view b) {
  return a == b || ambervane::Path_Clean(std::string(a)) == ambervane::Path_Clean(std::string(b));
}

bool isUiKind(ambervane::SceneNodeKind k) { return (ambervane::KM_UI & ambervane::KindBit(k)) != 0; }

// The theme a control draws with: its own, else that of the nearest control
// above it that names one, else the project's.
const std::string& controlTheme(const Project& p, const NodeList& nodes, size_t i) {
  // The walk ends at a node that isn't a UI control, at a negative index, or at a parent that
  // doesn't come before its child. Each step therefore lowers `at`, and damaged parent links can't
  // make it loop.
  for (int64_t at = int64_t(i); at >= 0 && size_t(at) < nodes.size();) {
    const NodeDef& n = nodes[size_t(at)];
    if (!isUiKind(n.kind)) break;
    if (!n.ui().theme.empty()) return n.ui().theme;
    if (n.parent >= at) break;  // a parent comes before its children
    at = n.parent;
  }
  return p.uiTheme;
}

// Format characters that steer shaping or direction and draw nothing:
// no atlas needs a glyph for them.
bool invisible(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0x061C || (c >= 0xE0000 && c <= 0xE0FFF);
}

void addCharacters(std::string_view text, std::vector<char32_t>& out) {
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const ambervane::Utf8_Decoded d = ambervane::utf8_decode(b + i, text.size() - i);
    i += size_t(d.width);
    char32_t c = char32_t(d.cp);
    // Drops control characters, the replacement character, what the fixed set already holds and
    // what draws nothing. Of an "A", an em dash and a newline, only the dash (U+2014) is kept.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD || FontCharset_InFixedSet(c) || invisible(c)) continue;
    out.push_back(c);
  }
}

// The "@key" texts' translations in every language of the project's tables.
std::vector<std::string> translations(const Project& p, const std::vector<std::string>& texts) {
  std::vector<std::string> keys, out;
  // "@menu" gives the key "menu"; a lone "@" and a text starting with "@@" give none.
  for (const std::string& t : texts)
    if (t.size() >= 2 && t[0] == '@' && t[1] != '@') keys.push_back(t.substr(1));
  // Without a key no translation table is read from disk.
  if (keys.empty()) return out;
  ambervane::Localization loc;
  for (const AssetDef& a : p.assets) {
    if (a.kind != AssetKind::Translation) continue;
    std::string bytes;
    if (!ambervane::File_ReadWhole(ambervane::JoinPath(p.folder, a.path), bytes, ambervane::kDataFileBudget.bytes))
      continue;
    ambervane::Locale_LoadCSV(a.path, bytes, &loc);
  }
  for (const std::string& k : keys) {
    auto it = loc.texts.find(k);
    if (it == loc.texts.end()) continue;
    for (const std::string& t : it->second) out.push_back(t);
  }
  return out;
}

}  // namespace

bool FontCharset_InFixedSet(char32_t c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }

std::vector<char32_t> FontCharset_TextCharacters(const Project& p, std::string_view fontPath) {
  std::vector<std::string> themes;
  for (const ThemeDef& t : p.themes)
    if (!t.font.empty() && samePath(t.font, fontPath)) themes.push_back(t.path);
  // An empty theme name matches nothing, so a control left without a theme adds no text.
  auto namesFont = [&](const std::string& theme) {
    return !theme.empty() &&
           std::any_of(themes.begin(), themes.end(), [&](const std::string& t) { return samePath(t, theme); });
  };
  std::vector<std::string> texts;
  bool dialogueBox = false;
  for (const SceneDef& scene : p.scenes) {
    const NodeList& nodes = scene.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const NodeDef& n = nodes[i];
      if (isUiKind(n.kind) && namesFont(controlTheme(p, nodes, i))) {
        texts.push_back(n.text());
        texts.push_back(n.ui().placeholder);
      }
      if (n.kind == ambervane::SceneNodeKind::DialogueBox && !n.dialogueBox().font.empty() &&
          samePath(n.dialogueBox().font, fontPath))
        dialogueBox = true;
    }
  }
  // A dialogue box shows whichever dialogue it is started on.
  if (dialogueBox)
    for (const DialogueDef& d : p.dialogues)
      for (const ambervane::DialogueNode& node : d.data.nodes)
        for (const ambervane::DialogueStep& step : node.steps) {
          texts.push_back(step.speaker);
          texts.push_back(step.text);
          for (const ambervane::DialogueOption& o : step.options) texts.push_back(o.text);
        }
  for (std::string& t : translations(p, texts)) texts.push_back(std::move(t));
  std::vector<char32_t> out;
  for (const std::string& t : texts) addCharacters(t, out);
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// With U+2014 as the one extra, the text is "[32, 126], [160, 255], 8212": numbers are written in
// decimal.
std::string FontCharset_Text(const std::vector<char32_t>& extra) {
  std::string s(kMSDFCharset);
  for (char32_t c : extra) {
    s += ", ";
    s += std::to_string(uint32_t(c));
  }
  return s;
}

std::vector<char32_t> FontCharset_Lacking(const std::string& fontFile, const std::vector<char32_t>& wanted) {
  if (wanted.empty()) return {};
  if (!TTF_WasInit() && TTF_Init() != 0) return {};
  // The size given here has no effect on the answer, as only the presence of glyphs is asked for.
  TTF_Font* f = TTF_OpenFont(fontFile.c_str(), 12);
  if (!f) return {};
  std::vector<char32_t> lacking;
  for (char32_t c : wanted)
    if (!TTF_GlyphIsProvided32(f, Uint32(c))) lacking.push_back(c);
  TTF_CloseFont(f);
  return lacking;
}

std::vector<char32_t> FontCharset_InAtlas(const std::string& descriptionFile) {
  std::string bytes;
  if (!ambervane::File_ReadWhole(descriptionFile, bytes, ambervane::kAtlasDescriptionBudget.bytes)) return {};
  // With exceptions off, malformed text parses to a discarded value, which fails the is_object
  // test below and gives an empty list.
  nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
  std::vector<char32_t> out;
  if (!j.is_object() || !j.contains("glyphs") || !j["glyphs"].is_array()) return out;
  for (const nlohmann::json& g : j["glyphs"])
    if (g.is_object() && g.contains("unicode") && g["unicode"].is_number_unsigned())
      out.push_back(char32_t(g["unicode"].get<uint32_t>()));
  // Sorted because the caller's std::includes needs it; the description's own order isn't relied
  // on.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ambervane_editor
