// GPU particles on lavapipe: every slot is drawn where the CPU evaluation of
// the same slot function puts it (alpha-weighted centres of soft discs,
// within 0.5 px); the path samples, the slot count's limits and a one-run
// emitter's births; and the software renderer drawing the same emitter on
// the CPU without a warning.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/draw_state.h"
#include "engine/gameplay/gpu_particles.h"
#include "engine/gameplay/particles.h"
#include "engine/gameplay/skeleton.h"
#include "engine/render/renderer.h"
#include "engine/shader/shader_bundle.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"
#include "support/vulkan.h"

using namespace ambervane;
using ambervane_test::LogCapture;
using ambervane_test::TestScene;

namespace {

ParticleSettings Spray() {
  ParticleSettings s;
  s.gpu = true;
  s.gpuAmount = 6;
  s.lifetime = 2;
  s.spread = {40, 28};
  s.velocity = 10;
  s.velocitySpread = 5;
  s.velocityVariance = 1;
  s.angleSpread = 180;
  s.angleVariance = 1;
  s.gravityVelocity = 0;
  s.size = {4, 4};
  s.useColorRamp = false;
  return s;
}

struct Rig {
  Game game;
  TestScene s;
  ParticleEmitter* e;
  explicit Rig(const ParticleSettings& settings) {
    game.size = {128, 96};
    s->game = &game;
    e = CreateParticleEmitter(s.get(), settings);
    e->node.position = {64, 48};
    Scene_ProcessQueues(s.get());
  }
  ~Rig() {
    Scene_Destroy(s.get());
    Scene_Init(s.get());
    Game_ReleaseShaders(&game);
  }
};

void DrawOnce(Renderer* r, ParticleEmitter* e) {
  SetRenderTarget(r, nullptr);
  SetRenderDrawColor(r, 0, 0, 0, 255);
  RenderClear(r);
  DrawState& st = DrawState_Get();
  st = DrawState{};
  st.set = true;
  // The emitter's own drawing transform under a camera that shows world
  // points where they are: the particles' view is the identity.
  st.transform = Node_GetRenderWorldTransform(&e->node);
  particleEmitterDraw(&e->node, r);
  st = DrawState{};
}

}  // namespace

TEST(GPUParticles, SlotsLandWhereTheCPUEvaluationPutsThem) {
  AMBERVANE_NEED_VULKAN();
  RendererOptions o;
  o.width = 128;
  o.height = 96;
  o.validation = true;
  Renderer* r = CreateVulkanRenderer(o);
  ASSERT_NE(r, nullptr);
  {
    Rig rig(Spray());
    for (int i = 0; i < 40; ++i) particleEmitterUpdate(&rig.e->node, {}, 1.0 / 60);
    DrawOnce(r, rig.e);
    ASSERT_TRUE(rig.e->gpu->active) << GetRenderError(r);
    SDL_Surface* px = RenderReadPixels(r, nullptr);
    ASSERT_NE(px, nullptr);
    GPUParticleParams params;
    float path[kParticlePathSamples][4];
    GPUParticles_Prepare(rig.e, Transform2D{}, 128, 96, kWhite, &params, path);
    std::vector<GPUParticleSlot> slots;
    for (uint32_t i = 0; i < 6; ++i) slots.push_back(GPUParticles_EvaluateSlot(params, path, i));
    int checked = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i].alive) continue;
      bool apart = true;  // discs that touch would share pixels
      for (size_t j = 0; j < slots.size(); ++j)
        if (j != i && slots[j].alive &&
            std::hypot(slots[j].position.x - slots[i].position.x, slots[j].position.y - slots[i].position.y) < 12)
          apart = false;
      const Vec2 c = slots[i].position;
      if (!apart || c.x < 6 || c.y < 6 || c.x > 122 || c.y > 90) continue;
      double sx = 0, sy = 0, sw = 0;
      for (int y = int(c.y) - 6; y <= int(c.y) + 6; ++y)
        for (int x = int(c.x) - 6; x <= int(c.x) + 6; ++x) {
          double w = ambervane_test::px_at(px, x, y).r;  // white discs on black: red is the coverage
          sx += w * (x + 0.5), sy += w * (y + 0.5), sw += w;
        }
      ASSERT_GT(sw, 0) << "slot " << i << " is drawn";
      EXPECT_NEAR(sx / sw, c.x, 0.5) << "slot " << i;
      EXPECT_NEAR(sy / sw, c.y, 0.5) << "slot " << i;
      ++checked;
    }
    EXPECT_GE(checked, 3) << "enough slots lie apart to be measured";
    SDL_FreeSurface(px);
    Game_ReleaseShaders(&rig.game);
  }
  EXPECT_EQ(RendererValidationMessages(r), 0u);
  DestroyRenderer(r);
}

