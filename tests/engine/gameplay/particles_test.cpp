// Particles: the settings' field table and texts (the scene file's
// `particles` element both ways, a ramp with no stops included), the colour
// ramp, the CPU simulation's emission schedule, runs and their end event,
// forces, collisions and bounds, and the CPU drawing's tint rule.
#include <gtest/gtest.h>

#include "engine/canvas/draw_state.h"
#include "engine/formats/particle_settings.h"
#include "engine/gameplay/gpu_particles.h"
#include "engine/gameplay/particles.h"
#include "engine/render/renderer.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"

using namespace ambervane;
using ambervane_test::TestScene;

namespace {

const Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Stops are stored in the order given, with no sorting or clamping, so a test can set up equal or
// nearly equal positions exactly. The list must already be in ascending order and fit in the
// ramp's stops array.
ColorRamp Ramp(std::initializer_list<ColorStop> stops) {
  ColorRamp r;
  for (const ColorStop& s : stops) r.stops[size_t(r.count++)] = s;
  return r;
}

// One emitter in a scene of its own, stepped by hand. The address of `finished` is handed to the
// event subscription, so an Emitter has to stay where it was built: a copy would leave the events
// counting in the first object. `game` is declared before the scene that points to it and
// therefore outlives it.
struct Emitter {
  Game game;
  TestScene s;
  ParticleEmitter* e;
  int finished = 0;
  explicit Emitter(const ParticleSettings& settings) {
    game.size = {640, 360};
    s->game = &game;
    // The same seed for each emitter, so that one case's random draws do not depend on the cases
    // run before it.
    Particles_Seed(7);
    e = CreateParticleEmitter(s.get(), settings);
    e->node.position = {320, 180};
    Scene_ProcessQueues(s.get());
    // A lambda without captures, so the counter reaches it through the user pointer.
    Event_Subscribe(
        &e->onFinished, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &finished);
  }
  // Calls the emitter's update directly rather than running a scene frame, so the simulation
  // advances by exactly the dt a test passes.
  void update(double dt) { particleEmitterUpdate(&e->node, {}, dt); }
  int alive() const { return ParticleEmitter_AliveCount(e); }
};

}  // namespace

TEST(ParticleSettings, FieldTable) {
  const auto& f = ParticleSettings_Fields();
  // The checks below address fields by index: a field inserted or moved shifts them, and the count
  // has to follow.
  ASSERT_EQ(f.size(), 40u);
  EXPECT_EQ(f[0].name, "emitting");
  EXPECT_EQ(f[0].group, "Emission");
  EXPECT_EQ(f[2].label, "Amount");
  EXPECT_TRUE(f[2].hasRange);
  // The range describes the field but does not limit it: TextsBothWays sets a lifetime out of
  // range and reads it back unchanged.
  EXPECT_EQ(f[2].max, 500);
  EXPECT_EQ(f[6].label, "Local space");
  EXPECT_FALSE(f[6].hasRange);
  EXPECT_EQ(f[23].type, ParticleFieldType::Ramp);
  EXPECT_EQ(f[35].name, "gravityDirection");
  EXPECT_EQ(f[35].min, -1);
  EXPECT_EQ(f[38].label, "Collide");
  EXPECT_EQ(f[38].group, "Collision");
  EXPECT_EQ(f[39].name, "elasticity");
}

