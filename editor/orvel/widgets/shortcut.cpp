// Keyboard shortcuts and their menu labels.
#include "orvel/widgets/shortcut.h"

#include <string>

#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

namespace orvel {

bool shortcut_fired(Input* in, Shortcut chord) {
  // The empty chord is Backspace without modifiers, so plain Backspace can never fire a shortcut.
  if (!in || chord.empty()) return false;
  // Modifiers must match exactly: Ctrl+Shift+S does not fire a Ctrl+S chord.
  if (!in->keys_pressed.has(chord.key) || key_press_mods(*in, chord.key) != chord.mods) return false;
  // With the key gone, a second call for the same chord this pass returns false.
  in->keys_pressed.remove(chord.key);
  return true;
}

bool default_button_fired(Ctx_Base* ctx) {
  if (!ctx || !ctx->input || !ctx->widgets) return false;
  Input& in = *ctx->input;
  if (!in.keys_pressed.has(Key::Enter) || key_press_mods(in, Key::Enter) != 0) return false;
  Widget_Store& store = *ctx->widgets;
  if (store.focused_id != 0) {
    auto it = store.states.find(store.focused_id);
    // A focused id without stored state does not block the button.
    if (it != store.states.end()) {
      const Widget_State& st = it->second;
      switch (st.kind) {
        case Widget_Kind::None:
        // A dialog that names no field to start in holds the focus itself.
        case Widget_Kind::Dialog:
        case Widget_Kind::Checkbox:
        case Widget_Kind::Radio:
        case Widget_Kind::Toggle:
        case Widget_Kind::Slider:
        case Widget_Kind::Number_Input: break;
        case Widget_Kind::Text_Input:
          // The field's own pass writes this flag, hence the call after the widgets are built.
          if (const auto* m = std::get_if<Text_Input_Memory>(&st.memory); m && m->tg_multiline) return false;
          break;
        // Unlisted kinds keep Enter; select_core, for one, toggles its list on it without removing
        // the key.
        default: return false;
      }
    }
  }
  in.keys_pressed.remove(Key::Enter);
  return true;
}

std::string_view shortcut_format_for(Shortcut c) {
  if (c.empty()) return {};
  return temp_string(chord_text(c.key, c.mods));
}

}  // namespace orvel
