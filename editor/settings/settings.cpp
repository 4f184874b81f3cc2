// Reading and writing editor.ini, the editor theme's palettes and presets,
// and the UI theme the settings choose.
#include "editor/settings/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "base/atomic_file.h"
#include "base/ini_text.h"
#include "base/whole_file.h"
#include "engine/formats/text_forms.h"
#include "orvel/core/types.h"

namespace ambervane_editor {

// Turns editor.ini text into a Settings record and back, and derives the UI theme from that
// record. Reading gathers the lines first, then runs them in order through a short-lived Parser; a
// value that can't be read is reported and its field stays as it was. Saving either replaces the
// file with the text of Settings_Format or edits single keys in the text on disk, and
// Settings_SaveApplied chooses between the two. Colours are linear floats in memory and sRGB hex
// in text. The key names, labels, presets, base palettes and the bits of theme_color_set all share
// the ThemeColor index, so their orders must change together.
const std::array<std::string_view, kThemeColorCount> THEME_COLOR_KEYS = {
    "bg",      "surface",    "elevated",  "border",  "fg",      "fg_muted",
    "primary", "on_primary", "selection", "success", "warning", "danger"};
// Index for index with the keys above: entry 6 is "primary" in the file and "Accent" on screen.
const std::array<std::string_view, kThemeColorCount> THEME_COLOR_LABELS = {
    "Window background", "Panels",    "Popups",  "Borders", "Main text", "Muted text", "Accent",
    "Text on accent",    "Selection", "Success", "Warning", "Danger"};

// clang-format off
const std::array<ThemePreset, 6> THEME_PRESETS = {{
    {"Dark", ThemeChoice::Dark, {}},
    {"Light", ThemeChoice::Light, {}},
    {"Midnight", ThemeChoice::Dark,
     {0x0F1420FF, 0x161D2CFF, 0x1E2739FF, 0x2B3650FF, 0xDFE6F3FF, 0x8B97ADFF, 0x5B8CFFFF, 0xFFFFFFFF, 0x5B8CFF55,
      0x4CC38AFF, 0xE9B44CFF, 0xF0616DFF}},
    {"Graphite", ThemeChoice::Dark,
     {0x1B1B1BFF, 0x242424FF, 0x2D2D2DFF, 0x3A3A3AFF, 0xE6E6E6FF, 0x9A9A9AFF, 0xE8833AFF, 0x1B1B1BFF, 0xE8833A50,
      0x6CC070FF, 0xE8B83AFF, 0xE5534BFF}},
    {"High Contrast", ThemeChoice::Dark,
     {0x000000FF, 0x0A0A0AFF, 0x161616FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xD4D4D4FF, 0xFFD400FF, 0x000000FF, 0xFFD40066,
      0x00FF66FF, 0xFFD400FF, 0xFF4040FF}},
    {"Paper", ThemeChoice::Light,
     {0xF4F1EAFF, 0xFBF9F4FF, 0xFFFFFFFF, 0xD8D2C4FF, 0x2B2A27FF, 0x6F6A60FF, 0x2F6FDFFF, 0xFFFFFFFF, 0x2F6FDF40,
      0, 0, 0}},
}};

// The two base palettes, 0xRRGGBBAA, in ThemeColor order.
constexpr uint32_t kDarkBase[kThemeColorCount] = {
    0x0F1115FF, 0x17191EFF, 0x21242BFF, 0x2E323AFF, 0xE6EDF3FF, 0x8B95A3FF, 0x3B82F6FF, 0xFFFFFFFF, 0x3B82F659,
    0x2EA043FF, 0xD29922FF, 0xE5484DFF};
constexpr uint32_t kLightBase[kThemeColorCount] = {
    0xFFFFFFFF, 0xF6F8FAFF, 0xFFFFFFFF, 0xD0D7DEFF, 0x1F2328FF, 0x59636EFF, 0x0969DAFF, 0xFFFFFFFF, 0x0969DA40,
    0x1A7F37FF, 0x9A6700FF, 0xCF222EFF};
// clang-format on

namespace {

// The key line rule: split at the first " =" (so a value may hold "=", as in
// "Zoom_In = Ctrl+="), unless a double quote stands before it (anywhere but
// first) or there is none; then at the first "=".
size_t settingsEquals(std::string_view line) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return eq;
  size_t spaced = line.find(" =");
  size_t quote = line.find('"', 1);
  // The +1 steps from the space to its "=". "a=b =c" has its first "=" at 1 and " =" at 3, so it
  // splits at 4 and the key is "a=b". In a="x =y" the quote at 2 comes before the " =" at 4, so
  // the split stays at 1 and the quoted text is whole.
  if (spaced != std::string_view::npos && !(quote != std::string_view::npos && quote < spaced)) eq = spaced + 1;
  return eq;
}

// editor.ini's syntax: that key line rule, and any "[" line starts a section.
constexpr ambervane::IniSyntax kSettingsSyntax{.equalsAt = settingsEquals};

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 text pass through as they
// are.
std::string lower(std::string_view v) {
  std::string out(v);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Shortest decimal text that reads back to the same float.
std::string number(float v) {
  // 64 bytes is far more than the shortest form of a float needs, so the error code isn't looked
  // at. to_chars writes no terminating zero, hence the string is built from the two pointers.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Applies one setting line. It holds references to the record and the problem list and only views
// of the line's strings, so it must not outlive the IniLine it was made from.
struct Parser {
  Settings& s;
  std::vector<std::string>& problems;
  std::string_view section, key, value;
  // The file has code_editor_path / code_editor_args lines: the older
  // code_editor line gives only what they don't, wherever it stands (a save
  // writes the newer keys, and the older line must not undo them).
  bool hasPath = false, hasArgs = false;

  // Names the line along with the message, as in "[appearance] font_size = 30: more than 24, so 24
  // is used".
  void problem(std::string_view message) {
    problems.push_back("[" + std::string(section) + "] " + std::string(key) + " = " + std::string(value) + ": " +
                       std::string(message));
  }
  // A value past its bounds is used at the bound, and said: the user meant
  // something else than what the editor does.
  template <class T>
  void bounded(T& field, T v, T lo, T hi) {
    field = std::clamp(v, lo, hi);
    if (v < lo) problem("less than " + text(lo) + ", so " + text(lo) + " is used");
    if (v > hi) problem("more than " + text(hi) + ", so " + text(hi) + " is used");
  }
  static std::string text(float v) { return number(v); }
  static std::string text(int64_t v) { return std::to_string(v); }
  void parseNumber(float& field, float lo, float hi) {
    float v;
    // The number goes to a local first, so refused text leaves the field alone. NaN has to stop
    // here: clamp would pass it on and both comparisons in bounded would be false, storing it
    // without a word.
    if (!ambervane::Text_ParseF32(value, v) || !std::isfinite(v)) return problem("expected a number");
    bounded(field, v, lo, hi);
  }
  void parseWhole(int64_t& field, int64_t lo) {
    int64_t v;
    if (!ambervane::Text_ParseInt(value, v)) return problem("expected a whole number");
    // The type is named because the plain int 10000 would otherwise make T ambiguous. The upper
    // bound is the same for all whole-number settings.
    bounded<int64_t>(field, v, lo, 10000);
  }
  // "TRUE" and "False" are accepted as well; "1" or "yes" is a problem and the flag keeps its
  // value.
  void parseFlag(bool& field) {
    std::string v = lower(value);
    if (v == "true")
      field = true;
    else if (v == "false")
      field = false;
    else
      problem("expected true or false");
  }

  void appearance() {
    if (key == "theme") {
      std::string v = lower(value);
      if (v == "light")
        s.theme = ThemeChoice::Light;
      else if (v == "dark")
        s.theme = ThemeChoice::Dark;
      else
        problem("expected dark or light");
    } else if (key == "font_size") {
      parseNumber(s.font_size, 9, 24);
    } else if (key == "spacing") {
      // A percentage: Settings_Theme divides it by 100, so the gaps scale by 0.25 to 2.
      parseNumber(s.spacing, 25, 200);
    } else if (key == "row_height") {
      parseNumber(s.row_height, 18, 48);
    } else {
      problem("unknown setting");
    }
  }

  void theme() {
    // Also a percentage, up to three times the normal rounding. It shares the section with the
    // colours but has no bit in theme_color_set, so it must be handled before the key lookup.
    if (key == "corner_radius") return parseNumber(s.corner_radius, 0, 300);
    auto it = std::find(THEME_COLOR_KEYS.begin(), THEME_COLOR_KEYS.end(), key);
    if (it == THEME_COLOR_KEYS.end()) return problem("unknown setting");
    size_t i = size_t(it - THEME_COLOR_KEYS.begin());
    if (value.empty()) {
      // Clears just this colour's bit, such as 0x4 for "elevated" at index 2. The old value stays
      // in theme_colors, but Settings_Color no longer looks at it and the base palette shows
      // through.
      s.theme_color_set = uint16_t(s.theme_color_set & ~(1u << i));
      return;
    }
    Float4 c;
    // The colour and its bit are stored together further down, so refused text leaves an earlier
    // override whole.
    if (!ThemeColor_Parse(value, &c)) return problem("expected a color like #1E2130 (or #1E2130CC)");
    s.theme_colors[i] = c;
    s.theme_color_set = uint16_t(s.theme_color_set | (1u << i));
  }

  void editor() {
    struct Text {
      std::string_view key;
      FixedText Settings::*field;
    };
    // A new text setting needs a row here and a line in Settings_Format. Without the row its line
    // is an unknown setting; without the line, saving the whole file loses it and Settings_Changes
    // never sees it.
    static constexpr Text kTexts[] = {{"ols_path", &Settings::ols_path},
                                      {"odin_path", &Settings::odin_path},
                                      {"ldtk_path", &Settings::ldtk_path},
                                      {"aseprite_path", &Settings::aseprite_path},
                                      {"code_editor_path", &Settings::code_editor_path},
                                      {"code_editor_args", &Settings::code_editor_args},
                                      {"import_folder", &Settings::import_folder},
                                      {"audio_device", &Settings::audio_device}};
    struct Flag {
      std::string_view key;
      bool Settings::*field;
    };
    static constexpr Flag kFlags[] = {{"code_editor_builtin", &Settings::code_editor_builtin},
                                      {"code_editor_auto_close", &Settings::code_editor_auto_close},
                                      {"optimized_play", &Settings::optimized_play},
                                      {"hot_reload", &Settings::hot_reload},
                                      {"viewport_wheel_pans", &Settings::viewport_wheel_pans}};
    // Accepted without effect. As they are not problems, they don't hold Settings_SaveApplied back
    // from replacing the whole file, and the new text no longer has them.
    static constexpr std::string_view kIgnored[] = {
        "grid_size",        "grid_width",         "grid_height",          "grid_opacity",
        "grid_major_every", "grid_major_opacity", "play_collision_shapes"};
    if (key == "undo_merge_ms") return parseWhole(s.undo_merge_ms, 0);
    if (key == "undo_group_max_ms") return parseWhole(s.undo_group_max_ms, 0);
    // At least 1, while the two times above may be 0.
    if (key == "undo_limit") return parseWhole(s.undo_limit, 1);
    if (key == "rotate_snap") return parseNumber(s.rotate_snap, 1, 90);
    if (key == "scale_snap") return parseNumber(s.scale_snap, 0.01f, 1);
    for (const Text& t : kTexts)
      if (key == t.key) return (s.*t.field).set(Settings_CleanText(value));
    for (const Flag& f : kFlags)
      if (key == f.key) return parseFlag(s.*f.field);
    for (std::string_view k : kIgnored)
      if (key == k) return;
    if (key == "code_editor") {
      // The older form: the program up to the first space, then its arguments.
      size_t sp = value.find(' ');
      // "edit -n file" gives the path "edit" and the arguments "-n file". With no space, sp is
      // npos and substr takes the whole value as the path; the arguments are then set to empty
      // rather than left as they were.
      if (!hasPath) s.code_editor_path.set(Settings_CleanText(ambervane::Text_Trim(value.substr(0, sp))));
      if (!hasArgs)
        s.code_editor_args.set(sp == std::string_view::npos
                                   ? std::string()
                                   : Settings_CleanText(ambervane::Text_Trim(value.substr(sp + 1))));
      return;
    }
    problem("unknown setting");
  }
};

// Cleaned on the way out too: a line break inside the text would cut its line in Settings_Format
// in two, and the rest would be read back as a line of its own.
std::string fixed(const FixedText& t) { return Settings_CleanText(t.view()); }

// A settings file is a few kilobytes; 16 MiB is far above any real one.
constexpr uint64_t kMaxSettingsFile = 16u << 20;
constexpr const char* kNoSettingsFile = "No settings file (the editor was started with --settings \"\")";

// The settings file as it is now, read before a save changes it.
struct SettingsFileNow {
  bool exists = false;
  std::string text;
  std::string problem;  // it exists but does not read: it must not be overwritten
};
// Gives one of three results: no file (exists false, text empty), the text, or a problem. Callers
// must return on a problem before they write, since the text can't be relied on then.
SettingsFileNow readNow(std::string_view path) {
  SettingsFileNow out;
  std::string p(path);
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return out;
  out.exists = true;
  ambervane::FileReadResult r = ambervane::File_ReadWhole(p, out.text, kMaxSettingsFile);
  if (!r) out.problem = "Couldn't read " + p + ": " + ambervane::FileRead_Describe(r) + "; it was left as it is";
  return out;
}

const char* flag(bool b) { return b ? "true" : "false"; }

}  // namespace

// The defaults come from parsing the default text, so a fresh record is complete before a file is
// applied over it. Settings_Parse must never create a Settings itself, or construction would
// recurse without end.
Settings::Settings() { Settings_Parse(*this, Settings_DefaultText()); }

std::string Settings_CleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and get
    // dropped by the test below. Unsigned, only control characters go: "a", tab, "b" becomes "ab".
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) out += c;
  }
  return out;
}