TEST(ParticleSettings, TextsBothWays) {
  struct Case {
    const char* what;
    const char* field;
    const char* value;
    bool ok;
    const char* reads;  // the field's text afterwards
  } cases[] = {
      {"a pair with blanks", "gravityDirection", " 0.5 , -1 ", true, "0.5,-1"},
      {"a pair without a comma", "gravityDirection", "0.5", false, "0,1"},
      {"colour with alpha, upper case", "particleColor", "#FF000080", true, "#ff000080"},
      {"opaque colour", "particleColor", "#ff0000", true, "#ff0000"},
      {"colour without #", "particleColor", "ff0000", false, "#ffffff"},
      {"shape names are case-sensitive", "shape", "circle", false, "Circle"},
      {"shape", "shape", "Texture", true, "Texture"},
      {"flag 1", "emitting", "1", true, "true"},
      {"flag 0", "emitting", "0", true, "false"},
      {"flag yes", "emitting", "yes", false, "true"},
      {"hexadecimal amount", "amount", "0x10", true, "16"},
      {"out of the tag's range", "lifetime", "100", true, "100"},
      {"no such field", "bogus", "1", false, ""},
      {"nine stops", "colorRamp",
       "0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 0:#000000 1:#ffffff", false,
       "0:#ffe664 0.5:#e63228 1:#28282800"},
      {"ramp sorted", "colorRamp", "0.5:#ff0000 0:#00ff00", true, "0:#00ff00 0.5:#ff0000"},
      {"a blank ramp has no stops", "colorRamp", "  ", true, ""},
  };
  // Each case starts from fresh settings, so where a text is refused, `reads` is the field's
  // default: a failed set must leave the old value alone. For the unknown field the getter must
  // leave `t` as it was.
  for (const Case& c : cases) {
    ParticleSettings s;
    EXPECT_EQ(ParticleSettings_Set(s, c.field, c.value), c.ok) << c.what;
    std::string t;
    ParticleSettings_Get(s, c.field, &t);
    EXPECT_EQ(t, c.reads) << c.what;
  }
  // Every field's text reads back as the same text.
  ParticleSettings odd;
  // Values likely to suffer in text form: a negative amount, a float as small as 0.00001, a ramp
  // without stops and a colour that is not opaque.
  odd.amount = -3;
  odd.spread = {1.5f, 1e-5f};
  odd.colorRamp = ColorRamp{};
  odd.particleColor = {1, 2, 3, 4};
  odd.shape = ParticleShape::Line;
  for (const ParticleFieldInfo& f : ParticleSettings_Fields()) {
    std::string t, back;
    ASSERT_TRUE(ParticleSettings_Get(odd, f.name, &t)) << f.name;
    // The copy starts from the defaults, so a setter that accepted the text but stored nothing
    // would show up wherever `odd` differs from them.
    ParticleSettings copy;
    EXPECT_TRUE(ParticleSettings_Set(copy, f.name, t)) << f.name << " = " << t;
    ParticleSettings_Get(copy, f.name, &back);
    EXPECT_EQ(back, t) << f.name;
  }
}

// The scene file keeps only what differs from the defaults, and a ramp whose
// every stop was removed comes back without stops, not as the default ramp.
TEST(ParticleSettings, WrittenAttributes) {
  EXPECT_TRUE(FormatParticleSettings(ParticleSettings{}).empty());
  ParticleSettings s;
  s.elasticity = 0.5f;
  auto attrs = FormatParticleSettings(s);
  ASSERT_EQ(attrs.size(), 1u);
  EXPECT_EQ(attrs[0].first, "elasticity");
  EXPECT_EQ(attrs[0].second, "0.5");
  s.colorRamp = ColorRamp{};
  attrs = FormatParticleSettings(s);
  // Two attributes now, the ramp ahead of elasticity, as in the field table (23 and 39).
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_EQ(attrs[0].first, "colorRamp");
  EXPECT_EQ(attrs[0].second, "");
  // Starts with the default ramp of three stops, so a count of 0 afterwards can only come from the
  // ramp attribute having been written and applied.
  ParticleSettings back;
  for (const auto& [name, text] : attrs) EXPECT_TRUE(ParticleSettings_Set(back, name, text)) << name;
  EXPECT_EQ(back.colorRamp.count, 0);
  EXPECT_EQ(back, s);
}

