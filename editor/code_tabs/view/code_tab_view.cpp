// The centre area while a script tab is in front: the header with the save
// button, the banner of a file changed on disk under unsaved edits, the code
// editor drawn as an image, and a status line. Once per frame it feeds the
// window's captured events to the shown editor, checks its file on disk,
// paints it into the shared GPU target the canvas draws (or, without one, in
// software, uploading the pixels when they changed).
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "code_editor/config_files.h"
#include "code_editor/editor_language.h"
#include "code_editor/editor_paint.h"
#include "code_editor/find.h"
#include "editor/code_tabs/view/code_tab_view.h"
#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/viewport_view.h"
#include "editor/code_tabs/model/code_host.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

constexpr std::string_view kImageKey = "code-editor-render";
constexpr size_t kMaxEvents = 1024;

// Raw window events since the last frame, caught by an SDL event watch so
// the editor sees key repeats, text input and wheel steps as they came.
struct EventQueue {
  SDL_Event events[kMaxEvents];
  size_t count = 0;
  bool installed = false;
};
EventQueue& queue() {
  static EventQueue q;
  return q;
}

int SDLCALL watchEvents(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      if (queue().count < kMaxEvents) queue().events[queue().count++] = *e;
      break;
    default: break;
  }
  return 0;
}

orvel::View line(std::string_view text, orvel::Color c, float size) {
  orvel::View_Text t;
  t.str = orvel::temp_string(text);
  t.color = c;
  t.size = size;
  return t;
}

uint64_t fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

struct Frame {
  const State* s;
  CodeHostTab* tab;
  bool newlyShown;
  bool activity;
};

// The chords the window keeps while the code editor has the keyboard.
bool passthrough(const State& s, const SDL_KeyboardEvent& k) {
  orvel::Key key;
  if (!orvel::sdl_scancode_to_key(uint32_t(k.keysym.scancode), &key)) return false;
  orvel::Modifiers mods = orvel::modifiers_from_sdl(k.keysym.mod);
  for (size_t a = 0; a < kActionCount; ++a) {
    if (!Action_InCodeEditorSet(Action(a))) continue;
    for (const Chord& c : s.settings.keymap[a].slot)
      if (!c.empty() && c.key == key && c.mods == mods) return true;
  }
  return false;
}

// The mouse holds something of the editor (a selection, a scrollbar, a
// dragged selection, a colour slider): its motion and release count also
// outside the editor's rectangle.
bool held(const code_editor::Editor& e) {
  return e.drag_mode != code_editor::Drag_Mode::None || e.scrollbar_drag != 0 || e.press_pending || e.theme_drag >= 0;
}

void feedEvents(orvel::Ctx<Msg>* ctx, Frame& f, orvel::Rect r, float scale) {
  static const orvel::Widget_ID editorId = orvel::widget_id_from_text(kCodeEditorKey);
  code_editor::Editor& e = f.tab->editor;
  // Under a dialog or a context menu the editor hears no key and no click,
  // whatever has the focus.
  const bool layer = Modal_Open(*f.s);
  bool modal = ctx->widgets && (!ctx->widgets->overlay_rects_prev.empty() || layer);
  auto inside = [&](int x, int y) {
    return !modal && float(x) >= r.x && float(y) >= r.y && float(x) < r.x + r.w && float(y) < r.y + r.h;
  };
  EventQueue& q = queue();
  for (size_t i = 0; i < q.count; ++i) {
    SDL_Event ev = q.events[i];
    bool focused = ctx->widgets && !layer && ctx->widgets->focused_id == editorId;
    switch (ev.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING:
        if (!focused) continue;
        f.activity = true;
        CodeTab_KeyEvent(*f.s, e, ev);
        continue;
      case SDL_MOUSEBUTTONDOWN:
        if (!inside(ev.button.x, ev.button.y)) continue;
        if (ctx->widgets) ctx->widgets->focused_id = editorId;
        ev.button.x = int((float(ev.button.x) - r.x) * scale);
        ev.button.y = int((float(ev.button.y) - r.y) * scale);
        break;
      case SDL_MOUSEBUTTONUP:
        if (!inside(ev.button.x, ev.button.y) && !held(e)) continue;
        ev.button.x = int((float(ev.button.x) - r.x) * scale);
        ev.button.y = int((float(ev.button.y) - r.y) * scale);
        break;
      case SDL_MOUSEMOTION:
        if (!inside(ev.motion.x, ev.motion.y) && !held(e)) continue;
        ev.motion.x = int((float(ev.motion.x) - r.x) * scale);
        ev.motion.y = int((float(ev.motion.y) - r.y) * scale);
        break;
      case SDL_MOUSEWHEEL: {
        float mx = ctx->input ? ctx->input->mouse_pos[0] : -1, my = ctx->input ? ctx->input->mouse_pos[1] : -1;
        if (!inside(int(mx), int(my))) continue;
        break;
      }
      default: continue;
    }
    f.activity = true;
    code_editor::editor_handle_event(e, ev);
  }
  q.count = 0;
  if (e.pending_host_action != code_editor::Action::None) {
    code_editor::Action a = e.pending_host_action;
    e.pending_host_action = code_editor::Action::None;
    if (a == code_editor::Action::SaveAs) send(ctx, Msg_Make(Code_Dialog_Requested{CodeDialog::Save_As}));
    if (a == code_editor::Action::Open) send(ctx, Msg_Make(Code_Dialog_Requested{CodeDialog::Open}));
    if (a == code_editor::Action::Save) send(ctx, Msg_Make(Code_Save_Requested{}));
  }
}

