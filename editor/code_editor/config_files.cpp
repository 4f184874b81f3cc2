// keymap.json and theme.json: their text, reading, and atomic rewriting.
#include "code_editor/config_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/atomic_file.h"
#include "base/whole_file.h"
#include "engine/json5/json5.h"

namespace code_editor {

namespace {

// Writes a keymap or theme as JSON text built from its differences from a default, and rebuilds it
// by laying those differences over that default again. A load goes through readConfig, a parser
// and noteProblem, which stores the problem text in the Editor. The savers test that stored text
// before they write, so a load has to come first for them to know of an unreadable file. Parsing
// fills a local value, and the Editor takes it over only afterwards. Without a configuration
// folder neither loaders nor savers touch a file.
constexpr uint64_t kMaxConfigBytes = 4u << 20;

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (uint8_t(c) < 0x20) {
      // Backslash, u, four digits and the terminator take 7 of the 8 bytes.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(uint8_t(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, hence the cast.
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

// The member of an object node by name, or 0.
uint32_t member(const ambervane::Json5Doc& d, uint32_t obj, std::string_view name) {
  // Node 0 is the root and can't be a member of anything, which leaves 0 free to mean none. When a
  // name occurs twice, the first one is returned.
  if (d.nodes[obj].kind != ambervane::Json5Kind::Object) return 0;
  uint32_t c = d.firstChild(obj);
  for (uint32_t k = 0; k < d.nodes[obj].count; ++k, c = d.next(c))
    if (d.key(d.nodes[c]) == name) return c;
  return 0;
}

std::string folderFile(const Editor& e, const char* name) { return e.config_dir + "/" + name; }

std::string writeError(const std::string& path, int err) {
  return "Couldn't write " + path + " (" + std::strerror(err) + ")";
}

// Reads a JSON5 document whose root must be an object; the problem, where
// it has one, with the line and column where the reader stopped.
bool parseObject(std::string_view text, ambervane::Json5Doc& d, std::string* problem) {
  ambervane::Json5Error err;
  if (!ambervane::Json5_Parse(text, d, &err)) {
    if (problem) *problem = ambervane::Json5_Describe(err);
    return false;
  }
  // The empty test has to stand before the look at nodes[0].
  if (d.nodes.empty() || d.nodes[0].kind != ambervane::Json5Kind::Object) {
    if (problem) *problem = "line 1, column 1: not a JSON object";
    return false;
  }
  return true;
}

// The text a saver gives back while it leaves an unreadable file as it is.
constexpr std::string_view kKeptInMemory = "kept in memory only: ";

// Reads one of the folder's files: false with `problem` empty when there is
// none (the defaults hold), false with the problem when it is there but can't
// be read.
bool readConfig(const std::string& path, std::string& text, std::string* problem) {
  // Cleared first, since after a false return an empty problem tells the callers that the file
  // doesn't exist.
  problem->clear();
  ambervane::FileReadResult r = ambervane::File_ReadWhole(path, text, kMaxConfigBytes);
  if (r) return true;
  if (r.error != ambervane::FileReadError::Not_Found) *problem = ambervane::FileRead_Describe(r);
  return false;
}

// Remembers what is wrong with a file (empty: nothing) and, when that
// changed, leaves a line for the console.
void noteProblem(Editor& e, std::string& held, const std::string& path, const std::string& problem,
                 std::string_view defaults) {
  // A file reloaded with the same mistake adds no second line, while a different problem text is
  // reported again. Empty after empty is silent too.
  if (problem == held) return;
  held = problem;
  if (problem.empty())
    e.config_notices.push_back({path, path + " reads again: changes are saved to it", false});
  else
    e.config_notices.push_back({path, path + " doesn't read (" + problem + "): using " + std::string(defaults) +
                                          "; the file is left as it is until it reads again, and changes are kept "
                                          "in memory only"});
}

std::string keptInMemory(const std::string& path, const std::string& problem) {
  return std::string(kKeptInMemory) + path + " doesn't read (" + problem + ")";
}

}  // namespace

std::string color_hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  return buf;
}

bool parse_color_hex(std::string_view t, Color* out) {
  while (!t.empty() && std::isspace(uint8_t(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(uint8_t(t.back()))) t.remove_suffix(1);
  if (!t.empty() && t[0] == '#') t.remove_prefix(1);
  uint8_t v[8];
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    // The index test comes before the write, so a ninth digit is refused instead of running past
    // v.
    if (i >= 8 || !std::isxdigit(uint8_t(c))) return false;
    v[i] = uint8_t(std::isdigit(uint8_t(c)) ? c - '0' : std::tolower(uint8_t(c)) - 'a' + 10);
  }
  Color c;
  if (t.size() == 3) {
    // Times 17 doubles a hex digit: #1af gives 17, 170 and 255, the same as #11aaff.
    c = {uint8_t(v[0] * 17), uint8_t(v[1] * 17), uint8_t(v[2] * 17), 255};
  } else if (t.size() == 6 || t.size() == 8) {
    c = {uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5]),
         uint8_t(t.size() == 8 ? v[6] * 16 + v[7] : 255)};
  } else {
    // Other lengths, such as 0, 4 or 7 digits, end here with *out untouched.
    return false;
  }
  *out = c;
  return true;
}

