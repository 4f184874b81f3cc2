// The centre area's scene view: the panel that turns pointer input on the
// canvas into viewport messages, the painter of the canvas, the toolbar and
// the header with the scene tabs. Shared between their files.
#pragma once

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/viewport/viewport_tools.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// A guide being dragged out of a ruler (index -1) or moved.
struct GuideDrag {
  bool active = false;
  bool vertical = false;
  int64_t index = -1;
  float at = 0;
};

// What the painter reads; built by the panel for the frame being painted.
// The state is the one the frame was built from: it does not change before
// the frame is painted.
struct ViewportData {
  const State* state = nullptr;
  std::span<const NodeShape> shapes;
  GuideDrag guideDrag;  // the guide being dragged, as the panel left it
  bool hasRender = false;
  bool sharedGPU = false;
  int32_t renderSize[2] = {0, 0};
  Vec2 mouse;
  orvel::Theme theme;
  // The tile cells under the pointer while painting (world corners).
  bool tileCells = false;
  Vec2 tileA, tileB;
};

// The canvas painter: preview, grid, guides, game frame, overlays, selection,
// box, rulers, zoom badge and the cursor's world position.
void drawViewport(ViewportData* data, const orvel::Canvas_Painter& painter);
// The overlays of nodes that draw nothing themselves, over the preview and
// under the selection.
void Viewport_DrawNodeOverlays(const ViewportData& d, orvel::Renderer* r, orvel::Rect canvas);
// Outlines of the selection and the primary node's gizmo, over the overlays.
void drawSelection(const ViewportData& d, orvel::Renderer* r, orvel::Rect canvas);
// The painter's texts in the scene (the game size over the game area, the
// nodes' names) keep out of each other's way: each goes where it belongs
// unless a text placed before it in the frame is there, and then moves down
// below that one, line by line; each sits on a dark plate so it reads over
// the scene's picture. `want` is the plate's rectangle; the one given is
// added to `placed`, unless it lies at or below `bottom` (the canvas's
// bottom edge), where it can't be seen.
orvel::Rect ViewportLabel_Place(std::vector<orvel::Rect>& placed, orvel::Rect want,
                                float bottom = std::numeric_limits<float>::infinity());
// Draws `text` with its top-left at (x, y) (or as far below as it must go),
// among the texts drawn so far in this frame.
void ViewportLabel_Draw(orvel::Renderer* r, const orvel::Theme& th, std::string_view text, float x, float y,
                        orvel::Color c);
// The labels of the last painted frame: how many took a place among the
// others and how many of them were drawn (a label pushed down past the
// canvas by a crowd above it is placed but not drawn).
struct ViewportLabelCount {
  size_t placed = 0, drawn = 0;
};
ViewportLabelCount ViewportLabel_LastFrame();
// Forgets the labels placed so far: the painter starts each frame with it.
void ViewportLabel_BeginFrame();
// Colour of a node kind's overlay (linear RGBA).
orvel::Color kindColor(ambervane::SceneNodeKind kind);
// #rrggbb (sRGB) as linear RGBA.
orvel::Color Viewport_Srgb(uint32_t rgb, float alpha = 1);

// The toolbar at the right end of the scene header.
orvel::View Viewport_Toolbar(orvel::Ctx<Msg>* ctx, const State& s);
// The header: scene and script tabs, then the trailing view.
orvel::View centerHeader(const State& s, orvel::Ctx<Msg>* ctx, const orvel::View& trailing);

// A tab's label and tooltip. A modified scene's label carries the U+F111
// mark and its tooltip the Save shortcut (a script's: code_tabs/view/
// code_tab_text.h).
struct TabText {
  std::string label, tooltip;
};
TabText SceneTab_Text(const State& s, int64_t scene);

// The key of the scroller that holds the centre's tabs.
inline constexpr std::string_view kCenterTabsKey = "center-tabs";

// One tab of the centre strip. Its label button has the widget key `key`,
// its close button tabCloseKey(key); the whole tab is recorded under
// EditorTab_ZoneKey(key), which the scroller reveals.
struct EditorTab {
  std::string_view label, tooltip, key;
  bool selected = false;
  Msg select, close;
  bool closable = false;
  ContextTarget target;
};
orvel::View editorTab(orvel::Ctx<Msg>* ctx, const EditorTab& tab);
std::string tabCloseKey(std::string_view key);
std::string EditorTab_ZoneKey(std::string_view key);

// Where the header puts its parts, from the centre's width, the trailing
// row's measured width and the smallest spacing step: the room left for the
// tabs beside the toolbar and, when that is under 200, the toolbar on a
// second line under a strip as wide as the centre allows.
struct CenterHeaderLayout {
  float centre = 0, room = 0, stripWidth = 0;
  bool oneRow = true;
};
CenterHeaderLayout CenterHeader_Layout(float centre, float toolbar, float spacing);

// A script tab is in front: the active script tab names an open script
// with a path. No scene tab is selected meanwhile.
bool Center_CodeTabActive(const State& s);
// Where a widget was drawn last frame; zero when it was not.
orvel::Rect lastRect(orvel::Ctx<Msg>* ctx, orvel::Widget_ID id);

}  // namespace ambervane_editor
