// The empty workspace.
#include "editor/main_view/workspace_view.h"

#include "editor/core/msg.h"
#include "editor/core/selection.h"
#include "editor/core/state.h"

namespace ambervane_editor {

orvel::View view(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  View_Text title;
  title.str = s.project.name;
  title.size = th.font_lg;
  title.color = th.fg;
  View_Text scene;
  const SceneDef* sc = State_CurrentScene(s);
  scene.str = sc ? std::string_view(sc->name) : std::string_view();
  scene.size = th.font_sm;
  scene.color = th.fg_muted;
  View header = row({title, View_Spacer{th.spacing_md}, scene}, 0, th.spacing_md, 0, 0, Main_Align::Start,
                    Cross_Align::Center, th.surface);
  // The newest console line, until the bottom panel shows the console.
  View_Text last;
  if (!s.log.empty()) {
    const LogLine& l = s.log.back();
    last.str = l.text;
    last.color = l.level == LogLevel::Error ? th.danger : l.level == LogLevel::Warning ? th.warning : th.fg_muted;
  }
  last.size = th.font_sm;
  last.overflow = Text_Overflow::Ellipsis;
  View footer = row({flex(last)}, 0, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Center, th.surface);
  return col({header, flex(View_Spacer{}), footer}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