// Paints the editor into its surface and hands the pixels to the UI's image
// cache when they changed.
void paint(orvel::Ctx<Msg>* ctx, Frame& f, int w, int h, float scale) {
  code_editor::Editor& e = f.tab->editor;
  float pixels = codeHost.fontPoints * scale;
  if (e.font_changed) {
    e.font_changed = false;
    codeHost.fontPoints = e.font_size;
    pixels = codeHost.fontPoints * scale;
  }
  if (codeHost.fontPixels != pixels) {
    codeHost.fontPixels = pixels;
    code_editor::code_font_resize(codeHost.font, pixels);
  }
  if (f.tab->fontPixels != pixels) {
    f.tab->fontPixels = pixels;
    code_editor::editor_apply_font(e, codeHost.font);
    e.font_size = codeHost.fontPoints;
  }
  code_editor::editor_fit(e, w, h);
  uint64_t key = fnv(&w, sizeof w, fnv(&h, sizeof h, fnv(&scale, sizeof scale)));
  key = fnv(&e.buffer.version, sizeof(int64_t), key);
  key = fnv(&e.scroll_line, sizeof(int64_t), fnv(&e.scroll_col, sizeof(int64_t), key));
  for (const code_editor::Cursor& c : e.buffer.cursors) key = fnv(&c, sizeof c, key);
  key = fnv(e.find.find_query.data(), e.find.find_query.size(), key);
  key = fnv(e.palette.palette_query.data(), e.palette.palette_query.size(), key);
  bool flags[] = {e.find.find_open, e.find.find_focused, e.palette.palette_open, e.buffer.modified, e.menu_open};
  key = fnv(flags, sizeof flags, key);
  key = fnv(&e.menu_selected, sizeof e.menu_selected, key);
  key = fnv(&e.theme, sizeof e.theme, key);
  int64_t tool[] = {int64_t(e.window),   e.utilities_selected, e.utilities_scroll, e.keymap_selected,
                    e.keymap_scroll,     e.keymap_capturing,   e.theme_selected,   e.theme_scroll,
                    e.theme_pane_scroll, e.theme_channel,      e.theme_editing,    e.status_time};
  key = fnv(tool, sizeof tool, key);
  key = fnv(e.keymap_filter.data(), e.keymap_filter.size(), fnv(e.theme_hex.data(), e.theme_hex.size(), key));
  uint64_t language = code_editor::editor_language_paint_key(e);
  key = fnv(&language, sizeof language, key);
  int64_t now = code_editor::now_ns();
  bool same = !f.newlyShown && codeHost.lastRenderTab == f.tab && codeHost.lastSize[0] == w &&
              codeHost.lastSize[1] == h && !f.activity && key == f.tab->renderKey &&
              now - f.tab->lastRender < 500000000;
  orvel::Renderer* r = ctx->renderer;
  if (same && r && orvel::image_cache_find(r, kImageKey)) return;
  f.tab->renderKey = key;
  f.tab->lastRender = now;
  code_editor::Code_Font* font = codeHost.font.face ? &codeHost.font : nullptr;
  // The GPU path: straight into the shared target the canvas draws, no
  // read-back and no upload.
  if (r && r->device && code_editor::Paint_GpuTarget().begin) {
    if (code_editor::Paint_Backend* backend = code_editor::Paint_GpuTarget().begin(r, w, h)) {
      code_editor::Paint_Surface target;
      code_editor::surface_attach(target, backend, w, h);
      f.tab->drawn.clear();
      target.drawn = &f.tab->drawn;
      code_editor::editor_render(e, target, font);
      code_editor::Paint_GpuTarget().end();
      codeHost.gpuUsed = true;
      codeHost.lastRenderTab = f.tab;
      codeHost.lastSize[0] = codeHost.renderSize[0] = w;
      codeHost.lastSize[1] = codeHost.renderSize[1] = h;
      return;
    }
  }
  // The software path: the tab's own surface, uploaded when its pixels changed.
  if (f.tab->surface.width != w || f.tab->surface.height != h) code_editor::surface_resize(f.tab->surface, w, h);
  f.tab->drawn.clear();
  f.tab->surface.drawn = &f.tab->drawn;
  code_editor::editor_render(e, f.tab->surface, font);
  f.tab->surface.drawn = nullptr;  // the tab may move; the log stays with it
  uint64_t hash = fnv(f.tab->surface.pixels.data(), f.tab->surface.pixels.size());
  f.tab->pixelHash = hash;
  if (codeHost.gpuUsed) codeHost.lastRenderTab = nullptr;  // the image no longer holds what the target drew
  codeHost.gpuUsed = false;
  codeHost.renderSize[0] = w;
  codeHost.renderSize[1] = h;
  if (!r || !r->device) return;
  if (codeHost.lastRenderTab == f.tab && hash == codeHost.lastPixelHash && codeHost.lastSize[0] == w &&
      codeHost.lastSize[1] == h && orvel::image_cache_find(r, kImageKey))
    return;
  // The GPU target, if one was made, gives the key up to this picture.
  if (code_editor::Paint_GpuTarget().release) code_editor::Paint_GpuTarget().release();
  orvel::Image_Entry* entry = orvel::image_cache_find(r, kImageKey);
  bool ok = entry && entry->width == uint32_t(w) && entry->height == uint32_t(h) &&
            orvel::image_update_pixels(r, kImageKey, uint32_t(w), uint32_t(h), f.tab->surface.pixels);
  if (!ok) {
    orvel::image_cache_drop(r, kImageKey);
    ok = orvel::image_load_pixels(r, kImageKey, uint32_t(w), uint32_t(h), f.tab->surface.pixels, false);
    if (ok) orvel::image_cache_pin(r, kImageKey, true);
  }
  if (!ok) return;
  codeHost.lastRenderTab = f.tab;
  codeHost.lastPixelHash = hash;
  codeHost.lastSize[0] = w;
  codeHost.lastSize[1] = h;
}

