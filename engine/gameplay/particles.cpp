// The CPU particle simulation: building an emitter, its per-frame update
// (the GPU clock and path, motion, the emission schedule, collisions and the
// end of a run), emitting one particle, colour over life, and bounds.
#include "engine/gameplay/particles.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/camera_nodes.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/formats/particle_settings.h"
#include "engine/gameplay/gpu_particles.h"

namespace ambervane {

namespace {

// One generator per thread, seeded alike, so a run is repeatable.
thread_local std::mt19937 g_random(0x5eed);

// Uniform in [-r, r); drawn only for a range above 0 (0 otherwise).
float jitter(float r) {
  // Written as a negation so that NaN also gives 0. Skipped draws don't advance the generator, so
  // turning one spread on or off shifts the random values that follow it.
  if (!(r > 0)) return 0;
  std::uniform_real_distribution<float> d(-r, r);
  return d(g_random);
}

uint8_t clampChannel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

float lifeOf(const ParticleSettings& s) { return std::max(s.lifetime, 0.0001f); }

void emitterDestroy(Node* node) { gpuParticlesDestroy(reinterpret_cast<ParticleEmitter*>(node)); }

// The GPU path's share of the update: the clock, the path ring and the end
// of a one-run emitter by the clock. True when the GPU draws the particles,
// so the CPU pool rests.
bool advanceGpuClock(ParticleEmitter* e, float dt, const Transform2D& world) {
  GPUParticles* g = gpuParticlesState(e);
  g->clock += dt;
  float* entry = g->ring[g->ringHead];
  // Each entry holds the time, the emitter's position and its rotation in radians. It is written
  // on every update in GPU mode, and once the ring is full the oldest entry is replaced.
  entry[0] = static_cast<float>(g->clock);
  if (e->settings.localSpace) {
    entry[1] = entry[2] = entry[3] = 0;
  } else {
    entry[1] = world.origin.x;
    entry[2] = world.origin.y;
    entry[3] = std::atan2(world.x.y, world.x.x);
  }
  g->ringHead = (g->ringHead + 1) % kParticleRingSize;
  g->ringCount = std::min<int64_t>(g->ringCount + 1, kParticleRingSize);
  const double L = lifeOf(e->settings);
  // A single run emits for one lifetime and ends a second lifetime later, when the last particle
  // has died. Started at 5 with a lifetime of 2, it stops at 7 and reports its end at 9. `stopped`
  // takes the exact time rather than the clock, so frame length doesn't shift the end.
  if (e->emitting && !e->settings.continuous && g->clock - g->start >= L) {
    e->emitting = false;
    g->stopped = g->start + L;
    e->finishPending = true;
  }
  if (!e->emitting && e->finishPending && g->clock >= g->stopped + L) {
    e->finishPending = false;
    Event_Notify(&e->onFinished, e, EventData{});
  }
  return g->active;
}

void moveParticles(ParticleEmitter* e, float dt) {
  const ParticleSettings& s = e->settings;
  const Vec2 gravity = Particles_Gravity(s);
  for (Particle& p : e->particles) {
    if (!p.alive) continue;
    // Velocity is advanced before position, so this frame's acceleration already counts in the
    // move. velocityScale stretches only the distance travelled and isn't stored in the velocity.
    p.velocity.x += (p.acceleration.x + s.wind.x + gravity.x) * dt;
    p.velocity.y += (p.acceleration.y + s.wind.y + gravity.y) * dt;
    p.torque += p.torqueAcceleration * dt;
    p.rotation += p.torque * dt;
    p.position.x += p.velocity.x * dt * s.velocityScale;
    p.position.y += p.velocity.y * dt * s.velocityScale;
    p.age += dt;
    // Scale and colour below are read from agePercent, so it has to be brought up to date first.
    p.agePercent = std::clamp(p.age / std::max(p.lifetime, 0.0001f), 0.0f, 1.0f);
    p.scale = {p.scaleStart.x * (1 - p.agePercent) + p.scaleEnd.x * p.agePercent,
               p.scaleStart.y * (1 - p.agePercent) + p.scaleEnd.y * p.agePercent};
    p.color = particleColorAt(s, p);
    if (p.age >= p.lifetime) {
      // The particle stays in its slot and is merely marked dead; emitParticle overwrites it when
      // the head comes round again.
      p.alive = false;
      p.agePercent = 1;
    }
  }
}

// Emits `count` particles; more than the pool holds would only overwrite
// each other, so at most a pool's worth is made.
void emitMany(ParticleEmitter* e, int64_t count, const Transform2D& world) {
  for (int64_t i = 0, n = std::min<int64_t>(count, kParticlePoolSize); i < n; ++i) emitParticle(e, world);
}

void emit(ParticleEmitter* e, float dt) {
  const ParticleSettings& s = e->settings;
  const int64_t n = std::max<int64_t>(s.amount, 0);
  const float L = lifeOf(s);
  const float b = std::clamp(s.burst != s.burst ? 0.0f : s.burst, 0.0f, 1.0f);
  // burst squeezes the emission into the front of each cycle. With 10 particles, a lifetime of 2
  // and a burst of 0.5, the window is 1 second and the interval 0.1, followed by a second's pause.
  // A burst of 1 leaves no window and emits all at once; NaN counts as 0.
  const float window = (1 - b) * L;
  const float interval = n > 0 ? window / static_cast<float>(n) : 0.0f;
  bool newCycle = !e->cycleStarted;
  float carried = 0;
  if (e->cycleStarted) {
    e->cycleTime += dt;
    if (e->cycleTime >= L) {
      if (!s.continuous) {
        ParticleEmitter_Stop(e);
        return;
      }
      // The overshoot goes into the next cycle so that long runs don't drift: with a lifetime of
      // 1, a time of 1.25 starts the new cycle at 0.25.
      carried = std::fmod(e->cycleTime, L);
      newCycle = true;
    } else if (e->emittedInCycle >= n) {
      return;
    }
  }
  if (newCycle) {
    e->cycleTime = carried;
    // A full interval on the timer makes the first particle due in this same frame instead of one
    // interval later.
    e->emitTimer = interval;
    e->emittedInCycle = 0;
    e->cycleStarted = true;
    if (n < 1) return;
  }
  const Transform2D world = ParticleEmitter_WorldTransform(&e->node);
  if (b >= 1 || window <= 0.0001f) {
    emitMany(e, n - e->emittedInCycle, world);
    e->emittedInCycle = n;
  } else if (interval > 0.00001f) {
    e->emitTimer += dt;
    // The particles owed this frame, counted at once rather than one by one:
    // a huge amount must not spin here.
    double due = std::floor(static_cast<double>(e->emitTimer) / interval);
    // The minimum is taken in double before the conversion, so a huge quotient can't overflow.
    // With a timer of 0.35 and an interval of 0.1, 3 are due and 0.05 stays for the next frame;
    // the cycle's total never exceeds n.
    int64_t count = static_cast<int64_t>(std::min<double>(due, static_cast<double>(n - e->emittedInCycle)));
    if (count <= 0) return;
    emitMany(e, count, world);
    e->emittedInCycle += count;
    e->emitTimer -= static_cast<float>(count) * interval;
  }
}

// The visible world rectangle: the screen through the camera's inverted
// view, or the game's size without a camera.
bool screenBounds(const ParticleEmitter* e, Vec2* lo, Vec2* hi) {
  const Scene* scene = e->node.scene;
  if (!scene || !scene->game) return false;
  const Vec2 size = scene->game->size;
  if (!scene->camera) {
    *lo = {0, 0};
    *hi = size;
    return true;
  }
  Transform2D v = Camera2D_ViewTransform(scene->camera);
  float det = v.x.x * v.y.y - v.x.y * v.y.x;
  Transform2D inv = std::fabs(det) < 1e-12f ? Transform2D{} : Transform2D_Inverse(v);
  // All four corners are mapped because a rotated camera shows a tilted rectangle; the result is
  // the upright box around it, which is larger than the view.
  Vec2 c[4] = {Transform2D_Apply(inv, {0, 0}), Transform2D_Apply(inv, {size.x, 0}), Transform2D_Apply(inv, {0, size.y}),
               Transform2D_Apply(inv, size)};
  *lo = *hi = c[0];
  for (Vec2 p : c) {
    lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y);
    hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y);
  }
  return true;
}

}  // namespace

