// Animator playback: building clips from their stored settings, playing and
// advancing them, sending event keys, resolving track targets by path, and
// writing the keyed values on the targets; and the value texts of keys.
#include "engine/gameplay/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ease.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/formats/text_forms.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/gameplay/state_machine.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane {

namespace {

using K = AnimatorValueKind;

// Plays clips of keyed values onto other nodes. Stored text becomes typed, time-sorted keys with
// the help of this table; playing picks a clip, and each update moves the time on, sends the event
// keys it passed and writes the other tracks' values to their targets. Shader and script tracks
// start as text, since only the target can tell their kind. Each start of a clip raises `plays`,
// which is how a step in progress notices that a listener started one.
constexpr AnimatorProperty PROPERTIES[] = {
    {"position", K::Vector, "Position", ""},
    {"position.x", K::Float, "Position X", ""},
    {"position.y", K::Float, "Position Y", ""},
    {"rotation", K::Float, "Rotation", ""},
    {"scale", K::Vector, "Scale", ""},
    {"scale.x", K::Float, "Scale X", ""},
    {"scale.y", K::Float, "Scale Y", ""},
    {"tint", K::Color, "Tint", ""},
    {"opacity", K::Float, "Opacity", ""},
    {"visible", K::Bool, "Visible", ""},
    {"zIndex", K::Float, "Z index", ""},
    {"animation", K::Text, "Animation", "AnimatedSprite"},
    {"text", K::Text, "Text", "Label"},
    {"color", K::Color, "Text color", "Label"},
    {"energy", K::Float, "Light energy", "Light2D"},
    {"lightRadius", K::Float, "Light radius", "Light2D"},
    {"lightColor", K::Color, "Light color", "Light2D"},
    {"state", K::Text, "State", "StateMachine"},
};

bool startsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(0, p.size()) == p; }
// Both prefixes are seven characters long, which the substr(7) calls rely on to get the bare name.
bool prefixed(std::string_view property) {
  return property.size() >= 7 && (startsWith(property, "shader.") || startsWith(property, "script."));
}

// Round half away from zero into 0..255, NaN as 0.
uint8_t channel(float v) {
  // Written as a negation so that NaN lands here too. Both bounds are settled before the cast,
  // which is undefined for a float outside the target's range.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(std::round(v));
}

// Float to integer: clamped first (rounded half away from zero).
int64_t roundClamped(float v) { return Number_ClampToI64(std::round(static_cast<double>(v))); }

// The first field called `name` of the node's scripts, in Node_Scripts order.
struct ScriptFieldRef {
  const ScriptField* field = nullptr;
  void* data = nullptr;
};
// Returns the field with the data block of the script that owns it, because the field's offset
// counts from there. Both pointers are null when no script has the field.
ScriptFieldRef scriptFieldData(Node* node, std::string_view name) {
  for (NodeScript* s : Node_Scripts(node)) {
    if (!s->info) continue;
    for (const ScriptField& f : s->info->fields)
      if (f.name == name) return {&f, s->data};
  }
  return {};
}

// The kind a "shader." or "script." track takes once its target is known;
// false when it keeps the kind it has.
bool resolvedKind(Node* target, std::string_view property, AnimatorValueKind* kind) {
  std::string_view name = property.substr(7);
  if (startsWith(property, "shader.")) {
    const ShaderMaterial* m = target->shader;
    if (!m || !m->program) return false;
    for (const ShaderParam& p : m->program->bundle.params) {
      if (p.name != name) continue;
      switch (p.type) {
        case ShaderParamType::Float: *kind = K::Float; return true;
        case ShaderParamType::Vec2: *kind = K::Vector; return true;
        case ShaderParamType::Color: *kind = K::Color; return true;
        default: continue;  // other types are passed over
      }
    }
    return false;
  }
  ScriptFieldRef f = scriptFieldData(target, name);
  if (!f.field) return false;
  switch (f.field->type) {
    case ScriptFieldType::Float:
    case ScriptFieldType::Int: *kind = K::Float; break;
    case ScriptFieldType::Bool: *kind = K::Bool; break;
    case ScriptFieldType::String: *kind = K::Text; break;
    case ScriptFieldType::Vector2: *kind = K::Vector; break;
    case ScriptFieldType::Color: *kind = K::Color; break;
    default: *kind = K::Text; break;
  }
  return true;
}