// Returns copies, so the lines stay valid after the text is gone.
std::vector<IniLine> Settings_IniLines(std::string_view text) {
  std::vector<IniLine> out;
  ambervane::Ini_ForEachLine(text, kSettingsSyntax, [&](const ambervane::IniTextLine& l) {
    if (l.kind == ambervane::IniTextLine::Key)
      out.push_back({std::string(l.section), std::string(l.key), std::string(l.value)});
  });
  return out;
}

std::string Settings_SetIniValues(std::string_view text, std::vector<IniLine> values) {
  // The list is taken by value so it can be cleaned in place. A line break left in a value would
  // start a new line in the file.
  for (IniLine& v : values) v.value = Settings_CleanText(v.value);
  return ambervane::Ini_SetValues(text, kSettingsSyntax, values);
}

// Applies the text over whatever s already holds: a key the text doesn't mention keeps its value,
// and of two lines with the same key the later one wins. The result lists the problems in line
// order and is empty when there were none.
std::vector<std::string> Settings_Parse(Settings& s, std::string_view text) {
  std::vector<std::string> problems;
  // The setting lines in order, and the lines that are neither a section, a
  // setting nor a comment, said in their place (an empty key marks one).
  std::vector<IniLine> lines;
  ambervane::Ini_ForEachLine(text, kSettingsSyntax, [&](const ambervane::IniTextLine& l) {
    if (l.kind == ambervane::IniTextLine::Key) {
      lines.push_back({std::string(l.section), std::string(l.key), std::string(l.value)});
      return;
    }
    if (l.kind != ambervane::IniTextLine::Other) return;
    std::string_view line = ambervane::Text_TrimSpace(text.substr(l.begin, l.end - l.begin));
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    // The whole line travels as the value. "theme dark" under [appearance] is later reported as
    // "[appearance] theme dark: expected NAME = VALUE".
    lines.push_back({std::string(l.section), std::string(), std::string(line)});
  });
  bool hasPath = false, hasArgs = false;
  // A pass of its own, because an older code_editor line may stand above the newer keys and must
  // know about them when it is applied.
  for (const IniLine& l : lines) {
    hasPath = hasPath || (l.section == "editor" && l.key == "code_editor_path");
    hasArgs = hasArgs || (l.section == "editor" && l.key == "code_editor_args");
  }
  for (const IniLine& l : lines) {
    if (l.key.empty()) {
      problems.push_back("[" + l.section + "] " + l.value + ": expected NAME = VALUE");
      continue;
    }
    Parser p{s, problems, l.section, l.key, l.value, hasPath, hasArgs};
    if (l.section == "appearance") {
      p.appearance();
    } else if (l.section == "theme") {
      p.theme();
    } else if (l.section == "editor") {
      p.editor();
    } else if (l.section == "keymap") {
      // Keymap_ReadLine returns the bare message; problem() puts the section, key and value in
      // front.
      std::string problem = Keymap_ReadLine(s.keymap, l.key, l.value);
      if (!problem.empty()) p.problem(problem);
    } else {
      p.problem("unknown section");
    }
  }
  return problems;
}