TEST(ColorRamp, EvaluateAddAndText) {
  struct Case {
    const char* what;
    ColorRamp ramp;
    float t;
    Color want;
  } cases[] = {
      {"half way rounds half up", Ramp({{0, kRed}, {1, kBlue}}), 0.5f, {128, 0, 128, 255}},
      {"below 0", Ramp({{0.2f, kRed}, {1, kBlue}}), -1, kRed},
      {"above 1", Ramp({{0, kRed}, {0.8f, kBlue}}), 2, kBlue},
      {"on a stop", Ramp({{0, kRed}, {0.5f, kGreen}, {1, kBlue}}), 0.5f, kGreen},
      {"hard edge: the first of two", Ramp({{0, kRed}, {0.5f, kGreen}, {0.5f, kBlue}, {1, kBlue}}), 0.5f, kGreen},
      {"hard edge: above blends from the second", Ramp({{0, kRed}, {0.5f, kGreen}, {0.5f, kBlue}, {1, kRed}}), 0.5001f,
       kBlue},
      {"stops closer than 0.0001", Ramp({{0, kRed}, {0.5f, kGreen}, {0.50005f, kBlue}, {1, kRed}}), 0.50002f, kGreen},
      {"no stops", ColorRamp{}, 0.3f, {255, 255, 255, 255}},
      {"one stop", Ramp({{0.7f, kGreen}}), 0, kGreen},
  };
  // Half way from red to blue each channel is 127.5, which becomes 128. Just above the hard edge,
  // 0.5001 lies 0.0002 of the way from the second stop to the last, a change of about 0.05 in a
  // channel, so the result is still plain blue.
  for (const Case& c : cases) EXPECT_EQ(ColorRamp_Evaluate(c.ramp, c.t), c.want) << c.what;

  ColorRamp r = Ramp({{0, kRed}, {0.5f, kGreen}});
  // The return value is the index at which the stop was inserted. Position 1.5 is clamped to 1,
  // which puts it last, at index 2.
  EXPECT_EQ(ColorRamp_AddStop(&r, 1.5f, kBlue), 2);
  EXPECT_EQ(r.stops[2].position, 1);
  // Equal positions keep their order of insertion: the new stop takes index 2 and moves the one at
  // position 1 up to index 3. Hard edges depend on this order.
  EXPECT_EQ(ColorRamp_AddStop(&r, 0.5f, kBlue), 2) << "after the stop of the same position";
  EXPECT_EQ(r.stops[1].color, kGreen);
  while (r.count < 8) ColorRamp_AddStop(&r, 0.1f, kRed);
  // Eight stops fill the ramp; a further one is refused with -1 and the count stays.
  EXPECT_EQ(ColorRamp_AddStop(&r, 0.3f, kRed), -1);
  EXPECT_EQ(r.count, 8);
  ColorRamp back;
  ASSERT_TRUE(ColorRamp_Parse(FormatColorRamp(r), back));
  EXPECT_EQ(back, r);
  for (const char* bad : {"0.5-#ff0000", "x:#ff0000", "0.5:#ff00", "   "}) {
    // Parsing into a full ramp shows that a failed parse leaves its target untouched, with no
    // partial result. The blank text is refused here, although ParticleSettings_Set accepts a
    // blank colorRamp as a ramp without stops.
    ColorRamp keep = r;
    EXPECT_FALSE(ColorRamp_Parse(bad, keep)) << bad;
    EXPECT_EQ(keep, r) << bad;
  }
  EXPECT_EQ(FormatColorRamp(ColorRamp_Default()), "0:#ffe664 0.5:#e63228 1:#28282800");
}

