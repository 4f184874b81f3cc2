// Script checks on the project's resources and settings (assets, animation
// sets, data resources, themes, materials, buses, input actions, players,
// Steam, exports, the grid, guides), the applied editor settings and keymap,
// the code tabs, the dialogs and the jobs that run in the background.
#include <fmt/format.h>
#include <algorithm>
#include <filesystem>

#include "base/whole_file.h"
#include "code_editor/editor_paint.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "code_editor/state_json.h"
#include "editor/store/code_tabs.h"
#include "editor/main_view/dialog_layer.h"
#include "editor/project/buses.h"
#include "editor/project/data_resources.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_code_language.h"
#include "editor/settings/keymap.h"
#include "editor/settings/recent_projects.h"
#include "engine/core/input.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

std::string count(size_t n) { return std::to_string(n); }

// "material FIELD VALUE": a value of the physics material the inspector
// shows, with two decimals.
Outcome material(const CheckCtx& c) {
  const auto& mats = c.s.project.materials;
  if (c.s.material.selection < 0 || c.s.material.selection >= int64_t(mats.size()))
    return Check_Fail("no material shown");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const MaterialDef& m = mats[size_t(c.s.material.selection)];
  std::string v;
  if (field == "friction")
    v = Check_Fixed(m.material.friction, 2);
  else if (field == "restitution")
    v = Check_Fixed(m.material.restitution, 2);
  else if (field == "density")
    v = Check_Fixed(m.material.density, 2);
  else if (field == "path")
    v = m.path;
  else
    return Check_Fail("unknown material field '" + field + "'");
  return Check_FieldValue(rest, v);
}

// "theme FIELD VALUE": a value of the UI theme the inspector shows, as the
// theme file writes it; also its "path" and "font".
Outcome theme(const CheckCtx& c) {
  const auto& themes = c.s.project.themes;
  if (c.s.theme.selection < 0 || c.s.theme.selection >= int64_t(themes.size()))
    return Check_Fail("the inspector shows no theme");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ThemeDef& t = themes[size_t(c.s.theme.selection)];
  std::string v;
  if (field == "path")
    v = t.path;
  else if (field == "font")
    v = Check_OrNone(t.font);
  else if (!ambervane::UITheme_Get(t.theme, field, &v))
    return Check_Fail("no theme field '" + field + "'");
  return Check_FieldValue(rest, v);
}

// "PATH FIELD VALUE": an asset of the project's list (the last with that path).
Outcome asset(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  std::string path = w.size() > 0 ? w[0] : std::string(), field = w.size() > 1 ? w[1] : std::string();
  const AssetDef* a = nullptr;
  for (const AssetDef& x : c.s.project.assets)
    if (x.path == path) a = &x;
  std::string listed = a ? "listed" : "not listed";
  if (field == "exists") return {listed, a != nullptr};
  if (field == "missing") return {listed, a == nullptr};
  if (!a) return Check_Fail("not listed");
  std::string v;
  if (field == "filter")
    v = Check_Name(a->filter);
  else if (field == "msdf")
    v = Check_Bool(a->msdf);
  else
    return Check_Fail("unknown asset field '" + field + "'");
  return Check_FieldValue(Check_Join(w, 2), v);
}

// "INDEX FIELD VALUE...": a bus of the mixer.
Outcome bus(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected an index, a field and a value");
  const auto& buses = c.s.project.buses;
  int64_t i = -1;
  if (!Check_Index(w[0], &i) || i < 0 || i >= int64_t(buses.size()))
    return Check_Fail("no bus " + Check_IndexText(w[0]));
  const BusDef& b = buses[size_t(i)];
  std::string v;
  if (w[1] == "name")
    v = b.name;
  else if (w[1] == "volume")
    v = Check_Fixed(b.volume, 2);
  else if (w[1] == "pan")
    v = Check_Fixed(b.pan, 2);
  else if (w[1] == "mute")
    v = Check_Bool(b.mute);
  else if (w[1] == "nodes")
    v = std::to_string(Bus_NodeCount(c.s.project, i == 0 ? std::string_view("Master") : b.name));
  else if (w[1] == "effects")
    v = std::to_string(b.effectCount);
  else
    return Check_Fail("unknown bus field '" + w[1] + "'");
  return Check_FieldValue(Check_Join(w, 2), v);
}