// Only the first letter of each word is raised, the rest stay as they are: tab_bar becomes Tab
// Bar.
std::string theme_field_title(std::string_view name) {
  std::string out(name);
  bool start = true;
  for (char& c : out) {
    if (c == '_') {
      c = ' ';
      start = true;
    } else if (start) {
      c = char(std::toupper(uint8_t(c)));
      start = false;
    }
  }
  return out;
}

std::string keymap_overrides_json(const Keymap& k, Platform platform) {
  Keymap defaults = keymap_default(platform);
  std::vector<std::string> bind, unbind;
  for (const auto& [c, a] : k.map) {
    bool found = false;
    // A binding is left out only when the defaults resolve its chord to the same action and also
    // report it as found. The call has set `found` by the time the right side of && reads it.
    if (keymap_resolve(defaults, c, &found) == a && found) continue;
    bind.push_back("    " + quoted(chord_format(c)) + ": " + quoted(action_name(a)));
  }
  // Only chords with no entry left in the keymap go here; a default chord moved to another action
  // is covered by its line in "bind".
  for (const auto& [c, a] : defaults.map)
    if (!k.map.count(c)) unbind.push_back(quoted(chord_format(c)));
  // Sorted by text, so the same keymap gives the same file whatever order the map is walked in.
  std::sort(bind.begin(), bind.end());
  std::sort(unbind.begin(), unbind.end());
  std::string out = "{\n  \"bind\": {\n";
  for (size_t i = 0; i < bind.size(); ++i) out += bind[i] + (i + 1 < bind.size() ? ",\n" : "\n");
  if (bind.empty()) out += "\n";
  out += "  },\n  \"unbind\": [";
  for (size_t i = 0; i < unbind.size(); ++i) out += (i ? ", " : "") + unbind[i];
  return out + "]\n}\n";
}

bool keymap_apply_overrides(Keymap& k, std::string_view text, std::string* problem) {
  ambervane::Json5Doc d;
  // Returns before the first change, so after a parse failure the keymap is exactly as it was
  // passed in.
  if (!parseObject(text, d, problem)) return false;
  // Unbinding runs before binding, so a chord listed in both ends up bound. Entries that aren't
  // strings or don't parse as chords are skipped, and the result is still true.
  if (uint32_t u = member(d, 0, "unbind"); u && d.nodes[u].kind == ambervane::Json5Kind::Array) {
    uint32_t c = d.firstChild(u);
    for (uint32_t i = 0; i < d.nodes[u].count; ++i, c = d.next(c)) {
      Chord ch;
      if (d.nodes[c].kind == ambervane::Json5Kind::String && chord_parse(d.str(d.nodes[c]), &ch)) keymap_unbind(k, ch);
    }
  }
  if (uint32_t b = member(d, 0, "bind"); b && d.nodes[b].kind == ambervane::Json5Kind::Object) {
    uint32_t c = d.firstChild(b);
    for (uint32_t i = 0; i < d.nodes[b].count; ++i, c = d.next(c)) {
      // Both sides are lowered before comparing, so the case of an action name in a hand edit
      // doesn't matter.
      std::string name = d.nodes[c].kind == ambervane::Json5Kind::String ? lower(d.str(d.nodes[c])) : std::string();
      for (int a = 0; a < int(Action::Count); ++a) {
        if (lower(action_name(Action(a))) != name) continue;
        Chord ch;
        if (chord_parse(d.key(d.nodes[c]), &ch)) keymap_bind(k, ch, Action(a));
        // The first action with a matching name ends the search, even when its chord didn't parse.
        break;
      }
    }
  }
  return true;
}

std::string theme_overrides_json(const Theme& t, Theme_Preset base) {
  Theme ref = preset_theme(base);
  Theme copy = t;
  std::vector<std::string> lines;
  // Fields equal to the preset are left out, so they follow the preset when the file is read back.
  for (int i = 0; i < kThemeFieldCount; ++i)
    if (!(*theme_field(copy, i) == *theme_field(ref, i)))
      lines.push_back("    " + quoted(theme_field_name(i)) + ": " + quoted(color_hex(*theme_field(copy, i))));
  std::string out = "{\n  \"base\": " + quoted(preset_name(base)) + ",\n  \"colors\": {";
  // With no differing field the object closes on the same line, as "colors": {}.
  if (lines.empty()) return out + "}\n}\n";
  out += "\n";
  for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
  return out + "  }\n}\n";
}

