// Pointer gestures of the UI test driver as synthetic SDL events: the first
// events go out now, the rest one batch a frame (script_commands.cpp), and
// the viewport's commands that aim them at nodes, world points and guides
// (script_viewport.cpp).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string_view>

#include "orvel/core/ctx.h"
#include "orvel/core/types.h"

namespace ambervane_editor {

struct State;
struct Msg;
struct ScriptLine;

// Holds the modifier's left key down now; *held names it for the release.
void pushKey(uint16_t mods, SDL_Scancode* held);
void Script_LeftClick(orvel::Vec2 p, uint16_t mods = 0);
void Script_RightClick(orvel::Vec2 p);
void Script_DoubleClick(orvel::Vec2 p);
// A press at a, `steps` motions to b and (when release) the release at b,
// with the modifier's key held around it.
void drag(orvel::Vec2 a, orvel::Vec2 b, int steps, uint8_t button, uint16_t mods, bool release = true);
void wheel(orvel::Vec2 p, float x, float y);
// Row `row` of the tree under `key` at fraction f of the row's height, in the
// middle of the tree's visible rectangle.
orvel::Vec2 Script_TreeRowPoint(const State& s, orvel::Ctx<Msg>* ctx, std::string_view key, orvel::Rect visible,
                                int64_t row, float f);

// click_node, right_click_node, drag_node, right_click_world, drag_world,
// box_select, drag_to_viewport, scroll, drag_guide, drag_guide_back, and the
// browser's select_asset, right_click_asset, double_click_asset and
// drag_asset_to.
bool Script_IsViewportCommand(std::string_view name);
bool Script_RunViewportCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l);

// A gesture on a box of a tool's graph centred at p: a click with the left
// or the right button, or a drag by the line's second and third words (DX
// DY). Reports the line; false: the next line may run in the same frame.
enum class BoxGesture { Left, Right, Drag };
bool Script_BoxGesture(const ScriptLine& l, orvel::Vec2 p, BoxGesture g);

// click_ldtk_level, click_dialogue_node, right_click_dialogue_node,
// drag_dialogue_node and click_frame.
bool Script_IsToolCanvasCommand(std::string_view name);
bool Script_RunToolCanvasCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l);

}  // namespace ambervane_editor
