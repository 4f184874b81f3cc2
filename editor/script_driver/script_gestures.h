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

// A box on a tool's canvas (a graph's node) clicked with the left or right
// button at p, or dragged from p by the line's second and third words; the
// result is what Script_RunCommand returns (the tools' commands use it).
enum class BoxGesture { Left, Right, Drag };
bool Script_BoxGesture(const ScriptLine& l, orvel::Vec2 p, BoxGesture g);

}  // namespace ambervane_editor
