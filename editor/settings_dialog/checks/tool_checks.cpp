// The Settings dialog's UI-script checks (whether it is open, the key
// capture, the live theme against the applied and draft settings, one
// colour of the live theme, the tool checks of the Toolchain tab) and the
// message that picks a theme preset.
#include <string>

#include "editor/script_driver/tool_checks.h"
#include "editor/settings/settings.h"
#include "editor/settings_dialog/model/settings_tools.h"
#include "engine/formats/text_forms.h"
#include "orvel/core/types.h"

namespace ambervane_editor::settings_dialog_tool {

namespace {

// Compares what the dialog shows and holds with the words of a UI script, and queues the message
// that picks a preset. Two tables tie script words to functions, and kToolChecks hands both tables
// to the script driver. A check returns the value it found together with whether it passed, so a
// failed line can still show the real state. The checks read the editor state and the UI context
// without changing them.
Outcome liveTheme(const CheckCtx& c) {
  if (!c.ctx || !c.ctx->theme) return Check_Fail("no live theme");
  const orvel::Theme& live = *c.ctx->theme;
  bool applied = live == Settings_Theme(c.s.settings);
  bool draft = live == Settings_Theme(c.s.settingsDialog.draft);
  std::string v = applied && draft ? "applied, draft" : applied ? "applied" : draft ? "draft" : "neither";
  return {v, v.find(ambervane::Text_Trim(c.expected)) != std::string::npos};
}

Outcome themeColor(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  if (!c.ctx || !c.ctx->theme) return Check_Fail("no live theme");
  const orvel::Theme& t = *c.ctx->theme;
  // The order must be that of THEME_COLOR_KEYS, because the loop below uses one index for both:
  // index 3 is the key "border" and t.border.
  const orvel::Color* colors[] = {&t.bg,      &t.surface,    &t.elevated,  &t.border,  &t.fg,      &t.fg_muted,
                                  &t.primary, &t.on_primary, &t.selection, &t.success, &t.warning, &t.danger};
  for (size_t i = 0; i < kThemeColorCount; ++i) {
    if (THEME_COLOR_KEYS[i] != field) continue;
    const orvel::Color& k = *colors[i];
    std::string v = ThemeColor_Format(Float4{k.r, k.g, k.b, k.a});
    // The comparison is by text, so an opaque colour must be given as "#RRGGBB"; leaving out the
    // "#" does not match.
    return {v, v == ambervane::Text_Trim(rest)};
  }
  return Check_Fail("no such color");
}

Outcome toolchain(const CheckCtx& c) {
  size_t colon = c.expected.find(':');
  std::string_view tool = ambervane::Text_Trim(c.expected.substr(0, colon));
  // Without a colon the whole text is the tool name and the state stays empty, so a tool that
  // exists fails the check but still reports where it is.
  std::string_view state =
      colon == std::string_view::npos ? std::string_view() : ambervane::Text_Trim(c.expected.substr(colon + 1));
  // An open dialog is judged by its draft, so a path typed but not yet applied already counts.
  const Settings& st = c.s.settingsDialog.open ? c.s.settingsDialog.draft : c.s.settings;
  for (const ToolCheck& t : SettingsTools_Check(st)) {
    if (t.name != tool) continue;
    std::string word = t.found ? "found" : "missing";
    return {word + " (" + t.location + ")", word == state};
  }
  return Check_Fail("no tool \"" + std::string(tool) + "\"");
}

constexpr CheckRow kChecks[] = {
    {"settings_dialog", "settings_dialog open|closed", "The Settings dialog.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.settingsDialog.open)); }},
    {"capture", "capture on|off", "Whether the Settings dialog captures a key chord.",
     [](const CheckCtx& c) { return Check_Exact(c, c.s.settingsDialog.capturing ? "on" : "off"); }},
    {"live_theme", "live_theme applied|draft|neither",
     "Which settings the live theme is made from; it passes when the value (applied, draft: both) holds the word.",
     liveTheme},
    {"theme_color", "theme_color KEY COLOR",
     "A colour of the live theme by its settings key, as the settings file writes it.", themeColor},
    {"toolchain", "toolchain TOOL: found|missing", "Whether the Toolchain tab finds the tool (the value adds where).",
     toolchain},
};

bool presetChosen(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  // The value is copied into the message, since the view may not outlive the script line.
  return Script_LineQueued(ctx, l, Msg_Make(Settings_Theme_Preset_Chosen{std::string(value)}));
}

constexpr ScriptSendRow kSends[] = {{"Settings_Theme_Preset_Chosen", presetChosen}};

}  // namespace

// A const object at namespace scope is private to its source file by default; this earlier extern
// declaration gives it external linkage.
extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The Settings dialog", .checks = kChecks, .sends = kSends};

}  // namespace ambervane_editor::settings_dialog_tool