SettingsLoad Settings_Load(std::string_view path) {
  SettingsLoad out;
  if (path.empty()) return out;
  std::string p(path);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return out;  // no file yet: the defaults
  std::string text;
  ambervane::FileReadResult r = ambervane::File_ReadWhole(p, text, kMaxSettingsFile);
  // The record still holds the defaults here, so the caller gets usable settings together with the
  // problem.
  if (!r) {
    out.problems.push_back("Couldn't read " + p + ": " + ambervane::FileRead_Describe(r));
    return out;
  }
  out.problems = Settings_Parse(out.settings, text);
  return out;
}

// The text must read back through Settings_Parse to the same settings. Settings_Changes compares
// two of these texts, so a setting not written here can't be noticed as changed.
std::string Settings_Format(const Settings& s) {
  std::string t;
  t += "; Ambervane Editor settings, saved by the Settings dialog (Edit > Settings).\n";
  t += "; Defaults and what each setting means: settings.default.ini in the editor's source.\n\n";
  t += "[appearance]\ntheme = ";
  t += s.theme == ThemeChoice::Light ? "light" : "dark";
  t += "\nfont_size = " + number(s.font_size) + "\nspacing = " + number(s.spacing) +
       "\nrow_height = " + number(s.row_height) + "\n\n";
  t += "[theme]\ncorner_radius = " + number(s.corner_radius) + "\n";
  // Writes only the colours that are overridden; a key that is absent means the base palette's
  // colour.
  for (size_t i = 0; i < kThemeColorCount; ++i)
    if (s.theme_color_set & (1u << i))
      t += std::string(THEME_COLOR_KEYS[i]) + " = " + ThemeColor_Format(s.theme_colors[i]) + "\n";
  t += "\n[editor]\n";
  t += "undo_merge_ms = " + std::to_string(s.undo_merge_ms) + "\n";
  t += "undo_group_max_ms = " + std::to_string(s.undo_group_max_ms) + "\n";
  t += "undo_limit = " + std::to_string(s.undo_limit) + "\n";
  t += std::string("code_editor_builtin = ") + flag(s.code_editor_builtin) + "\n";
  t += std::string("code_editor_auto_close = ") + flag(s.code_editor_auto_close) + "\n";
  t += "ols_path = " + fixed(s.ols_path) + "\n";
  t += "odin_path = " + fixed(s.odin_path) + "\n";
  t += "ldtk_path = " + fixed(s.ldtk_path) + "\n";
  t += "aseprite_path = " + fixed(s.aseprite_path) + "\n";
  t += "code_editor_path = " + fixed(s.code_editor_path) + "\n";
  t += "code_editor_args = " + fixed(s.code_editor_args) + "\n";
  t += std::string("optimized_play = ") + flag(s.optimized_play) + "\n";
  t += std::string("hot_reload = ") + flag(s.hot_reload) + "\n";
  t += std::string("viewport_wheel_pans = ") + flag(s.viewport_wheel_pans) + "\n";
  t += "rotate_snap = " + number(s.rotate_snap) + "\n";
  t += "scale_snap = " + number(s.scale_snap) + "\n";
  t += "import_folder = " + fixed(s.import_folder) + "\n";
  t += "audio_device = " + fixed(s.audio_device) + "\n\n";
  t += "[keymap]\n";
  // An unbound Action still gets its line, with an empty value. Leaving the line out would leave
  // the Action's earlier chords in place when the file is read.
  for (size_t i = 0; i < kActionCount; ++i) {
    t += std::string(ambervane::Enum_Name(Action(i))) + " = " + Keymap_FormatChords(s.keymap[i]) + "\n";
  }
  return t;
}

