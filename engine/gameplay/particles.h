// Particle emitters: a fixed pool of 1000 particles simulated on the CPU
// (motion, forces, scale and colour over life, collisions with each other
// and the screen's edges), the emission schedule of cycles, bursts and runs,
// the end-of-run event, and the emitter clock and path the GPU path draws
// from. Drawing is particle_draw.cpp and gpu_particles.cpp.
#pragma once
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/transform.h"

namespace ambervane {

struct Texture;  // engine/render
struct GPUParticles;

struct Particle {
  Vec2 position;  // world, or the emitter's frame in local space
  Vec2 velocity;
  Vec2 acceleration;  // the emission direction times the settings' acceleration
  Vec2 size;          // base size, fixed at birth
  Vec2 scaleStart, scaleEnd, scale;
  float rotation = 0;  // degrees
  float torque = 0;    // degrees per second
  float torqueAcceleration = 0;
  float lifetime = 0, age = 0, agePercent = 0;
  Color colorStart, colorEnd;
  float colorJitter[3] = {0, 0, 0};  // per-channel offsets, 0..255 units
  Color color;
  bool alive = false;
};

inline constexpr size_t kParticlePoolSize = 1000;

struct ParticleEmitter;
using ParticleCustomDraw = void (*)(ParticleEmitter* emitter, const Particle& particle, Renderer* renderer);

struct ParticleEmitter {
  Node node;
  ParticleSettings settings;
  bool emitting = false;
  Texture* texture = nullptr;
  ParticleCustomDraw customDraw = nullptr;
  std::pmr::vector<Particle> particles;  // the pool, made once with the node
  float cycleTime = 0, emitTimer = 0;
  int64_t emittedInCycle = 0;
  bool cycleStarted = false;
  int64_t head = 0;
  EventSubject onFinished;
  bool finishPending = false;
  GPUParticles* gpu = nullptr;
  static const TypeInfo Type;
};

// Builder step: settings, the pool in the node's arena, the node's slots.
ParticleEmitter* CreateParticleEmitter(Scene* scene, const ParticleSettings& settings);
void particleEmitterUpdate(Node* node, FrameEvents events, double deltaTime);
void particleEmitterDraw(Node* node, Renderer* renderer);
NodeBounds particleEmitterBounds(Node* node);
// Starts a run of an emitter that is not emitting (the editor's preview when
// the emitting setting is switched on), and stops one: its particles live
// out their lifetime.
void ParticleEmitter_Start(ParticleEmitter* e);
void ParticleEmitter_Stop(ParticleEmitter* e);
int ParticleEmitter_AliveCount(const ParticleEmitter* e);

// Emits one particle at the emitter's world transform.
void emitParticle(ParticleEmitter* e, const Transform2D& world);
Color particleColorAt(const ParticleSettings& s, const Particle& p);
void collideParticles(ParticleEmitter* e);
// The emitter's world transform from the nodes' own position, rotation and
// scale; its world angle in radians.
Transform2D ParticleEmitter_WorldTransform(const Node* node);
// The gravity of the settings: the normalised direction times its strength,
// none for a direction of length 0.01 or less.
Vec2 Particles_Gravity(const ParticleSettings& s);
// The random source of particle emission on this thread, seeded again.
void Particles_Seed(uint32_t seed);

}  // namespace ambervane
