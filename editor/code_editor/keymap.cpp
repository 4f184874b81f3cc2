// Chords in text (parse, file text, display text), default bindings and the
// chord-to-action map.
#include "code_editor/keymap.h"

#include <algorithm>
#include <bit>
#include <cctype>

namespace code_editor {

namespace {

// One row of the action table. The views point at string literals, so copies of them stay valid
// for the whole run. `other` and `mac` each hold zero or more chords separated by commas.
struct ActionRow {
  std::string_view name, title, other, mac;
};

// Built from the same list as `enum class Action`, so row i describes Action(i). The casts between
// index and action below rest on that shared order.
constexpr ActionRow kActions[] = {
#define CE_ACTION(a, title, other, mac) {#a, title, other, mac},
    CODE_EDITOR_ACTIONS(CE_ACTION)
#undef CE_ACTION
};

constexpr std::string_view kKeyNames[] = {
#define CE_KEY(k) #k,
    CODE_EDITOR_KEYS(CE_KEY)
#undef CE_KEY
};

// Parallel to kPunctKeys: the character at position p stands for the key at position p, so '-' at
// 2 is Key::Minus. Change both together.
constexpr std::string_view kPunct = "/\\-=[];',.`";
constexpr Key kPunctKeys[] = {Key::Slash,       Key::Backslash,    Key::Minus,     Key::Equals,
                              Key::LeftBracket, Key::RightBracket, Key::Semicolon, Key::Quote,
                              Key::Comma,       Key::Period,       Key::Grave};

// The cast to uint8_t matters: std::tolower is undefined for negative values other than EOF, and a
// plain char may be negative for non-ASCII bytes.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

// Expects lowercase input, which chord_parse provides; "A" would not match. `*k` is left alone on
// failure.
bool keyFromName(std::string_view n, Key* k) {
  if (n.size() == 1) {
    char c = n[0];
    // Relies on A to Z being consecutive in Key: 'c' gives Key::A + 2, which is Key::C. The digits
    // work the same way from Num0.
    if (c >= 'a' && c <= 'z') return *k = Key(int(Key::A) + (c - 'a')), true;
    if (c >= '0' && c <= '9') return *k = Key(int(Key::Num0) + (c - '0')), true;
    size_t p = kPunct.find(c);
    if (p != std::string_view::npos) return *k = kPunctKeys[p], true;
    return false;
  }
  // Several spellings may lead to one key. The lowercased enum names that keyText writes for
  // non-punctuation keys have to appear here, or text from chord_format could not be parsed again.
  static const struct {
    std::string_view name;
    Key key;
  } names[] = {{"left", Key::Left},
               {"right", Key::Right},
               {"up", Key::Up},
               {"down", Key::Down},
               {"home", Key::Home},
               {"end", Key::End},
               {"pageup", Key::PageUp},
               {"pagedown", Key::PageDown},
               {"backspace", Key::Backspace},
               {"delete", Key::Delete},
               {"enter", Key::Enter},
               {"return", Key::Enter},
               {"tab", Key::Tab},
               {"escape", Key::Escape},
               {"esc", Key::Escape},
               {"space", Key::Space},
               {"slash", Key::Slash},
               {"backslash", Key::Backslash},
               {"minus", Key::Minus},
               {"equal", Key::Equals},
               {"equals", Key::Equals},
               {"bracketleft", Key::LeftBracket},
               {"bracketright", Key::RightBracket},
               {"semicolon", Key::Semicolon},
               {"quote", Key::Quote},
               {"comma", Key::Comma},
               {"period", Key::Period},
               {"backquote", Key::Grave},
               {"f1", Key::F1},
               {"f3", Key::F3},
               {"f4", Key::F4},
               {"f8", Key::F8},
               {"f12", Key::F12}};
  for (const auto& e : names)
    if (e.name == n) return *k = e.key, true;
  return false;
}

std::string keyText(Key k, bool file) {
  if (k >= Key::A && k <= Key::Z) return std::string(1, char((file ? 'a' : 'A') + (int(k) - int(Key::A))));
  if (k >= Key::Num0 && k <= Key::Num9) return std::string(1, char('0' + (int(k) - int(Key::Num0))));
  // Comes before the enum-name fallback so that Key::Slash is written "/" and not "Slash".
  for (size_t i = 0; i < std::size(kPunctKeys); ++i)
    if (kPunctKeys[i] == k) return std::string(1, kPunct[i]);
  std::string_view n = key_enum_name(k);
  return file ? lower(n) : std::string(n);
}

// The order is fixed, so equal chords give equal text however their modifiers were first typed.
std::string prefixes(uint8_t mods, bool file) {
  std::string s;
  if (mods & Mod_Ctrl) s += file ? "ctrl+" : "Ctrl+";
  if (mods & Mod_Cmd) s += file ? "cmd+" : "Cmd+";
  if (mods & Mod_Alt) s += file ? "alt+" : "Alt+";
  if (mods & Mod_Shift) s += file ? "shift+" : "Shift+";
  return s;
}

// Different chords never tie: the raw modifier bits decide last. With F3 and Ctrl+G on one action,
// F3 sorts first because it has no modifiers.
bool chordLess(Chord a, Chord b) {
  int na = std::popcount(a.mods), nb = std::popcount(b.mods);
  if (na != nb) return na < nb;
  if (a.key != b.key) return a.key < b.key;
  return a.mods < b.mods;
}

}  // namespace

std::string_view key_enum_name(Key k) { return size_t(k) < std::size(kKeyNames) ? kKeyNames[size_t(k)] : "Unknown"; }

// Walks the table in action order, so if two actions list the same chord, the later row takes it.
// An empty list binds nothing.
Keymap keymap_default(Platform p) {
  Keymap k;
  for (size_t i = 0; i < std::size(kActions); ++i) {
    std::string_view list = p == Platform::MacOS ? kActions[i].mac : kActions[i].other;
    while (!list.empty()) {
      size_t comma = list.find(',');
      // Without a comma, `comma` is npos and substr takes the whole list. "ctrl+y, ctrl+shift+z"
      // yields "ctrl+y" and " ctrl+shift+z"; chord_parse trims the leading space.
      std::string_view one = list.substr(0, comma);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      Chord c;
      if (chord_parse(one, &c)) k.map[c] = Action(i);
    }
  }
  return k;
}

void keymap_bind(Keymap& k, Chord c, Action a) { k.map[c] = a; }
void keymap_unbind(Keymap& k, Chord c) { k.map.erase(c); }

Action keymap_resolve(const Keymap& k, Chord c, bool* found) {
  auto it = k.map.find(c);
  if (found) *found = it != k.map.end();
  return it == k.map.end() ? Action::None : it->second;
}

std::vector<Chord> keymap_chords_for(const Keymap& k, Action a) {
  std::vector<Chord> out;
  for (const auto& [c, act] : k.map)
    if (act == a) out.push_back(c);
  // An unordered_map has no stable iteration order, so sorting is what makes the result
  // repeatable.
  std::sort(out.begin(), out.end(), chordLess);
  return out;
}

bool chord_parse(std::string_view text, Chord* out) {
  while (!text.empty() && std::isspace(uint8_t(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(uint8_t(text.back()))) text.remove_suffix(1);
  if (text.empty()) return false;
  // White space inside the text means a key sequence such as "ctrl+k ctrl+c", which a single Chord
  // cannot hold.
  for (char c : text)
    if (std::isspace(uint8_t(c))) return false;
  std::vector<std::string_view> parts;
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A separator counts only after at least one character of a part. In "ctrl+-" the '+' at 4
    // ends "ctrl" and sets begin to 5; the '-' at 5 is not past begin, so it stays as the key.
    if ((text[i] == '+' || text[i] == '-') && i > begin) {
      parts.push_back(text.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  std::string_view rest = text.substr(begin);
  parts.push_back(rest.empty() ? text.substr(text.size() - 1) : rest);
  Chord c;
  // All parts but the last must be modifiers. They may come in any order, and a repeated one sets
  // the same bit again.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string m = lower(parts[i]);
    if (m == "cmd" || m == "command" || m == "super" || m == "win" || m == "meta")
      c.mods |= Mod_Cmd;
    else if (m == "ctrl" || m == "control")
      c.mods |= Mod_Ctrl;
    else if (m == "alt" || m == "option" || m == "opt")
      c.mods |= Mod_Alt;
    else if (m == "shift")
      c.mods |= Mod_Shift;
    else
      return false;
  }
  if (!keyFromName(lower(parts.back()), &c.key)) return false;
  *out = c;
  return true;
}

// The lowercase form for files, such as "ctrl+shift+k"; chord_text gives "Ctrl+Shift+K" for the
// same chord.
std::string chord_format(Chord c) { return prefixes(c.mods, true) + keyText(c.key, true); }
std::string chord_text(Chord c) { return prefixes(c.mods, false) + keyText(c.key, false); }

std::string_view action_name(Action a) { return size_t(a) < std::size(kActions) ? kActions[size_t(a)].name : "None"; }

bool action_from_name(std::string_view name, Action* out) {
  for (size_t i = 0; i < std::size(kActions); ++i)
    if (kActions[i].name == name) return *out = Action(i), true;
  return false;
}

// An empty result marks an action without a label here, even though its row in kActions has a
// title.
std::string_view action_label(Action a) {
  switch (a) {
    case Action::None:
    case Action::SaveAs:
    case Action::Open:
    case Action::CommandPalette:
    case Action::OpenKeymapEditor:
    case Action::Escape: return {};
    default: return size_t(a) < std::size(kActions) ? kActions[size_t(a)].title : std::string_view();
  }
}

// Never empty: the two cases restore titles that action_label withholds, and the other unlabelled
// actions fall back to their names, as SaveAs does.
std::string_view keymap_action_title(Action a) {
  if (a == Action::CommandPalette) return "View: Command Palette";
  if (a == Action::OpenKeymapEditor) return "Preferences: Open Keymap Editor";
  std::string_view l = action_label(a);
  return l.empty() ? action_name(a) : l;
}

}  // namespace code_editor
