// The Aseprite messages: opening a project's Aseprite file in the Aseprite
// program, and ticking a layer of the file the selected sprite shows (which
// rewrites the sprite's own list of drawn layers; the file is never
// edited).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"
#include "engine/formats/aseprite.h"

namespace ambervane_editor {

// Whether each layer that is not a group is drawn by a node, in file order:
// the listed layers when `layers` is not empty, else those visible in
// Aseprite. Groups get false.
std::vector<bool> AsepriteEdit_LayersShown(const ambervane::Aseprite& ase, std::string_view layers);

// Ticks (on) or unticks the named layer of the selected sprite's Aseprite
// file; the node keeps at least one layer.
void AsepriteEdit_ToggleLayer(State& s, const std::string& name, bool on);

// Opens the project asset in the Aseprite program (the setting's program,
// else "aseprite" on PATH).
bool AsepriteEdit_OpenAsset(State& s, int64_t asset);

}  // namespace ambervane_editor