void Particles_Seed(uint32_t seed) { g_random.seed(seed); }

Vec2 Particles_Gravity(const ParticleSettings& s) {
  Vec2 g = s.gravityDirection;
  float l2 = g.x * g.x + g.y * g.y;
  // Only the direction's angle matters, not its length: (0, 2) with a velocity of 98 gives (0,
  // 98). A direction near zero, or NaN, means no gravity.
  if (!(l2 > 0.0001f)) return {};
  float l = std::sqrt(l2);
  return {g.x / l * s.gravityVelocity, g.y / l * s.gravityVelocity};
}

Transform2D ParticleEmitter_WorldTransform(const Node* node) { return Node_GetWorldTransform(node); }

ParticleEmitter* CreateParticleEmitter(Scene* scene, const ParticleSettings& settings) {
  ParticleEmitter* e = CreateNode<ParticleEmitter>(scene);
  e->settings = settings;
  e->emitting = settings.emitting;
  // The pool is made once with the node so that emitting never allocates.
  new (&e->particles) std::pmr::vector<Particle>(kParticlePoolSize, e->node.arena);
  EventSubject_Init(&e->onFinished, e->node.arena);
  e->node.update = particleEmitterUpdate;
  e->node.draw = particleEmitterDraw;
  e->node.getBounds = particleEmitterBounds;
  e->node.destroy = emitterDestroy;
  return e;
}

