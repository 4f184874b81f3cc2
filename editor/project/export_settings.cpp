// Export settings: the field table, and export.ini written and read.
#include "editor/project/export_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/ini_text.h"
#include "base/utf8.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

// Describes the export settings in one table and uses it to write export.ini, read it back and
// update it in place. A bit mask for each target picks the rows that apply to it, and textOf and
// boolOf lead from a row to the stored member. Rows are looked up by the number of their
// ExportField, so the table must keep that enum's order. Writing, reading and updating share the
// same keys and masks, so a new field needs its row, its mask bits and its case in textOf or
// boolOf.
const ExportFieldInfo EXPORT_FIELDS[kExportFieldCount] = {
    {"output_folder", "Output folder", ExportFieldKind::Text,
     "Relative to the project folder, or absolute. Empty: export/<target>."},
    {"executable_name", "Executable", ExportFieldKind::Text, "Empty: the project's name."},
    {"page_title", "Page title", ExportFieldKind::Text, "Empty: the project's name."},
    {"optimize", "Optimize", ExportFieldKind::Bool, "Build with -o:speed: a faster game, a slower build."},
    {"bundle_libraries", "Bundle libraries", ExportFieldKind::Bool,
     "Copy the SDL2 libraries into lib/ next to the game, so players don't need them installed (not needed when "
     "the engine's static SDL is built)."},
    {"single_file", "Single file", ExportFieldKind::Bool,
     "Put the project's files inside the executable: the game is one file. Off: they go in data/ next to it."},
    {"hide_console", "Hide console", ExportFieldKind::Bool, "No console window next to the game."},
    {"bundle_identifier", "Bundle ID", ExportFieldKind::Text, "Like com.example.mygame."},
    {"archive", "Archive", ExportFieldKind::Bool, "Also pack the export into one file next to the output folder."},
    {"steam_app_id", "App ID", ExportFieldKind::Text, "From the Steamworks partner site."},
    {"steam_depot_id", "Depot ID", ExportFieldKind::Text, ""},
};

namespace {

using F = ExportField;
// The bit's position is the field's row: Output_Folder in row 0 gives 1, Optimize in row 3 gives
// 8. The masks have 16 bits, so rows past 15 would not fit.
constexpr uint16_t bit(F f) { return uint16_t(1u << int(f)); }

constexpr uint16_t kLinux = bit(F::Output_Folder) | bit(F::Executable_Name) | bit(F::Optimize) |
                            bit(F::Bundle_Libraries) | bit(F::Single_File) | bit(F::Archive);
constexpr uint16_t kWindows = kLinux | bit(F::Hide_Console);
constexpr uint16_t kMac = kLinux | bit(F::Bundle_Identifier);
constexpr uint16_t kWeb = bit(F::Output_Folder) | bit(F::Page_Title) | bit(F::Optimize) | bit(F::Archive);
constexpr uint16_t kSteam = bit(F::Output_Folder) | bit(F::Steam_App_ID) | bit(F::Steam_Depot_ID);
constexpr uint16_t kConsole = bit(F::Output_Folder);

// The stored field behind an ExportField (two pairs share one text).
std::string* textOf(ExportTargetSettings& t, F f) {
  switch (f) {
    case F::Output_Folder: return &t.outputFolder;
    case F::Executable_Name:
    // Sharing works because no target's mask holds both fields of a pair: Page_Title is for the
    // web and Executable_Name for the desktop targets, Bundle_Identifier for macOS and
    // Steam_App_ID for Steam. A target with both would have two keys setting one text.
    case F::Page_Title: return &t.name;
    case F::Bundle_Identifier:
    case F::Steam_App_ID: return &t.identifier;
    case F::Steam_Depot_ID: return &t.steamDepot;
    // Callers dereference the result unchecked, so each row of kind Text needs a case here and
    // each Bool row one in boolOf.
    default: return nullptr;
  }
}
bool* boolOf(ExportTargetSettings& t, F f) {
  switch (f) {
    case F::Optimize: return &t.optimize;
    case F::Bundle_Libraries: return &t.bundleLibraries;
    case F::Single_File: return &t.singleFile;
    case F::Hide_Console: return &t.hideConsole;
    case F::Archive: return &t.archive;
    default: return nullptr;
  }
}

// "true" or "false" in any letter case.
bool readBool(std::string_view v, bool& out) {
  // For any other word `out` keeps its value, so a bad line in export.ini leaves the setting as it
  // was.
  std::string low;
  for (char c : v) low += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  if (low == "true")
    out = true;
  else if (low == "false")
    out = false;
  else
    return false;
  return true;
}

// export.ini's syntax: a key line splits at its first "=", and a section
// line is a whole "[name]".
constexpr ambervane::IniSyntax kExportSyntax{.equalsAt = ambervane::Ini_FirstEquals, .strictSections = true};

bool targetNamed(std::string_view name, ExportTarget& out) {
  for (int i = 0; i < kExportTargetCount; ++i)
    if (ExportTarget_Name(ExportTarget(i)) == name) {
      out = ExportTarget(i);
      return true;
    }
  return false;
}

}  // namespace

std::string ExportText_Cut(std::string_view text) {
  if (text.size() <= kExportTextBytes) return std::string(text);
  // The cut moves back to the start of a character, so one of several bytes that crosses the limit
  // is dropped whole and the result can be shorter than the limit.
  return std::string(text.substr(0, ambervane::utf8_floor(text, kExportTextBytes)));
}

