// Scene signature: the build-relevant text of each node (its kind's part,
// the part every node has, collision shapes), component scenes with their
// nested components, animation sets and the modification times of the files
// nodes name, hashed with FNV-1a 64.
#include "editor/viewport/scene_signature.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "editor/project/anim_writer.h"
#include "editor/project/scene_writer.h"
#include "editor/project/xml_writer.h"
#include "editor/viewport/preview.h"
#include "editor/viewport/preview_data.h"
#include "engine/core/join_path.h"
#include "engine/resources/resource_manager.h"

namespace ambervane_editor {

using ambervane::SceneNodeKind;

namespace {

// One computation: the text, and component signatures already made, so 200
// instances of one component write its scenes once.
struct Sig {
  const State& state;
  std::string& out;
  std::unordered_map<std::string_view, std::string> components;
};

void put(Sig& s, const std::string& v) { s.out.append(v); }
void put(Sig& s, bool v) { s.out.append(v ? "true" : "false"); }
void put(Sig& s, float v) { appendSignatureFloat(s.out, v); }
template <class T>
  requires std::is_integral_v<T>
void put(Sig& s, T v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.out.append(buf, r.ptr);
}
template <class T>
  requires std::is_enum_v<T>
void put(Sig& s, T v) {
  put(s, (int64_t)v);
}
void put(Sig& s, ambervane::Vec2 v) {
  s.out += '{';
  put(s, v.x);
  s.out += ", ";
  put(s, v.y);
  s.out += '}';
}
void put(Sig& s, ambervane::Color c) {
  s.out += '{';
  put(s, (int)c.r), s.out += ", ", put(s, (int)c.g), s.out += ", ", put(s, (int)c.b), s.out += ", ",
      put(s, (int)c.a);
  s.out += '}';
}
template <class T, size_t N>
void put(Sig& s, const std::array<T, N>& v);
template <class T>
void put(Sig& s, const std::vector<T>& v);

#define AMBERVANE_SIG_FIELD_(field, ...) put(s, r.field), s.out += ' ';
void put(Sig& s, const ambervane::UISettings& r) {
  s.out += '{';
  AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_SIG_FIELD_)
  s.out += '}';
}
void put(Sig& s, const ambervane::DialogueBoxSettings& r) {
  s.out += '{';
  AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_SIG_FIELD_)
  s.out += '}';
}
void put(Sig& s, const ambervane::IKSettings& r) {
  s.out += '{';
  AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_SIG_FIELD_)
  s.out += '}';
}
#undef AMBERVANE_SIG_FIELD_
template <class T, size_t N>
void put(Sig& s, const std::array<T, N>& v) {
  s.out += '[';
  for (size_t i = 0; i < N; ++i) {
    if (i) s.out += ' ';
    put(s, v[i]);
  }
  s.out += ']';
}
template <class T>
void put(Sig& s, const std::vector<T>& v) {
  s.out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s.out += ' ';
    put(s, v[i]);
  }
  s.out += ']';
}

// "|a|b|c": each value led by a bar.
template <class... A>
void bars(Sig& s, const A&... a) {
  ((s.out += '|', put(s, a)), ...);
}

// Modification time of a file named relative to the project folder; 0 when
// it can't be read.
int64_t modifiedTime(const State& state, std::string_view file) {
  if (file.empty()) return 0;
  std::string path = state.project.folder.empty() ? std::string(file) : ambervane::JoinPath(state.project.folder, file);
  return ambervane::File_ModifiedTime(path);
}

void componentPart(Sig& s, const NodeDef& n) {
  put(s, n.component);
  const SceneDef* c = Project_FindComponentScene(s.state.project, n.component);
  if (!c) return;
  auto it = s.components.find(c->component);
  if (it == s.components.end())
    it = s.components.emplace(c->component, componentSignature(s.state.project, *c, 0)).first;
  s.out.append(it->second);
}

void meshPart(Sig& s, const NodeDef& n) {
  bars(s, n.texture, n.region, (int64_t)n.mesh.vertices.size(), (int64_t)n.mesh.triangles.size(),
       (int64_t)n.mesh.bones.size(), Fnv1a64(FormatWeights(n.mesh.weights)), n.ikTip, n.ikTarget, n.ik, n.boneLength);
  for (const ambervane::Vec2& v : n.mesh.vertices) put(s, v);
  for (const ambervane::Vec2& v : n.mesh.uvs) put(s, v);
  for (const std::string& b : n.mesh.bones) put(s, b);
}