TEST(ParticleSimulation, EmissionSchedule) {
  struct Case {
    const char* what;
    float burst;
    std::vector<double> steps;
    int alive;
  } cases[] = {
      {"the first particle leaves in the first frame", 0, {0.01}, 1},
      {"one every 0.04 s of cycle time", 0, {0.01, 0.03, 0.04, 0.04}, 4},
      {"burst 1: the whole cycle at once", 1, {0.01}, 50},
      {"burst 0.5: all 50 within the first second", 0.5f, std::vector<double>(100, 0.01), 50},
      {"a frame longer than a cycle emits one cycle at most", 0, {0.001, 5.0}, 50},
  };
  for (const Case& c : cases) {
    ParticleSettings s;
    s.burst = c.burst;
    s.lifetime = 10;  // nothing dies in these runs
    s.amount = 50;
    Emitter em(s);
    // Set before the first update, so all the steps run on a 2 s cycle: 50 particles at burst 0
    // leave 2 / 50 = 0.04 s apart, and burst 0.5 squeezes them into (1 - 0.5) x 2 = 1 s.
    em.e->settings.lifetime = 2;  // the schedule's cycle; particles live on
    for (double dt : c.steps) em.update(dt);
    int alive = 0;
    for (const Particle& p : em.e->particles) alive += p.alive && p.lifetime > 0 ? 1 : 0;
    EXPECT_EQ(alive, c.alive) << c.what;
  }
}

TEST(ParticleSimulation, RunsEndOnceTheirLastParticleDies) {
  ParticleSettings s;
  s.continuous = false;
  s.burst = 1;
  s.amount = 10;
  s.lifetime = 1;
  Emitter em(s);
  em.update(0.01);
  EXPECT_EQ(em.alive(), 10);
  em.update(0.5);
  EXPECT_TRUE(em.e->emitting);
  em.update(0.5);  // the particles reach their lifetime, the cycle (and so the run) ends
  EXPECT_FALSE(em.e->emitting);
  EXPECT_EQ(em.alive(), 0);
  EXPECT_EQ(em.finished, 1) << "in the update in which the last particle died";
  // The run has already ended by itself and fired its event; stopping it again must not fire a
  // second one, however long the updates go on.
  ParticleEmitter_Stop(em.e);
  em.update(1);
  EXPECT_EQ(em.finished, 1) << "a second stop without a new start fires nothing";
  ParticleEmitter_Start(em.e);
  em.update(0.01);
  // Stopping ends only the emission. The ten particles just born live out their 1 s, and the event
  // waits for the last of them: not after 0.5 s, but after 0.5 + 0.6 = 1.1 s.
  ParticleEmitter_Stop(em.e);
  em.update(0.5);
  EXPECT_EQ(em.finished, 1) << "its particles still live";
  em.update(0.6);
  EXPECT_EQ(em.finished, 2);
  ParticleSettings none = s;
  none.amount = 0;
  // With no particle whose death could end the run, the clock has to. The first update begins the
  // cycle and its own 0.5 s does not count: after 0.6 s more nothing has fired, and 0.6 + 0.4 = 1
  // s completes the lifetime.
  Emitter empty(none);
  empty.update(0.5);
  EXPECT_EQ(empty.alive(), 0);
  empty.update(0.6);
  EXPECT_EQ(empty.finished, 0);
  empty.update(0.4);  // a lifetime after the cycle began
  EXPECT_EQ(empty.finished, 1) << "an empty run still ends after one lifetime";
}

// A burst of 2^31 particles in one frame must not spin: at most the pool is
// emitted, and the cycle counts them all.
TEST(ParticleSimulation, HugeAmountsAreCappedAtThePool) {
  ParticleSettings s;
  s.amount = int64_t{1} << 31;
  s.burst = 1;
  Emitter em(s);
  em.update(0.01);
  EXPECT_EQ(em.alive(), 1000);
  // The count includes the particles that found no room in the pool, so the burst is spent and
  // later frames do not try to make up the remainder. 2^31 no longer fits a 32-bit int, hence the
  // 64-bit amount.
  EXPECT_EQ(em.e->emittedInCycle, s.amount);
  ParticleSettings paced;
  // 2^40 particles over 5 s are about 2.2 x 10^11 a second, so here too the work of a frame must
  // be bounded by the pool and not by the number due.
  paced.amount = int64_t{1} << 40;
  paced.lifetime = 5;
  Emitter em2(paced);
  em2.update(0.01);
  em2.update(4);
  EXPECT_LE(em2.alive(), 1000);
}

