// The engine renderer's speed goals, measured in one run and printed:
//  - 10,000 sprites: gathering and sorting the draw lists (goal <= 2 ms);
//  - drawing them on the Vulkan back-end against the same quads through the
//    UI framework's batcher, both offscreen with one read-back (goal: at
//    most 1.3 times the framework's time);
//  - lighting with 8 lights and 200 occluder edges (goal <= 2 ms), the ray
//    work alone and with the light map drawn;
//  - one frame of many different texts (a scene of thousands of labels)
//    through the TrueType text cache, at two counts: the time per text stays
//    about the same (goal: the larger count at most 1.5 times per text).
// Run by hand, under xvfb-run or with any Vulkan device:
//   bench_engine_render [frames]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/canvas/draw_state.h"
#include "engine/draw/lighting.h"
#include "engine/draw/scene_draw.h"
#include "engine/render/renderer.h"
#include "engine/render/ttf_text.h"
#include "engine/resources/resource_manager.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "../bench_report.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

double now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kSprites = 10000;
constexpr int W = 1600, H = 1000;

struct Sprite {
  ambervane::Node node;
  static const ambervane::TypeInfo Type;
};
const ambervane::FieldInfo kSpriteFields[] = {{"node", &ambervane::Node::Type, offsetof(Sprite, node), true, {}, {}}};
const ambervane::TypeInfo Sprite::Type{"Sprite",        sizeof(Sprite),
                                       alignof(Sprite), ambervane::TypeShape::Struct,
                                       kSpriteFields,   ambervane::TypeInfo_Destruct<Sprite>};

double bench_gather(int frames) {
  using namespace ambervane;
  Scene scene;
  Scene_Init(&scene);
  std::mt19937 rng(1);
  std::vector<Node*> parents;
  for (int i = 0; i < kSprites; ++i) {
    Sprite* s = CreateNode<Sprite>(&scene);
    s->node.draw = [](Node*, Renderer*) {};
    s->node.position = Vec2{(float)(rng() % W), (float)(rng() % H)};
    s->node.zIndex = (int)(rng() % 5) - 2;
    s->node.layer = (RenderLayer)(rng() % 3);
    // Every tenth sprite groups the next nine under it, as sheets of a level do.
    if (i % 10 == 0)
      parents.push_back(&s->node);
    else
      Node_AddChild(parents.back(), &s->node);
  }
  Scene_ProcessQueues(&scene);
  std::vector<DrawItem> layers[8];
  std::vector<double> t;
  size_t items = 0;
  for (int f = 0; f < frames; ++f) {
    double t0 = now_ms();
    Scene_GatherDrawItems(&scene, layers);
    t.push_back(now_ms() - t0);
    items = layers[0].size() + layers[1].size() + layers[2].size();
  }
  std::printf("  gather and sort %d sprites (%zu items): median %.3f ms  (goal <= 2 ms)\n", kSprites, items, median(t));
  bench_support::AtMost("gather and sort 10,000 sprites", median(t), 3, 2, " ms");
  Scene_Destroy(&scene);
  return median(t);
}

void sprite_pixels(std::vector<uint8_t>* px) {
  px->resize(64 * 64 * 4);
  for (int i = 0; i < 64 * 64; ++i) {
    uint8_t v = (uint8_t)((i % 64) * 4);
    (*px)[4 * i] = v, (*px)[4 * i + 1] = 255 - v, (*px)[4 * i + 2] = 128, (*px)[4 * i + 3] = 255;
  }
}

double bench_engine_vulkan(int frames, std::vector<float>& xs, std::vector<float>& ys) {
  using namespace ambervane;
  RendererOptions o;
  o.width = W;
  o.height = H;
  Renderer* r = CreateVulkanRenderer(o);
  if (!r) return -1;
  std::vector<uint8_t> px;
  sprite_pixels(&px);
  Texture* t = CreateTexture(r, TextureAccess::Static, 64, 64);
  UpdateTexture(t, nullptr, px.data(), 256);
  std::vector<double> times;
  for (int f = 0; f < frames; ++f) {
    double t0 = now_ms();
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    for (int i = 0; i < kSprites; ++i) {
      SDL_FRect d{xs[i], ys[i], 32, 32};
      RenderTexture(r, t, nullptr, &d);
    }
    SDL_Surface* s = RenderReadPixels(r, nullptr);
    times.push_back(now_ms() - t0);
    SDL_FreeSurface(s);
  }
  DestroyTexture(t);
  DestroyRenderer(r);
  return median(times);
}

double bench_orvel(int frames, std::vector<float>& xs, std::vector<float>& ys) {
  orvel::Renderer r;
  orvel::Renderer_Options o;
  if (!orvel::renderer_init_headless(&r, o)) return -1;
  std::vector<uint8_t> px;
  sprite_pixels(&px);
  orvel::image_load_pixels(&r, "bench/sprite", 64, 64, px, false);
  orvel::Image_Entry* e = orvel::image_cache_find(&r, "bench/sprite");
  const float uv0[2] = {0, 0}, uv1[2] = {1, 1}, white[4] = {1, 1, 1, 1};
  std::vector<double> times;
  for (int f = 0; f < frames && e; ++f) {
    double t0 = now_ms();
    orvel::offscreen_begin(&r, W, H, 4096);
    for (int i = 0; i < kSprites; ++i) orvel::batch_push_image(&r, e->dset, {xs[i], ys[i], 32, 32}, uv0, uv1, white, 0);
    orvel::Offscreen_Pixels out;
    orvel::offscreen_render(&r, &out);
    times.push_back(now_ms() - t0);
  }
  orvel::renderer_destroy(&r);
  return median(times);
}