void ParticleEmitter_Start(ParticleEmitter* e) {
  if (GPUParticles* g = e->gpu) {
    g->start = g->clock;
    // The largest double stands for no end yet, so the minimum in ParticleEmitter_Stop picks the
    // clock. Particles still alive from an earlier run stay, but an end still owed for it is
    // dropped.
    g->stopped = std::numeric_limits<double>::max();
  }
  e->emitting = true;
  e->finishPending = false;
  e->cycleTime = e->emitTimer = 0;
  e->emittedInCycle = 0;
  e->cycleStarted = false;
}

void ParticleEmitter_Stop(ParticleEmitter* e) {
  if (!e->emitting) return;  // no run to stop, no end owed
  if (GPUParticles* g = e->gpu) g->stopped = std::min(g->clock, g->stopped);
  // The end is only noted here. The update reports it once the remaining particles have died, or
  // by the clock on the GPU path, and whichever comes first clears the flag so it is told once.
  e->finishPending = true;
  e->emitting = false;
  e->cycleStarted = false;
}

int ParticleEmitter_AliveCount(const ParticleEmitter* e) {
  int n = 0;
  for (const Particle& p : e->particles) n += p.alive ? 1 : 0;
  return n;
}

void emitParticle(ParticleEmitter* e, const Transform2D& world) {
  const ParticleSettings& s = e->settings;
  // The pool is a ring: when it is full, the slot at the head is reused even if its particle is
  // still alive.
  Particle& p = e->particles[static_cast<size_t>(e->head)];
  e->head = (e->head + 1) % static_cast<int64_t>(kParticlePoolSize);
  // The draws come in a fixed order, so the same seed and settings give the same particles. Moving
  // one of them changes every seeded run.
  const float ox = jitter(s.spread.x), oy = jitter(s.spread.y);
  const float angleDev = jitter(s.angleSpread * s.angleVariance);
  const float sizeDevX = jitter(s.sizeSpread * s.sizeVariance), sizeDevY = jitter(s.sizeSpread * s.sizeVariance);
  const float rotationDev = jitter(s.rotationSpread * s.rotationVariance);
  const float torqueDev = jitter(s.torqueSpread * s.torqueVariance);
  const float speedDev = jitter(s.velocitySpread * s.velocityVariance);
  float colour[3];
  for (float& c : colour) c = jitter(s.colorVariance) * 255;
  float angle = s.angle + angleDev;
  if (s.localSpace) {
    p.position = {ox, oy};
  } else {
    p.position = Transform2D_Apply(world, {ox, oy});
    // World-space particles leave the emitter's frame at birth, so its rotation is added to the
    // launch angle once. In local space the node's transform is applied when drawing, and adding
    // it here would turn them twice.
    angle += std::atan2(world.x.y, world.x.x) * kRadToDeg;
  }
  p.size = {s.size.x + sizeDevX, s.size.y + sizeDevY};
  p.scaleStart = s.scaleStart;
  p.scaleEnd = s.scaleEnd;
  p.scale = s.scaleStart;
  p.rotation = s.rotation + rotationDev;
  p.torque = s.torque + torqueDev;
  p.torqueAcceleration = s.torqueAcceleration;
  const float a = angle * kDegToRad;
  const Vec2 dir{std::cos(a), std::sin(a)};
  const float speed = s.velocity + speedDev;
  p.velocity = {dir.x * speed, dir.y * speed};
  p.acceleration = {dir.x * s.acceleration, dir.y * s.acceleration};
  p.lifetime = s.lifetime;
  p.age = 0;
  p.agePercent = 0;
  for (int i = 0; i < 3; ++i) p.colorJitter[i] = colour[i];
  p.colorStart = s.particleColor;
  p.colorEnd = s.colorEnd;
  // The same offset goes to both ends of the fade, so a particle keeps its tint for life. Channels
  // are clamped: 250 + 20 becomes 255.
  if (colour[0] != 0 || colour[1] != 0 || colour[2] != 0) {
    for (Color* c : {&p.colorStart, &p.colorEnd}) {
      c->r = clampChannel(c->r + colour[0]);
      c->g = clampChannel(c->g + colour[1]);
      c->b = clampChannel(c->b + colour[2]);
    }
  }
  p.color = particleColorAt(s, p);
  p.alive = true;
}