void ldtkPart(Sig& s, const NodeDef& n) {
  const ambervane::LDtkLevelSettings& l = n.ldtk;
  put(s, l.file);
  bars(s, l.level, l.allLevels, l.collisionLayer, l.collisionValues, l.spawnEntities, l.background, l.smoothTiles);
  for (const ambervane::LDtkEntityComponent& e : l.entityComponents) {
    s.out += '|';
    put(s, e.entity), s.out += '=', put(s, e.component);
  }
  if (!l.file.empty()) bars(s, modifiedTime(s.state, l.file));
}

// A digest of the tile words, four lanes at a time so it runs at memory
// speed; any change of a word changes it (up to 64-bit collisions).
uint64_t tileDigest(const std::vector<uint32_t>& tiles) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
  size_t n = tiles.size(), i = 0;
  for (; i + 4 <= n; i += 4)
    for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ tiles[i + (size_t)k]) * kMul;
  for (; i < n; ++i) lane[0] = (lane[0] ^ tiles[i]) * kMul;
  uint64_t h = n;
  for (uint64_t l : lane) {
    h = (h ^ l ^ (l >> 29)) * kMul;
    h ^= h >> 32;
  }
  return h;
}

void tileMapPart(Sig& s, const NodeDef& n) {
  const ambervane::TileMapSettings& t = n.tilemap;
  s.out += '|';
  put(s, t.file), s.out += ' ', put(s, t.frame), s.out += ' ', put(s, t.layers), s.out += ' ', put(s, t.collision),
      s.out += ' ', put(s, t.animate), s.out += ' ', put(s, modifiedTime(s.state, t.file)), s.out += ' ',
      put(s, t.tag);
  for (const ambervane::TileLayerData& p : t.painted) {
    s.out += '|';
    put(s, p.layer), s.out += ' ', put(s, p.tileset), s.out += ' ', put(s, p.x), s.out += ' ', put(s, p.y),
        s.out += ' ', put(s, p.columns), s.out += ' ', put(s, p.rows), s.out += ' ';
    // The tile words enter as a 64-bit digest rather than their bytes: four
    // 256 x 256 layers would otherwise be a megabyte of text every frame.
    put(s, tileDigest(p.tiles));
  }
}

void animatorPart(Sig& s, const NodeDef& n) {
  const ambervane::AnimatorSettings& a = n.animator;
  s.out += '|';
  put(s, a.autoplay), s.out += ' ', put(s, a.speed);
  for (const ambervane::AnimatorClipData& c : a.clips) {
    s.out += '|';
    put(s, c.name), s.out += ' ', put(s, c.length), s.out += ' ', put(s, c.loop);
    for (const ambervane::AnimatorTrackData& t : c.tracks) {
      s.out += '|';
      put(s, t.node), s.out += ' ', put(s, t.property), s.out += ' ', put(s, t.step);
      for (const ambervane::AnimatorKeyData& k : t.keys) {
        s.out += ' ';
        put(s, k.time), s.out += '=', put(s, k.value), s.out += '~', put(s, k.ease);
      }
    }
  }
}

void kindPart(Sig& s, const NodeDef& n) {
  switch (n.kind) {
    case SceneNodeKind::DialogueBox:
      // The dialogue's own text joins once the dialogue editor keeps it.
      bars(s, n.dialogue, n.dialogueStart, n.dialogueBox);
      break;
    case SceneNodeKind::Bone2D:
    case SceneNodeKind::SkinnedMesh:
    case SceneNodeKind::IKChain: meshPart(s, n); break;
    case SceneNodeKind::LDtkLevel: ldtkPart(s, n); break;
    case SceneNodeKind::TileMap: tileMapPart(s, n); break;
    case SceneNodeKind::LightOccluder:
      s.out += '|';
      put(s, n.shape), s.out += ' ', put(s, n.shapeSize), s.out += ' ', put(s, n.radius), s.out += ' ',
          put(s, n.points);
      break;
    case SceneNodeKind::Panel:
    case SceneNodeKind::Button:
    case SceneNodeKind::ProgressBar:
    case SceneNodeKind::TextField:
    case SceneNodeKind::ScrollBox:
    case SceneNodeKind::RichText:
      s.out += '|';
      put(s, n.ui), s.out += ' ', put(s, n.ui.theme), s.out += ' ', put(s, n.ui.placeholder), s.out += ' ',
          put(s, n.ui.action), s.out += ' ', put(s, n.text), s.out += ' ', put(s, n.texture);
      break;
    case SceneNodeKind::Animator: animatorPart(s, n); break;
    case SceneNodeKind::Component: componentPart(s, n); break;
    default: break;
  }
}

