// The editor's core (init, update, state) under a small view of keyed
// widgets, with the UI test driver: the xdotool test drives it once through
// a script's synthetic input and once through the X server, and both must
// reach the same checked state. Besides the driver's report lines it prints
// where its widgets were drawn ("RECT key x y w h") when that changes.
//
//   ambervane_script_probe [--script FILE] PROJECT
#include <cstdio>
#include <map>
#include <string>

#include "editor/shell/init.h"
#include "editor/store/msg.h"
#include "editor/store/selection.h"
#include "editor/shell/startup.h"
#include "editor/store/state.h"
#include "editor/store/update.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_input.h"
#include "orvel/app/app.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/text_input.h"

using namespace ambervane_editor;

namespace {

const char* const kKeys[] = {"probe-move", "probe-name"};

void printRects(orvel::Ctx<Msg>* ctx) {
  static std::map<std::string, orvel::Rect> last;
  for (const char* key : kKeys) {
    orvel::Rect r;
    if (!widgetRect(*ctx, key, &r)) continue;
    orvel::Rect& old = last[key];
    if (old.x == r.x && old.y == r.y && old.w == r.w && old.h == r.h) continue;
    old = r;
    std::printf("RECT %s %g %g %g %g\n", key, double(r.x), double(r.y), double(r.w), double(r.h));
    std::fflush(stdout);
  }
}

Msg onName(std::string_view v) { return Msg_Make(Node_Renamed{std::string(v)}); }

orvel::View probeView(const State& s, orvel::Ctx<Msg>* ctx) {
  ScriptDriver_Frame(s, ctx);
  printRects(ctx);
  orvel::shortcut(ctx, orvel::Shortcut{orvel::Key::R, uint8_t(1u << unsigned(orvel::Modifier::Ctrl))},
                  Msg_Make(Action_Msg{Action::Tool_Rotate}));
  const SceneDef* sc = State_CurrentScene(s);
  std::string_view name;
  if (sc && s.primaryNode >= 0 && size_t(s.primaryNode) < sc->nodes.size())
    name = sc->nodes[size_t(s.primaryNode)].name;
  orvel::View move = orvel::button(ctx, "Move", Msg_Make(Action_Msg{Action::Tool_Move}),
                                   {.id = Script_WidgetId("probe-move"), .width = 160});
  orvel::View field = orvel::text_input_simple(ctx, name, onName, Script_WidgetId("probe-name"), {.width = 320});
  return orvel::col({move, field}, 24, 16, 0, 0, orvel::Main_Align::Start, orvel::Cross_Align::Start, ctx->theme->bg);
}

}  // namespace

int main(int argc, char** argv) {
  Launch_SetArgs(argc, argv);
  LaunchArgs args = parseArgs();
  if (!args.scriptPath.empty()) {
    std::string error;
    if (!ScriptDriver_Load(args.scriptPath, &error)) {
      std::fprintf(stderr, "[script] can't read %s: %s\n", args.scriptPath.c_str(), error.c_str());
      return 1;
    }
  }
  orvel::App<State, Msg> app;
  app.title = "ambervane script probe";
  app.size[0] = 800;
  app.size[1] = 600;
  app.init = init;
  app.update = update;
  app.view = probeView;
  orvel::run(app);
  return args.scriptPath.empty() ? 0 : ScriptDriver_ExitCode();
}
