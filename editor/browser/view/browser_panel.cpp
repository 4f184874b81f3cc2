// The project browser's body: search field, rows, pointer (context menu,
// double-click opening, the asset drag and its drop), the rename field, the
// tree.
#include "editor/browser/view/browser_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "base/case_fold.h"
#include "editor/assets/asset_paths.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/preview_pane.h"
#include "editor/main_view/tool_views.h"
#include "editor/project/component_edit.h"
#include "editor/project/scene_list.h"
#include "editor/store/open_scripts.h"
#include "editor/viewport/viewport_math.h"
#include "engine/core/join_path.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"
#include "orvel/widgets/widget_common.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Sizes both tables below, which are indexed by the folder's number. An entry too many fails to
// compile, but a missing one compiles and leaves the last folder with an empty name or a blank
// colour.
constexpr size_t kFolders = size_t(kProjectFolderCount);

// Folder colours, in the folders' order.
constexpr std::array<orvel::Color, kFolders> kFolderColors{{
    {0.36f, 0.62f, 1.0f, 1},         // Scenes
    {0.55f, 0.85f, 0.35f, 1},        // Scripts
    {0.15f, 0.5457f, 1.0f, 1},       // Images
    {0.8714f, 0.2747f, 0.6867f, 1},  // Audio
    {0.6867f, 0.2747f, 0.8714f, 1},  // Music
    {1.0f, 0.5149f, 0.0612f, 1},     // Fonts
    {0.3231f, 0.6376f, 0.3916f, 1},  // Data
    {0.55f, 0.5f, 1.0f, 1},          // Components
    {1.0f, 0.2542f, 0.1046f, 1},     // Levels
    {0.5776f, 0.6514f, 0.1441f, 1},  // Translations
    {0.2122f, 0.7454f, 0.6308f, 1},  // Animations
    {0.2086f, 0.6724f, 0.6308f, 1},  // Themes
    {0.7454f, 0.2582f, 1.0f, 1},     // Shaders
    {0.5841f, 0.3613f, 0.1946f, 1},  // Materials
    {0.2122f, 0.552f, 0.3916f, 1},   // Atlases
    {0.8879f, 0.3813f, 0.5776f, 1},  // Dialogues
}};

// Same order as the colours above; a folder added in the middle has to be added at the same place
// in both tables.
constexpr std::array<std::string_view, kFolders> kFolderNames{
    "Scenes", "Scripts",      "Images",     "Audio",  "Music",   "Fonts",     "Data",    "Components",
    "Levels", "Translations", "Animations", "Themes", "Shaders", "Materials", "Atlases", "Dialogues"};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind. Until it gets a case, such a kind shows the plain file icon returned at the end.
std::string_view assetIcon(AssetKind k) {
  switch (k) {
    case AssetKind::Image: return "\uF03E";
    case AssetKind::Audio: return "\uF028";
    case AssetKind::Font: return "\uF031";
    case AssetKind::Data: return "\uF1C0";
    case AssetKind::Music: return "\uF001";
    case AssetKind::Component: return "\uF1B3";
    case AssetKind::LDtk: return "\uF279";
    case AssetKind::Translation: return "\uF0AC";
    case AssetKind::Animation: return "\uF008";
    case AssetKind::Theme: return "\uF53F";
    case AssetKind::PhysicsMaterial: return "\uF1B2";
    case AssetKind::Shader: return "\uF0D0";
    case AssetKind::Atlas: return "\uF03E";
    case AssetKind::Dialogue: return "\uF086";
  }
  return "\uF15B";
}

// These four are plain functions because the tree and the text inputs take them as callbacks that
// turn a row or a text into a message. The text ones copy into a std::string, so the message does
// not depend on the widget's own buffer.
Msg onToggle(int64_t row) { return Msg_Make(Browser_Toggled{row}); }
Msg onSelect(int64_t row) { return Msg_Make(Browser_Selected{row}); }
Msg onSearch(std::string_view t) { return Msg_Make(Browser_Search_Changed{std::string(t)}); }
Msg onRenameText(std::string_view t) { return Msg_Make(Rename_Text_Changed{std::string(t)}); }