std::string Settings_Save(const Settings& s, std::string_view path) {
  if (path.empty()) return kNoSettingsFile;
  std::string p(path);
  // Replaces the file without looking at what it holds, so its comments and unknown keys go.
  // Settings_SaveValues keeps them.
  int err = ambervane::File_WriteAtomic(p, Settings_Format(s));
  if (err != 0) return "Couldn't save " + p + ": " + std::strerror(err);
  return {};
}

// The lines that turn before into after, compared as written text: font_size going from 14 to 16
// gives the single line font_size = 16. Swapping the arguments would give the way back.
std::vector<IniLine> Settings_Changes(const Settings& before, const Settings& after) {
  std::vector<IniLine> was = Settings_IniLines(Settings_Format(before)),
                       now = Settings_IniLines(Settings_Format(after)), out;
  auto find = [](const std::vector<IniLine>& in, const IniLine& l) {
    return std::find_if(in.begin(), in.end(),
                        [&](const IniLine& o) { return o.section == l.section && o.key == l.key; });
  };
  for (const IniLine& l : now)
    if (auto w = find(was, l); w == was.end() || w->value != l.value) out.push_back(l);
  // Only a colour override can go; its key with an empty value removes it.
  for (const IniLine& l : was)
    if (find(now, l) == now.end()) out.push_back({l.section, l.key, {}});
  return out;
}