Color particleColorAt(const ParticleSettings& s, const Particle& p) {
  if (s.useColorRamp) {
    Color c = ColorRamp_Evaluate(s.colorRamp, p.agePercent);
    // A ramp is shared by all particles, so the offset is added after reading it. The fade below
    // must not add it again, as colorStart and colorEnd already contain it.
    if (p.colorJitter[0] != 0 || p.colorJitter[1] != 0 || p.colorJitter[2] != 0) {
      c.r = clampChannel(c.r + p.colorJitter[0]);
      c.g = clampChannel(c.g + p.colorJitter[1]);
      c.b = clampChannel(c.b + p.colorJitter[2]);
    }
    return c;
  }
  const float t = p.agePercent;
  // clampChannel cuts off the fraction, so 0.5 is added to round: halfway from 0 to 255 is 127.5,
  // which becomes 128.
  auto mix = [t](uint8_t a, uint8_t b) { return clampChannel(float(a) * (1 - t) + float(b) * t + 0.5f); };
  return Color{mix(p.colorStart.r, p.colorEnd.r), mix(p.colorStart.g, p.colorEnd.g), mix(p.colorStart.b, p.colorEnd.b),
               mix(p.colorStart.a, p.colorEnd.a)};
}

void collideParticles(ParticleEmitter* e) {
  const ParticleSettings& s = e->settings;
  // For discs size.x is the radius, as addDisc draws it; for other shapes it is the full width, so
  // half of it is the radius.
  const float k = s.shape == ParticleShape::Circle || s.shape == ParticleShape::Ellipse ? 1.0f : 0.5f;
  // Indices and radii of the alive particles, in pool order (at most 1000).
  thread_local std::vector<uint16_t> alive;
  thread_local std::vector<float> radius;
  alive.clear();
  radius.clear();
  for (size_t i = 0; i < e->particles.size(); ++i) {
    const Particle& p = e->particles[i];
    if (!p.alive) continue;
    float r = p.size.x * (p.scale.x > 0 ? p.scale.x : 1.0f) * k;
    alive.push_back(static_cast<uint16_t>(i));
    radius.push_back(r > 0.01f ? r : 1.0f);
  }
  const size_t n = alive.size();
  for (size_t a = 0; a < n; ++a) {
    Particle& pi = e->particles[alive[a]];
    const float ri = radius[a];
    for (size_t b = a + 1; b < n; ++b) {
      Particle& pj = e->particles[alive[b]];
      const float dx = pj.position.x - pi.position.x, dy = pj.position.y - pi.position.y;
      const float d2 = dx * dx + dy * dy, reach = ri + radius[b];
      // Particles at the same spot have no direction to be pushed along and are left alone, which
      // also avoids a division by zero.
      if (d2 <= 0.0001f || d2 >= reach * reach) continue;
      const float dist = std::sqrt(d2);
      const float nx = dx / dist, ny = dy / dist, push = (reach - dist) * 0.5f;
      pi.position.x -= nx * push, pi.position.y -= ny * push;
      pj.position.x += nx * push, pj.position.y += ny * push;
      const float vn = (pj.velocity.x - pi.velocity.x) * nx + (pj.velocity.y - pi.velocity.y) * ny;
      // Only pairs moving towards each other get an impulse, or separating ones would be pulled
      // back. Masses count as equal: at a closing speed of 10, an elasticity of 1 gives an impulse
      // of 10 and swaps the speeds along the normal, while 0 gives 5 and evens them out.
      if (vn < 0) {
        const float impulse = -0.5f * vn * (1 + s.elasticity);
        pi.velocity.x -= nx * impulse, pi.velocity.y -= ny * impulse;
        pj.velocity.x += nx * impulse, pj.velocity.y += ny * impulse;
      }
    }
  }
  Vec2 lo, hi;
  // The screen rectangle is in world space, so it can't be compared with local positions; such
  // particles collide only with each other.
  if (s.localSpace || !screenBounds(e, &lo, &hi)) return;
  for (size_t a = 0; a < n; ++a) {
    Particle& p = e->particles[alive[a]];
    const float r = radius[a];
    float* pos[2] = {&p.position.x, &p.position.y};
    float* vel[2] = {&p.velocity.x, &p.velocity.y};
    const float mins[2] = {lo.x, lo.y}, maxs[2] = {hi.x, hi.y};
    for (int axis = 0; axis < 2; ++axis) {
      // The particle is set back against the edge and its speed reversed. With the edge at 0, a
      // radius of 5, x = 3, a speed of -20 and an elasticity of 0.5, it ends at x = 5 moving at
      // 10.
      if (*pos[axis] - r < mins[axis]) {
        *pos[axis] = mins[axis] + r;
        *vel[axis] = -*vel[axis] * s.elasticity;
      } else if (*pos[axis] + r > maxs[axis]) {
        *pos[axis] = maxs[axis] - r;
        *vel[axis] = -*vel[axis] * s.elasticity;
      }
    }
  }
}

