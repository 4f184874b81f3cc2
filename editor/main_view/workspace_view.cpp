// The main view frame and the workspace's three columns.
#include "editor/main_view/workspace_view.h"

#include <time.h>

#include <string>

#include "editor/store/msg.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"
#include "editor/session/session.h"
#include "editor/main_view/add_node_dialog.h"
#include "editor/main_view/bottom_panel.h"
#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/trust_bar.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/menu_bar.h"
#include "editor/main_view/new_project_dialog.h"
#include "editor/main_view/script_dialogs_view.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/status_bar.h"
#include "editor/main_view/tool_views.h"
#include "editor/main_view/workspace_layout.h"
#include "ambervane_fonts/fonts.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

Msg leftResized(float v) { return Msg_Make(Left_Resized{v}); }
Msg centerResized(float v) { return Msg_Make(Center_Resized{v}); }
Msg viewportResized(float v) { return Msg_Make(Viewport_Resized{v}); }
Msg treeResized(float v) { return Msg_Make(Scene_Tree_Resized{v}); }

orvel::Widget_ID splitId(std::string_view key) { return orvel::widget_id_from_text(key); }

View line(const orvel::Theme& th) {
  orvel::View_Rect r;
  r.size = {0, 1};
  r.color = th.border;
  return r;
}