TEST(GPUParticles, SoftwareDrawsTheSameEmitterOnTheCPUWithoutAWarning) {
  LogCapture log;
  RendererOptions o;
  o.width = 128;
  o.height = 96;
  Renderer* r = CreateSoftwareRenderer(o);
  ASSERT_NE(r, nullptr);
  {
    Rig rig(Spray());
    for (int i = 0; i < 40; ++i) particleEmitterUpdate(&rig.e->node, {}, 1.0 / 60);
    DrawOnce(r, rig.e);
    EXPECT_FALSE(rig.e->gpu->active);
    for (int i = 0; i < 5; ++i) particleEmitterUpdate(&rig.e->node, {}, 1.0 / 60);
    EXPECT_GT(ParticleEmitter_AliveCount(rig.e), 0) << "the CPU pool runs";
  }
  EXPECT_EQ(log.count("GPU particles"), 0);
  DestroyRenderer(r);
}

TEST(GPUParticles, SlotFunction) {
  ParticleSettings s = Spray();
  struct Case {
    const char* what;
    int64_t amount;
    float slots;
  } counts[] = {{"0 draws one slot", 0, 1}, {"300000 draws 200000", 300000, 200000}, {"5000", 5000, 5000}};
  for (const Case& c : counts) {
    s.gpuAmount = c.amount;
    Rig rig(s);
    GPUParticleParams P;
    float path[kParticlePathSamples][4];
    GPUParticles_Prepare(rig.e, Transform2D{}, 128, 96, kWhite, &P, path);
    EXPECT_EQ(P.emission[0], c.slots) << c.what;
  }
  // A one-run emitter: slot i is born at start + i / count x window, once.
  s.gpuAmount = 4;
  s.continuous = false;
  s.burst = 0;
  Rig rig(s);
  GPUParticleParams P;
  float path[kParticlePathSamples][4];
  for (int i = 0; i < 59; ++i) particleEmitterUpdate(&rig.e->node, {}, 1.0 / 60);  // just under 1 s
  GPUParticles_Prepare(rig.e, Transform2D{}, 128, 96, kWhite, &P, path);
  EXPECT_TRUE(GPUParticles_EvaluateSlot(P, path, 0).alive);
  EXPECT_TRUE(GPUParticles_EvaluateSlot(P, path, 1).alive) << "born at 0.5 s";
  EXPECT_FALSE(GPUParticles_EvaluateSlot(P, path, 2).alive) << "born at 1 s: not yet";
  for (int i = 0; i < 90; ++i) particleEmitterUpdate(&rig.e->node, {}, 1.0 / 60);  // about 2.5 s
  GPUParticles_Prepare(rig.e, Transform2D{}, 128, 96, kWhite, &P, path);
  EXPECT_FALSE(GPUParticles_EvaluateSlot(P, path, 0).alive) << "died at 2 s, never born again";
  EXPECT_TRUE(GPUParticles_EvaluateSlot(P, path, 3).alive) << "born at 1.5 s";
  EXPECT_FALSE(rig.e->emitting) << "the run ended by the clock";
  // The path samples follow the emitter: the newest sample is its pose now.
  rig.e->node.position = {10, 20};
  particleEmitterUpdate(&rig.e->node, {}, 1.0 / 60);
  GPUParticles_Prepare(rig.e, Transform2D{}, 128, 96, kWhite, &P, path);
  EXPECT_FLOAT_EQ(path[kParticlePathSamples - 1][0], 10);
  EXPECT_FLOAT_EQ(path[kParticlePathSamples - 1][1], 20);
  EXPECT_FLOAT_EQ(path[0][0], 64) << "two seconds ago it stood at (64, 48)";
}
