// The shared GPU renderer and its render targets: the engine renderer made
// on the framework's instance, device and queue; targets as images in the
// framework's image cache, wrapped as engine textures.
#include "editor/gpu/shared_gpu.h"

#include <SDL2/SDL_surface.h>

#include <cstdlib>
#include <cstring>

#include "editor/gpu/code_link.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"

namespace ambervane_editor {

using ambervane::Log_Info;
using ambervane::Log_Warn;

SharedGPU gpu;

namespace {

bool sharingOff() {
  const char* share = std::getenv("EDITOR_GPU_SHARE");
  const char* soft = std::getenv("EDITOR_PREVIEW_SOFTWARE");
  return (share && std::strcmp(share, "0") == 0) || (soft && *soft);
}

int roundUp256(int v) { return (v + 255) / 256 * 256; }

// The largest side of a target (a multiple of 256).
constexpr int kLargestTarget = 16384;

void dropImage(std::string_view key) {
  orvel::Renderer* fr = gpu.frameworkRenderer;
  if (key.empty() || !fr || !fr->device || !orvel::image_cache_find(fr, key)) return;
  // No frame in flight may still sample the image.
  vkDeviceWaitIdle(fr->device);
  orvel::image_cache_drop(fr, key);
}

}  // namespace

ambervane::Renderer* SharedGPU_Renderer() {
  if (gpu.renderer || gpu.tried) return gpu.renderer;
  orvel::Renderer* fr = gpu.frameworkRenderer;
  if (!fr) return nullptr;
  gpu.tried = true;
  if (sharingOff()) return nullptr;
  if (!fr->device) return nullptr;
  // The engine renderer draws offscreen only, so no hidden window is needed
  // to make it; it takes the framework's handles as they are.
  ambervane::VulkanShared shared;
  shared.instance = fr->instance;
  shared.physical_device = fr->phys_device;
  shared.device = fr->device;
  shared.queue = fr->queue;
  shared.queue_family = fr->queue_family_idx;
  // The viewport and code tabs show the engine's images: every render of
  // the engine is a change the window's next frame draws where they are.
  shared.on_submit = [](void* user) { orvel::renderer_note_targets_changed(static_cast<orvel::Renderer*>(user)); };
  shared.on_submit_user = fr;
  ambervane::RendererOptions o;
  o.width = o.height = 16;
  o.shared = &shared;
  gpu.renderer = ambervane::CreateVulkanRenderer(o);
  if (!gpu.renderer) {
    Log_Warn("Shared GPU renderer: the engine's Vulkan renderer couldn't use the editor's device");
    return nullptr;
  }
  gpu.tried = false;
  Log_Info(
      "Shared GPU renderer: the viewport and code tabs draw with the engine's Vulkan renderer on the editor's device");
  return gpu.renderer;
}

bool GPUTarget_Ensure(GPUTarget& t, std::string_view key, int w, int h) {
  // Limited before the reuse test, so a request past the limit reuses the
  // texture it got instead of making a new one on every call.
  int askedW = w, askedH = h;
  w = std::min(w, kLargestTarget);
  h = std::min(h, kLargestTarget);
  if (t.texture && t.key == key && t.width >= w && t.height >= h) return true;
  ambervane::Renderer* r = SharedGPU_Renderer();
  if (w <= 0 || h <= 0 || !r) return false;
  GPUTarget_Destroy(t);
  int rw = roundUp256(w), rh = roundUp256(h);
  VkImage image = orvel::image_create_target(gpu.frameworkRenderer, key, (uint32_t)rw, (uint32_t)rh);
  if (!image) return false;
  ambervane::Texture* tex = ambervane::CreateTextureFromVulkanImage(r, (void*)image, rw, rh);
  if (!tex) {
    Log_Warn("Shared GPU renderer: no {}x{} target ({})", rw, rh, ambervane::GetRenderError(r));
    dropImage(key);
    return false;
  }
  t.key = key;
  t.texture = tex;
  t.width = rw;
  t.height = rh;
  if (askedW > w || askedH > h)
    Log_Warn("Shared GPU renderer: a {}x{} target is larger than the largest texture; it draws into {}x{}", askedW,
             askedH, rw, rh);
  return true;
}

void GPUTarget_Destroy(GPUTarget& t) {
  if (t.texture) ambervane::DestroyTexture(t.texture);
  dropImage(t.key);
  t = GPUTarget{};
}

std::vector<uint8_t> GPUTarget_ReadPixels(const GPUTarget& t, int w, int h) {
  std::vector<uint8_t> out;
  if (w <= 0 || h <= 0 || !t.texture || !gpu.renderer) return out;
  ambervane::Renderer* r = gpu.renderer;
  ambervane::Texture* prev = ambervane::GetRenderTarget(r);
  if (!ambervane::SetRenderTarget(r, t.texture)) return out;
  SDL_Rect rect{0, 0, std::min(w, t.width), std::min(h, t.height)};
  SDL_Surface* s = ambervane::RenderReadPixels(r, &rect);
  ambervane::SetRenderTarget(r, prev);
  if (!s) return out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A bytes
  SDL_FreeSurface(s);
  if (!rgba) return out;
  out.resize((size_t)rgba->w * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.data() + (size_t)y * rgba->w * 4, (uint8_t*)rgba->pixels + (size_t)y * rgba->pitch,
                (size_t)rgba->w * 4);
  SDL_FreeSurface(rgba);
  return out;
}

void SharedGPU_Shutdown() {
  // The code tabs' target and glyph atlas are the renderer's textures.
  SharedGPU_ReleaseCode();
  ambervane::DestroyRenderer(gpu.renderer);
  gpu = SharedGPU{};
}

}  // namespace ambervane_editor
