// The dialog layer (the editor's dialogs, then the tools'), the
// unsaved-changes prompt and the About dialog.
#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/panel_chrome.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ambervane_images/images.h"
#include "editor/store/state.h"
#include "editor/store/web_links.h"
#include "editor/main_view/status_bar.h"
#include "editor/main_view/tool_views.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

constexpr float kPromptCardWidth = kDialogPromptCardWidth;
// DialogKeys pairs this array with hidden_ by index, so both must keep the same length.
constexpr orvel::Key kTopOnlyKeys[3] = {orvel::Key::Escape, orvel::Key::Enter, orvel::Key::Space};

View text(const orvel::Theme&, std::string_view str, orvel::Color c, float size, float wrap = 0) {
  return Panel_Text(str, c, size, wrap);
}

// These are plain functions because the dialog helpers take bare function pointers, which cannot
// carry captured state. Dismissing the prompt sends the same Cancel choice as its button.
Msg confirmChosen(ConfirmChoice c) { return Msg_Make(Confirm_Chosen{c}); }
Msg confirmCancelled() { return confirmChosen(ConfirmChoice::Cancel); }
Msg aboutClosed() { return Msg_Make(About_Closed{}); }
View layered(orvel::Ctx<Msg>* ctx, const DialogKeys& keys, bool open, const View& content, Msg (*dismiss)(),
             std::string_view key, std::string_view focusKey, float width) {
  return Dialog_Layered(ctx, keys, open, content, dismiss, key, focusKey, width);
}

// The `k`th dialog of the tools', null past the last.
const ToolDialog* toolDialog(int k) {
  // The count runs on across the tools. With two dialogs in the first tool and one in the second,
  // k = 2 passes the first tool's two and returns the second tool's only one.
  for (const ToolView* tool : Tool_Views())
    for (const ToolDialog& d : tool->dialogs)
      if (k-- == 0) return &d;
  return nullptr;
}

// Calls f(layer, dialog) for each of the tools' dialogs that lies beneath
// `beneath`, in the tools' order.
template <class F>
void forToolDialogs(DialogLayer beneath, F&& f) {
  // The layer number goes up for every dialog, matching or not, so it stays equal to the one
  // DialogLayer_IsOpen turns back into an index with toolDialog. Counting only the matches would
  // give two dialogs the same layer.
  int layer = int(DialogLayer::Tools);
  for (const ToolView* tool : Tool_Views())
    for (const ToolDialog& d : tool->dialogs) {
      if (d.beneath == beneath) f(DialogLayer(layer), d);
      ++layer;
    }
}

// The application's picture decoded to RGBA rows (the surface is the
// caller's to free), or null.
SDL_Surface* appIcon() {
  std::span<const uint8_t> png = ambervane_images::app_icon_png();
  // SDL reads straight from these bytes without copying them, so they must stay in place until the
  // decode below is done.
  SDL_RWops* io = SDL_RWFromConstMem(png.data(), int(png.size()));
  if (!io) return nullptr;
  // The 1 makes SDL_image close the stream itself, even when decoding fails, so no path here
  // closes it.
  SDL_Surface* decoded = IMG_Load_RW(io, 1);
  if (!decoded) return nullptr;
  // The conversion makes a new surface, so the decoded one is freed whether or not it succeeded.
  // RGBA32 means the bytes lie as R, G, B, A in memory on any byte order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  return rgba;
}

