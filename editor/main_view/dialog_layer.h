// The modal dialog layer: the editor's dialogs in their drawing order (a
// later open dialog lies over an earlier one), the test that a dialog is
// open (the keymap's shortcuts are off meanwhile), and the unsaved-changes,
// About and discard-changes dialogs. Only the dialog on top hears Escape,
// Enter and Space: a dialog under another is built with those keys hidden,
// so neither its dismissal nor its focused button can fire.
#pragma once

#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

struct State;

// The dialogs, in the order the main view builds them.
enum class DialogLayer : int {
  // The place of the Remove Asset question (the browser's dialog, beneath
  // every other): no dialog of the editor's own.
  Remove_Asset,
  Add_Node,
  New_Project,
  New_Script,
  Listener,
  New_Event,
  New_Data,
  // The place of the export's question (the Play tool's dialog, just
  // beneath Save_Prompt): no dialog of the editor's own; a tool's dialog
  // beneath it lies beneath that question.
  Export_Prompt,
  Save_Prompt,
  Disk_Prompt,
  // The place of a modified component's close question (the Components
  // tool's dialog, just beneath it): no dialog of the editor's own.
  Component_Prompt,
  About,
  // The tools' dialogs (tool_views.h), one layer each from here, in the
  // order the tools and their records list them; each lies beneath the
  // editor's dialog its record names, or above them all.
  Tools,
  None = 1 << 16
};

bool DialogLayer_IsOpen(const State& s, DialogLayer d);
// The open dialog drawn last, or None.
DialogLayer DialogLayer_Topmost(const State& s);
// Any dialog or a context menu open: the keymap's shortcuts and the menu
// bar's are off.
bool Modal_Open(const State& s);

// While alive, hides Escape, Enter and Space from the frame's input when the
// dialog is open but not on top; puts them back when it ends.
class DialogKeys {
 public:
  DialogKeys(orvel::Ctx<Msg>* ctx, const State& s, DialogLayer d);
  ~DialogKeys();
  DialogKeys(const DialogKeys&) = delete;
  DialogKeys& operator=(const DialogKeys&) = delete;
  bool top() const { return top_; }

 private:
  orvel::Ctx<Msg>* ctx_;
  bool top_ = false;
  bool hidden_[3] = {};
};

// "Save changes to <project>?" before quitting, creating or opening a
// project with unsaved changes.
orvel::View SavePrompt_View(const State& s, orvel::Ctx<Msg>* ctx);
// "NAMES changed on disk" when a save would write over files another
// program changed since the editor read or wrote them: Overwrite or Cancel.
orvel::View DiskPrompt_View(const State& s, orvel::Ctx<Msg>* ctx);
// What the prompt's question names for the pending request.
const char* SavePrompt_Doing(const State& s);
// The body the unsaved-changes prompts share: the question `title`, one
// line `explain`, then Cancel at the left and Don't Save and Save at the
// right, each sending `chosen` with its choice; their keys are
// "<key>-cancel", "<key>-discard" and "<key>-save".
orvel::View Dialog_UnsavedPrompt(orvel::Ctx<Msg>* ctx, std::string_view key, std::string_view title,
                                 std::string_view explain, Msg (*chosen)(ConfirmChoice));
// A button's options with its widget key and colours (zero: the theme's).
orvel::Button_Options Dialog_ButtonStyle(std::string_view key, orvel::Color bg = {}, orvel::Color fg = {},
                                         float size = 0);
// The width a dialog's texts wrap at inside a card this wide: less the
// padding the framework's dialog puts around the body (the theme's large
// spacing) and the body's own, on both sides, so that they scale together.
float Dialog_TextWidth(const orvel::Theme& th, float cardWidth, float bodyPadding);
// The height of a dialog's body in this window: `most` where the window
// has room, less where the card would otherwise run past the window's
// bottom (the framework cuts a card at the window's height less 16), but
// never below `least` (nor below 0); `most` when the window's size is
// unknown. `beside` is what the card holds besides the body, its padding
// left out: title, tab strip, rules, footer and the gaps between them, at
// this frame's text sizes.
float Dialog_BodyHeight(orvel::Ctx<Msg>* ctx, float beside, float most, float least);
orvel::View aboutDialogView(const State& s, orvel::Ctx<Msg>* ctx);
// The tools' dialogs that lie just beneath the editor's dialog `beneath`
// (Tools: those above all the editor's own), in their layers' order.
void DialogLayer_ToolViews(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer beneath, std::vector<orvel::View>& out);

// The widest card of a prompt that fits its content.
constexpr float kDialogPromptCardWidth = 480;
// The framework's dialog with the layer's rule: only the dialog on top
// dismisses on Escape. Closed, it is an empty dialog of the same key.
orvel::View Dialog_Layered(orvel::Ctx<Msg>* ctx, const DialogKeys& keys, bool open, const orvel::View& content,
                           Msg (*dismiss)(), std::string_view key, std::string_view focusKey, float width);

// The window icon, once, from the application's embedded picture.
void Window_SetIconOnce();

}  // namespace ambervane_editor
