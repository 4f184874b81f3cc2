// A picture the engine draws on the CPU: a software renderer of one size,
// with a private game and resource manager that keep loaded textures
// between renders of that size, and the watch on the files they came from.
// The component and LDtk thumbnails each own one.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/project/texture_watch.h"

namespace ambervane {
struct Game;
struct Renderer;
struct ResourceManager;
}  // namespace ambervane

namespace ambervane_editor {

struct SoftwareCanvas {
  int width = 0, height = 0;
  ambervane::Renderer* renderer = nullptr;
  ambervane::Game* game = nullptr;
  ambervane::ResourceManager* resources = nullptr;
  TextureWatch watch;  // over `game`; a new game comes with a new watch
};

// Keeps the canvas when it already has this size, else makes it anew (the
// font library is started when it is not). False when the renderer could
// not be made; the canvas is empty then.
bool SoftwareCanvas_Ensure(SoftwareCanvas& c, int width, int height);
// Frees the renderer, the game and its resources; the canvas is empty.
void SoftwareCanvas_Release(SoftwareCanvas& c);
// Clears to `rgba` before a scene is drawn on it.
void SoftwareCanvas_Clear(SoftwareCanvas& c, const uint8_t rgba[4]);
// Flushes the renderer and copies its pixels into `out` as RGBA, rows top
// to bottom, width x height x 4 bytes. False when they could not be read.
bool SoftwareCanvas_Read(SoftwareCanvas& c, std::vector<uint8_t>* out);
// Looks at the files of the canvas's game on the thumbnails' clock (see
// TextureWatch_Check); true when something it draws may have changed.
bool SoftwareCanvas_CheckFiles(SoftwareCanvas& c);

}  // namespace ambervane_editor
