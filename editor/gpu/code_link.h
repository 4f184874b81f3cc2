// Connects the code tabs to the shared GPU renderer: they paint into the
// target "code-editor-render" through a backend that draws rectangles with
// the engine renderer and glyphs from an atlas texture.
#pragma once

#include <memory>

#include "code_editor/paint_surface.h"

namespace ambervane {
struct Renderer;
}

namespace ambervane_editor {

// A painting backend over an engine renderer's current target: rectangles
// as fills, glyphs as quads of one atlas texture that keeps every glyph it
// was given (emptied and refilled when full).
std::unique_ptr<code_editor::Paint_Backend> CodePaint_MakeGPU(ambervane::Renderer* r);

// Installs the code tabs' GPU hooks; called once at start-up by the program.
void SharedGPU_LinkCode();
// Lets go of the code tabs' target and glyph atlas, the renderer's
// textures, before the renderer goes (nothing when they hold none).
void SharedGPU_ReleaseCode();

}  // namespace ambervane_editor