void animationSetPart(Sig& s, const NodeDef& n) {
  if (n.animationSet.empty()) return;
  put(s, n.animationSet);
  for (const AnimationSetDef& set : s.state.project.animationSets)
    if (set.path == n.animationSet) {
      s.out.append(AnimationSetToXML(set));
      return;
    }
  put(s, modifiedTime(s.state, n.animationSet));
}

void commonPart(Sig& s, const NodeDef& n) {
  s.out += '|';
  put(s, n.shader), s.out += ' ', put(s, n.effectScreenLayers), s.out += ' ', put(s, preview.shaderGeneration);
  put(s, n.texture);
  put(s, n.text);
  put(s, n.fontSize);
  s.out += (char)n.color.r, s.out += (char)n.color.g, s.out += (char)n.color.b, s.out += (char)n.color.a;
  s.out += (char)(n.centered ? 1 : 0);
  put(s, n.zoom), put(s, n.columns), put(s, n.rows), put(s, n.margin), put(s, n.spacing);
  put(s, n.autoplay);
  bars(s, n.asepriteLayers, n.pivotSlice, n.nineSlice, n.nineSize, n.slice, n.region);
  for (const AnimationDef& a : n.animations) {
    s.out += '|';
    put(s, a.name), s.out += ' ', put(s, a.start), s.out += ' ', put(s, a.end), s.out += ' ', put(s, a.fps),
        s.out += ' ', put(s, a.loop), s.out += ' ', put(s, a.playMode), s.out += ' ', put(s, a.repeat),
        s.out += ' ', put(s, a.durations);
  }
  animationSetPart(s, n);
  for (const MenuItemDef& it : n.items) put(s, it.label), put(s, it.action);
}

}  // namespace

void appendSignatureFloat(std::string& out, float v) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "+Inf" : "-Inf";
    return;
  }
  char buf[32];
  // Whole numbers below 10^7 (most of a scene's sizes, counts and
  // defaults) print as integers under %.8g too; the general form is slower.
  if (v == (float)(int32_t)v && v > -1e7f && v < 1e7f && !(v == 0 && std::signbit(v))) {
    auto r = std::to_chars(buf, buf + sizeof buf, (int32_t)v);
    out.append(buf, r.ptr);
    return;
  }
  // Shortest %.8g form, independent of the locale.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 8);
  out.append(buf, r.ptr);
}

void sceneSignature_Text(const State& state, const SceneDef& scene, std::string& out) {
  out.clear();
  Sig s{state, out, {}};
  put(s, state.project.folder);
  put(s, state.currentScene);
  for (const NodeDef& n : scene.nodes) {
    s.out += '|';
    put(s, (int64_t)n.kind);
    put(s, n.parent);
    kindPart(s, n);
    commonPart(s, n);
    if (n.kind == SceneNodeKind::CollisionShape) {
      put(s, n.shape), put(s, n.shapeSize.x), put(s, n.shapeSize.y), put(s, n.radius);
      for (const ambervane::Vec2& p : n.points) put(s, p.x), put(s, p.y);
    }
  }
}

uint64_t sceneSignature(const State& state, const SceneDef& scene) {
  // The text is rebuilt every frame: reuse one buffer instead of growing a
  // new one each time.
  thread_local std::string text;
  sceneSignature_Text(state, scene, text);
  uint64_t h = Fnv1a64(text);
  if (text.capacity() > (size_t{64} << 20)) std::string().swap(text);
  return h;
}

}  // namespace ambervane_editor
