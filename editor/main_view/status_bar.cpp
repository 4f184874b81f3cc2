// The toolbar, the status bar and the window title.
#include "editor/main_view/status_bar.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/store/selection.h"
#include "editor/project/node_label.h"
#include "editor/store/state.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/tool_views.h"
#include "editor/main_view/workspace_view.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

View toolButton(orvel::Ctx<Msg>* ctx, std::string_view name, std::string_view icon, std::string_view tip,
                const Msg& msg, bool active, bool disabled) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  Button_Options o;
  // An active button swaps to the primary colour pair, so that the current tool or play mode
  // stands out in the strip.
  o.bg = active ? th.primary : th.surface;
  o.fg = active ? th.on_primary : th.fg;
  o.padding = orvel::Vec2{0, 6};
  o.font_size = th.font_base;
  // The width follows the font size and not the icon, so the buttons are equally wide whatever
  // glyph they hold. It is rounded to whole units: a base size of 16 gives 36.8, hence 37.
  o.width = std::round(2.3f * th.font_base);
  o.disabled = disabled;
  // An active button that can't be pressed (pause while paused) still shows
  // that its mode is on.
  o.disabled_look = !active;
  return Panel_IconButton(ctx, "toolbar", name, icon, tip, msg, o);
}

// A thin vertical line between groups of buttons, one unit wide and scaled in height with the
// font: 24 for a base size of 16.
View gap(const orvel::Theme& th) {
  orvel::View_Rect r;
  r.size = {1, th.font_base * 1.5f};
  r.color = th.border;
  return r;
}

// Copies the text into the frame's memory, which is why callers may pass a temporary string or a
// local buffer. The colour is the caller's choice; the status bar also uses the warning colour.
View mutedText(const orvel::Theme& th, std::string_view text, orvel::Color color) {
  orvel::View_Text t;
  t.str = orvel::temp_string(text);
  t.size = th.font_sm;
  t.color = color;
  return t;
}

// A text holding a name: when the bar is too narrow for all its texts it
// gives way, cut with an ellipsis, so that the right half stays whole.
View nameText(const orvel::Theme& th, std::string_view text) {
  View t = mutedText(th, text, th.fg_muted);
  // The cast relies on mutedText building its view from a View_Text. The overflow mode has to be
  // set before shrink wraps the view, since `t` is what gets wrapped.
  t.as<orvel::View_Text>()->overflow = orvel::Text_Overflow::Ellipsis;
  return orvel::shrink(t);
}

Msg act(Action a) { return Msg_Make(Action_Msg{a}); }

}  // namespace

// The star marks unsaved changes: a project named Demo reads "Demo* - Ambervane Editor" until it
// is saved.
std::string Session_Title(const State& s) {
  return s.project.name + (State_Modified(s) ? "*" : "") + " - Ambervane Editor";
}

// The index is checked before use, because the selection may be empty (negative) or refer to a
// node that the current scene doesn't have.
std::string StatusBar_Selection(const State& s) {
  const SceneDef* sc = State_CurrentScene(s);
  if (!sc || s.primaryNode < 0 || size_t(s.primaryNode) >= sc->nodes.size()) return "nothing selected";
  const NodeDef& n = sc->nodes[size_t(s.primaryNode)];
  return Node_NameAndKind(n.name, ambervane::Enum_Name(n.kind));
}

SDL_Window* Editor_SdlWindow() {
  // SDL2 lists no windows; the editor's is the first one opened.
  SDL_Window* w = nullptr;
  // SDL_GetWindowFromID returns null for an id that isn't in use, so the loop stops at the lowest
  // id from 1 to 8 that has a window. The result is null if none of them does.
  for (Uint32 id = 1; id <= 8 && !w; ++id) w = SDL_GetWindowFromID(id);
  return w;
}

// Cheap enough to call on every frame: the title is rebuilt each time, but the window system is
// asked only when it differs from the last one set.
void Session_UpdateTitle(const State& s) {
  static std::string lastTitle;  // the title the window system last accepted
  std::string title = Session_Title(s);
  if (title == lastTitle) return;
  SDL_Window* w = Editor_SdlWindow();
  if (!w) return;  // no window yet: tried again next frame
  SDL_SetWindowTitle(w, title.c_str());
  // Recorded only after a window has received the title. Setting it before the null check would
  // make the next frame take the title for done and never set it on the window. The move comes
  // last because the call above still reads `title`.
  lastTitle = std::move(title);
}