// "BUS INDEX FIELD VALUE": an effect of a bus.
Outcome busEffect(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 4) return Check_Fail("expected a bus, an index, a field and a value");
  const auto& buses = c.s.project.buses;
  int64_t bi = -1, ei = -1;
  if (!Check_Index(w[0], &bi) || bi < 0 || bi >= int64_t(buses.size()))
    return Check_Fail("no bus " + Check_IndexText(w[0]));
  const BusDef& b = buses[size_t(bi)];
  int64_t effects = std::clamp<int64_t>(b.effectCount, 0, int64_t(b.effects.size()));
  if (!Check_Index(w[1], &ei) || ei < 0 || ei >= effects)
    return Check_Fail("bus " + std::to_string(bi) + " has " + std::to_string(effects) + " effects");
  const ambervane::AudioEffect& e = b.effects[size_t(ei)];
  const std::string& f = w[2];
  std::string v;
  if (f == "kind")
    v = Check_Name(e.kind);
  else if (f == "bypass")
    v = Check_Bool(e.bypass);
  else if (f == "cutoff")
    v = Check_Fixed(e.cutoff, 0);
  else if (f == "resonance" || f == "delay" || f == "feedback" || f == "roomSize" || f == "damping" || f == "mix")
    v = Check_Fixed(f == "resonance"  ? e.resonance
                    : f == "delay"    ? e.delay
                    : f == "feedback" ? e.feedback
                    : f == "roomSize" ? e.roomSize
                    : f == "damping"  ? e.damping
                                      : e.mix,
                    2);
  else
    return Check_Fail("unknown effect field '" + f + "'");
  return Check_FieldValue(w[3], v);
}

Outcome chord(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  Action a;
  if (!ambervane::Enum_FromName(field, a)) return Check_Fail("unknown action '" + field + "'");
  std::string v = Keymap_FormatChords(c.s.settings.keymap[size_t(a)]);
  return Check_FieldValue(rest, v.empty() ? "-" : v);
}

const CodeTab* activeCodeTab(const State& s) {
  return s.code.active >= 1 && s.code.active <= int64_t(s.code.tabs.size()) ? &s.code.tabs[size_t(s.code.active - 1)]
                                                                            : nullptr;
}

// The shown code tab's text with line feeds and tabs written as \n and \t.
std::string shownCodeText(const State& s) {
  const CodeHostTab* t = CodeHost_Shown(s);
  if (!t) return "no code tab shown";
  std::string out;
  for (char ch : code_editor::buffer_to_string(t->editor.buffer))
    out += ch == '\n' ? std::string("\\n") : ch == '\t' ? std::string("\\t") : std::string(1, ch);
  return out;
}

// The pixels of a code tab's last picture that differ from its editor's
// background in red, green or blue: text, gutter and caret drawn on it.
// A script line's text with \t and \n turned into a tab and a line break.
std::string unescapeTabsAndBreaks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
      out += text[++i] == 'n' ? '\n' : '\t';
      continue;
    }
    out += text[i];
  }
  return out;
}

// "true|false TEXT": whether the shown code holds the text; a bare TEXT
// must be there. TEXT writes a tab \t and a line break \n.
Outcome codeContains(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  std::string_view want = c.expected, wantWord = "true";
  for (std::string_view word : {"true ", "false "})
    if (want.starts_with(word)) {
      wantWord = word.substr(0, word.size() - 1);
      want = ambervane::Text_Trim(want.substr(word.size()));
    }
  bool found =
      t && code_editor::buffer_to_string(t->editor.buffer).find(unescapeTabsAndBreaks(want)) != std::string::npos;
  return {shownCodeText(c.s), (wantWord == "true") == found};
}