View leftColumnView(orvel::Ctx<Msg>* ctx, const State& s) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  View header = panelHeader(
      ctx, "\uf07b", temp_string("Project: " + s.project.name),
      {panelButton(ctx, "import-asset", "\uf067", actionTip(s, "Import asset", Action::Import_Asset),
                   Msg_Make(Action_Msg{Action::Import_Asset}), false),
       panelButton(ctx, "remove-asset", "\uf1f8", "Remove asset", Msg_Make(Action_Msg{Action::Remove_Asset}),
                   s.chosenItem.kind != ProjectItemKind::Asset)});
  return col({header, line(th), flex(browserView(s, ctx))}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

View centreView(orvel::Ctx<Msg>* ctx, const State& s, float h) {
  using namespace orvel;
  View viewport = viewportView(s, ctx);
  if (!s.layout.bottomPanelOpen)
    return col({flex(viewport), bottomPanelView(s, ctx)}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  float bottom = Workspace_BottomHeight(h, s.layout.bottomHeight);
  float first = std::max(h - bottom - kDivider, kViewportMin);
  return split(ctx, viewport, bottomPanelView(s, ctx), first, viewportResized, splitId("split-viewport-bottom"),
               Stack_Direction::Column, kDivider, kViewportMin, kBottomMin);
}

View rightColumnView(orvel::Ctx<Msg>* ctx, const State& s, float h) {
  using namespace orvel;
  float tree = Workspace_TreeHeight(h, s.layout.sceneTreeHeight);
  return split(ctx, sceneTreeView(s, ctx), inspectorView(s, ctx), tree, treeResized, splitId("split-tree-inspector"),
               Stack_Direction::Column, kDivider, kTreeMin, kInspectorMin);
}

// The deferred workspace's data: the state it reads, by reference.
struct WorkspaceData {
  const State* s;
};

View workspaceDeferred(orvel::Ctx<Msg>* ctx, WorkspaceData* d, orvel::Vec2 size) {
  return workspaceView(ctx, *d->s, size.x, size.y);
}

// A dialog built under the layer's rule: beneath another open dialog it
// hears no Escape, Enter or Space.
View layered(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer d, View (*build)(const State&, orvel::Ctx<Msg>*)) {
  DialogKeys keys(ctx, s, d);
  return build(s, ctx);
}

// The editor's dialogs in their layers' order: those built under the
// layer's rule here, and the prompts, which apply it themselves; a layer
// without a build of its own is only a place the tools' dialogs lie beneath.
struct OwnDialog {
  DialogLayer layer;
  View (*build)(const State& s, orvel::Ctx<Msg>* ctx);
  bool layered;
};
constexpr OwnDialog kOwnDialogs[] = {
    {DialogLayer::Remove_Asset, nullptr, false},
    {DialogLayer::Add_Node, AddNode_DialogView, true},
    {DialogLayer::New_Project, newProjectDialogView, true},
    {DialogLayer::New_Script, NewScript_DialogView, true},
    {DialogLayer::Listener, Listener_DialogView, true},
    {DialogLayer::New_Event, NewEvent_DialogView, true},
    {DialogLayer::New_Data, NewData_DialogView, true},
    {DialogLayer::Export_Prompt, nullptr, false},
    {DialogLayer::Save_Prompt, SavePrompt_View, false},
    {DialogLayer::Disk_Prompt, DiskPrompt_View, false},
    {DialogLayer::Component_Prompt, nullptr, false},  // a place a tool's dialog lies beneath
    {DialogLayer::About, aboutDialogView, false},
};

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

FrameStats& frameStats() {
  static FrameStats f;
  return f;
}

void FrameStats_Count(FrameStats& f, int64_t now) {
  if (f.windowStart == 0) f.windowStart = now;
  f.framesInWindow++;
  if (now - f.windowStart >= 1000000000) {
    f.fps = f.framesInWindow;
    f.framesInWindow = 0;
    f.windowStart = now;
  }
}

View workspaceView(orvel::Ctx<Msg>* ctx, const State& s, float w, float h) {
  using namespace orvel;
  const Vec2& stored = s.layout.workspaceSize;
  if (!(w == stored.x) || !(h == stored.y)) send(ctx, Msg_Make(Workspace_Measured{Vec2{w, h}}));
  WorkspaceColumns c = Workspace_Columns(w, s.layout.leftWidth, s.layout.rightWidth);
  View centreRight = split(ctx, centreView(ctx, s, h), rightColumnView(ctx, s, h), c.centre, centerResized,
                           splitId("split-centre-right"), Stack_Direction::Row, kDivider, kCentreMin, kSideMin);
  return split(ctx, leftColumnView(ctx, s), centreRight, c.left, leftResized, splitId("split-left"),
               Stack_Direction::Row, kDivider, kSideMin, kCentreRightMin);
}

// The icon font joins the text system on the first frame that has one, as a
// fallback of the four UI faces, so the icon code points in buttons, headers
// and placeholders draw as icons.
void ensureIconFont(orvel::Ctx<Msg>* ctx) {
  static const void* added = nullptr;
  if (!ctx->renderer || !ctx->renderer->text || added == ctx->renderer->text) return;
  added = ctx->renderer->text;
  orvel::Text& text = *ctx->renderer->text;
  orvel::Font icons = orvel::text_add_font(
      text, "icons", ambervane_fonts::embedded_font(ambervane_fonts::Embedded_Font::Font_Awesome_Solid));
  if (icons < 0) return;
  for (orvel::Font face = 0; face < 4; ++face) orvel::text_add_fallback(text, face, icons);
}

View view(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  ensureIconFont(ctx);
  FrameStats_Count(frameStats(), monotonicNs());
  Session_UpdateTitle(s);
  Window_SetIconOnce();
  // What the tools ask for on this frame (a read that is due, ...).
  for (const ToolView* tool : Tool_Views())
    if (tool->frame) tool->frame(ctx, s);
  // The browser's script list follows files added or deleted outside.
  if (Scripts_WatchWaiting()) send(ctx, Msg_Make(Frame_Requested{}));
  bool modal = Modal_Open(s);
  // The keymap goes first, before any widget of the frame can take a key;
  // while a dialog is open its own Enter and Escape handling has the keys.
  if (!modal) Keymap_RegisterShortcuts(s, ctx);
  bool blockShortcuts = modal || Keymap_CodeEditorFocused(ctx);
  View ws = sized(ctx, temp_new(WorkspaceData{&s}), workspaceDeferred);
  std::vector<View> k = {ContextMenu_View(s, ctx),
                         menuBarView(s, ctx, blockShortcuts),
                         Toolbar_View(s, ctx),
                         line(th),
                         TrustBar_View(s, ctx),
                         flex(ws),
                         line(th),
                         StatusBar_View(s, ctx)};
  // The dialogs, bottom first: before each of the editor's own, the tools'
  // that lie beneath it; then the tools' above them all.
  for (const OwnDialog& d : kOwnDialogs) {
    DialogLayer_ToolViews(s, ctx, d.layer, k);
    if (d.build) k.push_back(d.layered ? layered(s, ctx, d.layer, d.build) : d.build(s, ctx));
  }
  DialogLayer_ToolViews(s, ctx, DialogLayer::Tools, k);
  return col(std::span<const View>(k), 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
