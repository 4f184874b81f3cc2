// The "Collision from sprite" block of a body: which sprite under it is
// traced, the alpha threshold and the detail, and the Make Shapes button.
#include <string>
#include <vector>

#include "editor/kind_edit/trace_edit.h"
#include "editor/inspector_view/physics_rows.h"
#include "editor/project/node_ops.h"
#include "orvel/core/temp_arena.h"

namespace ambervane_editor {

using namespace orvel;

// Lists the sprites under a body and offers the settings for tracing one of them into shapes. With
// no current scene it draws nothing, and with no sprite to trace it leaves only a hint. The values
// shown come from the editor's trace state, not from the node, and each edit is sent as a message.
// The Make Shapes message carries no data, so the body, sprite, threshold and detail must all be
// taken from the state when it is handled.
void collisionFromSpriteRows(const KindSection& k) {
  const Theme& th = k.theme();
  const SceneDef* scene = State_CurrentScene(k.s);
  if (!scene) return;
  TraceShown shown = Trace_Shown(k.s.trace);
  std::vector<int64_t> sprites = Trace_Sprites(*scene, k.index);
  if (sprites.empty()) {
    k.hint("Put a Sprite with an image under this body to make shapes that fit it.", k.control + 82);
    return;
  }
  std::string idx = std::to_string(k.index);
  std::vector<std::string> options{"(the first sprite under it)"};
  // Stays on the first entry when the remembered sprite isn't among those under this body, for
  // example after another body was selected.
  std::string current = options[0];
  for (int64_t i : sprites) {
    options.push_back(Scene_NodePath(*scene, k.index, i));
    if (i == shown.sprite) current = options.back();
  }
  std::span<const std::string_view> opts = KindSection_TempOptions(options);
  k.row("Sprite", lazySelect(k.ctx, temp_string(current), opts, widget_id_from_text("inspector-trace-sprite-" + idx),
                             k.control, {}, [&](size_t o) {
                               // -1 stands for "the first sprite under it" and is what option 0
                               // sends.
                               int64_t chosen = -1;
                               for (size_t j = 1; o > 0 && j < options.size(); ++j)
                                 if (options[j] == options[o]) {
                                   // Options run one ahead of sprites because of the extra first
                                   // entry. With sprites {4, 7} whose paths differ, option 2 gives
                                   // sprites[1], node 7.
                                   chosen = sprites[j - 1];
                                   break;
                                 }
                               return Msg_Make(Trace_Sprite_Chosen{chosen});
                             }));
  // The ids end in the node's index, so each body's fields keep their own editing state.
  k.row("Alpha threshold",
        numberField(k.ctx, k.s, "inspector-trace-Threshold-" + idx, NumberTarget{TraceNumber::Threshold},
                    double(shown.threshold), {.step = 16, .width = k.wide, .lo = 1, .hi = 255, .decimals = 0}));
  k.row("Detail", numberField(k.ctx, k.s, "inspector-trace-Detail-" + idx, NumberTarget{TraceNumber::Detail},
                              double(shown.detail), {.step = 0.5, .width = k.wide, .lo = 0, .hi = 32, .decimals = 1}));
  Button_Options look{
      .id = widget_id_from_text("inspector-trace-make-" + idx), .bg = th.surface, .fg = th.fg, .font_size = th.font_sm};
  k.row("", button(k.ctx, "Make Shapes", Msg_Make(Collision_Traced{}), look));
  k.hint(
      "Traces the sprite's opaque pixels into polygon shapes under the body (replacing earlier traced ones). Detail: "
      "how far the outline may stray from the pixels; larger makes fewer, simpler shapes.",
      k.control + 82);
}

}  // namespace ambervane_editor