Outcome codeText(const CheckCtx& c) { return Check_Exact(c, shownCodeText(c.s)); }

// "LINE COLUMN" (or "LINE:COLUMN") of the primary caret, both counted from 1
// (columns in bytes).
Outcome codeCaret(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  const code_editor::Pos p = t->editor.buffer.cursors.front().caret;
  const char* between = c.expected.find(':') == std::string_view::npos ? " " : ":";
  return Check_Exact(c, std::to_string(p.line + 1) + between + std::to_string(p.col + 1));
}

// "NAME TEXT": the code editor's own file NAME (keymap.json, theme.json)
// beside the settings file holds the text; \n and \t in it stand for a line
// break and a tab.
Outcome codeConfigContains(const CheckCtx& c) {
  auto [name, rest] = Check_FieldAndValue(c.expected);
  if (name != "keymap.json" && name != "theme.json") return Check_Fail("expected keymap.json or theme.json");
  std::string folder = CodeHost_ConfigFolder(c.s), text;
  if (folder.empty()) return Check_Fail("no settings file");
  std::string path = folder + "/" + std::string(name);
  if (!ambervane::File_ReadWhole(path, text, uint64_t{4} << 20)) return Check_Fail("can't read '" + path + "'");
  return {"not found", text.find(unescapeTabsAndBreaks(std::string(rest))) != std::string::npos};
}

// "FIELD VALUE" of the shown code editor: its references list, its status
// message (contained), the code tabs' file dialog. A quoted value loses its
// quotes; \n and \t in it stand for a line break and a tab.
Outcome codeState(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  std::string want(rest);
  if (want.size() > 1 && want.front() == '"' && want.back() == '"') want = want.substr(1, want.size() - 2);
  std::string unescaped = unescapeTabsAndBreaks(want);
  if (field == "dialog") {
    const char* names[] = {"None", "Open", "Save_As"};
    int64_t d = int64_t(c.s.code.dialog);
    return Check_FieldValue(unescaped, d >= 0 && d < 3 ? names[d] : "None");
  }
  CodeHostTab* t = CodeHost_Shown(c.s);  // the snapshot is made by the editor itself
  // Without an editor there is no state to read.
  if (!t) return Check_Fail("no state");
  const code_editor::lsp::Nav_State& nav = t->editor.lsp.nav;
  if (field == "refs_open") return Check_FieldValue(unescaped, Check_Bool(nav.refs_open));
  if (field == "refs") return Check_FieldValue(unescaped, count(nav.refs.size()));
  if (field == "line_ending")
    return Check_FieldValue(unescaped, std::string(code_editor::buffer_line_ending(t->editor.buffer)));
  if (field == "status") {
    std::string status(code_editor::editor_status_text(t->editor));
    return {status, status.find(unescaped) != std::string::npos};
  }
  // Other fields are dotted paths into the editor's state snapshot
  // ("window", "keymap_editor.selected_title").
  std::string v;
  if (!code_editor::state_json_value(code_editor::editor_state_json(t->editor), field, &v))
    return Check_Fail("no state field '" + field + "'");
  return Check_FieldValue(unescaped, v);
}

Outcome codeTabs(const CheckCtx& c) {
  std::string files;
  for (const CodeTab& t : c.s.code.tabs) files += (files.empty() ? "" : ", ") + t.path;
  std::string n = count(c.s.code.tabs.size());
  return {n + ": [" + files + "]", n == c.expected};
}

// "NAME FIELD VALUE...": a field of the first data resource of that name.
Outcome dataValue(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected <name> <field> <value>");
  for (const DataDef& d : c.s.project.data)
    if (DataName(d.path) == w[0])
      return Check_FieldValue(Check_Join(w, 2), std::string(Props_Value(d.values, w[1], "(default)")));
  return Check_Fail("no such data resource");
}

