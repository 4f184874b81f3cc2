// What each tool folder's view part registers (its view/tool_view.cpp): its
// bottom tab (the tab's tooltip and body), its item in the status bar, its
// context menu, its dialogs and the messages a frame sends for it. The list is generated
// from the tool folders (editor/CMakeLists.txt), in name order; a field a tool
// has nothing for stays null.
#pragma once

#include <span>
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
  // Its dialogs, which lie above the editor's own in this order.
  std::span<const ToolDialog> dialogs;
  // The tool's further bottom tabs, for a tool that shows more than one
  // (empty: none).
  std::span<const ToolTab> moreTabs = {};
};

// Every tool's record, in tool name order.
std::span<const ToolView* const> Tool_Views();
// The bottom tab `tab` of the tool that shows it: a null panel when none
// does.
ToolTab Tool_TabOf(BottomTab tab);
// The record of the tool whose context menu a graph target of `g` opens.
const ToolView* Tool_ViewOfGraph(GraphKind g);

}  // namespace ambervane_editor