// The About logo goes to the framework's image cache once; a failed decode
// is not tried again, a frame without a renderer waits for one that has it.
bool aboutLogo(orvel::Ctx<Msg>* ctx) {
  static bool uploaded = false, ok = false;
  // Once an upload has been tried, its result is returned in every later frame. Before that ok is
  // still false, so a frame without a device reports no logo and leaves the try for later.
  if (uploaded || !ctx->renderer || !ctx->renderer->device) return ok;
  uploaded = true;
  SDL_Surface* px = appIcon();
  if (!px) return ok;
  // Rows tightly packed for the cache.
  std::vector<uint8_t> rows(size_t(px->w) * size_t(px->h) * 4);
  // A surface's pitch can be larger than width times 4 because SDL may pad its rows. Copying row
  // by row drops the padding, which one copy of the whole block would carry into the picture and
  // skew it.
  for (int y = 0; y < px->h; ++y)
    std::memcpy(rows.data() + size_t(y) * size_t(px->w) * 4, static_cast<const uint8_t*>(px->pixels) + y * px->pitch,
                size_t(px->w) * 4);
  ok = orvel::image_load_pixels(ctx->renderer, "about-logo", uint32_t(px->w), uint32_t(px->h), rows, false);
  // The picture is uploaded only once, so nothing here would load it again if the cache let it go.
  if (ok) orvel::image_cache_pin(ctx->renderer, "about-logo", true);
  SDL_FreeSurface(px);
  return ok;
}

}  // namespace

View Dialog_Layered(orvel::Ctx<Msg>* ctx, const DialogKeys& keys, bool open, const View& content, Msg (*dismiss)(),
                    std::string_view key, std::string_view focusKey, float width) {
  // An empty key gives focus id 0, which asks for no particular widget to be focused.
  orvel::Widget_ID focus = focusKey.empty() ? 0 : orvel::widget_id_from_text(focusKey);
  if (!open)
    return orvel::dialog<Msg>(ctx, false, orvel::View_Spacer{}, nullptr, orvel::widget_id_from_text(key), 0, 0,
                              kPromptCardWidth);
  // A dialog under another gets no dismiss message at all, a second guard beside the keys
  // DialogKeys hides. Both the width and the widest card are passed: the prompts give 0 for the
  // width, the About dialog a fixed one.
  return orvel::dialog(ctx, true, content, keys.top() ? dismiss : nullptr, orvel::widget_id_from_text(key), focus,
                       width, kPromptCardWidth);
}

orvel::Button_Options Dialog_ButtonStyle(std::string_view key, orvel::Color bg, orvel::Color fg, float size) {
  orvel::Button_Options o;
  // The key is turned into an id at once, so callers may pass a temporary string such as k +
  // "-save".
  o.id = orvel::widget_id_from_text(key);
  o.bg = bg;
  o.fg = fg;
  o.font_size = size;
  return o;
}

float Dialog_TextWidth(const orvel::Theme& th, float cardWidth, float bodyPadding) {
  // With a card of 480 and both paddings at 16, the texts wrap at 480 - 32 - 32 = 416.
  return cardWidth - 2 * th.spacing_lg - 2 * bodyPadding;
}

float Dialog_BodyHeight(orvel::Ctx<Msg>* ctx, float beside, float most, float least) {
  float winW = 0, winH = 0;
  if (!orvel::window_logical_size(ctx, &winW, &winH)) return most;
  float room = winH - 16 - 2 * ctx->theme->spacing_lg - beside;
  // With a window 600 high, a spacing of 16 and 100 beside the body, room is 600 - 16 - 32 - 100 =
  // 452; a most of 500 and a least of 200 keep it at 452, and a most of 400 gives 400. The inner
  // min is needed because std::clamp requires its lower bound not to exceed the upper one, so a
  // least above most yields most.
  return std::max(std::clamp(room, std::min(least, most), most), 0.f);
}