std::string Settings_SaveValues(std::string_view path, const std::vector<IniLine>& values) {
  if (path.empty()) return kNoSettingsFile;
  SettingsFileNow now = readNow(path);
  if (!now.problem.empty()) return now.problem;
  std::string p(path);
  // Edits the text on disk, so the keys not listed stay as they are. With no file yet the text is
  // empty and the new file has just these values.
  int err = ambervane::File_WriteAtomic(p, Settings_SetIniValues(now.text, values));
  if (err != 0) return "Couldn't save " + p + ": " + std::strerror(err);
  return {};
}

std::string Settings_SaveApplied(const Settings& before, const Settings& after, std::string_view path, bool* merged) {
  *merged = false;
  if (path.empty()) return kNoSettingsFile;
  SettingsFileNow now = readNow(path);
  if (!now.problem.empty()) return now.problem;
  // Starts from the defaults, so a key missing on disk compares as its default value.
  Settings onDisk;
  std::vector<std::string> refused;
  if (now.exists) refused = Settings_Parse(onDisk, now.text);
  // The file still says what the editor started the dialog from (compared
  // as written, so a colour held finer than its text is no change): the
  // whole record goes in its place, unless the file has lines the reader
  // refused (a mistyped value, a key of a newer editor), which stay.
  *merged = now.exists && !Settings_Changes(onDisk, before).empty();
  // Say the dialog changed font_size while the file got spacing = 50 from elsewhere: merged is
  // true, only font_size is written and spacing stays 50. Refused lines alone also lead to the
  // edit below, but with merged false. A clamped value counts as refused, so its line stays unless
  // that setting was changed.
  if (!now.exists || (!*merged && refused.empty())) return Settings_Save(after, path);
  std::string p(path);
  int err = ambervane::File_WriteAtomic(p, Settings_SetIniValues(now.text, Settings_Changes(before, after)));
  if (err != 0) return "Couldn't save " + p + ": " + std::strerror(err);
  return {};
}

