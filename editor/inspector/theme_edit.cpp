// UI themes: a field, the font or the project's choice of theme changed in
// the inspector, and a new theme made from a menu or a UI control's button.
#include "editor/inspector/theme_edit.h"

#include <cmath>

#include "editor/project/theme_file.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/inspector_subject.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

ThemeDef* current(State& s) {
  auto& themes = s.project.themes;
  if (s.theme.selection < 0 || s.theme.selection >= int64_t(themes.size())) return nullptr;
  return &themes[size_t(s.theme.selection)];
}

void created(State& s, bool forSelected) {
  std::string problem;
  int64_t index = Project_CreateTheme(s.project, "theme", problem);
  if (index < 0) {
    logLine(s, LogLevel::Error, problem);
    return;
  }
  const std::string& path = s.project.themes[size_t(index)].path;
  ++s.changedOutsideHistory;
  logLine(s, LogLevel::Info, "Made " + path);
  SceneDef* scene = State_CurrentScene(s);
  if (forSelected && scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size())) {
    NodeDef& n = scene->nodes.mut()[size_t(s.primaryNode)];
    if (ThemeEdit_IsControl(n.kind)) {
      n.uiMut().theme = path;
      return;
    }
  }
  // The browser selects the new asset and the inspector shows the theme.
  s.chosenItem = ProjectItem{ProjectItemKind::Asset, ProjectFolder::Themes, int64_t(s.project.assets.size()) - 1};
  Inspector_Show(s, ThemeSubject{index});
  s.primaryNode = -1;
}

}  // namespace

bool ThemeEdit_IsControl(ambervane::SceneNodeKind kind) {
  using K = ambervane::SceneNodeKind;
  return kind == K::Panel || kind == K::Button || kind == K::ProgressBar || kind == K::TextField ||
         kind == K::ScrollBox || kind == K::RichText;
}

bool ThemeEdit_SetField(ambervane::UITheme& theme, std::string_view field, std::string_view text) {
  ambervane::UITheme next = theme;
  if (!ambervane::UITheme_Set(next, field, text)) return false;
  // A NaN would never equal itself, so every undo snapshot would differ; an
  // infinity could not be written back as a number the reader takes.
  for (const ambervane::UIThemeFieldInfo& f : ambervane::UITheme_Fields()) {
    if (f.type != ambervane::UIThemeFieldType::F32 || field != f.name) continue;
    float v = 0;
    if (!ambervane::Text_ParseF32(ambervane::Text_Trim(text), v) || !std::isfinite(v)) return false;
  }
  theme = next;
  return true;
}

void ThemeEdit_Update(State& s, const ThemeEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Theme_Field_Changed& x) {
                           ThemeDef* t = current(s);
                           // An edit makes the record the user's: a theme whose file failed
                           // to load is saved over from now on.
                           if (t && ThemeEdit_SetField(t->theme, x.field, x.text)) t->notLoaded.clear();
                         },
                         [&](const Theme_Font_Changed& x) {
                           ThemeDef* t = current(s);
                           if (!t) return;
                           t->font = x.value == "(built-in font)" ? std::string() : x.value;
                           t->notLoaded.clear();
                         },
                         [&](const Theme_Project_Set& x) {
                           if (const ThemeDef* t = current(s)) s.project.uiTheme = x.value ? t->path : std::string();
                         },
                         [&](const Theme_Created& x) { created(s, x.forSelected); },
                     });
}

ChangeClass ThemeEdit_Classify(const UndoFrame& f, const ThemeEditFamily& m) {
  const State& s = f.s;
  return Undo_Visit(m, overloaded{
                           [&](const Theme_Created& x) {
                             return x.forSelected ? f.nodeP(labelf("Give %s a new theme", f.n())) : ChangeClass{};
                           },
                           [&](const Theme_Field_Changed& x) {
                             return f.project(labelf("Change a theme's %s", x.field.c_str()),
                                              History_Key("theme", x.field, s.theme.selection));
                           },
                           [&](const Theme_Font_Changed&) { return f.project("Change a theme's font"); },
                           [&](const Theme_Project_Set&) { return f.project("Change the project's theme"); },
                       });
}

}  // namespace ambervane_editor