// Goes through text: a key holding "0.5" as text is formatted unchanged and parsed again as the
// new kind. A key that doesn't parse keeps its old value.
void convertKeys(AnimatorTrack& tr, AnimatorValueKind kind) {
  for (AnimatorKey& k : tr.keys) {
    AnimatorValue v;
    if (Animator_ParseValue(kind, Animator_FormatValue(k.value), &v)) k.value = std::move(v);
  }
}

Node* findTarget(Animator* a, AnimatorTrack& tr) {
  Scene* scene = a->node.scene;
  // The cached handle is resolved on each call instead of keeping a node pointer. If it no longer
  // resolves, it is dropped and the path is looked up again.
  if (tr.target) {
    Node* cached = a->node.inScene && scene ? Scene_ResolveNode(scene, tr.target) : nullptr;
    if (cached) return cached;
    tr.target = {};
  }
  std::string_view path = Text_Trim(tr.path);
  Node* found = nullptr;
  // A path with a leading slash is looked up from the animator, an empty one or "." means the
  // parent, and others are relative to the parent. Without a parent, a relative path is looked up
  // with a slash put in front.
  if (!path.empty() && path.front() == '/') {
    found = Node_FindPath(&a->node, path);
  } else if (path.empty() || path == ".") {
    found = a->node.parent;
  } else if (a->node.parent) {
    found = Node_FindPath(a->node.parent, path);
  } else {
    found = Node_FindPath(&a->node, "/" + std::string(path));
  }
  if (!found) return nullptr;
  tr.target = Node_GetHandle(found);
  if (prefixed(tr.property)) {
    AnimatorValueKind kind = tr.kind;
    bool script = startsWith(tr.property, "script.");
    if (resolvedKind(found, tr.property, &kind) && kind != tr.kind) {
      convertKeys(tr, kind);
      tr.kind = kind;
      // -2 matches no index from valueAt, not even the -1 used before the first key, so a stepped
      // track is written again after the conversion.
      tr.applied = -2;
      // Bools and text can't be blended, so script tracks of these kinds step. The rest go back to
      // the stored choice in `stepSet`, because `step` was forced on while the keys were text.
      tr.step = tr.stepSet || (script && (kind == K::Bool || kind == K::Text));
    }
  }
  return found;
}

// The value at t and the index of the key it came from.
const AnimatorValue* valueAt(const AnimatorTrack& tr, float t, AnimatorValue* blended, int32_t* index) {
  // Needs at least one key, sorted by time. The result points into the track or at `blended`, so
  // both must outlive its use. Among keys of equal time, the scan settles on the last.
  const auto& keys = tr.keys;
  if (t < keys[0].time) {
    *index = -1;
    return &keys[0].value;
  }
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  *index = static_cast<int32_t>(i);
  if (i + 1 == keys.size() || tr.step) return &keys[i].value;
  const AnimatorKey& a = keys[i];
  const AnimatorKey& b = keys[i + 1];
  float span = b.time - a.time;
  // With keys of 0 at time 1 and 10 at time 3, time 2 hands 0.5 to the ease; if that gives 0.5
  // back, the blended value is 5.
  float u = span > 0 ? Ease(a.ease, (t - a.time) / span) : 1.0f;
  if (auto* x = std::get_if<float>(&a.value); x && std::holds_alternative<float>(b.value)) {
    *blended = *x + (std::get<float>(b.value) - *x) * u;
    return blended;
  }
  if (auto* x = std::get_if<Vec2>(&a.value); x && std::holds_alternative<Vec2>(b.value)) {
    Vec2 y = std::get<Vec2>(b.value);
    *blended = Vec2{x->x + (y.x - x->x) * u, x->y + (y.y - x->y) * u};
    return blended;
  }
  if (auto* x = std::get_if<Color>(&a.value); x && std::holds_alternative<Color>(b.value)) {
    Color y = std::get<Color>(b.value);
    auto mix = [u](uint8_t p, uint8_t q) { return channel(p + (float(q) - float(p)) * u); };
    *blended = Color{mix(x->r, y.r), mix(x->g, y.g), mix(x->b, y.b), mix(x->a, y.a)};
    return blended;
  }
  // Two keys of different kinds, or of a kind that can't be blended, hold the earlier value until
  // the next key's time.
  return &a.value;
}