float Srgb_ToLinear(uint8_t byte) {
  float c = float(byte) / 255.f;
  // The sRGB curve has a straight part near black: bytes 0 to 10 take it (10 / 255 = 0.039), 11
  // and up take the power.
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Float4 Srgb_Unpack(uint32_t v) {
  // Each cast keeps the low byte of the shifted value. Alpha is a plain fraction and skips the
  // curve: 0x59 is 89 / 255, about 0.35.
  return {Srgb_ToLinear(uint8_t(v >> 24)), Srgb_ToLinear(uint8_t(v >> 16)), Srgb_ToLinear(uint8_t(v >> 8)),
          float(v & 255) / 255.f};
}

std::string ThemeColor_Format(const Float4& c) {
  auto byte = [](float v) {
    // NaN is turned into 0 first, because clamp would let it through and converting it to int is
    // undefined.
    v = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    float e = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
    return std::clamp(int(e * 255.f + 0.5f), 0, 255);
  };
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c[0]), byte(c[1]), byte(c[2]));
  float a = std::isnan(c[3]) ? 0.f : c[3];
  // Opaque colours are written with six digits. The next lower alpha byte, 254 / 255 = 0.996, is
  // under the limit and gets its two digits.
  if (a < 0.999f) {
    int ab = int(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
    std::snprintf(buf + n, sizeof buf - size_t(n), "%02X", ab);
  }
  return buf;
}

