// Particle drawing: the GPU path when the settings ask for it and the
// renderer has a device, else the CPU pool as one batch of triangles: discs,
// ellipses, rectangles, textured quads, screen pixels, lines, and shapes a
// game draws itself.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas/draw_state.h"
#include "engine/canvas/texture_draw.h"
#include "engine/core/scene.h"
#include "engine/gameplay/gpu_particles.h"
#include "engine/gameplay/particles.h"
#include "engine/gameplay/skeleton.h"

namespace ambervane {

namespace {

struct Batch {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

void addVertex(Batch& b, Vec2 p, const FColor& c, SDL_FPoint uv) { b.vertices.push_back({{p.x, p.y}, c, uv}); }

// Four corners in the frame t, with their texture coordinates; triangles
// (0, 1, 2) and (0, 2, 3).
void addQuad(Batch& b, const Transform2D& t, const Vec2 (&corners)[4], const SDL_FPoint (&uv)[4], const FColor& c) {
  // Indices count from the vertices already in the batch, so many shapes can share one draw call.
  const int base = static_cast<int>(b.vertices.size());
  for (int i = 0; i < 4; ++i) addVertex(b, Transform2D_Apply(t, corners[i]), c, uv[i]);
  b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void addDisc(Batch& b, const Transform2D& t, float rx, float ry, float viewScale, const FColor& c) {
  // The number of rim points follows the radius on screen: 40 pixels give 20, with at least 8 for
  // tiny discs and at most 32 for huge ones.
  const int n = std::clamp(static_cast<int>(std::max(rx, ry) * viewScale * 0.5f), 8, 32);
  const int centre = static_cast<int>(b.vertices.size());
  addVertex(b, t.origin, c, {0, 0});
  for (int k = 0; k < n; ++k) {
    const float theta = static_cast<float>(k) / static_cast<float>(n) * 6.2831855f;
    addVertex(b, Transform2D_Apply(t, {std::cos(theta) * rx, std::sin(theta) * ry}), c, {0, 0});
  }
  for (int k = 0; k < n; ++k) b.indices.insert(b.indices.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % n});
}

float det(const Transform2D& t) { return t.x.x * t.y.y - t.x.y * t.y.x; }

}  // namespace

void particleEmitterDraw(Node* node, Renderer* r) {
  auto* e = reinterpret_cast<ParticleEmitter*>(node);
  const ParticleSettings& s = e->settings;
  if (s.gpu) {
    GPUParticles* g = gpuParticlesState(e);
    // Without a usable device `active` is cleared, which also makes advanceGpuClock return false,
    // so the CPU pool is simulated from the next update on. This frame falls through to the CPU
    // drawing below.
    const bool device = r && node->scene && node->scene->game && GetRendererShaderFormats(r) != 0;
    if (device)
      gpuParticlesDraw(e, r);
    else
      g->active = false;
    if (g->active) return;
  }
  DrawState& state = DrawState_Get();
  const Transform2D saved = state.transform;
  const SDL_Color tint = state.tint;
  Transform2D view = state.transform;
  if (!s.localSpace) {
    const Transform2D world = Node_GetRenderWorldTransform(node);
    if (std::fabs(det(world)) < 1e-12f) return;
    // Particles outside local space hold world positions, so the node's own transform has to be
    // taken out of the current one. A world transform flattened to nothing has no inverse, and
    // then nothing is drawn.
    view = Transform2D_Multiply(state.transform, Transform2D_Inverse(world));
  }
  const float viewScale = std::sqrt(std::fabs(det(view)));
  // The length of one screen pixel in the particles' units: 2 at a view scale of 0.5. Lines use it
  // as their least thickness so they don't vanish when zoomed out.
  const float onePixel = 1 / std::max(viewScale, 0.0001f);
  ParticleShape shape = s.shape;
  if (shape == ParticleShape::Texture && !e->texture) shape = ParticleShape::Rectangle;
  Batch b;
  b.vertices.reserve(256);
  b.indices.reserve(512);
  for (const Particle& p : e->particles) {
    if (!p.alive) continue;
    // Tint and particle colour multiply per channel: 200 under a tint of 128 gives 100. A particle
    // whose alpha comes to 0 is skipped before any geometry is made.
    const uint8_t cr = static_cast<uint8_t>(p.color.r * tint.r / 255),
                  cg = static_cast<uint8_t>(p.color.g * tint.g / 255),
                  cb = static_cast<uint8_t>(p.color.b * tint.b / 255),
                  ca = static_cast<uint8_t>(p.color.a * tint.a / 255);
    if (ca == 0) continue;
    const FColor c{cr / 255.0f, cg / 255.0f, cb / 255.0f, ca / 255.0f};
    float cs = 1, sn = 0;
    if (p.rotation != 0) {
      cs = std::cos(p.rotation * kDegToRad);
      sn = std::sin(p.rotation * kDegToRad);
    }
    Transform2D frame;
    // The view turned by the particle's rotation, with the particle's position as origin, so
    // shapes below can be given around (0, 0).
    frame.x = {view.x.x * cs + view.y.x * sn, view.x.y * cs + view.y.y * sn};
    frame.y = {view.y.x * cs - view.x.x * sn, view.y.y * cs - view.x.y * sn};
    frame.origin = Transform2D_Apply(view, p.position);
    const Vec2 U{p.size.x * p.scale.x, p.size.y * p.scale.y};
    switch (shape) {
      case ParticleShape::Circle: addDisc(b, frame, U.x, U.x, viewScale, c); break;
      case ParticleShape::Ellipse: addDisc(b, frame, U.x, U.y, viewScale, c); break;
      case ParticleShape::Rectangle:
      case ParticleShape::Texture:
        addQuad(b, frame, {{-U.x / 2, -U.y / 2}, {U.x / 2, -U.y / 2}, {U.x / 2, U.y / 2}, {-U.x / 2, U.y / 2}},
                {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, c);
        break;
      case ParticleShape::Pixel: {
        // Takes only the position from the frame, so the quad stays one pixel wide at any zoom or
        // rotation.
        Transform2D screen;
        screen.origin = frame.origin;
        addQuad(b, screen, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, c);
        break;
      }
      case ParticleShape::Line: {
        const float hl = U.x / 2, ht = std::max(p.scale.y, onePixel) / 2;
        addQuad(b, frame, {{-hl, -ht}, {hl, -ht}, {hl, ht}, {-hl, ht}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, c);
        break;
      }
      case ParticleShape::Custom:
        if (e->customDraw) {
          // The callback draws at once instead of joining the batch, so it finds the particle's
          // frame and colour in the draw state. Both are put back after each call, as whatever is
          // drawn next reads the same shared state.
          state.transform = frame;
          state.tint = SDL_Color{cr, cg, cb, ca};
          state.blend = BlendMode::Blend;
          e->customDraw(e, p, r);
          state.transform = saved;
          state.tint = tint;
        } else {
          addDisc(b, frame, U.x, U.x, viewScale, c);
        }
        break;
    }
  }
  state.transform = saved;
  state.tint = tint;
  state.blend = BlendMode::Blend;
  // Also the way out for custom shapes, which leave the batch empty; the draw state is already
  // restored by then.
  if (b.indices.empty() || !r) return;
  Texture* texture = shape == ParticleShape::Texture ? e->texture : nullptr;
  GPURenderState* st = nullptr;
  if (texture) {
    SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    float tw = 0, th = 0;
    GetTextureSize(texture, &tw, &th);
    if (state.material) st = DrawState_MaterialState(r, tw, th);
  }
  const bool set = st && SetGPURenderState(r, st);
  RenderGeometry(r, texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                 static_cast<int>(b.indices.size()));
  // The render state belongs to the renderer, so it is taken off again or later draws would go
  // through this material too.
  if (set) SetGPURenderState(r, nullptr);
}

}  // namespace ambervane