// Every dialog's open test goes through here or through its tool record, and DialogLayer_Topmost
// relies on it. An editor dialog with no case here would never count as open, so the shortcuts
// would stay on and it would never be on top.
bool DialogLayer_IsOpen(const State& s, DialogLayer d) {
  switch (d) {
    case DialogLayer::Add_Node: return s.addNode.open;
    case DialogLayer::New_Project: return s.session.newProject.open;
    case DialogLayer::New_Script: return s.newScript.open;
    case DialogLayer::Listener: return s.listenerDialog.open;
    case DialogLayer::New_Event: return s.newEvent.open;
    case DialogLayer::New_Data: return s.newData.open;
    case DialogLayer::Save_Prompt: return s.session.confirmOpen;
    case DialogLayer::Disk_Prompt: return !s.session.diskChanged.empty();
    case DialogLayer::About: return s.layout.aboutOpen;
    default: break;
  }
  // The enum names only the first tool layer, so the others are plain numbers from Tools up to
  // None. Tools + 2 is the third tool dialog, and a number past the last one finds null and counts
  // as closed.
  if (d >= DialogLayer::Tools && d < DialogLayer::None) {
    const ToolDialog* tool = toolDialog(int(d) - int(DialogLayer::Tools));
    return tool && tool->open(s);
  }
  // Dialogs whose records the editor does not hold yet.
  return false;
}

// Drawn bottom first: before each of the editor's dialogs the tools' that
// lie beneath it, then the tools' above them all; the last open one is on
// top.
DialogLayer DialogLayer_Topmost(const State& s) {
  DialogLayer top = DialogLayer::None;
  // The loop includes Tools itself, since that last pass visits the tool dialogs lying above all
  // the editor's own. Later finds overwrite earlier ones: with About open and a tool dialog
  // beneath it open too, top is first the tool's layer and then About. This order must match the
  // order in which the views are drawn, or the keys would go to a covered dialog.
  for (int d = 0; d <= int(DialogLayer::Tools); ++d) {
    forToolDialogs(DialogLayer(d), [&](DialogLayer layer, const ToolDialog& t) {
      if (t.open(s)) top = layer;
    });
    if (d < int(DialogLayer::Tools) && DialogLayer_IsOpen(s, DialogLayer(d))) top = DialogLayer(d);
  }
  return top;
}

void DialogLayer_ToolViews(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer beneath, std::vector<View>& out) {
  // The layer passed along is the dialog's own number, not `beneath`, so the view can build its
  // DialogKeys with it. Closed dialogs are asked for their view as well.
  forToolDialogs(beneath, [&](DialogLayer layer, const ToolDialog& t) { out.push_back(t.view(s, ctx, layer)); });
}

// An open context menu counts too: its rows take the pointer and Escape.
bool Modal_Open(const State& s) { return DialogLayer_Topmost(s) != DialogLayer::None || s.contextMenu.open; }

DialogKeys::DialogKeys(orvel::Ctx<Msg>* ctx, const State& s, DialogLayer d)
    : ctx_(ctx), top_(DialogLayer_Topmost(s) == d) {
  // Nothing is hidden for the top dialog, for a closed one or in a frame without input. hidden_
  // then stays all false, so the destructor does not touch the input either.
  if (top_ || !ctx_->input || !DialogLayer_IsOpen(s, d)) return;
  for (int i = 0; i < 3; ++i) {
    // Only keys that were really pressed are remembered. With Escape alone pressed, hidden_
    // becomes true, false, false and the destructor adds back just Escape, so no key press is made
    // up.
    hidden_[i] = ctx_->input->keys_pressed.has(kTopOnlyKeys[i]);
    ctx_->input->keys_pressed.remove(kTopOnlyKeys[i]);
  }
}

DialogKeys::~DialogKeys() {
  // The keys must be back before the next dialog is built, or the one on top would miss them too.
  // A DialogKeys therefore lives in the function that builds a single dialog and ends with it.
  for (int i = 0; i < 3; ++i)
    if (hidden_[i]) ctx_->input->keys_pressed.add(kTopOnlyKeys[i]);
}

// The words finish the question in SavePrompt_View: for Quit it reads "Save them before
// quitting?".
const char* SavePrompt_Doing(const State& s) {
  switch (s.session.pending) {
    case SessionAction::Quit: return "quitting";
    case SessionAction::New_Project: return "creating a new project";
    case SessionAction::Open_Project: return "opening another project";
    default: return "continuing";
  }
}

