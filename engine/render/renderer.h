// The engine's 2D renderer: one interface shaped like the renderer calls the
// engine's drawing code makes (textures, render targets, geometry with
// per-vertex colour and texture coordinates, blend modes, clip, viewport,
// logical presentation, read-back and GPU render states running a SPIR-V
// fragment shader), with two back-ends: Vulkan and SDL2's software renderer.
//
// Coordinates go through one front end (renderer.cpp) that applies the
// viewport, the logical presentation and the clip, so both back-ends only
// rasterise triangles in target pixels and agree by construction.
#pragma once
#include <SDL2/SDL_blendmode.h>
#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>

#include <cstddef>
#include <cstdint>

namespace ambervane {

struct Renderer;
struct Texture;
struct GPURenderState;

struct FColor {
  float r = 0, g = 0, b = 0, a = 0;
};

// One vertex of RenderGeometry: position in render coordinates, colour in
// 0..1 (straight alpha), texture coordinate in 0..1 of the texture.
struct Vertex {
  SDL_FPoint position;
  FColor color;
  SDL_FPoint tex_coord;
};

enum FlipMode : uint8_t { FLIP_NONE = 0, FLIP_HORIZONTAL = 1, FLIP_VERTICAL = 2 };
enum class TextureScaleMode : uint8_t { Nearest, Linear };
enum class TextureAccess : uint8_t { Static, Target };
enum class TextureAddressMode : uint8_t { Auto, Clamp, Wrap };
enum class LogicalPresentation : uint8_t { Disabled, Stretch, Letterbox, Overscan, IntegerScale };
enum class RendererBackend : uint8_t { Software, Vulkan };

// Shader formats a renderer's GPU device takes (none on the software one).
enum : uint32_t { GPU_SHADERFORMAT_SPIRV = 1u << 0, GPU_SHADERFORMAT_MSL = 1u << 1 };

// Vulkan handles of a device another part of the program made (the UI's):
// the renderer draws on it without owning it.
struct VulkanShared {
  void* instance = nullptr;         // VkInstance
  void* physical_device = nullptr;  // VkPhysicalDevice
  void* device = nullptr;           // VkDevice
  void* queue = nullptr;            // VkQueue
  uint32_t queue_family = 0;
  // Called after each submission of the renderer to the shared queue: what
  // the device's owner shows from the renderer's images may have changed.
  void (*on_submit)(void* user) = nullptr;
  void* on_submit_user = nullptr;
};

struct RendererOptions {
  int width = 640, height = 360;  // the output's size in pixels
  // Khronos validation on the renderer's own Vulkan instance; every message
  // is counted (RendererValidationMessages) and printed.
  bool validation = false;
  const VulkanShared* shared = nullptr;  // null: the renderer makes its own device
};

// Null (with the reason printed) when the back-end cannot start.
Renderer* CreateSoftwareRenderer(const RendererOptions& o);
Renderer* CreateVulkanRenderer(const RendererOptions& o);
void DestroyRenderer(Renderer* r);
RendererBackend GetRendererBackend(const Renderer* r);

// What a renderer does well, for drawing code that chooses between two ways
// of drawing the same picture. Drawing code asks for the capability it
// depends on, never for the back-end behind it.
enum class RendererCapability : uint8_t {
  // Large vertex batches cost little to send again every frame (a GPU
  // rasterises them). Without it, geometry that does not change is better
  // drawn once into a texture and copied, and each quad's triangles are
  // better given their own vertices.
  BatchedGeometry,
};
bool RendererHasCapability(const Renderer* r, RendererCapability capability);
uint32_t RendererValidationMessages(const Renderer* r);
// The back-end's last error text (like SDL_GetError for the renderer).
const char* GetRenderError(const Renderer* r);

// The longest side a texture may have, on either back-end.
inline constexpr int kMaxTextureSide = 16384;
// Textures are 32-bit ARGB8888 (B, G, R, A bytes in memory), at most
// kMaxTextureSide on a side.
Texture* CreateTexture(Renderer* r, TextureAccess access, int w, int h);
// A render target over a Vulkan image another part of the program owns (a
// B8G8R8A8 image made with the mutable-format flag, resting in the
// shader-read layout): the renderer draws into it and leaves it in that
// layout; destroying the texture leaves the image alone. Vulkan only.
Texture* CreateTextureFromVulkanImage(Renderer* r, void* vk_image, int w, int h);
// Any surface format; converted to ARGB8888.
Texture* CreateTextureFromSurface(Renderer* r, SDL_Surface* s);
// `pixels` are ARGB8888 rows `pitch` bytes apart; rect null = whole texture.
bool UpdateTexture(Texture* t, const SDL_Rect* rect, const void* pixels, int pitch);
void DestroyTexture(Texture* t);
bool GetTextureSize(const Texture* t, float* w, float* h);
void SetTextureColorMod(Texture* t, uint8_t r, uint8_t g, uint8_t b);
void SetTextureAlphaMod(Texture* t, uint8_t a);
void GetTextureColorMod(const Texture* t, uint8_t* r, uint8_t* g, uint8_t* b);
uint8_t GetTextureAlphaMod(const Texture* t);
void SetTextureBlendMode(Texture* t, SDL_BlendMode mode);
SDL_BlendMode GetTextureBlendMode(const Texture* t);
void SetTextureScaleMode(Texture* t, TextureScaleMode mode);
TextureScaleMode GetTextureScaleMode(const Texture* t);

// Null = the renderer's output. False when the texture is not a target.
bool SetRenderTarget(Renderer* r, Texture* t);
Texture* GetRenderTarget(const Renderer* r);

void SetRenderDrawColor(Renderer* r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
void GetRenderDrawColor(const Renderer* r, uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* alpha);
void SetRenderDrawBlendMode(Renderer* r, SDL_BlendMode mode);
SDL_BlendMode GetRenderDrawBlendMode(const Renderer* r);

// Viewport in render (logical) coordinates; null = the whole output.
void SetRenderViewport(Renderer* r, const SDL_Rect* rect);
void GetRenderViewport(const Renderer* r, SDL_Rect* rect);
// Clip relative to the viewport; null turns clipping off.
void SetRenderClipRect(Renderer* r, const SDL_Rect* rect);
bool GetRenderClipRect(const Renderer* r, SDL_Rect* rect);  // false when off
void SetRenderLogicalPresentation(Renderer* r, int w, int h, LogicalPresentation mode);
bool GetRenderLogicalPresentation(const Renderer* r, int* w, int* h, LogicalPresentation* mode);
// The output's size in pixels, and that of the current target.
bool GetRenderOutputSize(const Renderer* r, int* w, int* h);
bool GetCurrentRenderOutputSize(const Renderer* r, int* w, int* h);
// Texture addressing for RenderGeometry (Auto clamps).
void SetRenderTextureAddressMode(Renderer* r, TextureAddressMode u, TextureAddressMode v);

// Clears the whole target with the draw colour, ignoring viewport and clip.
bool RenderClear(Renderer* r);
bool RenderPoint(Renderer* r, float x, float y);
bool RenderLine(Renderer* r, float x1, float y1, float x2, float y2);
bool RenderLines(Renderer* r, const SDL_FPoint* points, int count);
bool RenderRect(Renderer* r, const SDL_FRect* rect);      // one-pixel outline
bool RenderFillRect(Renderer* r, const SDL_FRect* rect);  // null = whole viewport
bool RenderTexture(Renderer* r, Texture* t, const SDL_FRect* src, const SDL_FRect* dst);
// Angle in degrees, clockwise; centre relative to dst (null = its middle).
bool RenderTextureRotated(Renderer* r, Texture* t, const SDL_FRect* src, const SDL_FRect* dst, double angle,
                          const SDL_FPoint* center, uint8_t flip);
// Indices null: every three vertices make a triangle.
bool RenderGeometry(Renderer* r, Texture* t, const Vertex* vertices, int num_vertices, const int* indices,
                    int num_indices);
// Pixels of the current target (rect in target pixels, null = all) as a new
// ARGB8888 surface the caller frees; null on failure. Draws everything
// pending first.
SDL_Surface* RenderReadPixels(Renderer* r, const SDL_Rect* rect);
// The same into the caller's `rect.h` rows, `pitch` bytes apart, for reads
// repeated at every frame (no surface is made): ARGB8888, or with `rgba` the
// bytes R, G, B, A. `rect` lies inside the target. False, `pixels`
// untouched, on failure.
bool RenderReadPixelsInto(Renderer* r, const SDL_Rect& rect, bool rgba, uint8_t* pixels, int pitch);
// Runs everything recorded so far (the Vulkan back-end batches).
bool RenderFlush(Renderer* r);

// GPU shaders and render states. A fragment shader has `samplers` texture
// samplers (set 2) and `uniform_buffers` uniform blocks (set 3); it reads the
// vertex colour at location 0 and the texture coordinate at location 1. A
// render state runs draws through one shader with its own uniform data.
struct GPUShader;
// The largest uniform block a render state carries, in bytes.
inline constexpr size_t kMaxUniformBlock = 4096;
struct GPUShaderDesc {
  const uint8_t* code = nullptr;
  size_t size = 0;
  const char* entry = "main";
  uint32_t format = GPU_SHADERFORMAT_SPIRV;
  int samplers = 1;
  int uniform_buffers = 0;
};
uint32_t GetRendererShaderFormats(const Renderer* r);  // 0: no GPU device
GPUShader* CreateGPUShader(Renderer* r, const GPUShaderDesc& d);
// The shader goes once the last render state made with it is destroyed.
void ReleaseGPUShader(GPUShader* s);
GPURenderState* CreateGPURenderState(Renderer* r, GPUShader* s);
bool SetGPURenderStateFragmentUniforms(GPURenderState* s, uint32_t slot, const void* data, uint32_t size);
// Null clears it. Draws after this run through the state's shader.
bool SetGPURenderState(Renderer* r, GPURenderState* s);
void DestroyGPURenderState(GPURenderState* s);

// GPU programs: a vertex shader that makes its vertices from the vertex
// index alone, reading one storage buffer (set 0) and one uniform block (set
// 1), and a fragment shader with one sampler (set 2) and one uniform block
// (set 3), drawn as a triangle list into the current target with the given
// blend mode. Only a renderer with a GPU device makes them.
struct GPUProgram;
struct GPUProgramDesc {
  const uint8_t* vertex = nullptr;
  size_t vertexSize = 0;
  const uint8_t* fragment = nullptr;
  size_t fragmentSize = 0;
  uint32_t format = GPU_SHADERFORMAT_SPIRV;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};
GPUProgram* CreateGPUProgram(Renderer* r, const GPUProgramDesc& d);
void DestroyGPUProgram(GPUProgram* p);
// The largest storage buffer and uniform block a program draw takes.
inline constexpr size_t kMaxProgramStorage = 65536;
struct GPUProgramDraw {
  const void* storage = nullptr;
  size_t storageSize = 0;
  const void* vertexUniforms = nullptr;
  size_t vertexUniformSize = 0;
  const void* fragmentUniforms = nullptr;
  size_t fragmentUniformSize = 0;
  Texture* texture = nullptr;  // null: a white texel
  int vertexCount = 0;
};
// Draws everything pending first, then the program over the whole target.
bool RenderGPUProgram(Renderer* r, GPUProgram* p, const GPUProgramDraw& d);

}  // namespace ambervane