template <class T>
T* valueField(Node* n, std::string_view name, const TypeInfo& type) {
  size_t offset = 0;
  // The field must be registered with exactly the type asked for. The cast below depends on it, so
  // T has to be the C++ type that `type` describes.
  const FieldInfo* f = TypeInfo_FindValue(n->type, name, &offset);
  if (!f || f->type != &type) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(n) + offset);
}

bool exactly(const Node* n, std::string_view typeName) { return n->type && n->type->name == typeName; }

// Keyed numbers arrive as float, even for integer fields. A value whose kind doesn't suit the
// field leaves it as it was.
void writeScriptField(Node* target, std::string_view name, const AnimatorValue& v) {
  ScriptFieldRef ref = scriptFieldData(target, name);
  if (!ref.field) return;
  const ScriptField& f = *ref.field;
  char* at = static_cast<char*>(ref.data) + f.offset;
  switch (f.type) {
    case ScriptFieldType::Float:
      if (const float* x = std::get_if<float>(&v)) {
        double d = *x;
        if (f.min) d = std::max(d, *f.min);
        if (f.max) d = std::min(d, *f.max);
        // The declared type decides how many bytes are written; a double stored in a float field
        // would run over the bytes after it.
        if (f.odinType == ScriptValueType::F64)
          *reinterpret_cast<double*>(at) = d;
        else
          *reinterpret_cast<float*>(at) = static_cast<float>(d);
      }
      return;
    case ScriptFieldType::Int:
      if (const float* x = std::get_if<float>(&v)) {
        // 2.5 becomes 3. For a 32-bit field a second clamp follows, so 3e9 is stored as INT32_MAX
        // and doesn't wrap.
        int64_t i = roundClamped(*x);
        if (f.odinType == ScriptValueType::I32)
          *reinterpret_cast<int32_t*>(at) = static_cast<int32_t>(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX));
        else
          *reinterpret_cast<int64_t*>(at) = i;
      }
      return;
    case ScriptFieldType::Bool:
      if (const bool* x = std::get_if<bool>(&v)) *reinterpret_cast<bool*>(at) = *x;
      return;
    case ScriptFieldType::Vector2:
      if (const Vec2* x = std::get_if<Vec2>(&v)) *reinterpret_cast<Vec2*>(at) = *x;
      return;
    case ScriptFieldType::Color:
      if (const Color* x = std::get_if<Color>(&v)) *reinterpret_cast<Color*>(at) = *x;
      return;
    case ScriptFieldType::Node: return;
    default:
      // Text goes through the script setter along with the target's arena, while the kinds above
      // are stored directly in the data.
      if (const std::string* x = std::get_if<std::string>(&v)) Script_SetField(ref.data, f, *x, target->arena);
      return;
  }
}

