// What each tool folder's view part registers (its view/tool_view.cpp): its
// bottom tab (the tab's tooltip and body), its item in the status bar, its
// context menu, its dialogs, the messages a frame sends for it, what the
// browser shows for the assets it edits and the asset it makes there, a tab
// of the Settings dialog it fills and its viewport gestures. The list is
// generated from the tool folders (editor/CMakeLists.txt), in name order; a
// field a tool has nothing for stays null.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/scene_menus.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

// A dialog of a tool: whether it is open, and its view, built in its layer
// (dialog_layer.h), open or not. It lies just beneath the editor's own
// dialog `beneath` names (a prompt it may raise lies over it); Tools, the
// default: above all the editor's own.
struct ToolDialog {
  bool (*open)(const State& s);
  orvel::View (*view)(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);
  DialogLayer beneath = DialogLayer::Tools;
};

// The browser's part for assets of one kind a tool edits.
struct ToolAsset {
  AssetKind kind;
  // The preview pane's body for asset `index` selected in the browser.
  orvel::View (*preview)(orvel::Ctx<Msg>* ctx, const State& s, int64_t index);
  // The rows its context menu starts with (the file's rows follow).
  void (*menuItems)(const State& s, int64_t index, std::vector<menu_rows::Item>& out);
  // What a double click on its browser row sends; null: nothing.
  void (*opened)(orvel::Ctx<Msg>* ctx, const State& s, int64_t index);
};

// An asset a tool makes from the browser: its item in the browser's New
// submenu (`name`, placed before the built-in item named `before`, or last
// when that is empty) and in the menus of its folder and of its assets
// (`item`), and the message that makes one.
struct ToolNewAsset {
  std::string_view name, item, before;
  BrowserFolder folder;
  Msg (*make)();
};

// The viewport's pointer in a frame, as a tool that takes the viewport's
// input sees it: the world point under it, whether it is over the canvas
// (no overlay above) and whether it moved since the last frame.
struct ViewportPointer {
  Vec2 world;
  bool over = false, moved = false;
};
// What a tool did with the viewport's input of a frame: left it to the
// viewport's own gestures, took it, or took it with the wheel still zooming.
enum class ViewportTaken { No, Yes, Hovering };

// A bottom tab of a tool: its tooltip (a short line on what it shows) and
// its body.
struct ToolTab {
  BottomTab tab;
  std::string_view tip;
  orvel::View (*panel)(orvel::Ctx<Msg>* ctx, const State& s);
};

struct ToolView {
  BottomTab tab;
  // The tab's tooltip: a short line on what it shows.
  std::string_view tip;
  orvel::View (*panel)(orvel::Ctx<Msg>* ctx, const State& s);
  // Its item in the status bar, after the selection.
  orvel::View (*statusItem)(orvel::Ctx<Msg>* ctx, const State& s);
  // Sends what the tool asks for on this frame (a read that is due, ...).
  void (*frame)(orvel::Ctx<Msg>* ctx, const State& s);
  // The rows of its context menu, for a graph target of a kind in
  // `menuGraphs`.
  std::span<const GraphKind> menuGraphs;
  void (*menuItems)(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);
  // Its dialogs, in this order among the tools' (each beneath the editor's
  // dialog it names, or above them all).
  std::span<const ToolDialog> dialogs;
  // The kind of asset it edits, as the browser shows it; null: none.
  const ToolAsset* asset = nullptr;
  // A tab of the Settings dialog the tool fills: the tab, and its body laid
  // out in `area` (its scroll areas get fixed sizes). Null: none.
  SettingsTab settingsTab{};
  orvel::View (*settingsTabBody)(const State& s, orvel::Ctx<Msg>* ctx, orvel::Vec2 area) = nullptr;
  // The asset the tool makes from the browser (null: none).
  const ToolNewAsset* newAsset = nullptr;
  // The viewport's pointer input, offered to the tools before the viewport's
  // own gestures (the Tiles tab painting a TileMap); and the cells the
  // viewport outlines under the pointer for it (false: none), as world
  // corners. Null: the tool takes no viewport input.
  ViewportTaken (*viewportInput)(orvel::Ctx<Msg>* ctx, const State& s, const ViewportPointer& p) = nullptr;
  bool (*viewportCells)(const State& s, Vec2* a, Vec2* b) = nullptr;
  // The tool's further bottom tabs, for a tool that shows more than one
  // (empty: none).
  std::span<const ToolTab> moreTabs = {};
  // The tabs the tool puts in the centre area's strip after the scenes'
  // (each an editorTab, main_view/viewport_view.h), and in `shownKey` the
  // key of its tab shown in front, left empty when none is. Null: none.
  void (*centreTabs)(orvel::Ctx<Msg>* ctx, const State& s, std::vector<orvel::View>& out,
                     std::string& shownKey) = nullptr;
};

// Every tool's record, in tool name order.
std::span<const ToolView* const> Tool_Views();
// The bottom tab `tab` of the tool that shows it: a null panel when none
// does.
ToolTab Tool_TabOf(BottomTab tab);
// The record of the tool whose context menu a graph target of `g` opens.
const ToolView* Tool_ViewOfGraph(GraphKind g);
// The browser's part of the tool whose assets are of kind `k`, null when
// none edits them.
const ToolAsset* Tool_AssetView(AssetKind k);
// The record of the tool that edits assets of kind `k`, null when none.
const ToolView* Tool_ViewOfAsset(AssetKind k);

}  // namespace ambervane_editor
