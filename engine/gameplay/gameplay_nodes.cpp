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
void stateMachineUpdate(Node*, FrameEvents, double) { Log_NotBuilt("State machines"); }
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

float parseParamValue(std::string_view text) {
  std::string_view t = Text_Trim(text);
  if (t.empty() || t == "false") return 0;
  if (t == "true") return 1;
  float f = 0;
  if (!Text_ParseF32(t, f)) return 0;
  return f;
}

std::vector<std::string_view> conditionClauses(std::string_view condition, std::vector<std::string>* storage) {
  std::string text(condition);
  for (size_t at; (at = text.find("&&")) != std::string::npos;) text.replace(at, 2, " and ");
  storage->clear();
  std::string_view rest = text;
  while (true) {
    size_t at = rest.find(" and ");
    std::string_view piece = Text_Trim(rest.substr(0, at));
    if (!piece.empty()) storage->emplace_back(piece);
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 5);
  }
  return {storage->begin(), storage->end()};
}

std::string_view splitClause(std::string_view clause, std::string_view* param, std::string_view* op) {
  for (std::string_view o : {">=", "<=", "==", "!=", ">", "<"}) {
    size_t at = clause.find(o);
    if (at == std::string_view::npos) continue;
    *param = Text_Trim(clause.substr(0, at));
    *op = o;
    return Text_Trim(clause.substr(at + o.size()));
  }
  std::string_view t = Text_Trim(clause);
  if (!t.empty() && t[0] == '!') {
    *param = Text_Trim(t.substr(1));
    *op = "==";
    return "0";
  }
  *param = t;
  *op = {};
  return {};
}

StateMachine* CreateStateMachine(Scene* scene, const StateMachineSettings& s) {
  StateMachine* m = CreateNode<StateMachine>(scene);
  m->states = s.states;
  for (const StateMachineParam& p : s.params) {
    m->paramNames.push_back(p.name);
    m->paramKinds.push_back(p.kind);
    m->values.push_back(parseParamValue(p.value));
  }
  auto stateIndex = [&](std::string_view name) -> int32_t {
    for (size_t i = 0; i < m->states.size(); ++i)
      if (m->states[i].name == name) return static_cast<int32_t>(i);
    return -1;
  };
  std::vector<std::string> storage;
  for (const StateMachineTransition& t : s.transitions) {
    RuntimeTransition rt;
    rt.from = t.from == "*" ? -1 : stateIndex(t.from);
    rt.to = stateIndex(t.to);
    if (rt.to < 0) Log_Warn("StateMachine: a transition goes to '{}', which isn't one of its states", t.to);
    for (std::string_view c : conditionClauses(t.condition, &storage)) {
      std::string_view name, op;
      std::string_view value = splitClause(c, &name, &op);
      int32_t param = -1;
      for (size_t i = 0; i < m->paramNames.size(); ++i)
        if (m->paramNames[i] == name) {
          param = static_cast<int32_t>(i);
          break;
        }
      if (param < 0) {
        Log_Warn("StateMachine: a condition names '{}', which isn't one of its parameters", name);
        rt.clauses.push_back({});
      } else {
        rt.clauses.push_back({param, std::string(op), parseParamValue(value)});
      }
    }
    rt.after = t.after;
    rt.onFinished = t.onFinished;
    m->transitions.push_back(std::move(rt));
  }
  int32_t start = s.start.empty() ? -1 : stateIndex(s.start);
  m->startIndex = start < 0 ? 0 : start;
  m->targetPath = s.target;
  EventSubject_Init(&m->onStateEntered, m->node.arena);
  EventSubject_Init(&m->onStateExited, m->node.arena);
  m->node.update = stateMachineUpdate;
  return m;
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