TEST(ParticleSimulation, ForcesAndMotion) {
  struct Case {
    const char* what;
    Vec2 gravityDirection;
    float velocityScale;
    Vec2 want;  // position after the second update of 0.5 s
  } cases[] = {
      {"no gravity below a length of 0.01", {0, 0.005f}, 1, {370, 180}},
      {"gravity is normalised", {0, 2}, 1, {370, 230}},
      {"speed scale 0: no motion", {0, 2}, 0, {320, 180}},
  };
  for (const Case& c : cases) {
    ParticleSettings s;
    s.burst = 1;
    s.amount = 1;
    s.gravityDirection = c.gravityDirection;
    s.gravityVelocity = 200;
    s.velocity = 100;
    s.velocityScale = c.velocityScale;
    Emitter em(s);
    em.update(0.5);  // born, not moved
    // Velocity is updated before position. Gravity 200 for 0.5 s gives a downward speed of 100,
    // and that new speed moves the particle 100 x 0.5 = 50 px, to y = 230; moving first would
    // leave it at 180. Without normalising, the direction of length 2 would lead to 280. Sideways
    // it goes 100 x 0.5 = 50 px, to x = 370.
    em.update(0.5);
    const Particle& p = em.e->particles[0];
    EXPECT_NEAR(p.position.x, c.want.x, 1e-3) << c.what;
    EXPECT_NEAR(p.position.y, c.want.y, 1e-3) << c.what;
  }
}

TEST(ParticleSimulation, CollisionsAndScreenEdges) {
  ParticleSettings s;
  s.collisionEnabled = true;
  s.amount = 2;
  s.burst = 1;
  s.velocity = 0;
  s.gravityVelocity = 0;
  s.elasticity = 1;
  Emitter em(s);
  em.update(0.01);
  ASSERT_EQ(em.alive(), 2);
  em.update(0.01);
  // Two particles at the same point have no direction in which to be separated, so the pair is
  // left alone.
  EXPECT_EQ(em.e->particles[0].position, em.e->particles[1].position) << "at one point: no push";
  em.e->particles[1].position.x += 4;  // radii 5 and 5 overlap by 6
  em.e->particles[1].velocity = {-10, 0};
  // Called directly, so that no motion step mixes with the result. The centres are 4 px apart and
  // the radii add up to 10, so the pair is separated to exactly 10.
  collideParticles(em.e);
  EXPECT_NEAR(em.e->particles[1].position.x - em.e->particles[0].position.x, 10, 1e-4);
  EXPECT_NEAR(em.e->particles[0].velocity.x, -10, 1e-4) << "elastic: the velocities swap";
  EXPECT_NEAR(em.e->particles[1].velocity.x, 0, 1e-4);
  em.e->particles[0].position = {-20, 100};
  em.e->particles[0].velocity = {-30, 0};
  // The particle comes to rest one radius (5) inside the edge, and elasticity 1 turns -30 into
  // +30. The other particle is still near x = 320, too far away to interfere.
  collideParticles(em.e);
  EXPECT_EQ(em.e->particles[0].position.x, 5) << "pushed inside the screen's left edge";
  EXPECT_EQ(em.e->particles[0].velocity.x, 30);
  // Local positions are relative to the node, so comparing them with the screen's edges would be
  // meaningless.
  em.e->settings.localSpace = true;
  em.e->particles[0].position = {-20, 100};
  collideParticles(em.e);
  EXPECT_EQ(em.e->particles[0].position.x, -20) << "local space: no screen edges";
}