namespace {

// The body the unsaved-changes prompts share: the question, one line of
// explanation, then Cancel at the left and Don't Save and Save at the right,
// each sending the prompt's message with its choice. Keys are "<key>-cancel",
// "<key>-discard" and "<key>-save". The texts wrap inside the widest card: a
// long name would run past its edge.
View unsavedPrompt(orvel::Ctx<Msg>* ctx, std::string_view key, std::string_view title, std::string_view explain,
                   Msg (*chosen)(ConfirmChoice)) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const float wrap = Dialog_TextWidth(th, kPromptCardWidth, th.spacing_lg);
  // Owned copy of the key, because the suffixes below are joined to it and a string_view has no +
  // for that.
  std::string k(key);
  View buttons = row({button(ctx, "Cancel", chosen(ConfirmChoice::Cancel),
                             Dialog_ButtonStyle(k + "-cancel", th.surface, th.fg, th.font_sm)),
                      flex(View_Spacer{}),
                      button(ctx, "Don't Save", chosen(ConfirmChoice::Discard),
                             Dialog_ButtonStyle(k + "-discard", th.danger, th.on_primary)),
                      button(ctx, "Save", chosen(ConfirmChoice::Save), Dialog_ButtonStyle(k + "-save"))},
                     th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  // Enter saves, as the focused Save button does; a button Tab moved the
  // focus to presses itself instead.
  default_button(ctx, true, chosen(ConfirmChoice::Save));
  return col({text(th, title, th.fg, th.font_lg, wrap), text(th, explain, th.fg_muted, th.font_sm, wrap),
              View_Spacer{th.spacing_sm}, buttons},
             th.spacing_xs, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace

View SavePrompt_View(const State& s, orvel::Ctx<Msg>* ctx) {
  // Made before the content, so a covered prompt's buttons are built with the keys already hidden,
  // and kept until the dialog call below has returned.
  DialogKeys keys(ctx, s, DialogLayer::Save_Prompt);
  View content = orvel::View_Spacer{};
  if (s.session.confirmOpen) {
    std::string question =
        std::string("The project has unsaved changes. Save them before ") + SavePrompt_Doing(s) + "?";
    content = unsavedPrompt(ctx, "save-prompt", "Save changes to " + s.project.name + "?", question, confirmChosen);
  }
  // The focus key has to equal the prompt's key followed by "-save", which is how unsavedPrompt
  // names its Save button. A renamed key must change in both places.
  return layered(ctx, keys, s.session.confirmOpen, content, confirmCancelled, "save-prompt", "save-prompt-save", 0);
}

namespace {

// This prompt sends only two of the choices: Overwrite is sent as Save, while Cancel stands for
// both its button and the dismissal.
Msg diskChosen(ConfirmChoice c) { return Msg_Make(Disk_Changed_Chosen{c}); }
Msg diskCancelled() { return diskChosen(ConfirmChoice::Cancel); }

}  // namespace

View DiskPrompt_View(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  DialogKeys keys(ctx, s, DialogLayer::Disk_Prompt);
  const std::vector<std::string>& files = s.session.diskChanged;
  // The list of changed files is itself the open state, the same test DialogLayer_IsOpen makes, so
  // emptying the list closes the prompt.
  const bool open = !files.empty();
  View content = View_Spacer{};
  if (open) {
    // The one word fills all three {0} places of the text: a single file gives "changed it since
    // the editor last read or saved it", and two files give "them" throughout.
    const char* it = files.size() == 1 ? "it" : "them";
    std::string explain = fmt::format(
        "Another program changed {0} since the editor last read or saved {0}. Overwrite writes the editor's "
        "version over {0}; Cancel saves nothing and keeps your changes here.",
        it);
    // The unsaved-changes prompts' layout, with the safe answer focused.
    View buttons = row({button(ctx, "Cancel", diskChosen(ConfirmChoice::Cancel),
                               Dialog_ButtonStyle("disk-prompt-cancel", th.surface, th.fg, th.font_sm)),
                        flex(View_Spacer{}),
                        button(ctx, "Overwrite", diskChosen(ConfirmChoice::Save),
                               Dialog_ButtonStyle("disk-prompt-overwrite", th.danger, th.on_primary))},
                       th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
    const float wrap = Dialog_TextWidth(th, kPromptCardWidth, th.spacing_lg);
    content = col({text(th, DiskChanged_Names(files) + " changed on disk", th.fg, th.font_lg, wrap),
                   text(th, explain, th.fg_muted, th.font_sm, wrap), View_Spacer{th.spacing_sm}, buttons},
                  th.spacing_xs, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  }
  // Focus starts on Cancel and, unlike in unsavedPrompt, no default button is set. Enter therefore
  // does not overwrite files unless the user has moved the focus to Overwrite.
  return layered(ctx, keys, open, content, diskCancelled, "disk-prompt", "disk-prompt-cancel", 0);
}

View Dialog_UnsavedPrompt(orvel::Ctx<Msg>* ctx, std::string_view key, std::string_view title, std::string_view explain,
                          Msg (*chosen)(ConfirmChoice)) {
  // This gives only the body, so the caller wraps it with Dialog_Layered and names "<key>-save" as
  // the focus key. Building it also sets the frame's default button, so it should be called only
  // while the prompt is open and after its DialogKeys is made.
  return unsavedPrompt(ctx, key, title, explain, chosen);
}

View aboutDialogView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  DialogKeys keys(ctx, s, DialogLayer::About);
  View content = View_Spacer{};
  if (s.layout.aboutOpen) {
    // The spacer has the logo's size, so the texts below keep their place when the picture is not
    // available.
    View logo = View_Spacer{128};
    if (aboutLogo(ctx)) {
      View_Image img;
      img.path = "about-logo";
      img.size = {128, 128};
      img.fit = Image_Fit::Contain;
      img.tint = {1, 1, 1, 1};
      logo = img;
    }
    auto link = [&](std::string_view label, std::string_view key, std::string_view address) {
      Button_Options o = Dialog_ButtonStyle(key, th.surface, th.primary, th.font_sm);
      o.radius = th.radius_sm;
      o.padding = orvel::Vec2{th.spacing_sm, 2};
      // The address is copied into the message, which then does not depend on the view passed in
      // here.
      return button(ctx, label, Msg_Make(About_Link_Opened{std::string(address)}), o);
    };
    View links = row({link("Editor on GitHub", "about-link-editor", kEditorRepository),
                      link("Engine on GitHub", "about-link-engine", kEngineRepository),
                      link("Engine docs", "about-link-docs", kEngineDocs)},
                     th.spacing_xs);
    View close = row({flex(View_Spacer{}), button(ctx, "Close", aboutClosed(), Dialog_ButtonStyle("about-close"))});
    // No widget is given the focus when this dialog opens, so the default button is what makes
    // Enter close it.
    default_button(ctx, true, aboutClosed());
    content =
        col({row({flex(View_Spacer{}), logo, flex(View_Spacer{})}), text(th, "Ambervane Editor", th.fg, th.font_lg),
             text(th, "Version v0.1.0-dev.50", th.fg_muted, th.font_sm),
             text(th, "Games are built with Odin dev-2026-10 and the Ambervane Engine.", th.fg_muted, th.font_sm),
             links, close},
            th.spacing_sm, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Center);
  }
  return layered(ctx, keys, s.layout.aboutOpen, content, aboutClosed, "about-dialog", "", 420);
}

void Window_SetIconOnce() {
  static bool set = false;  // set before decoding: a failed decode is not retried
  if (set) return;
  // Without a window yet, the function returns with the flag still false, so a later call tries
  // again.
  SDL_Window* w = Editor_SdlWindow();
  if (!w) return;
  set = true;
  if (SDL_Surface* icon = appIcon()) {
    // SDL keeps its own copy of the icon, so the surface can be freed right after.
    SDL_SetWindowIcon(w, icon);
    SDL_FreeSurface(icon);
  }
}

}  // namespace ambervane_editor
