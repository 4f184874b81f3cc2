// New and demo projects, built in memory (writing them is the save's job),
// and the demo's three pictures, which this project draws itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The game's default input actions: ui_left, ui_right, ui_up, ui_down,
// ui_accept and ui_cancel with their default bindings, deadzone 0.5.
std::vector<ActionDef> DefaultActions();

Project Project_CreateEmpty(std::string_view folder, std::string_view name);
// "Asteroids Demo": a menu, a play scene with animated sprites, an options screen.
Project Project_CreateDemo(std::string_view folder);

// Draws assets/ship.png, assets/balloons.png (4 frames) and assets/light.png
// (2 frames) into the folder. Returns a problem text, empty on success.
std::string Demo_WritePictures(const std::string& folder);

}  // namespace ambervane_editor