TEST(ParticleSimulation, PoolAndBounds) {
  ParticleSettings s;
  s.amount = 1500;
  s.lifetime = 3;
  Emitter em(s);
  // 4 s of updates, longer than the 3 s cycle: 1500 particles fall due, more than the pool holds.
  for (int i = 0; i < 40; ++i) em.update(0.1);
  EXPECT_EQ(em.alive(), 1000) << "never more than the pool";
  NodeBounds b = particleEmitterBounds(&em.e->node);
  EXPECT_EQ(b.rect, (FRect{-8, -8, 16, 16}));
  em.e->settings.size = {20, 5};
  em.e->settings.spread = {100, 0};
  // The rectangle is relative to the node and follows the settings, not the live particles, which
  // have not changed since the check above. The larger side of the size, 20, is the margin on both
  // axes: 100 + 20 = 120 to each side and 0 + 20 = 20 up and down.
  EXPECT_EQ(particleEmitterBounds(&em.e->node).rect, (FRect{-120, -20, 240, 40}));
}

TEST(ParticleSimulation, LocalSpaceRingHoldsZeros) {
  ParticleSettings s;
  s.gpu = true;
  s.localSpace = true;
  Emitter em(s);
  em.update(0.1);
  ASSERT_NE(em.e->gpu, nullptr);
  // Each update adds one sample: the emitter's clock first, then its position. In local space the
  // position is stored as 0 instead of the node's 320; switching the setting affects the next
  // sample, not those already in the ring.
  EXPECT_EQ(em.e->gpu->ringCount, 1);
  EXPECT_FLOAT_EQ(em.e->gpu->ring[0][0], 0.1f);
  EXPECT_EQ(em.e->gpu->ring[0][1], 0);
  em.e->settings.localSpace = false;
  em.update(0.1);
  EXPECT_EQ(em.e->gpu->ring[1][1], 320);
}

// Drawn on the software renderer: the node's tint scales each particle's
// colour (rounded down) and an alpha of 0 hides them all.
TEST(ParticleDrawing, TintAndShapes) {
  RendererOptions o;
  o.width = 32;
  o.height = 32;
  Renderer* r = CreateSoftwareRenderer(o);
  ASSERT_NE(r, nullptr);
  struct Case {
    const char* what;
    ParticleShape shape;
    SDL_Color tint;
    int alphaAtCentre;
  } cases[] = {
      {"rectangle", ParticleShape::Rectangle, {255, 255, 255, 255}, 255},
      {"half a tint's alpha", ParticleShape::Rectangle, {255, 255, 255, 128}, 128},
      {"tint alpha 0 hides it", ParticleShape::Circle, {255, 255, 255, 0}, 0},
      {"a texture shape without a texture is a rectangle", ParticleShape::Texture, {255, 255, 255, 255}, 255},
  };
  for (const Case& c : cases) {
    ParticleSettings s;
    s.shape = c.shape;
    s.useColorRamp = false;
    s.size = {8, 8};
    s.amount = 1;
    s.burst = 1;
    s.velocity = 0;
    s.gravityVelocity = 0;
    // The particle sits at the node's origin, and the draw state's transform below puts that
    // origin on (16, 16), the pixel read back.
    s.localSpace = true;
    Emitter em(s);
    em.e->node.position = {16, 16};
    em.update(0.01);
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    // A reference to shared state that the draw function reads its transform and tint from. It is
    // reset after the draw, or this case's tint would carry over into later drawing.
    DrawState& st = DrawState_Get();
    st = DrawState{};
    st.set = true;
    st.transform.origin = {16, 16};
    st.tint = c.tint;
    particleEmitterDraw(&em.e->node, r);
    st = DrawState{};
    SDL_Surface* px = RenderReadPixels(r, nullptr);
    ASSERT_NE(px, nullptr);
    // A white particle over black: the red channel equals the alpha it was drawn with, so a tint
    // alpha of 128 reads as about 128.
    EXPECT_NEAR(ambervane_test::px_at(px, 16, 16).r, c.alphaAtCentre, 2) << c.what;
    SDL_FreeSurface(px);
  }
  DestroyRenderer(r);
}
