// The viewport's preview refresh, once per frame from the scene branch of
// the viewport panel: the render key (everything that can change the
// picture), rendering again only when it changes, handing the pixels to the
// UI as the image "viewport-render", the half-second check for changed
// textures, the project's import settings applied to the preview's
// resources, and the request for the 30 Hz tick that keeps animations moving.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "engine/resources/resource_manager.h"
#include "orvel/core/ctx.h"

namespace ambervane_editor {

// What the painter needs of this frame's refresh.
struct ViewportPreviewFrame {
  bool hasRender = false;      // a picture is there to draw
  bool sharedGPU = false;      // it is the shared target's image, not uploaded pixels
  int renderSize[2] = {0, 0};  // its size in pixels
  // The image's size: the render's, or on the shared path the target's,
  // whose top-left renderSize part holds the picture.
  int imageSize[2] = {0, 0};
  double renderMs = -1;  // time of this frame's render and upload; -1 when nothing was rendered
};

struct ViewportPreviewArea {
  ambervane::Vec2 size;    // the drawing area, window pixels
  float displayScale = 1;  // target pixels per window pixel
  bool windowFocused = true;
};

// Key of the pixels on screen and their size; 0 after a failed upload.
struct ViewportUploaded {
  uint64_t key = 0;
  int size[2] = {0, 0};
};
const ViewportUploaded& Viewport_Uploaded();
void Viewport_ResetUploaded();

// The Console's line for a file the preview's game draws that changed on
// disk and can't be shown as it is now, the file named relative to the
// project folder `folder` when it lies inside it.
std::string Viewport_FileProblemText(const ambervane::TextureReloadProblem& p, std::string_view folder);

ViewportPreviewFrame Viewport_RefreshPreview(orvel::Ctx<Msg>* ctx, const State& state, const ViewportPreviewArea& area);

// The render key of the current scene at that size and scale.
uint64_t Viewport_PreviewKey(const State& state, int width, int height, float displayScale);
// The same with the scene signature given (the refresh computes it once a frame).
uint64_t Viewport_PreviewKeyOf(const State& state, uint64_t signature, int width, int height, float displayScale);
// FNV-1a 64 of the project's default texture filter and every asset with
// its own filter or MSDF fonts.
uint64_t previewImportSettings(const State& state);
// The bounds of the visible live nodes of the preview (corners of nodes with
// bounds, origins of the others) as (x, y, w, h); false until the preview
// has built the current scene. The camera fits a component scene to them.
bool Viewport_PreviewContentBounds(const State& state, float out[4]);

}  // namespace ambervane_editor
