// 2D lighting: occluder outlines, the shadowed ray fan of each light, and the
// light map multiplied onto the world layers.
#include "engine/draw/lighting.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/kind_types.h"
#include "engine/core/scene.h"
#include "engine/canvas/draw_state.h"
#include "engine/canvas/texture_draw.h"
#include "engine/physics/physics.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {
// An animator keys a light's energy, radius and colour by these names.
const FieldInfo LIGHT_FIELDS[] = {
    AMBERVANE_EMBED(Light2D, node, Node),
    AMBERVANE_VALUE(Light2D, settings.energy, "energy", Value_F32_Type),
    AMBERVANE_VALUE(Light2D, settings.radius, "lightRadius", Value_F32_Type),
    AMBERVANE_VALUE(Light2D, settings.color, "lightColor", Value_Color_Type),
};
const FieldInfo OCCLUDER_FIELDS[] = {{"node", &Node::Type, offsetof(LightOccluder, node), true, {}, {}}};
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
}  // namespace

const TypeInfo Light2D::Type{"Light2D",         sizeof(Light2D), alignof(Light2D),
                             TypeShape::Struct, LIGHT_FIELDS,    TypeInfo_Destruct<Light2D>};
const TypeInfo LightOccluder::Type{"LightOccluder",   sizeof(LightOccluder), alignof(LightOccluder),
                                   TypeShape::Struct, OCCLUDER_FIELDS,       TypeInfo_Destruct<LightOccluder>};

bool Node_VisibleInTree(const Node* n) {
  for (; n; n = n->parent)
    if (!n->visible) return false;
  return true;
}

std::vector<Vec2> occluderOutline(CollisionShapeKind shape, Vec2 size, float radius, std::span<const Vec2> points,
                                  const Transform2D& t) {
  std::vector<Vec2> local;
  switch (shape) {
    case CollisionShapeKind::Rectangle:
    case CollisionShapeKind::Capsule: {
      float hx = shape == CollisionShapeKind::Capsule ? radius : size.x * 0.5f, hy = size.y * 0.5f;
      local = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
      break;
    }
    case CollisionShapeKind::Circle:
      for (int j = 0; j < 16; ++j) {
        float a = (float)j * kTwoPi / 16;
        local.push_back({radius * std::cos(a), radius * std::sin(a)});
      }
      break;
    default: local.assign(points.begin(), points.end()); break;
  }
  for (Vec2& p : local) p = Transform2D_Apply(t, p);
  return local;
}

std::vector<Vec2> occluderOutline(const LightOccluder* o, const Transform2D& t) {
  return occluderOutline(o->shape, o->size, o->radius, std::span<const Vec2>(o->points.data(), o->points.size()), t);
}

Light2D* CreateLight2D(Scene* scene) {
  Light2D* l = CreateNode<Light2D>(scene);
  l->node.getBounds = [](Node* n) {
    float r = reinterpret_cast<Light2D*>(n)->settings.radius;
    return NodeBounds{FRect{-r, -r, 2 * r, 2 * r}, r > 0};
  };
  return l;
}