bool ThemeColor_Parse(std::string_view text, Float4* out) {
  text = ambervane::Text_Trim(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Counted after the "#" is gone, so the short form "#FFF" is refused. On failure out is not
  // touched.
  if (text.size() != 6 && text.size() != 8) return false;
  uint32_t v = 0;
  for (char ch : text) {
    int d = ch >= '0' && ch <= '9'   ? ch - '0'
            : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                     : -1;
    if (d < 0) return false;
    v = (v << 4) | uint32_t(d);
  }
  // Six digits mean opaque: 1E2130 becomes 0x1E2130FF.
  if (text.size() == 6) v = (v << 8) | 0xFF;
  *out = Srgb_Unpack(v);
  return true;
}

bool Settings_ApplyPreset(Settings& s, std::string_view name) {
  for (const ThemePreset& p : THEME_PRESETS) {
    if (p.name != name) continue;
    s.theme = p.base;
    // Dropped first, so no override from the earlier theme stays where the preset has none.
    s.theme_color_set = 0;
    for (size_t i = 0; i < kThemeColorCount; ++i) {
      // Zero means the preset leaves this colour to its base. "Paper" ends in three zeros, so
      // success, warning and danger come from the light palette. Fully transparent black therefore
      // can't be a preset colour.
      if (p.colors[i] == 0) continue;
      s.theme_colors[i] = Srgb_Unpack(p.colors[i]);
      s.theme_color_set = uint16_t(s.theme_color_set | (1u << i));
    }
    return true;
  }
  return false;
}

std::string_view Settings_PresetName(const Settings& s) {
  for (const ThemePreset& p : THEME_PRESETS) {
    if (p.base != s.theme) continue;
    bool match = true;
    for (size_t i = 0; i < kThemeColorCount && match; ++i) {
      bool set = (s.theme_color_set >> i) & 1u;
      // The same colours must be overridden, not just look the same: an override equal to the base
      // colour already makes the theme "Custom".
      if (set != (p.colors[i] != 0)) match = false;
      // Compared as hex text, so a colour kept in finer steps than a byte still matches its
      // preset.
      if (match && set && ThemeColor_Format(s.theme_colors[i]) != ThemeColor_Format(Srgb_Unpack(p.colors[i])))
        match = false;
    }
    if (match) return p.name;
  }
  return "Custom";
}

Float4 Settings_BaseColor(ThemeChoice t, ThemeColor c) {
  size_t i = size_t(c);
  if (i >= kThemeColorCount) return {};
  return Srgb_Unpack(t == ThemeChoice::Light ? kLightBase[i] : kDarkBase[i]);
}

Float4 Settings_Color(const Settings& s, ThemeColor c) {
  size_t i = size_t(c);
  // The range test must come first, as it also keeps the shift within the width of the integer.
  if (i < kThemeColorCount && (s.theme_color_set & (1u << i))) return s.theme_colors[i];
  return Settings_BaseColor(s.theme, c);
}

orvel::Theme Settings_Theme(const Settings& s) {
  auto col = [&](ThemeColor c) {
    Float4 v = Settings_Color(s, c);
    return orvel::Color{v[0], v[1], v[2], v[3]};
  };
  // Halves away from zero, in f32.
  auto round = [](float v) { return std::round(v); };
  orvel::Theme t;
  t.bg = col(ThemeColor::Bg);
  t.surface = col(ThemeColor::Surface);
  t.elevated = col(ThemeColor::Elevated);
  t.border = col(ThemeColor::Border);
  t.fg = col(ThemeColor::Fg);
  t.fg_muted = col(ThemeColor::Fg_Muted);
  t.primary = col(ThemeColor::Primary);
  t.on_primary = col(ThemeColor::On_Primary);
  t.selection = col(ThemeColor::Selection);
  t.success = col(ThemeColor::Success);
  t.warning = col(ThemeColor::Warning);
  t.danger = col(ThemeColor::Danger);
  float k = s.corner_radius / 100.f;
  // At 100 the radii are 4, 8, 12 and 16; at the limit of 300 they are 12, 24, 36 and 48.
  t.radius_sm = round(4 * k);
  t.radius_md = round(8 * k);
  t.radius_lg = round(12 * k);
  t.radius_xl = round(16 * k);
  // Not scaled, so fully rounded shapes stay round even with corner_radius at 0.
  t.radius_full = 9999;
  float sp = s.spacing / 100.f;
  t.spacing_xs = round(4 * sp);
  t.spacing_sm = round(8 * sp);
  t.spacing_md = round(12 * sp);
  t.spacing_lg = round(16 * sp);
  t.spacing_xl = round(24 * sp);
  // 14 is the size at which the factor is 1. At font_size 21 it is 1.5, and font_sm is 19.5
  // rounded to 20.
  float f = s.font_size / 14.f;
  t.font_xs = round(11 * f);
  t.font_sm = round(13 * f);
  // The user's own number, unrounded: 13.5 stays 13.5 while the sizes derived from it become
  // whole.
  t.font_base = s.font_size;
  t.font_lg = round(18 * f);
  t.font_xl = round(24 * f);
  t.font_huge = round(36 * f);
  return t;
}

}  // namespace ambervane_editor