// The left and top edges count as inside, the right and bottom ones do not, so a point between two
// touching rectangles belongs to one of them. With x 10 and w 20, 10 is in and 30 is out.
bool inRect(orvel::Rect r, orvel::Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// Gives null for a widget the store has no state for, such as one not drawn yet, so callers test
// the result before reading its rectangle.
const Widget_State* stateOf(const Widget_Store& store, std::string_view key) {
  auto it = store.states.find(widget_id_from_text(key));
  return it == store.states.end() ? nullptr : &it->second;
}

// The string is copied into temporary storage, so a caller can pass the result of fmt::format,
// which dies at the end of the calling expression.
View text(std::string_view s, orvel::Color c, float size, float wrap = 0) {
  View_Text t;
  t.str = temp_string(s);
  t.color = c;
  t.size = size;
  t.max_width = wrap;
  return t;
}

// What one frame's pointer handling found.
struct Pointer {
  // Either one may be null while its widget has no state; locate then leaves over false and hit at
  // -1.
  const Widget_State* tree = nullptr;
  const Widget_State* scroll = nullptr;
  bool over = false;  // inside the scroll view, off overlays, no dialog
  int64_t hit = -1;   // the row under the pointer, or -1
};

Pointer locate(const Ctx_Base* ctx, float R, int64_t n) {
  Pointer p;
  const Widget_Store& store = *ctx->widgets;
  p.tree = stateOf(store, kBrowserTreeKey);
  p.scroll = stateOf(store, kBrowserScrollKey);
  // Written as !(R > 0) so that a NaN row height is refused along with zero and negative ones,
  // before the division by R.
  if (!p.tree || !p.scroll || !(R > 0)) return p;
  orvel::Vec2 m = mouse_of(ctx);
  bool overlay = false;
  // Overlays and dialogs are tested by the previous frame's rectangles, as this frame's are still
  // being built. Without this a click on a menu over the tree would also reach the row beneath it.
  for (const orvel::Rect& r : store.overlay_rects_prev) overlay = overlay || inRect(r, m);
  p.over = p.scroll->last_rect.w > 0 && inRect(p.scroll->last_rect, m) && !(store.modal_rect_prev.w > 0) && !overlay;
  // The tree's rectangle moves as the list scrolls, so no scroll offset is added. With its top at
  // 100 and rows of 20, a pointer at 145 gives row 2. floor matters above the tree: 95 gives -1
  // and is refused, where a plain cast would give row 0.
  float r = std::floor((m.y - p.tree->last_rect.y) / R);
  // The row is set even when over is false, for instance under an overlay, so callers have to test
  // both.
  if (r >= 0 && r < float(n)) p.hit = int64_t(r);
  return p;
}

bool overCode(const State& s, const Ctx_Base* ctx, orvel::Vec2 m) {
  // The stored rectangle says where the code tab was last laid out, not whether it is on screen
  // now, so this is asked first.
  if (!Scripts_Shown(s)) return false;
  const Widget_State* code = stateOf(*ctx->widgets, kCodeTabBodyKey);
  return code && code->last_rect.w > 0 && inRect(code->last_rect, m);
}

// Writes world only when it returns true.
bool dropWorld(const State& s, const Ctx_Base* ctx, orvel::Vec2 m, Vec2* world) {
  const Widget_State* canvas = stateOf(*ctx->widgets, kViewportCanvasKey);
  return canvas && Browser_DropPoint(s.viewport, canvas->last_rect, m, world);
}

// The card that follows the pointer while an asset is dragged.
View dragLabel(const State& s, Ctx<Msg>* ctx, orvel::Vec2 m) {
  const Theme& th = *ctx->theme;
  int64_t a = s.browser.drag.asset;
  // The index was taken at the press, some frames ago, so it is checked again against the present
  // asset list.
  if (a < 0 || a >= int64_t(s.project.assets.size())) return View_Spacer{};
  const AssetDef& asset = s.project.assets[size_t(a)];
  Vec2 w;
  // Only whether there is a drop point matters for the hint; w is filled and ignored.
  std::string_view hint = AssetDrag_Hint(asset.kind, overCode(s, ctx, m), dropWorld(s, ctx, m, &w));
  View card = col({text(fmt::format("\uF03E  {}", Asset_DisplayName(asset.path)), th.fg, th.font_sm),
                   text(hint, th.fg_muted, th.font_xs)},
                  th.spacing_xs, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Start, th.elevated, th.radius_sm);
  return overlay(orvel::Rect{m.x + 14, m.y + 10, 0, 0}, card, {}, 1, false, true);
}

// Press, drag and drop of an asset row; the floating label while dragging.
View assetDrag(const State& s, Ctx<Msg>* ctx, std::span<const BrowserRow> rows, const Pointer& p) {
  // The drag's stage is read from s.browser.drag, and each change is asked for by message: pressed
  // on an asset row, started once the pointer has moved enough, then dropped or cancelled on
  // release. One call handles one stage, and only a started drag shows the label.
  orvel::Vec2 m = mouse_of(ctx);
  if (left_pressed(ctx) && p.over && p.hit >= 0) {
    const BrowserRow& r = rows[size_t(p.hit)];
    if (r.kind == ProjectItemKind::Asset && r.index >= 0 && r.index < int64_t(s.project.assets.size()) &&
        Asset_Draggable(s.project.assets[size_t(r.index)].kind))
      send(ctx, Msg_Make(Asset_Drag_Pressed{r.index, Vec2{m.x, m.y}}));
    // The frame of a press ends here whatever was hit, since the drag state read below does not
    // yet reflect the message just sent.
    return View_Spacer{};
  }
  const AssetDrag& d = s.browser.drag;
  if (!d.pressed) return View_Spacer{};
  if (left_held(ctx)) {
    if (!d.started) {
      float dx = m.x - d.start.x, dy = m.y - d.start.y;
      // Compares squared distances, so the threshold is 5 units without a square root. A move of 3
      // and 4 gives 25 and starts the drag; 4 and 2 give 20 and do not. This keeps a slightly
      // shaky click from becoming a drag.
      if (dx * dx + dy * dy >= 25) send(ctx, Msg_Make(Asset_Drag_Started{}));
      return View_Spacer{};
    }
    return dragLabel(s, ctx, m);
  }
  // The button came up before the threshold was reached: that was a click, so the pending drag is
  // dropped without placing anything.
  if (!d.started) {
    send(ctx, Msg_Make(Asset_Drag_Cancelled{}));
    return View_Spacer{};
  }
  Vec2 world;
  // The code tab is tested before the viewport, in the same order as in AssetDrag_Hint, so that
  // the card's hint and the drop agree on the target.
  if (overCode(s, ctx, m))
    send(ctx, Msg_Make(Asset_Dropped_On_Code{}));
  else if (dropWorld(s, ctx, m, &world))
    send(ctx, Msg_Make(Asset_Dropped{world}));
  else
    send(ctx, Msg_Make(Asset_Drag_Cancelled{}));
  return View_Spacer{};
}

// Right click (the context menu) and double click (open) over the tree.
void pointerActions(const State& s, Ctx<Msg>* ctx, std::span<const BrowserRow> rows, const Pointer& p) {
  Input* in = ctx->input;
  if (!in || !p.over) return;
  orvel::Vec2 m = mouse_of(ctx);
  if (in->pressed(Mouse_Button::Right)) {
    // Sent before the menu is opened, because BrowserMenu_Items builds its rows from the chosen
    // item. A click below the rows sends -1.
    send(ctx, Msg_Make(Browser_Right_Clicked{p.hit}));
    send(ctx, Msg_Make(Context_Menu_Opened{Vec2{m.x, m.y}, Ctx_Browser{}}));
    // Uses up the press, so that widgets built later in this frame, the tree among them, do not
    // react to it too.
    in->mouse_pressed[size_t(Mouse_Button::Right)] = false;
    // The browser's keyboard focus is also what lets a rename started from this menu show its
    // field; see the condition in browserTree.
    ctx->widgets->focused_id = widget_id_from_text(kBrowserTreeKey);
  }
  if (!in->pressed(Mouse_Button::Left) || in->mouse_click_count[size_t(Mouse_Button::Left)] < 2 || p.hit < 0) return;
  const BrowserRow& r = rows[size_t(p.hit)];
  switch (r.kind) {
    // A double click on a scene starts a rename; opening it is left to the menu's Open row.
    case ProjectItemKind::Scene: send(ctx, Msg_Make(Scene_Action{SceneOp::Rename, r.index})); break;
    case ProjectItemKind::Script:
      if (r.index >= 0 && r.index < int64_t(s.scriptFiles.size()))
        send(ctx, Msg_Make(Script_Open_File{ambervane::JoinPath(s.project.folder, s.scriptFiles[size_t(r.index)]), 1}));
      break;
    case ProjectItemKind::Asset: {
      if (r.index < 0 || r.index >= int64_t(s.project.assets.size())) break;
      const AssetDef& a = s.project.assets[size_t(r.index)];
      // Assets open only through a tool that supplies an opened callback; for others a double
      // click does nothing.
      if (const ToolAsset* tool = Tool_AssetViewOf(a); tool && tool->opened) tool->opened(ctx, s, r.index);
      break;
    }
    default: break;
  }
}

// The inline rename field over a scene's or a component's row.
View renameField(const State& s, Ctx<Msg>* ctx, std::span<const BrowserRow> rows, float R) {
  const Theme& th = *ctx->theme;
  const Widget_State* tree = stateOf(*ctx->widgets, kBrowserTreeKey);
  // Components are listed as asset rows, so for them the rename's index counts in the project's
  // assets.
  ProjectItemKind want = s.rename.kind == RenameKind::Scene ? ProjectItemKind::Scene : ProjectItemKind::Asset;
  int64_t row = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].kind == want && rows[i].index == s.rename.index) row = int64_t(i);
  // The row can be missing while a rename is active, for example when the search filters it out.
  // With nowhere to put the field, the rename is cancelled rather than left active unseen.
  if (!tree || row < 0) {
    send(ctx, Msg_Make(Rename_Cancelled{}));
    return View_Spacer{};
  }
  // Enter commits with true, and losing the focus, below, commits with false, so the receiver can
  // tell a deliberate commit from one by clicking away.
  shortcut(ctx, Shortcut{Key::Enter, 0}, Msg_Make(Rename_Committed{true}));
  shortcut(ctx, Shortcut{Key::Escape, 0}, Msg_Make(Rename_Cancelled{}));
  const Widget_ID id = widget_id_from_text(kBrowserRenameKey);
  orvel::Rect rr = tree->last_rect;
  float y = rr.y + float(row) * R;
  // The clip rectangle is the part of the tree in view; without one, the whole tree counts as
  // visible.
  orvel::Rect band = tree->clip_rect.w > 0 ? tree->clip_rect : rr;
  // The row must be in view completely. For a band from 100 to 300 and rows of 20, a row at 280
  // counts and one at 285 does not.
  const bool inSight = y >= band.y && y + R <= band.y + band.h;
  switch (Tree_RenameFocus(ctx, kBrowserRenameKey, kBrowserTreeKey, s.rename.text, s.rename.focused, inSight)) {
    case RenameFocus::Lost: send(ctx, Msg_Make(Rename_Committed{false})); break;
    case RenameFocus::Taken: send(ctx, Msg_Make(Rename_Focused{})); break;
    case RenameFocus::Keep: break;
  }
  if (!inSight) {
    // A rename that starts on a row out of view centres the row first; the
    // field shows, and takes the keyboard, once it is in view. A field
    // scrolled away while typing is gone, and the rename ends with it.
    if (s.rename.focused) return View_Spacer{};
    if (auto it = ctx->widgets->states.find(widget_id_from_text(kBrowserScrollKey)); it != ctx->widgets->states.end()) {
      float& sy = widget_memory<Scroll_Memory>(it->second).scroll_y;
      // Adding the present scroll to the row's middle and taking off the band's middle gives the
      // scroll that centres the row. With scroll 0, a row of 20 at 500 and a band from 100 to 300,
      // this is 510 - 200 = 310, which brings the row's middle to 200. Rows near the top would
      // need a negative scroll, hence the limit at 0.
      sy = std::max(y + R / 2 + sy - (band.y + band.h / 2), 0.0f);
    }
    // The field has to wait until the tree is laid out at the new scroll, so another frame is
    // requested rather than waiting for input.
    send(ctx, Msg_Make(Frame_Requested{}));
    return View_Spacer{};
  }
  float x = rr.x + th.spacing_sm + th.spacing_lg + 16 + th.font_base + th.spacing_xs;
  Text_Input_Options o;
  // The field runs to the tree's right edge, but in a narrow panel it keeps a width of 80 and
  // reaches past that edge.
  o.width = std::max(rr.x + rr.w - x - th.spacing_xs, 80.0f);
  o.height = R;
  o.font_size = th.font_sm;
  // The problem the rename would meet, shown while the name is typed.
  const std::string_view name = ambervane::Text_TrimSpace(s.rename.text);
  // The check uses the trimmed name while the field goes on showing the text as typed, so a space
  // at either end is not disturbed during typing.
  std::string problem = s.rename.kind == RenameKind::Scene ? SceneRenameProblem(s.project, s.rename.index, name)
                                                           : ComponentNameProblem(s.project, s.rename.index, name);
  o.invalid = !problem.empty();
  View field = text_input_simple(ctx, s.rename.text, onRenameText, id, o);
  if (!problem.empty()) {
    // On a plate of its own: the field floats over the rows below it.
    View note = col({text(problem, th.danger, th.font_xs, o.width - 2 * th.spacing_sm)}, 0, th.spacing_sm, o.width, 0,
                    Main_Align::Start, Cross_Align::Start, th.elevated, th.radius_sm);
    field = col({field, note}, 2);
  }
  return overlay(orvel::Rect{x, y, 0, 0}, field, {}, 1, true, true);
}

