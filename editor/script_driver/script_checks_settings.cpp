// Script checks on the Settings dialog: whether it is open, the key
// capture, the live theme against the applied and draft settings, one
// colour of the live theme, and the tool checks of the Toolchain tab.
#include <string>

#include "editor/script_driver/script_check_kit.h"
#include "editor/settings/settings.h"
#include "editor/settings_dialog/settings_tools.h"
#include "base/whole_file.h"
#include "engine/core/input.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/text_forms.h"
#include "engine/records/enum_names.h"
#include "orvel/core/types.h"

namespace ambervane_editor {

namespace {

// Passes when the expected text occurs anywhere in the state word, so "applied" and "draft" both
// match "applied, draft", while "applied, draft" passes only when the live theme equals both.
Outcome liveTheme(const CheckCtx& c) {
  if (!c.ctx || !c.ctx->theme) return Check_Fail("no live theme");
  const orvel::Theme& live = *c.ctx->theme;
  // Both can hold at once: a draft that gives the same theme as the applied settings makes the two
  // comparisons agree.
  bool applied = live == Settings_Theme(c.s.settings);
  bool draft = live == Settings_Theme(c.s.settingsDialog.draft);
  std::string v = applied && draft ? "applied, draft" : applied ? "applied" : draft ? "draft" : "neither";
  return {v, v.find(ambervane::Text_Trim(c.expected)) != std::string::npos};
}

// The expected text is a colour key followed by its value. The comparison is on text, so the value
// must be spelled just as ThemeColor_Format writes it.
Outcome themeColor(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  if (!c.ctx || !c.ctx->theme) return Check_Fail("no live theme");
  const orvel::Theme& t = *c.ctx->theme;
  // Paired with THEME_COLOR_KEYS by index: the order here must follow that list, and
  // kThemeColorCount must not exceed these twelve entries, or the loop reads past the end.
  const orvel::Color* colors[] = {&t.bg,      &t.surface,    &t.elevated,  &t.border,  &t.fg,      &t.fg_muted,
                                  &t.primary, &t.on_primary, &t.selection, &t.success, &t.warning, &t.danger};
  for (size_t i = 0; i < kThemeColorCount; ++i) {
    if (THEME_COLOR_KEYS[i] != field) continue;
    const orvel::Color& k = *colors[i];
    std::string v = ThemeColor_Format(Float4{k.r, k.g, k.b, k.a});
    return {v, v == ambervane::Text_Trim(rest)};
  }
  return Check_Fail("no such color");
}

// Expects "TOOL: found" or "TOOL: missing". Without a colon the whole text is the tool's name and
// the state stays empty, which equals neither word, so the check fails but still reports what it
// saw.
Outcome toolchain(const CheckCtx& c) {
  size_t colon = c.expected.find(':');
  std::string_view tool = ambervane::Text_Trim(c.expected.substr(0, colon));
  std::string_view state =
      colon == std::string_view::npos ? std::string_view() : ambervane::Text_Trim(c.expected.substr(colon + 1));
  // While the dialog is open its draft is checked, so a tool path typed but not yet applied
  // already counts.
  const Settings& st = c.s.settingsDialog.open ? c.s.settingsDialog.draft : c.s.settings;
  for (const ToolCheck& t : SettingsTools_Check(st)) {
    if (t.name != tool) continue;
    std::string word = t.found ? "found" : "missing";
    // The location is only reported; the verdict rests on the word alone.
    return {word + " (" + t.location + ")", word == state};
  }
  return Check_Fail("no tool \"" + std::string(tool) + "\"");
}

Outcome draftInputBindings(const CheckCtx& c) {
  const ProjectSettingsWork& w = c.s.projectSettingsWork;
  // Tested before the cast to size_t, which would turn a negative selection into a huge index.
  if (w.selectedAction < 0 || w.selectedAction >= int64_t(w.actions.size())) return Check_Fail("no such action");
  std::string v;
  for (const ambervane::InputBinding& b : w.actions[size_t(w.selectedAction)].bindings)
    v += (v.empty() ? "" : ", ") + ambervane::InputBinding_Describe(b);
  return Check_Exact(c, v);
}

// A project.xml as saved: it reads back through the engine's project
// reader with the editor's project name and game size, and xmllint finds it
// well formed.
Outcome savedProject(const CheckCtx& c) {
  // Beyond the name and game size, physics and grid must match too; of the input actions only the
  // number is compared.
  std::string path = c.s.project.folder + "/project.xml";
  std::string text;
  if (!ambervane::File_ReadWhole(path, text, uint64_t{64} << 20)) return Check_Fail("can't read " + path);
  ambervane::ProjectData data;
  ambervane::ProjectError err = ambervane::ParseProject(text, data);
  if (err != ambervane::ProjectError::None) {
    // The data is released on this path as well as after the comparison, so a new return between
    // parsing and release needs its own destroy call.
    ambervane::ProjectData_Destroy(data);
    return Check_Fail("the project reader refuses it: " + std::string(ambervane::Enum_Name(err)));
  }
  bool same = data.name == c.s.project.name && data.gameSize.x == c.s.project.gameSize.x &&
              data.gameSize.y == c.s.project.gameSize.y && data.physics == c.s.project.physics &&
              data.grid == c.s.project.grid && data.actions.size() == c.s.project.actions.size();
  // Released only after the comparison, which reads its fields.
  ambervane::ProjectData_Destroy(data);
  if (!same) return Check_Fail("project.xml reads back changed");
  return Check_WellFormed(path);
}

const CheckRow kSettingsChecks[] = {
    {"project_settings",
     [](const CheckCtx& c) {
       // Project settings that are open but embedded count as closed here.
       return Check_Exact(c, Check_OpenClosed(c.s.projectSettingsWork.open && !c.s.projectSettingsWork.embedded));
     }},
    {"draft_globals",
     [](const CheckCtx& c) { return Check_Exact(c, Check_GlobalNames(c.s.projectSettingsWork.globals)); }},
    {"draft_input_actions",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.projectSettingsWork.actions.size())); }},
    {"draft_input_bindings", draftInputBindings},
    {"saved_project", savedProject},
    {"settings_dialog", [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.settingsDialog.open)); }},
    {"capture", [](const CheckCtx& c) { return Check_Exact(c, c.s.settingsDialog.capturing ? "on" : "off"); }},
    {"live_theme", liveTheme},
    {"theme_color", themeColor},
    {"toolchain", toolchain},
};

}  // namespace

// The span points into a table that lives as long as the program, so callers may keep it.
std::span<const CheckRow> Script_SettingsChecks() { return kSettingsChecks; }

}  // namespace ambervane_editor