void write(Node* target, std::string_view property, const AnimatorValue& v) {
  // At most one of these pointers is set, and each branch tests the one it needs, so a key of the
  // wrong kind changes nothing.
  const float* f = std::get_if<float>(&v);
  const Vec2* p = std::get_if<Vec2>(&v);
  const Color* c = std::get_if<Color>(&v);
  const std::string* text = std::get_if<std::string>(&v);
  // Controls keep their place in an offset of their own.
  Vec2* position = valueField<Vec2>(target, "position", Value_Vec2_Type);
  if (!position) position = &target->position;
  if (property == "position") {
    if (p) *position = *p;
  } else if (property == "position.x") {
    if (f) position->x = *f;
  } else if (property == "position.y") {
    if (f) position->y = *f;
  } else if (property == "rotation") {
    if (f) target->rotation = *f;
  } else if (property == "scale") {
    if (p) target->scale = *p;
  } else if (property == "scale.x") {
    if (f) target->scale.x = *f;
  } else if (property == "scale.y") {
    if (f) target->scale.y = *f;
  } else if (property == "tint") {
    if (c) target->tint = *c;
  } else if (property == "opacity") {
    // Opacity is the alpha of the tint, so a tint track on the same node writes the same byte and
    // the later write wins. 0.5 gives 127.5, stored as 128.
    if (f) target->tint.a = channel(*f * 255);
  } else if (property == "visible") {
    if (const bool* b = std::get_if<bool>(&v)) target->visible = *b;
  } else if (property == "zIndex") {
    if (f) target->zIndex = static_cast<int32_t>(std::clamp<int64_t>(roundClamped(*f), INT32_MIN, INT32_MAX));
  } else if (property == "animation") {
    // The exact type check is what makes the cast valid. Playing without restart lets an animation
    // already running under that name keep its frame.
    if (text && !text->empty() && target->type == &AnimatedSprite::Type)
      AnimationPlayer_PlayByName(&reinterpret_cast<AnimatedSprite*>(target)->animation, *text, false);
  } else if (property == "text") {
    if (text && exactly(target, "Label"))
      if (auto* t = valueField<std::string>(target, "text", Value_Text_Type)) *t = *text;
  } else if (property == "color") {
    if (c && exactly(target, "Label"))
      if (auto* t = valueField<Color>(target, "color", Value_Color_Type)) *t = *c;
  } else if (property == "state") {
    if (text && !text->empty() && target->type == &StateMachine::Type) {
      auto* m = reinterpret_cast<StateMachine*>(target);
      // The same key can be written again, for instance after a replay; the comparison avoids
      // travelling to the state the machine is already in.
      if (StateMachine_CurrentName(m) != *text) StateMachine_Travel(m, *text);
    }
  } else if (property == "energy" || property == "lightRadius") {
    // The floor of 0 also catches an ease that overshoots below zero between two positive keys.
    if (f && exactly(target, "Light2D"))
      if (auto* t = valueField<float>(target, property, Value_F32_Type)) *t = std::max(*f, 0.0f);
  } else if (property == "lightColor") {
    if (c && exactly(target, "Light2D"))
      if (auto* t = valueField<Color>(target, "lightColor", Value_Color_Type)) *t = *c;
  } else if (startsWith(property, "shader.") && property.size() >= 7) {
    std::string_view name = property.substr(7);
    if (f)
      shaderParamSet(target, name, {*f, 0, 0, 0});
    else if (p)
      shaderParamSet(target, name, {p->x, p->y, 0, 0});
    else if (c)
      shaderParamColor(target, name, *c);
  } else if (startsWith(property, "script.") && property.size() >= 7) {
    writeScriptField(target, property.substr(7), v);
  }
}

// Sends the clip's event keys with from < time <= to; false when a listener
// started a clip meanwhile (the window and the rest of the step end there).
bool sendEventKeys(Animator* a, const AnimatorClip& clip, float from, float to) {
  // Leaving out `from` and taking in `to` lets steps share an edge without sending a key twice: a
  // key at 0.5 goes out in 0.4..0.5 but not in 0.5..0.6. Keys go out track by track, not in time
  // order across tracks.
  const uint64_t plays = a->plays;
  for (const AnimatorTrack& tr : clip.tracks) {
    if (!tr.event) continue;
    for (const AnimatorKey& k : tr.keys) {
      if (!(from < k.time && k.time <= to)) continue;
      const std::string* name = std::get_if<std::string>(&k.value);
      Event_Notify(&a->onEvent, a, EventData{name ? std::string_view(*name) : std::string_view{}});
      if (a->plays != plays) return false;
    }
  }
  return true;
}

}  // namespace

std::span<const AnimatorProperty> Animator_Properties() { return PROPERTIES; }

Animator* CreateAnimator(Scene* scene) {
  Animator* a = CreateNode<Animator>(scene);
  EventSubject_Init(&a->onFinished, a->node.arena);
  EventSubject_Init(&a->onEvent, a->node.arena);
  a->node.update = animatorUpdate;
  return a;
}

// `out` is written only on success, so a failed parse leaves the caller's value as it was. Text
// values are trimmed as well.
bool Animator_ParseValue(AnimatorValueKind kind, std::string_view text, AnimatorValue* out) {
  std::string_view t = Text_Trim(text);
  switch (kind) {
    case K::Float: {
      float f;
      if (!Text_ParseF32(t, f)) return false;
      *out = f;
      return true;
    }
    case K::Vector: {
      // Splits at the first comma, so "3, 4" gives x 3 and y 4.
      size_t comma = t.find(',');
      std::string_view second = comma == std::string_view::npos ? std::string_view{} : t.substr(comma + 1);
      Vec2 v;
      if (!Text_ParseF32(Text_Trim(t.substr(0, comma)), v.x) || !Text_ParseF32(Text_Trim(second), v.y)) return false;
      *out = v;
      return true;
    }
    case K::Color: {
      Color c;
      if (!ParseColor(t, c)) return false;
      *out = c;
      return true;
    }
    // Empty text reads as false, while a word other than the four listed here fails.
    case K::Bool:
      if (t == "true" || t == "1")
        *out = true;
      else if (t == "false" || t == "0" || t.empty())
        *out = false;
      else
        return false;
      return true;
    case K::Text: *out = std::string(t); return true;
  }
  return false;
}