View searchField(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  Text_Input_Options o;
  o.placeholder = "Search scenes and assets";
  o.font_size = th.font_sm;
  o.clear_button = true;
  o.escape_clears = true;
  // The field keeps no text of its own here: it shows s.browser.search, and each edit comes back
  // through onSearch as a message.
  View field = text_input_simple(ctx, s.browser.search, onSearch, widget_id_from_text(kBrowserSearchKey), o);
  return col({field}, 0, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace

// Asked when an asset row is pressed, so kinds such as themes, shaders and dialogues never begin a
// drag.
bool Asset_Draggable(AssetKind k) {
  switch (k) {
    case AssetKind::Image:
    case AssetKind::Audio:
    case AssetKind::Font:
    case AssetKind::Data:
    case AssetKind::Music:
    case AssetKind::Component:
    case AssetKind::LDtk:
    case AssetKind::Animation: return true;
    default: return false;
  }
}

// The code tab takes precedence when both flags are set. A kind with no use in the viewport falls
// through even over it: a sound there still reads "drag into a script's code tab".
std::string_view AssetDrag_Hint(AssetKind k, bool code, bool viewport) {
  if (code) return "drop to add a field to the script";
  if (viewport) {
    if (k == AssetKind::Component) return "drop to add an instance";
    if (k == AssetKind::Image) return "drop to add a Sprite";
    if (k == AssetKind::LDtk) return "drop to add the level";
  }
  if (k == AssetKind::Image || k == AssetKind::Component || k == AssetKind::LDtk) return "drag into the viewport";
  return "drag into a script's code tab";
}

bool Browser_DropPoint(const ViewportState& v, orvel::Rect c, orvel::Vec2 p, Vec2* world) {
  // These forms also refuse NaN. A canvas that has not been laid out has no width and takes no
  // drop.
  if (!(v.zoom > 0) || !(c.w > 0)) return false;
  // The rulers along the top and left edges belong to the canvas but are no place to drop on.
  if (!(p.x >= c.x + kRulerSize && p.x < c.x + c.w && p.y >= c.y + kRulerSize && p.y < c.y + c.h)) return false;
  float z = std::max(v.zoom, 0.05f);
  // Undoes the viewport's transform: the middle of the view shows the world point pan, and screen
  // distances shrink by the zoom. With pan 10, a view 800 wide, zoom 2 and a pointer 500 past the
  // ruler, x is 10 + (500 - 400) / 2 = 60.
  world->x = v.pan.x + (p.x - (c.x + kRulerSize) - v.size.x * 0.5f) / z;
  world->y = v.pan.y + (p.y - (c.y + kRulerSize) - v.size.y * 0.5f) / z;
  return true;
}

void Browser_DisplayRows(const State& s, std::span<const BrowserRow> rows, const Theme& th,
                         std::vector<ColoredTreeRow>& out, RowWindow labelled) {
  out.clear();
  out.reserve(rows.size());
  const Project& p = s.project;
  // While a search is on, folders are drawn open whatever their stored state, which is left as it
  // was for when the search is cleared.
  const bool searching = !s.browser.search.empty();
  const ProjectItem& sel = s.chosenItem;
  // Moves the text colour 45 percent of the way to the folder's colour, so rows hint at their
  // folder and stay readable. From 1.0 towards 0.2 this gives 0.64.
  auto tint = [&](orvel::Color c) {
    return orvel::Color{th.fg.r + (c.r - th.fg.r) * 0.45f, th.fg.g + (c.g - th.fg.g) * 0.45f,
                        th.fg.b + (c.b - th.fg.b) * 0.45f, 1};
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const BrowserRow& r = rows[i];
    ColoredTreeRow c;
    c.depth = BrowserRow_Depth(r);
    // The window excludes its end. Rows outside it still get an entry, so that positions in out
    // match positions in rows; scenes and assets among them just have no label.
    const bool shown = int64_t(i) >= labelled.first && int64_t(i) < labelled.end;
    // The folder and index values of a row are used unchecked here, so the rows must come from
    // BrowserRows on this same state.
    const orvel::Color color = kFolderColors[size_t(r.folder)];
    c.iconColor = color;
    c.selected = BrowserRow_Selection(r) == sel;
    // Set before the scene case below widens selected, so the cursor stays on the chosen item
    // alone.
    c.cursor = c.selected;
    switch (r.kind) {
      case ProjectItemKind::Folder: {
        bool open = searching || s.browser.expanded[size_t(r.folder)];
        c.hasChildren = true;
        c.expanded = open;
        c.icon = open ? "\uF07C" : "\uF07B";
        c.label = kFolderNames[size_t(r.folder)];
        break;
      }
      case ProjectItemKind::Scene: {
        const SceneDef& scene = p.scenes[size_t(r.index)];
        c.icon = "\uF0E8";
        // The label is only a view. The name with "(start)" is a new string and needs temporary
        // storage, while a plain name can point straight into the project.
        if (shown)
          c.label = scene.name == p.startScene ? temp_string(scene.name + "  (start)") : std::string_view(scene.name);
        c.textColor = tint(color);
        // The scene being edited stays highlighted as long as the chosen item is not a scene, so
        // it can be lit together with, say, a chosen asset.
        c.selected = c.selected || (sel.kind != ProjectItemKind::Scene && r.index == s.currentScene);
        break;
      }
      case ProjectItemKind::Script:
        c.icon = "\uF1C9";
        c.label = Asset_FileName(s.scriptFiles[size_t(r.index)]);
        c.textColor = tint(color);
        break;
      case ProjectItemKind::Asset: {
        const AssetDef& a = p.assets[size_t(r.index)];
        c.icon = assetIcon(a.kind);
        if (shown) c.label = Asset_DisplayName(a.path);
        c.textColor = tint(color);
        break;
      }
      default: break;
    }
    out.push_back(c);
  }
}

namespace {

// The tree: search field, rows, pointer, rename field.
View browserTree(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  const float R = s.settings.row_height;
  thread_local std::vector<BrowserRow> rows;
  // Kept between calls to reuse its storage. Its labels are views into the state and temporary
  // strings, so it is refilled before each use.
  thread_local std::vector<ColoredTreeRow> display;
  rows = BrowserRows(s);
  const int64_t n = int64_t(rows.size());
  View search = searchField(s, ctx);
  // Returns before any pointer, focus or rename handling, as there are no rows to act on. The
  // search field stays, so the text can be changed or cleared.
  if (n == 0) {
    View none = col({text(fmt::format("Nothing matches '{}'", s.browser.search), th.fg_muted, th.font_sm)}, 0,
                    th.spacing_md, 0, 0, Main_Align::Start, Cross_Align::Start);
    return col({search, none, flex(View_Spacer{})}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  }
  // Labels are worked out for the rows the tree will show, not for every
  // row of a long list.
  RowWindow window{0, n};
  // While the scroll view has no state yet, the window stays at 0 to n and every row gets its
  // label.
  if (auto it = ctx->widgets->states.find(widget_id_from_text(kBrowserScrollKey)); it != ctx->widgets->states.end())
    window = Tree_VisibleWindow(n, R, widget_memory<Scroll_Memory>(it->second).scroll_y, it->second.last_rect.h);
  Browser_DisplayRows(s, rows, th, display, window);

  // Works from the rectangles of the last layout, since this frame's tree is built only further
  // down. Both pointer functions share the result.
  Pointer p = locate(ctx, R, n);
  View dragOverlay = assetDrag(s, ctx, rows, p);

  // Focus: a pending request, then the flag the command routing reads.
  const Widget_ID treeId = widget_id_from_text(kBrowserTreeKey);
  if (s.refocus == RefocusTarget::Browser) {
    ctx->widgets->focused_id = treeId;
    send(ctx, Msg_Make(Refocus_Done{}));
  }
  // Has to come before coloredTree, from which it hides the right press, and before the focus
  // comparison below, because it may move the focus to the tree.
  pointerActions(s, ctx, rows, p);

  View renameOverlay = View_Spacer{};
  // The field shows for a rename asked for in the browser (F2, a double
  // click, its menu: the browser has the keyboard); a rename that a command
  // elsewhere started (New Scene) does not take the browser over.
  if (s.rename.active && (s.rename.kind == RenameKind::Scene || s.rename.kind == RenameKind::Component) &&
      (s.rename.focused || s.browser.focused))
    renameOverlay = renameField(s, ctx, rows, R);

  if (Tree_RevealSelected(ctx, display, kBrowserTreeKey, R, kBrowserScrollKey)) send(ctx, Msg_Make(Frame_Requested{}));
  View tree = coloredTree(ctx, std::span<const ColoredTreeRow>(display), kBrowserTreeKey, R, kBrowserScrollKey,
                          onToggle, onSelect);
  // Read after everything above that can move the focus. The message goes out only on a change, so
  // an idle frame sends none.
  bool focused = ctx->widgets->focused_id == treeId;
  if (focused != s.browser.focused) send(ctx, Msg_Make(Browser_Focus_Changed{focused}));
  return col({search, flex(tree), dragOverlay, renameOverlay}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

Msg treeResized(float v) { return Msg_Make(Browser_Tree_Resized{v}); }

// Carries the state to browserBody, which sized calls with the size of the body.
struct BodyData {
  const State* s;
};

// The tree above the preview pane, split by a divider while the pane is
// open; a header bar at the bottom to open it again while it is closed.
View browserBody(Ctx<Msg>* ctx, BodyData* d, orvel::Vec2 size) {
  const State& s = *d->s;
  const Theme& th = *ctx->theme;
  const float W = size.x, H = size.y;
  // Sent only when the height differs from the stored one, so a settled layout does not keep
  // sending messages.
  if (!(H == s.layout.browserBodyHeight)) send(ctx, Msg_Make(Browser_Body_Measured{H}));
  View tree = browserTree(s, ctx);
  // Set before the preview panel is built below; the width never goes under 80, however narrow the
  // panel.
  Preview_Frame().textWidth = std::max(W - 2 * th.spacing_sm - 14, 80.0f);
  if (s.layout.previewPanelOpen) {
    // The stored browserTreeHeight is used here as the height of the preview pane, and the tree
    // gets the rest. With H 600 and 200 stored, P is 200 and the tree gets 600 - 200 - 6 = 394.
    // The 106 is the tree's minimum of 100 plus the divider's 6. Below a height of 226 both
    // minimums win and the two parts no longer fit.
    float P = std::min(std::max(s.layout.browserTreeHeight, 120.0f), std::max(H - 106, 120.0f));
    return split(ctx, tree, previewPanel(ctx, s), std::max(H - P - 6, 100.0f), treeResized,
                 widget_id_from_text("split-browser-preview"), Stack_Direction::Column, 6, 100, 120);
  }
  // The pane is closed: no picture shows in this frame.
  Preview_Frame().imageArea = {0, 0};
  Preview_Frame().texts.clear();
  Preview_Frame().hovered.clear();
  View header = panelHeader(ctx, "\uF03E", "Preview",
                            {panelButton(ctx, "toggle-preview", "\uF077", "Expand preview",
                                         Msg_Make(Action_Msg{Action::Toggle_Preview_Panel}), false)});
  return col({flex(tree), header}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace

View browserView(const State& s, Ctx<Msg>* ctx) {
  // Only the address of s is kept, so the state must stay alive and in place until browserBody has
  // run.
  auto* data = temp_new(BodyData{&s});
  return sized(ctx, data, browserBody);
}

}  // namespace ambervane_editor