// The GPU path's picture: the target is larger than the render (sizes round
// up), so only its top-left rendered part is drawn over the canvas.
void drawTarget(int* size, const orvel::Canvas_Painter& p) {
  orvel::Image_Entry* e = orvel::image_cache_find(p.r, kImageKey);
  if (!e) return;
  float u = e->width > 0 ? std::min(float(size[0]), float(e->width)) / float(e->width) : 1.0f;
  float v = e->height > 0 ? std::min(float(size[1]), float(e->height)) / float(e->height) : 1.0f;
  const float uv0[2] = {0, 0}, uv1[2] = {u, v}, white[4] = {1, 1, 1, 1};
  orvel::batch_push_image(p.r, e->dset, p.bounds, uv0, uv1, white, 0);
}

orvel::View canvasBuilder(orvel::Ctx<Msg>* ctx, Frame* f, orvel::Vec2 size) {
  using namespace orvel;
  static const Widget_ID bodyId = widget_id_from_text(kCodeTabBodyKey);
  static const Widget_ID editorId = widget_id_from_text(kCodeEditorKey);
  float scale = ctx->target ? std::max(ctx->target->scale, 1.0f) : 1.0f;
  Rect r = lastRect(ctx, bodyId);
  if (r.w <= 0) r = {0, 0, size.x, size.y};
  if (ctx->widgets) {
    // The focus target shares the body's rectangle, so a click inside keeps
    // the keyboard with the editor and a click elsewhere takes it away.
    widget_use(*ctx->widgets, editorId, Widget_Kind::Click_Zone);
    widget_record_rect(*ctx->widgets, editorId, r, r);
    if (ctx->widgets->focused_id == editorId) ctx->widgets->wants_text_input = true;
    // Tab belongs to the editor (indent, snippet fields, completion) while
    // it has the keyboard: the window's focus traversal leaves it there.
    // Under a dialog or a menu the layer's widgets take Tab.
    if (ctx->widgets->focused_id == editorId && !Modal_Open(*f->s) && ctx->widgets->overlay_rects_prev.empty())
      ctx->widgets->keeps_tab_id = editorId;
  }
  if (f->newlyShown && codeHost.shownTab) {
    // Another tab may have changed the shared files since this one read them.
    code_editor::editor_load_keymap(f->tab->editor);
    code_editor::editor_load_theme(f->tab->editor);
  }
  // Typing pairs brackets and quotes as the settings say, from the first
  // key after they change.
  f->tab->editor.auto_pairs = f->s->settings.code_editor_auto_close;
  feedEvents(ctx, *f, r, scale);
  if (CodeTab_DiskCheck(*f->tab, f->newlyShown)) {
    f->activity = true;
    send(ctx, Msg_Make(Code_Reloaded{f->tab->path}));
  }
  int w = int(size.x * scale), h = int(size.y * scale);
  if (w > 0 && h > 0) paint(ctx, *f, w, h, scale);
  codeHost.shownTab = f->tab;
  if (!ctx->renderer || !image_cache_find(ctx->renderer, kImageKey)) return View_Spacer{};
  if (codeHost.gpuUsed) {
    static const Widget_ID canvasId = widget_id_from_text("code-editor-gpu-canvas");
    int* rendered = temp_new(std::array<int, 2>{w, h})->data();
    return canvas(ctx, rendered, drawTarget, canvasId, size.x, size.y);
  }
  View_Image img;
  img.path = kImageKey;
  img.size = size;
  img.fit = Image_Fit::Fill;
  img.tint = {1, 1, 1, 1};
  return img;
}

}  // namespace

