// A picture the engine draws on the CPU: a software renderer of one size,
// with a private game and resource manager that keep loaded textures
// between renders of that size. The component and LDtk thumbnails each own
// one.
#pragma once

#include <cstdint>
#include <vector>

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

}  // namespace ambervane_editor