bool theme_from_json(std::string_view text, Theme* out, Theme_Preset* base, std::string* problem) {
  ambervane::Json5Doc d;
  if (!parseObject(text, d, problem)) return false;
  // Stands when "base" is missing, isn't a string or names no preset in the list below. *out and
  // *base are written only at the end, so a failure leaves both alone.
  Theme_Preset b = Theme_Preset::Ayu_Dark;
  if (uint32_t n = member(d, 0, "base"); n && d.nodes[n].kind == ambervane::Json5Kind::String)
    for (Theme_Preset p : {Theme_Preset::Ayu_Dark, Theme_Preset::Ayu_Light, Theme_Preset::Dark_Plus})
      if (preset_name(p) == d.str(d.nodes[n])) b = p;
  Theme t = preset_theme(b);
  if (uint32_t cs = member(d, 0, "colors"); cs && d.nodes[cs].kind == ambervane::Json5Kind::Object) {
    uint32_t c = d.firstChild(cs);
    for (uint32_t i = 0; i < d.nodes[cs].count; ++i, c = d.next(c)) {
      // A value of another kind, an unknown field name or a colour that doesn't parse is passed
      // over, and the field keeps its preset colour.
      if (d.nodes[c].kind != ambervane::Json5Kind::String) continue;
      for (int f = 0; f < kThemeFieldCount; ++f) {
        Color col;
        if (theme_field_name(f) == d.key(d.nodes[c]) && parse_color_hex(d.str(d.nodes[c]), &col))
          *theme_field(t, f) = col;
      }
    }
  }
  *out = t;
  *base = b;
  return true;
}

// A file that is there but doesn't read is never replaced: the editor works
// on (the defaults, then the changes made since) and says so once, and the
// savers leave the file as it is until a later load reads it.
void editor_load_keymap(Editor& e) {
  if (e.config_dir.empty()) {
    e.keymap = keymap_default(e.keymap_platform);
    e.keymap_file_problem.clear();
    return;
  }
  std::string path = folderFile(e, "keymap.json"), text, problem;
  // Taken before noteProblem overwrites the stored problem, because the choice below depends on
  // how the previous load went.
  bool wasUnread = !e.keymap_file_problem.empty();
  Keymap k = keymap_default(e.keymap_platform);
  // On a syntax error k still holds plain defaults. They go into the Editor on the first failed
  // load but not on the next ones; once the file reads, its bindings replace what was kept in
  // memory.
  if (readConfig(path, text, &problem)) keymap_apply_overrides(k, text, &problem);
  // Still unreadable: the bindings changed in memory since stay.
  if (problem.empty() || !wasUnread) e.keymap = std::move(k);
  noteProblem(e, e.keymap_file_problem, path, problem, "the default key bindings");
}

std::string editor_save_keymap(Editor& e) {
  // No folder counts as success: the empty result makes config_save_status show the plain done
  // text.
  if (e.config_dir.empty()) return {};
  std::string path = folderFile(e, "keymap.json");
  if (!e.keymap_file_problem.empty()) return keptInMemory(path, e.keymap_file_problem);
  int err = ambervane::File_WriteAtomic(path, keymap_overrides_json(e.keymap, e.keymap_platform));
  return err ? writeError(path, err) : std::string();
}

bool editor_load_theme(Editor& e) {
  if (e.config_dir.empty()) {
    e.theme_file_problem.clear();
    return false;
  }
  std::string path = folderFile(e, "theme.json"), text, problem;
  Theme t;
  Theme_Preset b;
  // A missing file makes this false with an empty problem, so it is no error but still ends in a
  // false return.
  bool read = readConfig(path, text, &problem) && theme_from_json(text, &t, &b, &problem);
  noteProblem(e, e.theme_file_problem, path, problem, "the default theme");
  // e.theme stays as it was; unlike the keymap loader, this one puts no default in place.
  if (!read) return false;
  e.theme = t;
  e.theme_base = b;
  return true;
}

std::string editor_save_theme(Editor& e) {
  if (e.config_dir.empty()) return {};
  std::string path = folderFile(e, "theme.json");
  if (!e.theme_file_problem.empty()) return keptInMemory(path, e.theme_file_problem);
  // The differences are taken against theme_base, so it must name the preset the file is meant to
  // build on whenever the theme is saved.
  int err = ambervane::File_WriteAtomic(path, theme_overrides_json(e.theme, e.theme_base));
  return err ? writeError(path, err) : std::string();
}

std::string config_save_status(const std::string& save_result, const std::string& done) {
  if (save_result.empty()) return done;
  // This prefix is all that tells a change kept in memory from a failed write, so keptInMemory has
  // to go on starting with it.
  if (save_result.starts_with(kKeptInMemory)) return done + " (" + save_result + ")";
  return save_result;
}

void editor_apply_preset(Editor& e, Theme_Preset p) {
  // Theme and base are both set before the save, so they match and the file lists no colours.
  e.theme = preset_theme(p);
  e.theme_base = p;
  editor_set_status(e, config_save_status(editor_save_theme(e), "Color theme: " + std::string(preset_name(p))));
}

}  // namespace code_editor
