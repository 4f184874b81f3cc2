// The keymap at work in the window: registration rules, menu chords, tips.
#include "editor/main_view/keymap_shortcuts.h"

#include <type_traits>
#include <variant>

#include "editor/store/state.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/shortcut.h"

namespace ambervane_editor {

namespace {

// Fills the table by Action value, so an Action named in neither list keeps both flags false and
// follows the general rules of Keymap_Registers.
constexpr std::array<ActionKeyRule, kActionCount> makeRules() {
  std::array<ActionKeyRule, kActionCount> r{};
  for (Action a :
       {Action::Nudge_Left, Action::Nudge_Right, Action::Nudge_Up, Action::Nudge_Down, Action::Nudge_Left_Large,
        Action::Nudge_Right_Large, Action::Nudge_Up_Large, Action::Nudge_Down_Large})
    r[size_t(a)].viewportOnly = true;
  for (Action a : {Action::Undo, Action::Redo, Action::Duplicate_Node, Action::Copy_Node, Action::Cut_Node,
                   Action::Paste_Node, Action::Select_All})
    r[size_t(a)].textEditing = true;
  return r;
}

// Ctrl, Alt or Super: a chord a text field never types. Shift alone is not.
bool commandChord(Chord c) {
  using orvel::Modifier;
  return orvel::has_mod(c.mods, Modifier::Ctrl) || orvel::has_mod(c.mods, Modifier::Alt) ||
         orvel::has_mod(c.mods, Modifier::Super);
}

// Null when nothing has the focus or the focused id has no entry in the store, so callers must
// test the result.
const orvel::Widget_State* focusedState(const orvel::Ctx_Base* ctx) {
  if (!ctx || !ctx->widgets || ctx->widgets->focused_id == 0) return nullptr;
  auto it = ctx->widgets->states.find(ctx->widgets->focused_id);
  return it == ctx->widgets->states.end() ? nullptr : &it->second;
}

bool pointerOverViewport(const orvel::Ctx_Base* ctx) {
  if (!ctx || !ctx->widgets || !ctx->input) return false;
  static const orvel::Widget_ID id = orvel::widget_id_from_text(kViewportCanvasKey);
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end()) return false;
  const orvel::Rect& r = it->second.last_rect;
  float mx = ctx->input->mouse_pos[0], my = ctx->input->mouse_pos[1];
  // Tests against the rectangle the canvas was last drawn at, less the rulers. With r.x = 100 and
  // r.w = 400, x counts from 122 up to but not including 500.
  return r.w > 0 && r.x + 22 <= mx && mx < r.x + r.w && r.y + 22 <= my && my < r.y + r.h;
}

}  // namespace

const std::array<ActionKeyRule, kActionCount> ACTION_KEY_RULES = makeRules();

// An Action not listed here loses all its chords in the code editor. This list alone keeps Undo or
// Copy_Node out there, because Keymap_Registers treats the keys as free in that case.
bool Action_InCodeEditorSet(Action a) {
  switch (a) {
    case Action::Save_Project:
    case Action::Export:
    case Action::Quit:
    case Action::Play_Scene:
    case Action::Play:
    case Action::Pause:
    case Action::Stop:
    case Action::Toggle_Bottom_Panel:
    case Action::Open_Settings:
    case Action::Build_Scripts:
    case Action::Close_Code_Tab: return true;
    default: return false;
  }
}

bool Keymap_Registers(Action a, Chord c, const KeyFocus& f) {
  size_t i = size_t(a);
  // The index is checked before the rule table is read, and an empty chord is an unbound slot.
  if (i >= kActionCount || c.empty()) return false;
  if (f.codeEditor && !Action_InCodeEditorSet(a)) return false;
  if (ACTION_KEY_RULES[i].viewportOnly && !f.overViewport) return false;
  // The code editor also sets typing, so it is let through by name: the Actions that passed the
  // test above keep even their plain keys there.
  bool keysFree = (!f.typing && !f.popup) || f.codeEditor;
  // While a text field has the focus, Ctrl+Z bound to Undo fails on textEditing, Ctrl+S bound to
  // Save_Project registers, and a bare or Shift-only key does not. An open popup has the same
  // effect.
  return keysFree || (commandChord(c) && !ACTION_KEY_RULES[i].textEditing);
}

Chord Menu_ItemChord(const Keymap& km, Action a, bool blockShortcuts, bool typing) {
  if (blockShortcuts || size_t(a) >= kActionCount) return {};
  Chord c = Keymap_Chord(km, a);
  if (typing && (ACTION_KEY_RULES[size_t(a)].textEditing || !commandChord(c))) return {};
  return c;
}

bool Keymap_CodeEditorFocused(const orvel::Ctx_Base* ctx) {
  static const orvel::Widget_ID id = orvel::widget_id_from_text(kCodeEditorKey);
  return ctx && ctx->widgets && ctx->widgets->focused_id == id;
}

bool IsTyping(const orvel::Ctx_Base* ctx) {
  // Tested by id first, since the code editor is a canvas and the kinds below would not cover it.
  if (Keymap_CodeEditorFocused(ctx)) return true;
  const orvel::Widget_State* st = focusedState(ctx);
  return st && (st->kind == orvel::Widget_Kind::Text_Input || st->kind == orvel::Widget_Kind::Number_Input);
}

bool Keymap_PopupOpen(const orvel::Ctx_Base* ctx) {
  const orvel::Widget_State* st = focusedState(ctx);
  if (!st) return false;
  // The focused widget's memory is a variant; alternatives without an open flag count as closed.
  return std::visit(
      [](const auto& m) {
        if constexpr (orvel::Has_Open_Flag<std::remove_cvref_t<decltype(m)>>)
          return m.open;
        else
          return false;
      },
      st->memory);
}

KeyFocus Keymap_Focus(const orvel::Ctx_Base* ctx) {
  // A popup that does not take the focus (a menu) counts from the frame
  // it was drawn in.
  bool popup = Keymap_PopupOpen(ctx) || (ctx && ctx->widgets && !ctx->widgets->overlay_rects_prev.empty());
  // Filled by position: the order must match the fields of KeyFocus, as swapped bools would still
  // compile.
  return KeyFocus{IsTyping(ctx), Keymap_CodeEditorFocused(ctx), pointerOverViewport(ctx), popup};
}

void Keymap_RegisterShortcuts(const State& s, orvel::Ctx<Msg>* ctx) {
  // A local copy, changed below for game input. Setting typing there also withholds the
  // textEditing Actions, even on Ctrl chords, unless the code editor has the focus.
  KeyFocus f = Keymap_Focus(ctx);
  // Plain keys over the viewport belong to the scene's in-game UI while it
  // takes the input; command chords still reach the editor.
  if (s.viewport.gameInput && f.overViewport) f.typing = true;
  for (size_t i = 0; i < kActionCount; ++i)
    for (const Chord& c : s.settings.keymap[i].slot)
      if (Keymap_Registers(Action(i), c, f))
        orvel::shortcut(ctx, orvel::Shortcut{c.key, c.mods}, Msg_Make(Action_Msg{Action(i)}));
}

std::string actionTip(const State& s, std::string_view label, Action a) { return std::string(label) + keyParen(s, a); }

std::string keyParen(const State& s, Action a) { return Keymap_Paren(s.settings.keymap, a); }

}  // namespace ambervane_editor