// Lighting on a renderer of the given output size; median ms per apply.
double lighting_ms(ambervane::Renderer* r, int frames) {
  using namespace ambervane;
  Game game;
  Scene scene;
  Scene_Init(&scene);
  scene.game = &game;
  scene.lighting.enabled = true;
  scene.lighting.ambient = Color{40, 40, 60, 255};
  for (int i = 0; i < 8; ++i) {
    Light2D* l = CreateLight2D(&scene);
    l->settings.radius = 400;
    l->settings.energy = 1;
    l->settings.color = Color{255, 240, 200, 255};
    l->settings.shadows = true;
    l->node.position = Vec2{80.0f + 70 * i, 180.0f + (i % 2) * 40};
  }
  for (int i = 0; i < 50; ++i) {  // 50 rectangles: 200 edges, all in reach of every light
    LightOccluder* oc = CreateLightOccluder(&scene, Vec2{10, 10});
    oc->node.position = Vec2{20.0f + (i % 10) * 60, 40.0f + (i / 10) * 70};
  }
  Scene_ProcessQueues(&scene);
  FrameArena arena;
  std::vector<double> t;
  for (int f = 0; f < frames; ++f) {
    double t0 = now_ms();
    Lighting_Apply(&scene, r, Transform2D{}, arena);
    RenderFlush(r);
    t.push_back(now_ms() - t0);
    arena.reset();
  }
  Lighting_Destroy(&scene);
  Scene_Destroy(&scene);
  return median(t);
}

void bench_lighting(int frames) {
  using namespace ambervane;
  // The rays, hits and fans: on a 1 x 1 software output the light map's
  // drawing costs next to nothing, so this is the lighting work itself.
  RendererOptions tiny;
  tiny.width = tiny.height = 1;
  Renderer* cpu = CreateSoftwareRenderer(tiny);
  double work = lighting_ms(cpu, frames);
  DestroyRenderer(cpu);
  RendererOptions o;
  o.width = 640;
  o.height = 360;
  Renderer* vk = CreateVulkanRenderer(o);
  double full = vk ? lighting_ms(vk, frames) : -1;
  DestroyRenderer(vk);
  std::printf(
      "  lighting 8 lights x 200 occluder edges: rays, hits and fans %.3f ms  (goal <= 2 ms); with the light "
      "map drawn on Vulkan 640x360 (lavapipe here) %.3f ms\n",
      work, full);
  bench_support::AtMost("lighting 8 lights x 200 occluder edges: rays, hits and fans", work, 3, 2, " ms");
}

// One frame drawing `count` different texts on a software renderer, in ms.
double texts_frame_ms(int count) {
  using namespace ambervane;
  RendererOptions o;
  o.width = o.height = 64;
  Renderer* r = CreateSoftwareRenderer(o);
  ResourceManager m;
  double ms = -1;
  if (ResourceManager_Init(&m, r)) {
    if (TTF_Font* font = m.loadFont(&m, "engine:default_font", 8)) {
      TTF_TextEngineFrame(m.textEngine);
      double t0 = now_ms();
      for (int i = 0; i < count; ++i) {
        std::string text = "t" + std::to_string(i);
        TTF_Text* t = TTF_CreateText(m.textEngine, font, text.c_str(), 0);
        TTF_DrawRendererText(t, 0, 0);
        TTF_DestroyText(t);
      }
      ms = now_ms() - t0;
    }
    ResourceManager_destroy(&m);
  }
  DestroyRenderer(r);
  return ms;
}

void bench_texts() {
  const int small = 4000, large = 16000;
  double a = texts_frame_ms(small), b = texts_frame_ms(large);
  std::printf("  one frame of different texts: %d in %.1f ms, %d in %.1f ms; per text %.2fx  (goal <= 1.5x)\n", small,
              a, large, b, (b / large) / (a / small));
  bench_support::RatioAtMost("one frame of 16000 different texts, per text", b / large * 1e3, a / small * 1e3, 2, " us",
                             1.5, "4000 texts");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
  std::printf("bench_engine_render: %d frames each\n", frames);
  if (argc > 2 && std::string(argv[2]) == "lighting") {  // the lighting work alone, for profiling
    ambervane::RendererOptions tiny;
    tiny.width = tiny.height = 1;
    ambervane::Renderer* cpu = ambervane::CreateSoftwareRenderer(tiny);
    std::printf("  lighting work %.3f ms\n", lighting_ms(cpu, frames));
    ambervane::DestroyRenderer(cpu);
    return 0;
  }
  bench_gather(frames);
  std::mt19937 rng(2);
  std::vector<float> xs(kSprites), ys(kSprites);
  for (int i = 0; i < kSprites; ++i) xs[i] = (float)(rng() % (W - 32)), ys[i] = (float)(rng() % (H - 32));
  double e = bench_engine_vulkan(frames, xs, ys);
  double u = bench_orvel(frames, xs, ys);
  if (e < 0 || u < 0) {
    std::printf("  sprite drawing: no Vulkan device\n");
  } else {
    std::printf(
        "  draw %d sprites %dx%d offscreen + read-back: engine Vulkan %.3f ms, UI batcher %.3f ms, ratio %.2f  "
        "(goal <= 1.3)\n",
        kSprites, W, H, e, u, e / u);
    bench_support::RatioAtMost("draw 10,000 sprites offscreen + read-back", e, u, 3, " ms", 1.3, "UI batcher");
  }
  bench_lighting(frames);
  bench_texts();
  return 0;
}
