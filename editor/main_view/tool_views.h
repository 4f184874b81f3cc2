// What each tool folder's view part registers (its view/tool_view.cpp): its
// bottom tab (the tab's tooltip and body), its item in the status bar, its
// context menu, its dialogs, the messages a frame sends for it, what the
// browser shows for the assets it edits and the asset it makes there, a tab
// of the Settings dialog it fills, its viewport gestures and its items in the
// menu bar. The list is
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
struct AssetDef;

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
  ProjectFolder folder;
  Msg (*make)();
};

// A further browser part of a tool that edits more than one kind of asset
// (ToolView::moreAssets): the part, as `asset` is; the asset it makes from
// the browser, as `newAsset` is, whose item ends the menu of the part's
// assets (null: none); and, for a part of image assets, the images it takes
// (null: every asset of its kind). A part that takes images previews one as
// the picture above the image's import rows, and its menu rows follow the
// image's own.
struct ToolAssetPart {
  ToolAsset asset;
  const ToolNewAsset* newAsset = nullptr;
  bool (*takes)(const AssetDef& a) = nullptr;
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

// An item a tool puts in a menu of the menu bar: in the menu named `menu`,
// just after its item labelled `after`, labelled `label`, sending what
// `make` makes.
struct ToolMenuBarItem {
  std::string_view menu, after, label;
  Msg (*make)();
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
  // The animation the viewport's preview plays on the primary node while
  // the tool shows it (the Animation tab's selected one); empty text: none.
  // Null: the tool picks none.
  std::string (*viewportAnimation)(const State& s) = nullptr;
  // Whether the image file `path` holds tilemap layers the tool makes a
  // node of when the file is dropped into the viewport (the Tiles tool's
  // TileMap), as the browser's preview of an Aseprite file tells. Null: it
  // makes none.
  bool (*imageTilemaps)(const State& s, std::string_view path) = nullptr;
  // The further kinds of asset the tool edits and makes from the browser
  // (empty: none).
  std::span<const ToolAssetPart> moreAssets = {};
  // The rows of its context menu for a target that is no graph (a centre
  // tab; a single node, whose rows follow its script row); it adds none for
  // a target that is not its own. Null: none.
  void (*targetMenuItems)(const State& s, const ContextTarget& t, std::vector<menu_rows::Item>& out) = nullptr;
  // The Settings dialog's width while it shows the tool's tab
  // (`settingsTab`). Null: the dialog's own.
  float (*settingsTabWidth)(const State& s) = nullptr;
  // Its items in the menu bar's menus (empty: none).
  std::span<const ToolMenuBarItem> menuBarItems = {};
  // The tabs the tool puts in the centre area's strip after the scenes'
  // (each an editorTab, main_view/viewport_view.h), and in `shownKey` the
  // key of its tab shown in front, left empty when none is. Null: none.
  void (*centreTabs)(orvel::Ctx<Msg>* ctx, const State& s, std::vector<orvel::View>& out,
                     std::string& shownKey) = nullptr;
  // The centre area in place of the scene while the tool's centre tab is in
  // front: true with its view in `out`. Asked on every frame the scene view
  // is built; false on a frame it shows none (the tool drops what it caught
  // for that view meanwhile). Null: the tool never takes the centre.
  bool (*centreView)(orvel::Ctx<Msg>* ctx, const State& s, orvel::View* out) = nullptr;
  // A long job's progress ("Importing 340 of 2000 files"), said in the
  // status bar after every tool's item; empty while none runs. Null: it
  // runs none.
  std::string (*progressText)(const State& s) = nullptr;
};

// Every tool's record, in tool name order.
std::span<const ToolView* const> Tool_Views();
// The bottom tab `tab` of the tool that shows it: a null panel when none
// does.
ToolTab Tool_TabOf(BottomTab tab);
// The record of the tool whose context menu a graph target of `g` opens.
const ToolView* Tool_ViewOfGraph(GraphKind g);
// The browser's part of the tool whose assets are of kind `k` (a part that
// takes only some images is none), null when none edits them.
const ToolAsset* Tool_AssetView(AssetKind k);
// The browser's part for asset `a`: that of its kind, else the part that
// takes it as an image; null when none.
const ToolAsset* Tool_AssetViewOf(const AssetDef& a);
// The record of the tool that edits assets of kind `k`, null when none.
const ToolView* Tool_ViewOfAsset(AssetKind k);
// The asset made from the menu of an asset of kind `k`: the New item of the
// part of its kind; null when none.
const ToolNewAsset* Tool_NewAssetOf(AssetKind k);
// Every asset the tools make from the browser, in tool order (each tool's
// `newAsset`, then its parts').
std::vector<const ToolNewAsset*> Tool_NewAssets();
// The first tool's viewportAnimation that names one, or empty text.
std::string Tool_ViewportAnimation(const State& s);
// Whether any tool's imageTilemaps finds tilemap layers in `path`.
bool Tool_ImageTilemaps(const State& s, std::string_view path);
// The tools' menu-bar item labelled `label` (the viewport's menu shows some
// of them too), null when no tool gives one.
const ToolMenuBarItem* Tool_MenuBarItem(std::string_view label);

}  // namespace ambervane_editor
