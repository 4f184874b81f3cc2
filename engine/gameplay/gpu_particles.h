// GPU particles: every particle slot a pure function of the emitter clock,
// its slot and cycle numbers and one constant block, evaluated in a vertex
// shader on the renderer's GPU device and composited over the frame; the
// emitter records its recent path for it. Without a GPU device, or when the
// GPU objects cannot be made, the CPU path draws instead.
#pragma once
#include <cstdint>
#include <limits>

#include "engine/core/node.h"
#include "engine/core/transform.h"

namespace ambervane {

struct Texture;
struct ParticleEmitter;

inline constexpr int kParticleRingSize = 512;
inline constexpr int kParticlePathSamples = 128;

struct GPUParticles {
  double clock = 0;  // seconds of emitter time
  double start = 0;  // clock at the current run's start
  double stopped = std::numeric_limits<double>::max();
  float ring[kParticleRingSize][4] = {};  // time, world x, world y, world angle (radians)
  int64_t ringHead = 0, ringCount = 0;
  bool active = false;  // the last draw was the GPU's: the CPU pool rests
  // The picture the particles are drawn into, the size of the output, and
  // the renderer it was made on. (The path samples and the constant block go
  // up with each draw.)
  Texture* target = nullptr;
  Renderer* renderer = nullptr;
  int32_t size[2] = {0, 0};
};

// The emitter's record, made (zero, stopped when not emitting) on first use.
GPUParticles* gpuParticlesState(ParticleEmitter* e);
// Draws the emitter on the GPU; leaves `active` false when the CPU must.
void gpuParticlesDraw(ParticleEmitter* e, Renderer* renderer);
// Frees the emitter's picture and buffers (the clock and path stay).
void gpuParticlesDestroy(ParticleEmitter* e);

// The constant block the vertex shader reads (22 vectors, 352 bytes).
struct GPUParticleParams {
  float view0[4], view1[4], timing[4], emission[4], pathTime[4], spread[4], speed[4], force[4], sizes[4], scales[4],
      spin[4], spin2[4], colors[8][4], stops[2][4];
};
static_assert(sizeof(GPUParticleParams) == 352);

// One slot as the vertex shader sees it, evaluated on the CPU: alive, its
// world position, rotation (radians), size and colour (0..1).
struct GPUParticleSlot {
  bool alive = false;
  Vec2 position;
  float rotation = 0;
  Vec2 size;
  float color[4] = {0, 0, 0, 0};
};
GPUParticleSlot GPUParticles_EvaluateSlot(const GPUParticleParams& params, const float path[][4], uint32_t slot);
// Fills the constant block and the 128 path samples for a draw.
void GPUParticles_Prepare(ParticleEmitter* e, const Transform2D& view, float outputW, float outputH, Color tint,
                          GPUParticleParams* params, float path[][4]);

}  // namespace ambervane