void CodeTab_ForgetEvents() { queue().count = 0; }

bool CodeTab_KeyEvent(const State& s, code_editor::Editor& e, const SDL_Event& ev) {
  if ((ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) && passthrough(s, ev.key)) {
    // The window runs the chord; the character SDL sends with it is not
    // typed.
    if (ev.type == SDL_KEYDOWN) code_editor::editor_key_taken_elsewhere(e);
    return false;
  }
  code_editor::editor_handle_event(e, ev);
  return true;
}

orvel::View CodeTab_View(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  if (!queue().installed) {
    SDL_AddEventWatch(watchEvents, nullptr);
    queue().installed = true;
  }
  const std::string& path = s.code.tabs[size_t(s.code.active - 1)].path;
  CodeHostTab* tab = CodeHost_Find(path);
  std::string name = CodeTab_FileName(path);
  bool dirty = tab && tab->editor.buffer.modified;
  View save = panelButton(ctx, "code-save", "\uf0c7",
                          actionTip(s, "Save the script (Save also saves the project)", Action::Save_Project),
                          Msg_Make(Code_Save_Requested{}), !dirty);
  View header = centerHeader(s, ctx, save);
  if (s.code.focusRequest && ctx->widgets) {
    ctx->widgets->focused_id = widget_id_from_text(kCodeEditorKey);
    send(ctx, Msg_Make(Code_Focused{}));
  }
  if (!tab) {
    queue().count = 0;
    View body = clickable_left(ctx, col({line(name + " isn't open", th.fg, th.font_base), flex(View_Spacer{})}),
                               Msg_Make(Code_Focused{}), widget_id_from_text(kCodeTabBodyKey));
    return col({header, flex(body)}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
  }
  Frame* f = temp_new(Frame{&s, tab, codeHost.shownTab != tab, false});
  std::vector<View> parts{header};
  if (tab->diskConflict) {
    View banner =
        row({line(name + " changed on disk, and you have unsaved changes.", th.fg, th.font_sm), flex(View_Spacer{}),
             button(ctx, "Reload (lose mine)", Msg_Make(Code_Disk_Chosen{true}),
                    Dialog_ButtonStyle("code-disk-reload", th.danger, th.on_primary, th.font_sm)),
             button(ctx, "Keep mine", Msg_Make(Code_Disk_Chosen{false}),
                    Dialog_ButtonStyle("code-disk-keep", th.surface, th.fg, th.font_sm))},
            th.spacing_sm, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Center);
    parts.push_back(banner);
  }
  View canvas = flex(sized(ctx, f, canvasBuilder));
  parts.push_back(flex(clickable_left(ctx, canvas, Msg_Make(Code_Focused{}), widget_id_from_text(kCodeTabBodyKey))));
  const code_editor::Editor& e = tab->editor;
  std::string status(code_editor::editor_status_text(e));
  if (status.empty()) status = name + (dirty ? " (unsaved)" : "");
  const code_editor::Cursor& c = e.buffer.cursors.front();
  std::string caret = "Ln " + std::to_string(c.caret.line + 1) + ", Col " + std::to_string(c.caret.col + 1);
  parts.push_back(row({line(status, th.fg_muted, th.font_sm), flex(View_Spacer{}), line(caret, th.fg_muted, th.font_sm),
                       line(std::string(code_editor::buffer_line_ending(e.buffer)), th.fg_muted, th.font_sm),
                       line("Language server: " + code_editor::editor_language_status(e, codeHost.serverFound),
                            th.fg_muted, th.font_sm)},
                      th.spacing_md, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Center));
  // The language server is read every 0.1 s while the shown tab holds it.
  if (!s.code.tickPending) send(ctx, Msg_Make(Code_Tick_Requested{tab->editor.lsp.server.lsp_enabled ? 0.1f : 1.0f}));
  return col(parts, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