// "INDEX x|y VALUE": a guide of the current scene.
Outcome guide(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected an index, x or y, and a value");
  const auto& guides = c.scene->guides;
  int64_t i = -1;
  if (!Check_Index(w[0], &i) || i < 0 || i >= int64_t(guides.size()))
    return Check_Fail(count(guides.size()) + " guides");
  const Guide& g = guides[size_t(i)];
  std::string v = std::string(g.vertical ? "x" : "y") + " " + Check_Rounded(g.at);
  return {v, v == w[1] + " " + w[2]};
}

Outcome inputBindings(const CheckCtx& c) {
  auto [name, rest] = Check_FieldAndValue(c.expected);
  const ActionDef* action = nullptr;
  for (const ActionDef& a : c.s.project.actions)
    if (a.name == name) action = &a;
  if (!action) return Check_Fail("no such action");
  std::string v;
  for (const ambervane::InputBinding& b : action->bindings)
    v += (v.empty() ? "" : ", ") + ambervane::InputBinding_Describe(b);
  return Check_FieldValue(rest, v);
}

Outcome players(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::PlayerSettings& p = c.s.project.players;
  std::string v;
  if (field == "max")
    v = std::to_string(p.maxPlayers);
  else if (field == "keyboard")
    v = Check_Bool(p.keyboard);
  else if (field == "join")
    v = p.joinAction.empty() ? "default" : p.joinAction;
  else
    return Check_Fail("unknown players field '" + field + "'");
  return Check_FieldValue(rest, v);
}

Outcome steam(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 2) return Check_Fail("expected a field and a value");
  const Project& p = c.s.project;
  std::string v;
  size_t valueFrom = 1;
  if (w[0] == "app_id") {
    v = std::to_string(p.steam.appId);
  } else if (w[0] == "cloud") {
    v = Check_Bool(p.steam.cloudSaves);
  } else if (w[0] == "achievements") {
    v = count(p.achievements.size());
  } else if (w[0] == "draft_achievements") {
    v = count(c.s.projectSettingsWork.achievements.size());
  } else if (w[0] == "achievement") {
    if (w.size() < 4) return Check_Fail("expected an index, a field and a value");
    int64_t i = -1;
    if (!Check_Index(w[1], &i) || i < 0 || i >= int64_t(p.achievements.size()))
      return Check_Fail(count(p.achievements.size()) + " achievements");
    const ambervane::SteamAchievementData& a = p.achievements[size_t(i)];
    if (w[2] == "name")
      v = a.name;
    else if (w[2] == "title")
      v = a.title;
    else if (w[2] == "description")
      v = a.description;
    else if (w[2] == "hidden")
      v = Check_Bool(a.hidden);
    else
      return Check_Fail("unknown achievement field '" + w[2] + "'");
    valueFrom = 3;
  } else {
    return Check_Fail("unknown steam field '" + w[0] + "'");
  }
  return Check_FieldValue(Check_Join(w, valueFrom), v);
}

Outcome exportEnabled(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  for (int i = 0; i < kExportTargetCount; ++i)
    if (ExportTarget_Name(ExportTarget(i)) == field)
      return Check_FieldValue(rest, Check_Bool(c.s.project.exports[size_t(i)].enabled));
  return Check_Fail("unknown export target '" + field + "'");
}

Outcome recentMenu(const CheckCtx& c) {
  auto [first, rest] = Check_FieldAndValue(c.expected);
  std::vector<size_t> shown = Recent_Shown(c.s.recentProjects, c.s.project.folder);
  int64_t i = -1;
  std::string v = "none";
  if (Check_Index(first, &i) && i >= 0 && i < int64_t(shown.size())) {
    const std::string& path = c.s.recentProjects.paths[shown[size_t(i)]];
    v = path.empty() ? "." : std::filesystem::path(path).filename().string();
  }
  return Check_FieldValue(rest, v);
}

