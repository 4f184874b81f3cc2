// The preview's hooks over the shared GPU renderer and the framework's
// image cache.
#include "editor/gpu/preview_link.h"

#include "editor/gpu/shared_gpu.h"
#include "editor/viewport/preview.h"
#include "orvel/render/image_cache.h"

namespace ambervane_editor {

namespace {

constexpr std::string_view kPreviewImage = "viewport-render";
GPUTarget previewTarget;

// The texture can be larger than w x h, as sides are rounded up to 256: 500 x 300 gives 512 x 512.
// Null means there is no target to draw into.
ambervane::Texture* ensureTarget(int w, int h) {
  return GPUTarget_Ensure(previewTarget, kPreviewImage, w, h) ? previewTarget.texture : nullptr;
}

// False as long as no framework renderer has been stored in gpu.
bool updateImage(int w, int h, std::span<const uint8_t> pixels) {
  return gpu.frameworkRenderer &&
         orvel::image_update_pixels(gpu.frameworkRenderer, kPreviewImage, (uint32_t)w, (uint32_t)h, pixels);
}

bool loadImage(int w, int h, std::span<const uint8_t> pixels) {
  return gpu.frameworkRenderer &&
         orvel::image_load_pixels(gpu.frameworkRenderer, kPreviewImage, (uint32_t)w, (uint32_t)h, pixels, false);
}

}  // namespace

void SharedGPU_LinkPreview() {
  PreviewGPU hooks;
  hooks.setFrameworkRenderer = [](void* r) { gpu.frameworkRenderer = static_cast<orvel::Renderer*>(r); };
  hooks.renderer = SharedGPU_Renderer;
  hooks.ensureTarget = ensureTarget;
  hooks.destroyTarget = [] { GPUTarget_Destroy(previewTarget); };
  // Reports the allocated size, not the one last asked for, and 0 x 0 once the target is
  // destroyed.
  hooks.targetSize = [](int* w, int* h) {
    *w = previewTarget.width;
    *h = previewTarget.height;
  };
  hooks.updateImage = updateImage;
  hooks.loadImage = loadImage;
  // This releases the code tabs' target but not previewTarget. destroyTarget has to run before it,
  // as the image can be dropped only while gpu.frameworkRenderer is set.
  hooks.shutdown = SharedGPU_Shutdown;
  Preview_SetGPU(hooks);
}

}  // namespace ambervane_editor
