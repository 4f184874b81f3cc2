// GPU particles: the emitter's clock record, the path samples and constant
// block a draw uploads, the slot function the vertex shader evaluates (also
// here on the CPU, for checks), and the draw on the renderer's GPU device.
#include "engine/gameplay/gpu_particles.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/canvas/draw_state.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/gameplay/particles.h"
#include "engine/gameplay/skeleton.h"
#include "engine/render/renderer.h"
#include "engine/shader/shader_bundle.h"
#include "engine_spirv/particles_frag.h"
#include "engine_spirv/particles_vert.h"

namespace ambervane {

namespace {

// Radians per degree: the settings hold angles in degrees, while the constant block and the path
// ring hold radians.
constexpr float kDeg = 0.017453292f;

// The emitter's pose at time tau from its path ring, interpolated between
// the two entries around it (the angle without wrap-around).
void ringLookup(const GPUParticles* g, float tau, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  if (g->ringCount <= 0) return;
  // ringHead counts entries without wrapping, so the index is reduced here; the second modulo also
  // brings a negative index into 0..511. With ringHead 600 and 512 entries, the newest (599) is in
  // place 87 and the oldest (88) in place 88.
  auto entry = [g](int64_t i) { return g->ring[((i % kParticleRingSize) + kParticleRingSize) % kParticleRingSize]; };
  const float* newest = entry(g->ringHead - 1);
  const float* oldest = entry(g->ringHead - g->ringCount);
  auto take = [out](const float* e) { out[0] = e[1], out[1] = e[2], out[2] = e[3]; };
  // Times outside the recorded span hold the nearest end's pose instead of extrapolating.
  if (tau >= newest[0]) return take(newest);
  if (oldest[0] >= tau || g->ringCount < 2) return take(oldest);
  // Walks back from the newest pair; the first pair whose earlier entry isn't after tau encloses
  // it. Between entries at 1.0 and 1.5, tau 1.25 gives f = 0.5. This relies on entry times rising
  // towards ringHead.
  for (int64_t k = 0; k < g->ringCount - 1; ++k) {
    const float* later = entry(g->ringHead - 1 - k);
    const float* earlier = entry(g->ringHead - 2 - k);
    if (tau < earlier[0]) continue;
    const float f = (tau - earlier[0]) / std::max(later[0] - earlier[0], 0.000001f);
    for (int c = 1; c < 4; ++c) out[c - 1] = earlier[c] + (later[c] - earlier[c]) * f;
    return;
  }
  take(oldest);
}

// Mixes the bits with unsigned arithmetic that wraps at 32 bits. Each step is reversible (the
// multipliers are odd), so different inputs never give the same result.
uint32_t hash(uint32_t x) {
  x ^= x >> 16;
  x *= 2146121005u;
  x ^= x >> 15;
  x *= 2221713035u;
  x ^= x >> 16;
  return x;
}

// A repeatable number from -1 to 1 with no stored state: the same slot, cycle and channel give the
// same value in every frame, which keeps a particle's spread steady while it lives. A hash of 0
// gives -1, one of 2147483648 gives 0.
float rnd(uint32_t slot, uint32_t cycle, uint32_t channel) {
  const uint32_t h = hash(cycle * 40503u + channel * 977u);
  const uint32_t r = hash((slot * 2654435761u) ^ h);
  return static_cast<float>(r) / 4294967296.0f * 2 - 1;
}

void set4(float v[4], float a, float b, float c, float d) { v[0] = a, v[1] = b, v[2] = c, v[3] = d; }

}  // namespace

// The record lives in the node's arena and is kept in e->gpu, so later calls return the same one.
// The largest double in stopped means that no stop has been recorded; an emitter that isn't
// emitting starts with 0, and births after clock 0 then fail the stop test in
// GPUParticles_EvaluateSlot.
GPUParticles* gpuParticlesState(ParticleEmitter* e) {
  if (e->gpu) return e->gpu;
  void* at = e->node.arena->allocate(sizeof(GPUParticles), alignof(GPUParticles));
  GPUParticles* g = new (at) GPUParticles();
  g->stopped = e->emitting ? std::numeric_limits<double>::max() : 0.0;
  e->gpu = g;
  return g;
}

void GPUParticles_Prepare(ParticleEmitter* e, const Transform2D& view, float W, float H, Color tint,
                          GPUParticleParams* P, float path[][4]) {
  const ParticleSettings& s = e->settings;
  GPUParticles* g = gpuParticlesState(e);
  // The floor keeps the later divisions by the lifetime finite when it is zero or negative.
  const float L = std::max(s.lifetime, 0.0001f);
  const float clock = static_cast<float>(g->clock);
  *P = GPUParticleParams{};
  set4(P->view0, view.x.x, view.x.y, view.y.x, view.y.y);
  set4(P->view1, view.origin.x, view.origin.y, W, H);
  // The largest double doesn't fit in a float, so a running emitter gets 1e30 instead, a stop time
  // that no birth passes.
  const bool running = e->emitting || g->stopped == std::numeric_limits<double>::max();
  set4(P->timing, clock, static_cast<float>(g->start), running ? 1e30f : static_cast<float>(g->stopped), L);
  const int64_t slots = std::clamp<int64_t>(s.gpuAmount, 1, 200000);
  // NaN is the one value unequal to itself, and std::clamp would let it through, so it becomes 0
  // first. Burst shortens the time over which births are spread: with lifetime 2 and burst 0.25
  // they take 1.5 seconds, with burst 1 they all happen at once.
  const float burst = std::clamp(s.burst != s.burst ? 0.0f : s.burst, 0.0f, 1.0f);
  set4(P->emission, static_cast<float>(slots), (1 - burst) * L, s.continuous ? 1.0f : 0.0f,
       static_cast<float>(kParticlePathSamples));
  // Time of the first path sample and the step between samples. They must agree with the loop at
  // the end, because GPUParticles_EvaluateSlot turns a birth time back into a sample index with
  // them.
  set4(P->pathTime, clock - L, L / (kParticlePathSamples - 1), s.localSpace ? 1.0f : 0.0f, 0);
  set4(P->spread, s.spread.x, s.spread.y, s.angle * kDeg, s.angleSpread * s.angleVariance * kDeg);
  set4(P->speed, s.velocity, s.velocitySpread * s.velocityVariance, s.acceleration, s.velocityScale);
  const Vec2 gravity = Particles_Gravity(s);
  set4(P->force, gravity.x, gravity.y, s.wind.x, s.wind.y);
  // Shape code: 2 textured, 1 rectangle, 0 for the rest. A textured emitter without a texture
  // falls back to 1, so the draw doesn't try to sample one.
  float shape = 0;
  if (s.shape == ParticleShape::Texture)
    shape = e->texture ? 2.0f : 1.0f;
  else if (s.shape == ParticleShape::Rectangle)
    shape = 1.0f;
  set4(P->sizes, s.size.x, s.size.y, s.sizeSpread * s.sizeVariance, shape);
  set4(P->scales, s.scaleStart.x, s.scaleStart.y, s.scaleEnd.x, s.scaleEnd.y);
  set4(P->spin, s.rotation * kDeg, s.rotationSpread * s.rotationVariance * kDeg, s.torque * kDeg,
       s.torqueSpread * s.torqueVariance * kDeg);
  const float t[4] = {tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f};
  auto colour = [&](float out[4], Color c) {
    set4(out, c.r / 255.0f * t[0], c.g / 255.0f * t[1], c.b / 255.0f * t[2], c.a / 255.0f * t[3]);
  };
  int stops = 0;
  if (s.useColorRamp && s.colorRamp.count > 0) {
    // The block has room for eight colours, so further stops are dropped. Positions are packed
    // four to a vector: stop 5 goes to stops[1][1]. A stop count of 0 tells the evaluation to
    // blend colors[0] into colors[1] instead.
    stops = std::min(s.colorRamp.count, 8);
    for (int i = 0; i < stops; ++i) {
      colour(P->colors[i], s.colorRamp.stops[size_t(i)].color);
      P->stops[i / 4][i % 4] = s.colorRamp.stops[size_t(i)].position;
    }
  } else {
    colour(P->colors[0], s.particleColor);
    colour(P->colors[1], s.colorEnd);
  }
  set4(P->spin2, s.torqueAcceleration * kDeg, s.colorVariance, static_cast<float>(stops), 0);
  // The samples cover the last lifetime, from clock - L to clock, because a living particle was
  // born within it. The caller's array needs kParticlePathSamples rows.
  for (int j = 0; j < kParticlePathSamples; ++j) {
    const float tau = clock - L + static_cast<float>(j) * L / (kParticlePathSamples - 1);
    ringLookup(g, tau, path[j]);
  }
}

GPUParticleSlot GPUParticles_EvaluateSlot(const GPUParticleParams& P, const float path[][4], uint32_t i) {
  GPUParticleSlot out;
  const float now = P.timing[0], start = P.timing[1], stop = P.timing[2], life = std::max(P.timing[3], 0.0001f);
  // Each slot is born at its own share of the emission time and, when continuous, again every
  // lifetime. With 100 slots, lifetime 2, burst 0 and start 0, slot 50 has offset 1; at clock 5.5
  // since is 4.5, k is 2, born is 5 and age is 0.5.
  const float offset = static_cast<float>(i) / std::max(P.emission[0], 1.0f) * P.emission[1];
  const float since = now - start - offset;
  const float k = P.emission[2] > 0.5f ? std::floor(since / life) : 0.0f;
  const float born = start + k * life + offset;
  const float age = now - born;
  // A slot is dead before its first birth, after its lifetime, or when this cycle would begin
  // after the stop. Particles born before the stop therefore live out their time. The returned
  // slot keeps alive = false.
  if (since < 0 || age < 0 || age >= life || born > stop) return out;
  const uint32_t cycle = static_cast<uint32_t>(std::max(k, 0.0f));
  const float t = age / life;
  const int N = static_cast<int>(P.emission[3]);
  // Finds the emitter's pose at birth, not now, so particles stay behind when the emitter moves.
  // With lifetime 2 and 0.5 seconds of age, f is 1.5 / (2 / 127) = 95.25: a quarter of the way
  // from sample 95 to 96.
  const float f = std::clamp((born - P.pathTime[0]) / std::max(P.pathTime[1], 0.000001f), 0.0f, float(N - 1));
  const int a = static_cast<int>(std::floor(f)), b = std::min(a + 1, N - 1);
  const float fr = f - std::floor(f);
  float pose[3];
  for (int c = 0; c < 3; ++c) pose[c] = path[a][c] + (path[b][c] - path[a][c]) * fr;
  // Each random property has its own channel (0 to 6 here, 7 to 9 for colour), so that they vary
  // independently. Reusing a number would tie two properties together.
  auto R = [&](uint32_t channel) { return rnd(i, cycle, channel); };
  const float ox = R(0) * P.spread[0], oy = R(1) * P.spread[1];
  const float pc = std::cos(pose[2]), ps = std::sin(pose[2]);
  const Vec2 p0{pose[0] + ox * pc - oy * ps, pose[1] + ox * ps + oy * pc};
  const float angle = P.spread[2] + R(2) * P.spread[3] + pose[2];
  const Vec2 dir{std::cos(angle), std::sin(angle)};
  const float speed = P.speed[0] + R(3) * P.speed[1];
  const Vec2 vel{dir.x * speed, dir.y * speed};
  const Vec2 acc{P.force[0] + P.force[2] + dir.x * P.speed[2], P.force[1] + P.force[3] + dir.y * P.speed[2]};
  // Position follows directly from age, without stepping through frames: start + v * age + a *
  // age² / 2. The velocity scale multiplies the whole displacement, so gravity and wind are scaled
  // too. Velocity 100 and acceleration 50 give 300 after 2 seconds, or 150 at scale 0.5.
  out.position = {p0.x + (vel.x * age + 0.5f * acc.x * age * age) * P.speed[3],
                  p0.y + (vel.y * age + 0.5f * acc.y * age * age) * P.speed[3]};
  out.rotation = P.spin[0] + R(4) * P.spin[1] + (P.spin[2] + R(5) * P.spin[3]) * age + 0.5f * P.spin2[0] * age * age;
  // One deviation is added to both sides before the scale is blended over the lifetime.
  const float dev = R(6) * P.sizes[2];
  out.size = {(P.sizes[0] + dev) * (P.scales[0] + (P.scales[2] - P.scales[0]) * t),
              (P.sizes[1] + dev) * (P.scales[1] + (P.scales[3] - P.scales[1]) * t)};
  // Shape 0 uses only the x size, doubled, and becomes a square; the y size is ignored.
  if (P.sizes[3] < 0.5f) out.size = {2 * out.size.x, 2 * out.size.x};
  const int n = static_cast<int>(P.spin2[2]);
  const float(*C)[4] = P.colors;
  auto stopAt = [&](int s) { return P.stops[s / 4][s % 4]; };
  float col[4];
  auto blend = [&](int s0, int s1, float u) {
    for (int c = 0; c < 4; ++c) col[c] = C[s0][c] + (C[s1][c] - C[s0][c]) * u;
  };
  // Before the first stop and after the last, the end colours hold. Between stops at 0.2 and 0.6,
  // t = 0.4 blends halfway. Stop positions are expected in rising order, as the search takes the
  // first one not below t.
  if (n <= 0) {
    blend(0, 1, t);
  } else if (t <= stopAt(0)) {
    blend(0, 0, 0);
  } else {
    int s = 1;
    while (s < n && !(t <= stopAt(s))) ++s;
    if (s < n)
      blend(s - 1, s, (t - stopAt(s - 1)) / std::max(stopAt(s) - stopAt(s - 1), 0.000001f));
    else
      blend(n - 1, n - 1, 0);
  }
  // Red, green and blue vary separately; alpha is left as blended.
  for (int c = 0; c < 3; ++c) col[c] = std::clamp(col[c] + R(7 + uint32_t(c)) * P.spin2[1], 0.0f, 1.0f);
  for (int c = 0; c < 4; ++c) out.color[c] = col[c];
  out.alive = true;
  return out;
}

namespace {

// The two shader bundles, written from the built-in SPIR-V and read back
// through the engine's bundle reader, as any bundle is.
bool readBundles(ShaderBundle* vertex, ShaderBundle* fragment) {
  // Built once, on the first call. The declared buffer and sampler counts have to match what
  // gpuParticlesDraw supplies: the path as storage and the constant block as uniforms here, one
  // texture and the 16-byte shape vector for the fragment stage.
  static const std::string vertexText = [] {
    ShaderBundle b;
    b.version = 1;
    b.stage = ShaderStage::Vertex;
    b.storageBuffers = 1;
    b.uniformBuffers = 1;
    b.spirv.assign(reinterpret_cast<const uint8_t*>(particles_vert_spv),
                   reinterpret_cast<const uint8_t*>(particles_vert_spv) + sizeof particles_vert_spv);
    return Shader_WriteBundle(b);
  }();
  static const std::string fragmentText = [] {
    ShaderBundle b;
    b.version = 1;
    b.stage = ShaderStage::Fragment;
    b.uniformSize = 16;
    b.samplers = 1;
    b.uniformBuffers = 1;
    ShaderParam shape;
    shape.name = "shape";
    shape.type = ShaderParamType::Vec4;
    b.params.push_back(shape);
    b.spirv.assign(reinterpret_cast<const uint8_t*>(particles_frag_spv),
                   reinterpret_cast<const uint8_t*>(particles_frag_spv) + sizeof particles_frag_spv);
    return Shader_WriteBundle(b);
  }();
  return Shader_ParseBundle(vertexText, vertex) && Shader_ParseBundle(fragmentText, fragment) &&
         vertex->stage == ShaderStage::Vertex && fragment->stage == ShaderStage::Fragment;
}

// Clearing device and failed makes the next sharedObjects call build the programs again, even
// after an earlier failure.
void releaseShared(GPUParticleResources* res) {
  DestroyGPUProgram(static_cast<GPUProgram*>(res->blend));
  DestroyGPUProgram(static_cast<GPUProgram*>(res->add));
  res->blend = res->add = nullptr;
  res->device = nullptr;
  res->failed = false;
}

// The game's programs on this renderer's device, made on first use; null
// when they can't be made (said once; later draws take the CPU path until
// the game releases its shaders).
GPUParticleResources* sharedObjects(Game* game, Renderer* r) {
  GPUParticleResources& res = game->gpuParticles;
  // A failure is remembered for this renderer as well, so it isn't retried and logged at every
  // draw. Another renderer first releases the old programs, since they belong to the device they
  // were made on.
  if (res.device == r) return res.failed || !res.blend ? nullptr : &res;
  if (res.device) releaseShared(&res);
  res.device = r;
  res.release = releaseShared;
  auto failWith = [&](const char* reason) -> GPUParticleResources* {
    Log_Warn("GPU particles: {} ({}): emitters simulate on the CPU", reason, GetRenderError(r));
    DestroyGPUProgram(static_cast<GPUProgram*>(res.blend));
    res.blend = nullptr;
    res.failed = true;
    return nullptr;
  };
  ShaderBundle vertex, fragment;
  if (!readBundles(&vertex, &fragment)) return failWith("the shaders can't be read");
  if (!(GetRendererShaderFormats(r) & GPU_SHADERFORMAT_SPIRV) || vertex.spirv.empty() || fragment.spirv.empty())
    return failWith("the shaders can't be made");
  // The description points into the two local bundles, which must stay alive until both programs
  // are made.
  GPUProgramDesc d;
  d.vertex = vertex.spirv.data();
  d.vertexSize = vertex.spirv.size();
  d.fragment = fragment.spirv.data();
  d.fragmentSize = fragment.spirv.size();
  // Premultiplied colour: source one, destination one minus source alpha;
  // the additive program adds the colour and blends alpha alike.
  d.blend =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  res.blend = CreateGPUProgram(r, d);
  if (!res.blend) return failWith("no pipeline");
  d.blend =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                 SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  res.add = CreateGPUProgram(r, d);
  if (!res.add) return failWith("no pipeline");
  return &res;
}

float det(const Transform2D& t) { return t.x.x * t.y.y - t.x.y * t.y.x; }

}  // namespace

void gpuParticlesDraw(ParticleEmitter* e, Renderer* r) {
  GPUParticles* g = gpuParticlesState(e);
  Game* game = e->node.scene ? e->node.scene->game : nullptr;
  if (!r || !game) return void(g->active = false);
  GPUParticleResources* res = sharedObjects(game, r);
  if (!res) return void(g->active = false);
  int W = 0, H = 0;
  LogicalPresentation mode;
  if (!GetRenderLogicalPresentation(r, &W, &H, &mode) || mode == LogicalPresentation::Disabled || W <= 0 || H <= 0)
    GetCurrentRenderOutputSize(r, &W, &H);
  if (W <= 0 || H <= 0) return;
  if (!g->target || g->size[0] != W || g->size[1] != H || g->renderer != r) {
    // Must come before the new renderer and size are stored, because it resets those fields.
    gpuParticlesDestroy(e);
    g->renderer = r;
    g->size[0] = W, g->size[1] = H;
    g->target = CreateTexture(r, TextureAccess::Target, W, H);
    if (!g->target) {
      Log_Warn("GPU particles: no picture to draw into ({}): simulating on the CPU", GetRenderError(r));
      gpuParticlesDestroy(e);
      // Marks the shared record, so all emitters of the game on this renderer take the CPU path,
      // not just this one.
      res->failed = true;
      return void(g->active = false);
    }
  }
  const DrawState& state = DrawState_Get();
  Transform2D view = state.transform;
  // World-space particles already have world positions, so the node's own world transform is taken
  // out of the draw transform. A transform with a determinant near zero has no inverse, and
  // nothing is drawn.
  if (!e->settings.localSpace) {
    const Transform2D world = Node_GetRenderWorldTransform(&e->node);
    if (std::fabs(det(world)) < 1e-12f) return;
    view = Transform2D_Multiply(state.transform, Transform2D_Inverse(world));
  }
  GPUParticleParams params;
  float path[kParticlePathSamples][4];
  GPUParticles_Prepare(e, view, float(W), float(H), Color{state.tint.r, state.tint.g, state.tint.b, state.tint.a},
                       &params, path);
  const float shape[4] = {params.sizes[3], 0, 0, 0};
  GPUProgramDraw d;
  d.storage = path;
  d.storageSize = sizeof path;
  d.vertexUniforms = &params;
  d.vertexUniformSize = sizeof params;
  d.fragmentUniforms = shape;
  d.fragmentUniformSize = sizeof shape;
  d.texture = params.sizes[3] > 1.5f ? e->texture : nullptr;
  // Six vertices per slot, dead slots included: 1000 slots make 6000 vertices.
  d.vertexCount = static_cast<int>(params.emission[0]) * 6;
  const bool add = state.blend == BlendMode::Add;
  // The target and draw colour are put back before the result is checked, so a failed draw doesn't
  // leave later drawing aimed at this picture.
  Texture* previous = GetRenderTarget(r);
  uint8_t colour[4];
  GetRenderDrawColor(r, &colour[0], &colour[1], &colour[2], &colour[3]);
  SetRenderTarget(r, g->target);
  SetRenderDrawColor(r, 0, 0, 0, 0);
  RenderClear(r);
  const bool drawn = RenderGPUProgram(r, static_cast<GPUProgram*>(add ? res->add : res->blend), d);
  SetRenderTarget(r, previous);
  SetRenderDrawColor(r, colour[0], colour[1], colour[2], colour[3]);
  if (!drawn) return void(g->active = false);
  // Set at every draw, because the picture is kept while the blend mode may change. Its colour is
  // already multiplied by alpha, hence source factor one: half-opaque red (0.5, 0, 0, 0.5) over
  // blue gives (0.5, 0, 0.5). Additive drawing leaves the destination's alpha alone.
  SetTextureBlendMode(
      g->target, add ? SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                                  SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD)
                     : SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
  const SDL_FRect dst{0, 0, float(W), float(H)};
  RenderTexture(r, g->target, nullptr, &dst);
  g->active = true;
}

// Can be called repeatedly. The record itself stays in the arena, and the null target makes the
// next draw create a new picture.
void gpuParticlesDestroy(ParticleEmitter* e) {
  GPUParticles* g = e->gpu;
  if (!g) return;
  if (g->target) DestroyTexture(g->target);
  g->target = nullptr;
  g->renderer = nullptr;
  g->size[0] = g->size[1] = 0;
  g->active = false;
}

}  // namespace ambervane
