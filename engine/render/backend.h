// What a back-end of the engine renderer implements: textures, targets and
// triangles already in target pixels with a pixel scissor. Shared by the
// front end (renderer.cpp) and the two back-ends; not public.
#pragma once
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace ambervane {

struct BackendDraw {
  Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  int scissor[4] = {0, 0, 0, 0};  // x, y, w, h in target pixels, inside the target
  TextureAddressMode address_u = TextureAddressMode::Auto;
  TextureAddressMode address_v = TextureAddressMode::Auto;
  GPURenderState* state = nullptr;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool init(const RendererOptions& o) = 0;
  virtual void* create_texture(int w, int h, bool target) = 0;
  // A target over an outside Vulkan image (null where the back-end has none).
  virtual void* wrap_texture(void* vk_image, int w, int h) { return nullptr; }
  // ARGB8888 rows `pitch` bytes apart into the rectangle (x, y, w, h).
  virtual bool update_texture(void* t, int x, int y, int w, int h, const void* px, int pitch) = 0;
  virtual void destroy_texture(void* t) = 0;
  virtual bool set_target(Texture* t) = 0;  // null: the output
  virtual bool clear(const FColor& c) = 0;
  // Positions in pixels of the current target; indices always given.
  virtual bool draw(const BackendDraw& d, const Vertex* v, int nv, const int* idx, int ni) = 0;
  // A picture: src in texel units, dst and the turning centre in target
  // pixels, angle in degrees clockwise. The default builds a quad for draw.
  virtual bool copy(const BackendDraw& d, const SDL_FRect& src, const SDL_FRect& dst, double angle, SDL_FPoint center,
                    uint8_t flip, const uint8_t mod[4]);
  // The rectangle (inside the current target) as rows `pitch` bytes apart:
  // ARGB8888, or R, G, B, A bytes with `rgba`. False, `out` untouched, on
  // failure.
  virtual bool read_pixels(const SDL_Rect& r, bool rgba, uint8_t* out, int pitch) = 0;
  virtual bool flush() = 0;
  virtual uint32_t shader_formats() const = 0;
  virtual void* create_shader(const GPUShaderDesc& d) = 0;
  virtual void destroy_shader(void* s) = 0;
  // Programs of a vertex and a fragment shader (null where the back-end has
  // no GPU device), drawn over the current target at once.
  virtual void* create_program(const GPUProgramDesc&) { return nullptr; }
  virtual void destroy_program(void*) {}
  virtual bool draw_program(void*, const GPUProgramDraw&) { return false; }
  virtual uint32_t validation_messages() const { return 0; }
  virtual bool has(RendererCapability c) const = 0;
  std::string error;
};

struct Texture {
  Renderer* renderer = nullptr;
  void* impl = nullptr;
  int w = 0, h = 0;
  TextureAccess access = TextureAccess::Static;
  uint8_t mod[4] = {255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  TextureScaleMode scale = TextureScaleMode::Linear;
};

struct GPUShader {
  Renderer* renderer = nullptr;
  void* impl = nullptr;
  int uniform_buffers = 0;
  int refs = 1;  // the owner's, plus one per render state
};

struct GPUProgram {
  Renderer* renderer = nullptr;
  void* impl = nullptr;
};

struct GPURenderState {
  Renderer* renderer = nullptr;
  GPUShader* shader = nullptr;
  std::vector<uint8_t> uniforms;  // slot 0
};

RenderBackend* MakeSoftwareBackend();
RenderBackend* MakeVulkanBackend();

}  // namespace ambervane