void particleEmitterUpdate(Node* node, FrameEvents, double deltaTime) {
  auto* e = reinterpret_cast<ParticleEmitter*>(node);
  const float dt = static_cast<float>(deltaTime);
  // One NaN or infinite step would spread into every position and timer and stay there, so such a
  // frame is skipped.
  if (!std::isfinite(dt)) return;
  if (e->settings.gpu && advanceGpuClock(e, dt, ParticleEmitter_WorldTransform(node))) return;
  // Moving comes before emitting, so a new particle isn't aged or moved in the frame it is born.
  // Collisions come last and include the new ones.
  moveParticles(e, dt);
  if (e->emitting) emit(e, dt);
  if (e->settings.collisionEnabled) collideParticles(e);
  if (e->finishPending && !e->emitting && ParticleEmitter_AliveCount(e) == 0) {
    e->finishPending = false;
    Event_Notify(&e->onFinished, e, EventData{});
  }
}

NodeBounds particleEmitterBounds(Node* node) {
  const ParticleSettings& s = reinterpret_cast<ParticleEmitter*>(node)->settings;
  // The box covers the spawn area around the node, not how far particles fly. A size of 4 x 4 with
  // a spread of (20, 10) uses the minimum of 8 and gives half sides of 28 and 18.
  const float m = std::max({s.size.x, s.size.y, 8.0f});
  const float hx = m + s.spread.x, hy = m + s.spread.y;
  return {{-hx, -hy, 2 * hx, 2 * hy}, true};
}

}  // namespace ambervane
