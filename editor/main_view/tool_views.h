// What each tool folder's view part registers (its view/tool_view.cpp): its
// bottom tab (the tab's tooltip and body), its item in the status bar, its
// context menu, its dialogs, the messages a frame sends for it, its
// assets' previews and menu items and its viewport gestures. The list is generated
// from the tool folders (editor/CMakeLists.txt), in name order; a field a tool
// has nothing for stays null.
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
// (dialog_layer.h), open or not.
struct ToolDialog {
  bool (*open)(const State& s);
  orvel::View (*view)(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);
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
  // Its dialogs, which lie above the editor's own in this order.
  std::span<const ToolDialog> dialogs;
  // The kinds of asset the tool owns, and for a selected one the preview
  // pane's body (`path`: its file in the project folder) and the items its
  // context menu has before the New item (null: none).
  std::span<const AssetKind> assetKinds = {};
  orvel::View (*preview)(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& a, const std::string& path) = nullptr;
  void (*assetMenuItems)(const State& s, const AssetDef& a, std::vector<menu_rows::Item>& out) = nullptr;
  // The asset the tool makes from the browser (null: none).
  const ToolNewAsset* newAsset = nullptr;
  // The viewport's pointer input, offered to the tools before the viewport's
  // own gestures (the Tiles tab painting a TileMap); and the cells the
  // viewport outlines under the pointer for it (false: none), as world
  // corners. Null: the tool takes no viewport input.
  ViewportTaken (*viewportInput)(orvel::Ctx<Msg>* ctx, const State& s, const ViewportPointer& p) = nullptr;
  bool (*viewportCells)(const State& s, Vec2* a, Vec2* b) = nullptr;
};

// Every tool's record, in tool name order.
std::span<const ToolView* const> Tool_Views();
// The record of the tool whose bottom tab is `tab`, null when none has it.
const ToolView* Tool_ViewOfTab(BottomTab tab);
// The record of the tool whose context menu a graph target of `g` opens.
const ToolView* Tool_ViewOfGraph(GraphKind g);
// The record of the tool that owns assets of kind `k`, null when none.
const ToolView* Tool_ViewOfAsset(AssetKind k);

}  // namespace ambervane_editor
