// The shared GPU renderer: the engine's renderer on the UI framework's own
// Vulkan device, and render targets that are images in the framework's image
// cache, so the UI shows what the engine drew without a copy through the CPU.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvel {
struct Renderer;
}
namespace ambervane {
struct Renderer;
struct Texture;
}  // namespace ambervane

namespace ambervane_editor {

struct SharedGPU {
  orvel::Renderer* frameworkRenderer = nullptr;  // stored by the editor's view every frame
  ambervane::Renderer* renderer = nullptr;
  bool tried = false;
};
extern SharedGPU gpu;

struct GPUTarget {
  std::string_view key;  // the caller's string, not owned
  ambervane::Texture* texture = nullptr;
  int width = 0, height = 0;  // allocated, multiples of 256
};

// The shared renderer, made on the first call after the framework renderer
// is known; none when sharing is off or the device can't take it.
ambervane::Renderer* SharedGPU_Renderer();
// True when the target has a texture of at least w x h under the key, each
// side limited to the largest texture (16384): a larger request gets that
// size, a warning on the log when it is made, and the same texture on
// every later call.
bool GPUTarget_Ensure(GPUTarget& target, std::string_view key, int w, int h);
void GPUTarget_Destroy(GPUTarget& target);
// R, G, B, A bytes of the top-left w x h, rows top to bottom; empty on failure.
std::vector<uint8_t> GPUTarget_ReadPixels(const GPUTarget& target, int w, int h);
// The shutdown step: the renderer goes and `gpu` is cleared.
void SharedGPU_Shutdown();

}  // namespace ambervane_editor