View Toolbar_View(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  Tool tool = s.viewport.tool;
  PlayState ps = s.playState;
  // Paused doesn't count as running. While building or playing, Play is lit and Play Scene is
  // disabled; while paused, Play is unlit and offers to resume, Play Scene can be pressed, and
  // Pause is lit but disabled.
  bool running = ps == PlayState::Building || ps == PlayState::Playing;
  const SceneDef* sc = State_CurrentScene(s);
  std::string playTip = ps == PlayState::Paused     ? "Resume"
                        : ps == PlayState::Building ? "Building the player..."
                                                    : "Play";
  std::string sceneTip = "Play " + (sc ? sc->name : std::string()) + " (this scene)";
  // The last two arguments of each button are `active` and `disabled`. Pause can be pressed only
  // while playing, and Stop in every state but Stopped, so a build under way can be stopped too.
  // Undo and Redo stay enabled whether or not there is a step to take.
  std::vector<View> k = {
      toolButton(ctx, "new", "\uf15b", actionTip(s, "New project", Action::New_Project), act(Action::New_Project),
                 false, false),
      toolButton(ctx, "open", "\uf07c", actionTip(s, "Open project", Action::Open_Project), act(Action::Open_Project),
                 false, false),
      toolButton(ctx, "save", "\uf0c7", actionTip(s, "Save", Action::Save_Project), act(Action::Save_Project), false,
                 false),
      gap(th),
      toolButton(ctx, "undo", "\uf2ea", actionTip(s, "Undo", Action::Undo), act(Action::Undo), false, false),
      toolButton(ctx, "redo", "\uf2f9", actionTip(s, "Redo", Action::Redo), act(Action::Redo), false, false),
      gap(th),
      toolButton(ctx, "select", "\uf245", actionTip(s, "Select", Action::Tool_Select), act(Action::Tool_Select),
                 tool == Tool::Select, false),
      toolButton(ctx, "move", "\uf047", actionTip(s, "Move", Action::Tool_Move), act(Action::Tool_Move),
                 tool == Tool::Move, false),
      toolButton(ctx, "rotate", "\uf2f1", actionTip(s, "Rotate", Action::Tool_Rotate), act(Action::Tool_Rotate),
                 tool == Tool::Rotate, false),
      toolButton(ctx, "scale", "\uf424", actionTip(s, "Scale", Action::Tool_Scale), act(Action::Tool_Scale),
                 tool == Tool::Scale, false),
      toolButton(ctx, "transform", "\uf5cb",
                 actionTip(s, "Transform: move, rotate and scale handles at once", Action::Tool_Transform),
                 act(Action::Tool_Transform), tool == Tool::Transform, false),
      toolButton(ctx, "zoom", "\uf002",
                 actionTip(s, "Zoom: click to zoom in (Alt: out), drag a box to zoom to it", Action::Tool_Zoom),
                 act(Action::Tool_Zoom), tool == Tool::Zoom, false),
      toolButton(ctx, "pan", "\uf256", actionTip(s, "Pan the view", Action::Tool_Pan), act(Action::Tool_Pan),
                 tool == Tool::Pan, false),
      gap(th),
      toolButton(ctx, "play", "\uf04b", actionTip(s, playTip, Action::Play), act(Action::Play), running, false),
      toolButton(ctx, "play-scene", "\uf144", actionTip(s, sceneTip, Action::Play_Scene), act(Action::Play_Scene),
                 false, running),
      toolButton(ctx, "pause", "\uf04c", actionTip(s, "Pause", Action::Pause), act(Action::Pause),
                 ps == PlayState::Paused, ps != PlayState::Playing),
      toolButton(ctx, "stop", "\uf04d", actionTip(s, "Stop", Action::Stop), act(Action::Stop), false,
                 ps == PlayState::Stopped),
      gap(th),
      toolButton(ctx, "export", "\uf56e", actionTip(s, "Export", Action::Export), act(Action::Export), false, false),
  };
  return row(std::span<const View>(k), th.spacing_xs, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Center,
             th.surface);
}

View StatusBar_View(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const SceneDef* sc = State_CurrentScene(s);
  bool modified = State_Modified(s);
  const FrameStats& f = frameStats();
  // snprintf cuts the text to the buffer's size, terminator included, so an unusually long number
  // shortens the text and doesn't overrun it.
  char fps[64];
  std::snprintf(fps, sizeof fps, "%d fps \u00b7 viewport %.1f ms", f.fps, f.viewportMs);
  char game[64];
  // The size is stored as floating point and shown without decimals, as in 1280x720.
  std::snprintf(game, sizeof game, "%.0fx%.0f", double(s.project.gameSize.x), double(s.project.gameSize.y));
  // Texts that contain names of the user's choosing go through nameText and may be cut; the short
  // fixed ones go through mutedText and keep their width.
  std::vector<View> k = {
      nameText(th, "\uf0e8  " + s.project.name),
      mutedText(th, modified ? "Modified" : "Saved", modified ? th.warning : th.fg_muted),
      nameText(th, "Scene: " + (sc ? sc->name : std::string())),
      mutedText(th, std::to_string(sc ? sc->nodes.size() : 0) + " nodes", th.fg_muted),
      nameText(th, "Selection: " + StatusBar_Selection(s)),
  };
  // A tool without a statusItem adds nothing, so the number of entries on the left varies from
  // here on.
  for (const ToolView* tool : Tool_Views())
    if (tool->statusItem) k.push_back(tool->statusItem(ctx, s));
  // Remembers where the left half ends, before the flexible spacer is added. With the five texts
  // above and two tool items this is 7, and progress texts inserted there push the spacer and the
  // right half along. It is an index because inserting into the vector can invalidate iterators.
  // Each text goes in at the same place, so of two running jobs the later tool's stands first.
  const size_t progressAt = k.size();
  k.insert(k.end(), {
                        flex(View_Spacer{}),
                        mutedText(th, fps, th.fg_muted),
                        mutedText(th, "Tool: " + std::string(ambervane::Enum_Name(s.viewport.tool)), th.fg_muted),
                        mutedText(th, ambervane::Enum_Name(s.playState), th.fg_muted),
                        mutedText(th, game, th.fg_muted),
                    });
  // A long job (a large import) says how far it is, beside the project's own
  // state.
  for (const ToolView* tool : Tool_Views())
    if (std::string text = tool->progressText ? tool->progressText(s) : std::string(); !text.empty())
      k.insert(k.begin() + ptrdiff_t(progressAt), mutedText(th, text, th.warning));
  // The spacer inside `k` takes up the free width, which holds the frame rate, tool, play state
  // and game size against the right edge.
  return row(std::span<const View>(k), th.spacing_lg, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Center,
             th.surface);
}

}  // namespace ambervane_editor