LightOccluder* CreateLightOccluder(Scene* scene, Vec2 size) {
  LightOccluder* o = CreateNode<LightOccluder>(scene);
  new (&o->points) std::pmr::vector<Vec2>(o->node.arena);
  o->size = size;
  o->node.getBounds = [](Node* n) {
    std::vector<Vec2> pts = occluderOutline(reinterpret_cast<LightOccluder*>(n), Transform2D{});
    if (pts.empty()) return NodeBounds{};
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (Vec2 p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    return NodeBounds{FRect{x0, y0, x1 - x0, y1 - y0}, true};
  };
  return o;
}

namespace {

struct Segment {
  Vec2 a, b;
};

// One occluding outline of the frame with its bounding box.
struct Outline {
  std::vector<Vec2> pts;
  bool open = false;  // a Segment shape: no closing edge
  float x0, y0, x1, y1;
};

// Whether a collision shape casts a shadow: the first body above it decides.
bool shapeCasts(const CollisionShape* cs) {
  if (cs->disabled || cs->oneWay) return false;
  for (const Node* n = cs->node.parent; n; n = n->parent) {
    if (Node_As<Area>(n) || Node_As<DynamicBody>(n) || Node_As<CharacterMover>(n)) return false;
    if (Node_As<StaticBody>(n)) return true;
  }
  return false;
}

void addOutline(std::vector<Outline>* out, std::vector<Vec2> pts, bool open) {
  if (pts.empty()) return;
  Outline o{std::move(pts), open, 0, 0, 0, 0};
  o.x0 = o.x1 = o.pts[0].x, o.y0 = o.y1 = o.pts[0].y;
  for (Vec2 p : o.pts)
    o.x0 = std::min(o.x0, p.x), o.y0 = std::min(o.y0, p.y), o.x1 = std::max(o.x1, p.x), o.y1 = std::max(o.y1, p.y);
  out->push_back(std::move(o));
}

std::vector<Outline> frameOutlines(Scene* scene) {
  std::vector<Outline> out;
  for (Node* n : scene->nodes) {
    if (!Node_VisibleInTree(n)) continue;
    if (LightOccluder* o = Node_As<LightOccluder>(n)) {
      addOutline(&out, occluderOutline(o, Node_GetWorldTransform(n)), o->shape == CollisionShapeKind::Segment);
    } else if (scene->lighting.bodyShadows) {
      CollisionShape* cs = Node_As<CollisionShape>(n);
      if (!cs || !shapeCasts(cs)) continue;
      Vec2 size = cs->shape == CollisionShapeKind::Capsule ? Vec2{2 * cs->radius, cs->height} : cs->size;
      addOutline(
          &out,
          occluderOutline(cs->shape, size, cs->radius, std::span<const Vec2>(cs->points), Node_GetWorldTransform(n)),
          cs->shape == CollisionShapeKind::Segment);
    }
  }
  return out;
}

float wrap2pi(float a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

struct Ray {
  float key, angle;
};

// One light: rays from its centre (a ring, or a fan over a spot's cone, plus
// rays to every outline corner in reach) stop at the nearest shadow edge; the
// fan they outline, fading with distance, is drawn into the scratch target
// and added to the light map.
void drawLight(Scene* scene, Renderer* r, const Transform2D& view, Light2D* light, const std::vector<Outline>& outlines,
               RenderTarget* scratch, int w, int h, FrameArena& ctx) {
  const LightSettings& st = light->settings;
  Vec2 L = Node_GetWorldPosition(&light->node);
  bool screen = (scene->screenLayers >> (int)light->node.layer) & 1;
  Transform2D xf = screen ? Transform2D{} : view;
  float radius = st.radius;
  // Scratch lists kept from light to light and frame to frame.
  thread_local std::vector<Segment> segs;
  thread_local std::vector<Ray> rays;
  thread_local std::vector<float> sx, sy, fxs, fys, cs;
  thread_local std::vector<uint32_t> bin_start, bin_items, fill;
  thread_local std::vector<std::pair<int, int>> covers;
  segs.clear();
  rays.clear();
  if (st.shadows) {
    for (const Outline& o : outlines) {
      if (o.x1 < L.x - radius || o.x0 > L.x + radius || o.y1 < L.y - radius || o.y0 > L.y + radius) continue;
      size_t n = o.pts.size();
      for (size_t i = 1; i <= n; ++i) {
        if (o.open && i == n) break;
        segs.push_back({o.pts[i - 1], o.pts[i % n]});
      }
    }
  }
  bool spot = st.kind == LightKind::Spot;
  float dir = 0, half = kPi;
  if (spot) {
    Transform2D wt = Node_GetWorldTransform(&light->node);
    dir = std::atan2(wt.x.y, wt.x.x);
    half = std::clamp(st.angle, 1.0f, 359.0f) * 0.5f * kDegToRad;
  }
  auto in_cone = [&](float a) { return std::fabs(wrap2pi(a - dir + 3 * kPi) - kPi) <= half; };
  if (!spot) {
    for (int j = 0; j < 48; ++j) rays.push_back({0, (float)j * kTwoPi / 48});
  } else {
    int steps = (int)(half * 48 / kPi);
    if (steps < 5) steps = 4;
    for (int i = 0; i <= steps; ++i) rays.push_back({0, dir - half + (float)i * 2 * half / (float)steps});
  }
  // Outlines share their corners between two edges: each endpoint angle is
  // cast once (a repeated ray would only add an empty triangle to the fan).
  thread_local std::vector<float> ends;
  ends.clear();
  for (const Segment& s : segs)
    for (Vec2 e : {s.a, s.b}) ends.push_back(std::atan2(e.y - L.y, e.x - L.x));
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  for (float a : ends)
    for (float d : {-0.0005f, 0.0f, 0.0005f})
      if (!spot || in_cone(a + d)) rays.push_back({0, a + d});
  float start = spot ? dir - half : 0;
  for (Ray& ray : rays) {
    ray.key = wrap2pi(ray.angle - start + 8 * kPi);
    if (spot && ray.key > 2 * half + 0.001f) ray.key -= kTwoPi;
  }
  std::sort(rays.begin(), rays.end(), [](const Ray& a, const Ray& b) { return a.key < b.key; });
  float cr = std::min(1.0f, st.color.r / 255.0f * st.energy), cg = std::min(1.0f, st.color.g / 255.0f * st.energy),
        cb = std::min(1.0f, st.color.b / 255.0f * st.energy);
  if (std::isnan(cr)) cr = 1;
  if (std::isnan(cg)) cg = 1;
  if (std::isnan(cb)) cb = 1;
  size_t nh = rays.size();
  if (nh < 2) return;
  Vertex* v = ctx.alloc<Vertex>(nh + 1);
  auto put = [&](size_t i, Vec2 p, float k) {
    Vec2 q = Transform2D_Apply(xf, p);
    v[i] = Vertex{{q.x, q.y}, {cr * k, cg * k, cb * k, 1}, {0, 0}};
  };
  put(0, L, 1);
  // Per segment, what does not depend on the ray: e = b - a, f = a - L and
  // the cross product f x e (the hit distance's numerator). Each test then
  // compares without dividing; the division runs only for a closer hit.
  size_t ns = segs.size();
  sx.resize(ns), sy.resize(ns), fxs.resize(ns), fys.resize(ns), cs.resize(ns);
  for (size_t i = 0; i < ns; ++i) {
    sx[i] = segs[i].b.x - segs[i].a.x, sy[i] = segs[i].b.y - segs[i].a.y;
    fxs[i] = segs[i].a.x - L.x, fys[i] = segs[i].a.y - L.y;
    cs[i] = fxs[i] * sy[i] - fys[i] * sx[i];
  }
  // Segments by the angles they cover as seen from the light, so each ray
  // tests only those of its bin. A segment close to the light for its length
  // (the hit tolerance then spans a wide angle) goes into every bin.
  constexpr int kBins = 128;
  const float bin_w = kTwoPi / kBins;
  bin_start.assign(kBins + 1, 0);
  covers.resize(ns);  // first bin, bin count
  for (size_t i = 0; i < ns; ++i) {
    float ax = fxs[i], ay = fys[i], bx = ax + sx[i], by = ay + sy[i];
    float len2 = sx[i] * sx[i] + sy[i] * sy[i];
    float dist = std::fabs(cs[i]) / std::sqrt(std::max(len2, 1e-12f));  // distance from L to the segment's line
    float da = std::sqrt(ax * ax + ay * ay), db = std::sqrt(bx * bx + by * by);
    if (dist < 0.01f * std::sqrt(len2) + 1e-3f || da < 1e-3f || db < 1e-3f) {
      covers[i] = {0, kBins};
    } else {
      float a0 = std::atan2(ay, ax), a1 = std::atan2(by, bx);
      float span = wrap2pi(a1 - a0);
      if (span > kPi) span = kTwoPi - span, a0 = a1;  // the smaller arc, from its start
      float margin = 0.01f;
      int first = (int)std::floor(wrap2pi(a0 - margin) / bin_w);
      int count = std::min(kBins, (int)std::ceil((span + 2 * margin) / bin_w) + 1);
      covers[i] = {first, count};
    }
    for (int b = 0; b < covers[i].second; ++b) ++bin_start[(covers[i].first + b) % kBins + 1];
  }
  for (int b = 0; b < kBins; ++b) bin_start[b + 1] += bin_start[b];
  bin_items.resize(bin_start[kBins]);
  fill.assign(bin_start.begin(), bin_start.end() - 1);
  for (size_t i = 0; i < ns; ++i)
    for (int b = 0; b < covers[i].second; ++b) bin_items[fill[(covers[i].first + b) % kBins]++] = (uint32_t)i;
  for (size_t k = 0; k < nh; ++k) {
    float dx = std::cos(rays[k].angle), dy = std::sin(rays[k].angle), t = radius;
    int bin = std::min(kBins - 1, (int)(wrap2pi(rays[k].angle) / bin_w));
    for (uint32_t j = bin_start[bin]; j < bin_start[bin + 1]; ++j) {
      uint32_t i = bin_items[j];
      float den = sy[i] * dx - dy * sx[i];
      float un = fxs[i] * dy - fys[i] * dx, c = cs[i];
      // u = un / den in [-0.0001, 1.0001] and s = c / den >= -0.0001, s < t,
      // with the comparisons turned round for a negative denominator.
      float ad = std::fabs(den), sg = den < 0 ? -1.0f : 1.0f;
      float uu = un * sg, ss = c * sg;
      if (ad < 1e-9f || uu < -0.0001f * ad || uu > 1.0001f * ad || ss < -0.0001f * ad || ss >= t * ad) continue;
      t = std::min(t, c / den);
    }
    Vec2 p{L.x + dx * t, L.y + dy * t};
    float kf = std::clamp(1 - std::sqrt((p.x - L.x) * (p.x - L.x) + (p.y - L.y) * (p.y - L.y)) / radius, 0.0f, 1.0f);
    put(k + 1, p, kf);
  }
  size_t tris = spot ? nh - 1 : nh;
  int* idx = ctx.alloc<int>(tris * 3);
  for (size_t i = 0; i < tris; ++i) {
    idx[3 * i] = 0;
    idx[3 * i + 1] = (int)(i + 1);
    idx[3 * i + 2] = (int)(i + 2 > nh ? 1 : i + 2);
  }
  RenderTarget_Begin(r, scratch, true, SDL_Color{0, 0, 0, 255});
  SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  RenderGeometry(r, nullptr, v, (int)nh + 1, idx, (int)tris * 3);
  RenderTarget_End(r, scratch);
  SDL_FRect all{0, 0, (float)w, (float)h};
  RenderTexture(r, scratch->texture, nullptr, &all);
}

}  // namespace

void Lighting_Destroy(Scene* scene) {
  RenderTarget_Destroy(scene->lighting.target);
  RenderTarget_Destroy(scene->lighting.scratch);
  scene->lighting.target = scene->lighting.scratch = nullptr;
}

void Lighting_Apply(Scene* scene, Renderer* r, const Transform2D& view, FrameArena& ctx) {
  if (!r || !scene || !scene->game) return;
  int w = 0, h = 0;
  LogicalPresentation mode;
  GetRenderLogicalPresentation(r, &w, &h, &mode);
  if (w < 1 || h < 1) {
    SDL_Rect vp;
    GetRenderViewport(r, &vp);
    w = vp.w, h = vp.h;
  }
  if (w < 1 || h < 1) return;
  SceneLighting& lit = scene->lighting;
  if (lit.target && (lit.target->size[0] != (float)w || lit.target->size[1] != (float)h)) Lighting_Destroy(scene);
  if (!lit.target || !lit.scratch) {
    Lighting_Destroy(scene);
    lit.target = RenderTarget_Create(r, TextureScaleMode::Linear, {(float)w, (float)h});
    lit.scratch = RenderTarget_Create(r, TextureScaleMode::Linear, {(float)w, (float)h});
    if (!lit.target || !lit.scratch) {
      Lighting_Destroy(scene);
      return;
    }
  }
  DrawState& ds = DrawState_Get();
  ds.transform = Transform2D{};
  ds.tint = SDL_Color{255, 255, 255, 255};
  RenderTarget_Begin(r, lit.target, true, SDL_Color{lit.ambient.r, lit.ambient.g, lit.ambient.b, 255});
  SetTextureBlendMode(lit.scratch->texture, SDL_BLENDMODE_ADD);
  std::vector<Outline> outlines;
  bool outlines_made = false;
  for (Node* n : scene->nodes) {
    Light2D* light = Node_As<Light2D>(n);
    if (!light || !Node_VisibleInTree(n) || !(light->settings.radius > 0) || !(light->settings.energy > 0)) continue;
    if (light->settings.shadows && !outlines_made) {
      outlines = frameOutlines(scene);
      outlines_made = true;
    }
    drawLight(scene, r, view, light, outlines, lit.scratch, w, h, ctx);
  }
  SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SetTextureBlendMode(lit.scratch->texture, SDL_BLENDMODE_BLEND);
  RenderTarget_End(r, lit.target);
  SetTextureBlendMode(lit.target->texture, SDL_BLENDMODE_MOD);
  SDL_FRect all{0, 0, (float)w, (float)h};
  RenderTexture(r, lit.target->texture, nullptr, &all);
  SetTextureBlendMode(lit.target->texture, SDL_BLENDMODE_BLEND);
}

}  // namespace ambervane
