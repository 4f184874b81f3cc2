// Constructors of the later gameplay kinds and the conversions the scene
// builder needs from them: animator clips into run-time tracks, state-machine
// settings into indexed states, transitions and clauses.
#include "engine/gameplay/gameplay_nodes.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

namespace {

void particleEmitterUpdate(Node*, FrameEvents, double) { Log_NotBuilt("Particle simulation"); }
void animatorUpdate(Node*, FrameEvents, double) { Log_NotBuilt("Animator playback"); }
void navRegionUpdate(Node*, FrameEvents, double) { Log_NotBuilt("Navigation grids"); }
void navAgentUpdate(Node*, FrameEvents, double) { Log_NotBuilt("Navigation agents"); }
void skinnedMeshUpdate(Node*, FrameEvents, double) { Log_NotBuilt("Skinned mesh binding"); }

NodeBounds navRegionBounds(Node* node) {
  auto* r = reinterpret_cast<NavRegion*>(node);
  if (!(r->size.x > 0 && r->size.y > 0)) return {};
  return {{0, 0, r->size.x, r->size.y}, true};
}

struct AnimatorProperty {
  std::string_view key;
  AnimatorValueKind kind;
};
constexpr AnimatorProperty ANIMATOR_PROPERTIES[] = {
    {"position", AnimatorValueKind::Vector},  {"position.x", AnimatorValueKind::Float},
    {"position.y", AnimatorValueKind::Float}, {"rotation", AnimatorValueKind::Float},
    {"scale", AnimatorValueKind::Vector},     {"scale.x", AnimatorValueKind::Float},
    {"scale.y", AnimatorValueKind::Float},    {"tint", AnimatorValueKind::Color},
    {"opacity", AnimatorValueKind::Float},    {"visible", AnimatorValueKind::Bool},
    {"zIndex", AnimatorValueKind::Float},     {"animation", AnimatorValueKind::Text},
    {"text", AnimatorValueKind::Text},        {"color", AnimatorValueKind::Color},
    {"energy", AnimatorValueKind::Float},     {"lightRadius", AnimatorValueKind::Float},
    {"lightColor", AnimatorValueKind::Color}, {"state", AnimatorValueKind::Text},
};

}  // namespace

ParticleEmitter* CreateParticleEmitter(Scene* scene, const ParticleSettings& settings) {
  ParticleEmitter* e = CreateNode<ParticleEmitter>(scene);
  e->settings = settings;
  // The pool is made once with the node so that emitting never allocates.
  new (&e->particles) std::pmr::vector<Particle>(kParticlePoolSize, e->node.arena);
  EventSubject_Init(&e->onFinished, e->node.arena);
  e->node.update = particleEmitterUpdate;
  // Drawing and bounds come with the particle renderer.
  return e;
}

Animator* CreateAnimator(Scene* scene) {
  Animator* a = CreateNode<Animator>(scene);
  EventSubject_Init(&a->onFinished, a->node.arena);
  EventSubject_Init(&a->onEvent, a->node.arena);
  a->node.update = animatorUpdate;
  return a;
}

bool Animator_ParseValue(AnimatorValueKind kind, std::string_view text, AnimatorValue* out) {
  std::string_view t = Text_Trim(text);
  switch (kind) {
    case AnimatorValueKind::Float: {
      float f;
      if (!Text_ParseF32(t, f)) return false;
      *out = f;
      return true;
    }
    case AnimatorValueKind::Vector: {
      size_t comma = t.find(',');
      if (comma == std::string_view::npos) return false;
      Vec2 v;
      if (!Text_ParseF32(Text_Trim(t.substr(0, comma)), v.x) || !Text_ParseF32(Text_Trim(t.substr(comma + 1)), v.y))
        return false;
      *out = v;
      return true;
    }
    case AnimatorValueKind::Color: {
      Color c;
      if (!ParseColor(t, c)) return false;
      *out = c;
      return true;
    }
    case AnimatorValueKind::Bool:
      if (t == "true" || t == "1")
        *out = true;
      else if (t == "false" || t == "0" || t.empty())
        *out = false;
      else
        return false;
      return true;
    case AnimatorValueKind::Text: *out = std::string(t); return true;
  }
  return false;
}

void Animator_SetClips(Animator* a, const AnimatorSettings& s) {
  a->clips.clear();
  for (const AnimatorClipData& cd : s.clips) {
    AnimatorClip clip;
    clip.name = cd.name;
    clip.length = std::max(cd.length, 0.0f);
    clip.loop = cd.loop;
    for (const AnimatorTrackData& td : cd.tracks) {
      AnimatorTrack tr;
      tr.path = td.node;
      tr.property = td.property;
      bool known = false;
      for (const AnimatorProperty& p : ANIMATOR_PROPERTIES)
        if (p.key == td.property) {
          tr.kind = p.kind;
          known = true;
          break;
        }
      bool dynamic =
          td.property.size() >= 7 && (td.property.rfind("script.", 0) == 0 || td.property.rfind("shader.", 0) == 0);
      const bool isEvent = td.property == "event";
      tr.event = isEvent;
      if (tr.event || dynamic) tr.kind = AnimatorValueKind::Text;
      tr.stepSet = td.step;
      tr.step = td.step || tr.kind == AnimatorValueKind::Bool || tr.kind == AnimatorValueKind::Text;
      for (const AnimatorKeyData& kd : td.keys) {
        AnimatorKey k{kd.time, {}, kd.ease};
        if (!Animator_ParseValue(tr.kind, kd.value, &k.value)) {
          Log_Warn("Animator {}: clip {}, {}: can't read the key \"{}\" at {:.3f}", a->node.name, cd.name, td.property,
                   kd.value, kd.time);
          continue;
        }
        tr.keys.push_back(std::move(k));
      }
      std::stable_sort(tr.keys.begin(), tr.keys.end(),
                       [](const AnimatorKey& x, const AnimatorKey& y) { return x.time < y.time; });
      clip.tracks.push_back(std::move(tr));
      if (!known && !isEvent && !dynamic)
        Log_Warn("Animator {}: clip {} has a track of an unknown property \"{}\"", a->node.name, cd.name, td.property);
    }
    a->clips.push_back(std::move(clip));
  }
  a->current = -1;
  a->playing = false;
  a->time = 0;
  a->autoplay = s.autoplay;
  a->speed = s.speed;
}

NavRegion* CreateNavRegion(Scene* scene, Vec2 size) {
  NavRegion* r = CreateNode<NavRegion>(scene);
  r->size = size;
  r->node.update = navRegionUpdate;
  r->node.getBounds = navRegionBounds;
  return r;
}

NavAgent* CreateNavAgent(Scene* scene) {
  NavAgent* a = CreateNode<NavAgent>(scene);
  EventSubject_Init(&a->onArrived, a->node.arena);
  EventSubject_Init(&a->onPathFailed, a->node.arena);
  a->node.update = navAgentUpdate;
  return a;
}

SkinnedMesh* CreateSkinnedMesh(Scene* scene, Texture* texture, FRect region, const MeshData& mesh) {
  SkinnedMesh* m = CreateNode<SkinnedMesh>(scene);
  m->texture = texture;
  m->region = region;
  m->mesh = mesh;
  m->node.update = skinnedMeshUpdate;
  // Drawing comes with the renderer's mesh drawing.
  return m;
}

}  // namespace ambervane