uint16_t ExportTarget_Fields(ExportTarget target) {
  switch (target) {
    case ExportTarget::Linux_x64:
    case ExportTarget::Linux_ARM64: return kLinux;
    case ExportTarget::Windows_x64:
    case ExportTarget::Windows_ARM64: return kWindows;
    case ExportTarget::macOS_x64:
    case ExportTarget::macOS_ARM64: return kMac;
    case ExportTarget::Web: return kWeb;
    case ExportTarget::Steam: return kSteam;
    default: return kConsole;
  }
}

std::string ExportSettings_ToINI(const ExportSettings& settings) {
  std::string out;
  const ExportTargetSettings defaults{};
  for (int i = 0; i < kExportTargetCount; ++i) {
    // A copy, since textOf and boolOf take a reference that is not const.
    ExportTargetSettings t = settings[size_t(i)];
    // Targets at their defaults are left out, so settings with nothing changed give an empty text.
    // Reading that back yields the same settings only if the caller starts from defaults, because
    // ExportSettings_Parse sets just what it finds.
    if (t == defaults) continue;
    if (out.empty()) out = "; Export settings (Project Settings > Export in the editor)\n";
    // fmt prints a bool as true or false, the words readBool accepts.
    out += fmt::format("\n[{}]\nenabled = {}\n", ExportTarget_Name(ExportTarget(i)), t.enabled);
    uint16_t fields = ExportTarget_Fields(ExportTarget(i));
    for (int f = 0; f < kExportFieldCount; ++f) {
      if (!(fields & (1u << f))) continue;
      const ExportFieldInfo& info = EXPORT_FIELDS[f];
      if (info.kind == ExportFieldKind::Text)
        out += fmt::format("{} = {}\n", info.key, *textOf(t, F(f)));
      else
        out += fmt::format("{} = {}\n", info.key, *boolOf(t, F(f)));
    }
  }
  return out;
}

std::vector<std::string> ExportSettings_Parse(std::string_view text, ExportSettings& settings) {
  std::vector<std::string> problems;
  // `known` and `target` carry the current section from line to line. Starting at false also
  // refuses a key that comes before the first section.
  bool known = false;
  ExportTarget target{};
  ambervane::Ini_ForEachLine(text, kExportSyntax, [&](const ambervane::IniTextLine& l) {
    if (l.kind == ambervane::IniTextLine::Other) return;
    const std::string_view section = l.section, key = l.key, value = l.value;
    if (l.kind == ambervane::IniTextLine::Section) {
      known = targetNamed(section, target);
      return;
    }
    // The report comes with the keys, not the section line: an unknown section with three keys
    // gives three problems, an empty one none.
    if (!known) {
      problems.push_back(fmt::format("[{}]: unknown export target", section));
      return;
    }
    // Values go straight into the caller's settings, so a key given twice ends with its last valid
    // value.
    ExportTargetSettings& t = settings[size_t(target)];
    auto expectedBool = [&] {
      problems.push_back(fmt::format("[{}] {} = {}: expected true or false", section, key, value));
    };
    if (key == "enabled") {
      if (!readBool(value, t.enabled)) expectedBool();
      return;
    }
    int field = -1;
    uint16_t fields = ExportTarget_Fields(target);
    // The mask counts as well as the key: hide_console is found for a Windows target but is an
    // unknown setting under a Linux one.
    for (int f = 0; f < kExportFieldCount; ++f)
      if ((fields & (1u << f)) && EXPORT_FIELDS[f].key == key) field = f;
    if (field < 0) {
      problems.push_back(fmt::format("[{}] {}: unknown setting", section, key));
      return;
    }
    if (EXPORT_FIELDS[field].kind == ExportFieldKind::Text) {
      // A cut path would name another folder, and the next save would
      // write the cut value back: a longer one is refused whole.
      if (value.size() > kExportTextBytes)
        problems.push_back(fmt::format("[{}] {}: longer than {} bytes, not used", section, key, kExportTextBytes));
      else
        *textOf(t, F(field)) = std::string(value);
    } else if (!readBool(value, *boolOf(t, F(field))))
      expectedBool();
  });
  return problems;
}

// Works from the difference between two sets of settings instead of writing the file anew. If just
// Optimize went from false to true for one target, the list holds a single entry with that
// section, "optimize" and "true".
std::string ExportSettings_UpdateINI(std::string_view text, const ExportSettings& asRead, const ExportSettings& now) {
  // What changed, by target in field order.
  std::vector<ambervane::IniValue> changes;
  for (int i = 0; i < kExportTargetCount; ++i) {
    ExportTargetSettings was = asRead[size_t(i)], is = now[size_t(i)];
    if (was == is) continue;
    const std::string section(ExportTarget_Name(ExportTarget(i)));
    if (was.enabled != is.enabled) changes.push_back({section, "enabled", fmt::format("{}", is.enabled)});
    const uint16_t fields = ExportTarget_Fields(ExportTarget(i));
    for (int f = 0; f < kExportFieldCount; ++f) {
      if (!(fields & (1u << f))) continue;
      // A value set back to its default is still listed, unlike in ExportSettings_ToINI, since the
      // text may hold the old one.
      const ExportFieldInfo& info = EXPORT_FIELDS[f];
      if (info.kind == ExportFieldKind::Text) {
        if (*textOf(was, F(f)) != *textOf(is, F(f)))
          changes.push_back({section, std::string(info.key), *textOf(is, F(f))});
      } else if (*boolOf(was, F(f)) != *boolOf(is, F(f))) {
        changes.push_back({section, std::string(info.key), fmt::format("{}", *boolOf(is, F(f)))});
      }
    }
  }
  // `text` must be the one `asRead` came from, or a value that differs only in the file goes
  // unnoticed.
  return ambervane::Ini_SetValues(text, kExportSyntax, changes);
}

}  // namespace ambervane_editor