Outcome setting(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const Settings& st = c.s.settings;
  std::string v;
  if (field == "row_height")
    v = Check_Float(st.row_height);
  else if (field == "theme")
    v = st.theme == ThemeChoice::Light ? "Light" : "Dark";
  else if (field == "undo_merge_ms")
    v = std::to_string(st.undo_merge_ms);
  else if (field == "undo_limit")
    v = std::to_string(st.undo_limit);
  else if (field == "font_size")
    v = Check_Float(st.font_size);
  else if (field == "spacing")
    v = Check_Float(st.spacing);
  else
    return Check_Fail("unknown setting '" + field + "'");
  return Check_FieldValue(rest, v);
}

Outcome settingsFileContains(const CheckCtx& c) {
  std::string text;
  if (c.s.settingsPath.empty() || !ambervane::File_ReadWhole(c.s.settingsPath, text, uint64_t{16} << 20))
    return Check_Fail("can't read '" + c.s.settingsPath + "'");
  return {"not found", text.find(c.expected) != std::string::npos};
}

Outcome importFolder(const CheckCtx& c) {
  std::string v(c.s.settings.import_folder.view());
  std::string slashed = v;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return {v, slashed.ends_with(c.expected)};
}

const CheckRow kProjectChecks[] = {
    {"animation_sets", [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.animationSets.size())); }},
    {"archive", [](const CheckCtx& c) { return Check_Exact(c, c.s.archive.busy ? "busy" : "idle"); }},
    // The export: "running" or "idle", then the targets done since it started;
    // the first word alone is enough to compare with.
    {"export",
     [](const CheckCtx& c) {
       const ExportRunState& r = c.s.exporting;
       const char* state = r.jobs.empty() ? "idle" : "running";
       std::string v = fmt::format("{} {} succeeded, {} failed", state, r.succeeded, r.failed);
       bool m = c.expected == v || c.expected == state;
       return Outcome{std::move(v), m};
     }},
    // The question before an export writes outside the project folder.
    {"export_prompt",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(!c.s.exporting.asking.empty())); }},
    {"asset", asset},
    {"buses", [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.buses.size())); }},
    {"bus", bus},
    {"bus_effect", busEffect},
    {"chord", chord},
    {"code_tab",
     [](const CheckCtx& c) {
       const CodeTab* t = activeCodeTab(c.s);
       return Check_Exact(c, t ? std::filesystem::path(t->path).filename().string() : std::string("none"));
     }},
    {"code_tabs", codeTabs},
    {"code_dirty",
     [](const CheckCtx& c) {
       const CodeTab* t = activeCodeTab(c.s);
       return Check_Exact(c, Check_Bool(t && (t->dirty || CodeHost_PathDirty(t->path))));
     }},
    {"code_contains", codeContains},
    {"code_rendered",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       CodeRenderStats stats = t ? CodeEditor_RenderStats(t->path) : CodeRenderStats{};
       return Check_Exact(c, Check_Bool(stats.current && stats.painted > 500));
     }},
    // Which way the last code tab render went: the shared GPU renderer or the
    // software surface.
    {"code_render_path",
     [](const CheckCtx& c) { return Check_Exact(c, codeHost.gpuUsed && codeHost.lastRenderTab ? "gpu" : "software"); }},
    {"code_state", codeState},
    {"code_config_contains", codeConfigContains},
    {"code_lsp", Check_CodeLsp},
    {"code_servers", Check_CodeServers},
    {"code_completion_has", Check_CodeCompletionHas},
    // The characters the shown code tab's last frame draws wrongly, read
    // from the glyphs that frame put on the screen (on the GPU path and in
    // software alike): hollow boxes where no font has the character, and
    // glyphs that are not the character of the text at their cell.
    {"code_missing_glyphs",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       if (!t) return Outcome{"no code tab shown", false};
       if (t->drawn.empty()) return Outcome{"nothing drawn", false};
       const std::string wrong = code_editor::editor_misdrawn_text(t->editor, t->drawn);
       return Check_Exact(c, wrong.empty() ? std::string("none") : wrong);
     }},
    {"code_lacks",
     [](const CheckCtx& c) {
       std::string text = shownCodeText(c.s);
       return Outcome{text, text.find(c.expected) == std::string::npos};
     }},
    {"code_text", codeText},
    {"code_caret", codeCaret},
    {"code_lsp_status", Check_CodeLspStatus},
    {"code_diagnostics", Check_CodeDiagnostics},
    {"code_completion", Check_CodeCompletion},
    {"code_completion_selected", Check_CodeCompletionSelected},
    {"code_signature", Check_CodeSignature},
    {"code_tooltip", Check_CodeTooltip},
    {"code_actions", Check_CodeActions},
    {"code_problems", Check_CodeProblems},
    {"code_references", Check_CodeReferences},
    {"code_server_processes", Check_CodeServerProcesses},
    {"code_peek", Check_CodePeek},
    {"code_hover", Check_CodeHover},
    {"code_scroll", Check_CodeScroll},
    {"code_completion_row", Check_CodeCompletionRow},
    {"code_selection", Check_CodeSelection},
    {"code_disk_conflict",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       return Check_Exact(c, Check_Bool(t && t->diskConflict));
     }},
    {"code_focused", [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(Keymap_CodeEditorFocused(c.ctx))); }},
    {"code_close_dialog", [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.code.closeDialog)); }},
    {"code_cursors",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       return Check_Exact(c, t ? std::to_string(t->editor.buffer.cursors.size()) : std::string("none"));
     }},
    {"data_count", [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.data.size())); }},
    {"inspector_data",
     [](const CheckCtx& c) {
       int64_t i = c.s.dataEdit.selection;
       bool shown = i >= 0 && i < int64_t(c.s.project.data.size());
       return Check_Exact(c, shown ? std::string(DataName(c.s.project.data[size_t(i)].path)) : std::string("none"));
     }},
    {"data_value", dataValue},
    {"dialog",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(DialogLayer_Topmost(c.s) != DialogLayer::None)); }},
    {"new_script_dialog", [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.newScript.open)); }},
    {"new_data_dialog", [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.newData.open)); }},
    {"new_event_dialog", [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.newEvent.open)); }},
    {"listener_dialog", [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.listenerDialog.open)); }},
    {"export_enabled", exportEnabled},
    {"globals", [](const CheckCtx& c) { return Check_Exact(c, Check_GlobalNames(c.s.project.globals)); }},
    {"guides", [](const CheckCtx& c) { return Check_Exact(c, count(c.scene->guides.size())); }},
    {"guide", guide},
    {"import_folder", importFolder},
    {"input_actions", [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.actions.size())); }},
    {"input_bindings", inputBindings},
    {"material", material},
    {"players", players},
    {"steam", steam},
    {"project_grid",
     [](const CheckCtx& c) {
       const ambervane::GridSettings& g = c.s.project.grid;
       return Check_Exact(c, std::to_string(g.size[0]) + " " + std::to_string(g.size[1]) + " " +
                                 std::to_string(g.majorEvery) + " " + std::to_string(g.opacity) + " " +
                                 std::to_string(g.majorOpacity));
     }},
    {"recent_menu", recentMenu},
    {"saved_scene", Check_SavedScene},
    {"scripts", [](const CheckCtx& c) { return Check_Exact(c, Check_Name(c.s.scriptCatalog.status)); }},
    {"setting", setting},
    {"settings_file_contains", settingsFileContains},
    {"theme", theme},
    {"themes", [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.themes.size())); }},
    {"ui_theme", [](const CheckCtx& c) { return Check_Exact(c, Check_OrNone(c.s.project.uiTheme)); }},
};

}  // namespace

std::span<const CheckRow> Script_ProjectChecks() { return kProjectChecks; }

}  // namespace ambervane_editor