// Prints four decimals and cuts the trailing zeros: 1.5 goes from "1.5000" to "1.5", and 2 ends as
// "2". A tiny negative such as -0.00001 shrinks to "-0" and becomes "0". The largest float has 39
// digits before the point, so the buffer is big enough.
std::string formatNumber(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// Numbers, pairs and bools come out in forms that Animator_ParseValue reads back, which
// convertKeys depends on. Numbers are rounded to four decimals.
std::string Animator_FormatValue(const AnimatorValue& v) {
  if (const float* f = std::get_if<float>(&v)) return formatNumber(*f);
  if (const Vec2* p = std::get_if<Vec2>(&v)) return formatNumber(p->x) + ", " + formatNumber(p->y);
  if (const Color* c = std::get_if<Color>(&v)) return FormatColor(*c);
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

// Replaces all the clips and leaves the animator stopped with none current. Targets aren't looked
// up here; findTarget does that when a track is first applied.
void Animator_SetClips(Animator* a, const AnimatorSettings& s) {
  a->clips.clear();
  for (const AnimatorClipData& cd : s.clips) {
    AnimatorClip clip;
    clip.name = cd.name;
    clip.length = cd.length < 0 ? 0.0f : cd.length;
    clip.loop = cd.loop;
    for (const AnimatorTrackData& td : cd.tracks) {
      AnimatorTrack tr;
      tr.path = td.node;
      tr.property = td.property;
      bool known = false;
      for (const AnimatorProperty& p : PROPERTIES)
        if (p.key == td.property) {
          tr.kind = p.kind;
          known = true;
          break;
        }
      tr.event = td.property == "event";
      if (tr.event || prefixed(td.property)) {
        tr.kind = K::Text;
      } else if (!known) {
        // The track stays in the clip, but `write` has no branch for its property, so it changes
        // nothing.
        tr.kind = K::Float;
        Log_Warn("Animator {}: clip {} has a track of an unknown property \"{}\"", a->node.name, cd.name, td.property);
      }
      tr.stepSet = td.step;
      tr.step = td.step || tr.kind == K::Bool || tr.kind == K::Text;
      for (const AnimatorKeyData& kd : td.keys) {
        AnimatorKey k{kd.time, {}, kd.ease};
        // An unreadable key is dropped alone; the rest of its track still plays.
        if (!Animator_ParseValue(tr.kind, kd.value, &k.value)) {
          Log_Warn("Animator {}: clip {}, {}: can't read the key \"{}\" at {:.3f}", a->node.name, cd.name, td.property,
                   kd.value, kd.time);
          continue;
        }
        tr.keys.push_back(std::move(k));
      }
      // The scan in valueAt needs ascending times. A stable sort keeps keys of equal time in their
      // stored order, so the one stored last takes effect.
      std::stable_sort(tr.keys.begin(), tr.keys.end(),
                       [](const AnimatorKey& x, const AnimatorKey& y) { return x.time < y.time; });
      clip.tracks.push_back(std::move(tr));
    }
    a->clips.push_back(std::move(clip));
  }
  a->current = -1;
  a->playing = false;
  a->time = 0;
  a->autoplay = s.autoplay;
  a->speed = s.speed;
}

// Starts or resumes the first clip of that name. An unknown name only warns, and a clip already in
// progress goes on.
void Animator_Play(Animator* a, std::string_view name) {
  int32_t index = -1;
  for (size_t i = 0; i < a->clips.size(); ++i)
    if (a->clips[i].name == name) {
      index = static_cast<int32_t>(i);
      break;
    }
  if (index < 0) {
    Log_Warn("Animator {} has no clip \"{}\"", a->node.name, name);
    return;
  }
  AnimatorClip& clip = a->clips[static_cast<size_t>(index)];
  if (index == a->current && a->playing) return;
  // Resuming needs a stop strictly inside the clip: with length 1, a clip halted at 0.4 goes on
  // from there, while one that ended at 1 starts over from 0.
  bool resume = index == a->current && a->time > 0 && a->time < clip.length;
  if (!resume) a->time = 0;
  a->current = index;
  a->playing = true;
  a->started = true;
  a->plays += 1;
  // Forgetting the last written key makes stepped tracks write again, even if the same key
  // applies.
  for (AnimatorTrack& tr : clip.tracks) tr.applied = -2;
  const uint64_t plays = a->plays;
  // The lower bound of -1 takes in keys at time 0, which a window starting at 0 would leave out. A
  // resumed clip skips this, so those keys aren't sent again. If a listener started a clip, that
  // call has done its own writing and this one must not write over it.
  if (a->time == 0 && !sendEventKeys(a, clip, -1, 0)) return;
  if (a->plays == plays) applyClip(a, clip, a->time);
}

void applyClip(Animator* a, AnimatorClip& clip, float t) {
  for (AnimatorTrack& tr : clip.tracks) {
    if (tr.event || tr.keys.empty()) continue;
    // The target has to come before the value, because finding it may convert the keys and change
    // `step`.
    Node* target = findTarget(a, tr);
    if (!target) continue;
    AnimatorValue blended;
    int32_t index = -1;
    const AnimatorValue* v = valueAt(tr, t, &blended, &index);
    if (tr.step) {
      // A stepped track writes once per key, so changes other code makes to the property between
      // keys stay. Blended tracks write on each call.
      if (index == tr.applied) continue;
      tr.applied = index;
    }
    write(target, tr.property, *v);
  }
}

// Writes the clip's values at one moment without playing it: the current clip, time and `playing`
// stay as they are and no event keys are sent. A time that isn't finite counts as 0.
bool Animator_Pose(Animator* a, int64_t clip, float t) {
  if (!a || clip < 0 || clip >= static_cast<int64_t>(a->clips.size())) return false;
  AnimatorClip& c = a->clips[static_cast<size_t>(clip)];
  for (AnimatorTrack& tr : c.tracks) tr.applied = -2;
  applyClip(a, c, std::isfinite(t) ? t : 0.0f);
  return true;
}

void animatorUpdate(Node* node, FrameEvents, double deltaTime) {
  auto* a = reinterpret_cast<Animator*>(node);
  // The first update only starts the autoplay clip and spends no time on it. Animator_Play also
  // sets `started`, so a clip played before this update isn't replaced by autoplay.
  if (!a->started) {
    a->started = true;
    if (!a->autoplay.empty()) Animator_Play(a, a->autoplay);
    return;
  }
  if (!a->playing || a->current < 0 || static_cast<size_t>(a->current) >= a->clips.size()) return;
  float step = static_cast<float>(std::max<double>(a->speed, 0) * deltaTime);
  // A speed of 0 or less ends here, before the time moves or a key is sent.
  if (!(step > 0) || !std::isfinite(step)) return;
  // A listener of an event key may start another clip (or this one again):
  // that clip then stands as started, and this step ends without writing.
  const int32_t index = a->current;
  AnimatorClip& clip = a->clips[static_cast<size_t>(index)];
  const float prev = a->time, next = prev + step, length = clip.length;
  if (next < length) {
    // Events go out before the time is stored. If a listener started a clip, Animator_Play has
    // already set `time`, and storing `next` would overwrite it.
    if (!sendEventKeys(a, clip, prev, next)) return;
    a->time = next;
    applyClip(a, clip, a->time);
  } else if (length > 0 && clip.loop) {
    // The step is split at the end of the clip. With length 1, a time of 0.9 and a step of 0.3,
    // keys up to 1 are sent first, then the time becomes 0.2 and the keys up to there follow.
    if (!sendEventKeys(a, clip, prev, length)) return;
    a->time = std::fmod(next - length, length);
    if (!sendEventKeys(a, clip, 0, a->time)) return;
    applyClip(a, clip, a->time);
  } else {
    if (!sendEventKeys(a, clip, prev, length)) return;
    a->time = length;
    // Cleared before onFinished is sent, so a listener can play the same clip again: Animator_Play
    // ignores a clip that is still playing, and with the time at the full length it starts over
    // from 0.
    a->playing = false;
    applyClip(a, clip, length);
    Event_Notify(&a->onFinished, a, EventData{std::string_view(clip.name)});
  }
}

}  // namespace ambervane
