// Scene signature: the build-relevant text of each node (its kind's part,
// the part every node has, collision shapes), component scenes with their
// nested components, animation sets and the modification times of the files
// nodes name, hashed with FNV-1a 64.
#include "editor/viewport/scene_signature.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "editor/project/dialogue_files.h"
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

// Text of a float as printf's %.8g writes it, with +Inf, -Inf and NaN;
// returns its length (at most 32).
size_t floatText(char* buf, float v) {
  if (std::isnan(v)) return std::memcpy(buf, "NaN", 3), 3;
  if (std::isinf(v)) return std::memcpy(buf, v > 0 ? "+Inf" : "-Inf", 4), 4;
  // Whole numbers below 10^7 (most of a scene's sizes, counts and
  // defaults) print as integers under %.8g too; the general form is slower.
  if (v == (float)(int32_t)v && v > -1e7f && v < 1e7f && !(v == 0 && std::signbit(v)))
    return size_t(std::to_chars(buf, buf + 32, (int32_t)v).ptr - buf);
  // Shortest %.8g form, independent of the locale.
  return size_t(std::to_chars(buf, buf + 32, v, std::chars_format::general, 8).ptr - buf);
}

// One computation: the text (or, without a text to keep, only its hash),
// and component signatures already made, so 200 instances of one component
// write its scenes once. The text is written through a small buffer: a
// node's part is dozens of short pieces, and appending each to the string on
// its own costs more than the piece.
// What the text read from outside the scene's own node list: the dialogues,
// component scenes and animation sets of the project and the modification
// times of files, each with a hash of what it added. A cached signature
// holds while every one of these still adds the same.
enum class DepKind : uint8_t { Dialogue, Component, AnimationSet, FileTime };
struct Dep {
  DepKind kind;
  std::string key;
  uint64_t hash;
};

struct Sig {
  const State& state;
  std::string* out;  // null: the text is hashed as it is written, not kept
  uint64_t hash = kFnv1a64Start;
  std::unordered_map<std::string_view, std::string> components;
  std::vector<Dep>* deps = nullptr;  // set: the outside reads are noted there
  char buf[1024];
  size_t n = 0;

  Sig(const State& st, std::string* o) : state(st), out(o) {}
  void whole(std::string_view v) {
    if (out)
      out->append(v);
    else
      hash = Hash_Fnv1a64(v, hash);
  }
  void flush() {
    whole({buf, n});
    n = 0;
  }
  void c(char ch) {
    if (n == sizeof buf) flush();
    buf[n++] = ch;
  }
  void text(std::string_view v) {
    if (v.size() > sizeof buf - n) {
      flush();
      if (v.size() > sizeof buf) {
        whole(v);
        return;
      }
    }
    std::memcpy(buf + n, v.data(), v.size());
    n += v.size();
  }
  // Room for k <= 64 more characters, written at the result.
  char* room(size_t k) {
    if (sizeof buf - n < k) flush();
    return buf + n;
  }
};

void put(Sig& s, const std::string& v) { s.text(v); }
void put(Sig& s, bool v) { s.text(v ? "true" : "false"); }
void put(Sig& s, float v) { s.n += floatText(s.room(32), v); }
template <class T>
requires std::is_integral_v<T>
void put(Sig& s, T v) {
  char* at = s.room(24);
  s.n += size_t(std::to_chars(at, at + 24, v).ptr - at);
}
template <class T>
requires std::is_enum_v<T>
void put(Sig& s, T v) { put(s, (int64_t)v); }
void put(Sig& s, ambervane::Vec2 v) {
  s.c('{');
  put(s, v.x);
  s.text(", ");
  put(s, v.y);
  s.c('}');
}
void put(Sig& s, ambervane::Color c) {
  s.c('{');
  put(s, (int)c.r), s.text(", "), put(s, (int)c.g), s.text(", "), put(s, (int)c.b), s.text(", "), put(s, (int)c.a);
  s.c('}');
}
template <class T, size_t N>
void put(Sig& s, const std::array<T, N>& v);
template <class T>
void put(Sig& s, const std::vector<T>& v);

#define AMBERVANE_SIG_FIELD_(field, ...) put(s, r.field), s.c(' ');
void put(Sig& s, const ambervane::UISettings& r) {
  s.c('{');
  AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_SIG_FIELD_)
  s.c('}');
}
void put(Sig& s, const ambervane::DialogueBoxSettings& r) {
  s.c('{');
  AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_SIG_FIELD_)
  s.c('}');
}
void put(Sig& s, const ambervane::IKSettings& r) {
  s.c('{');
  AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_SIG_FIELD_)
  s.c('}');
}
#undef AMBERVANE_SIG_FIELD_
template <class T, size_t N>
void put(Sig& s, const std::array<T, N>& v) {
  s.c('[');
  for (size_t i = 0; i < N; ++i) {
    if (i) s.c(' ');
    put(s, v[i]);
  }
  s.c(']');
}
template <class T>
void put(Sig& s, const std::vector<T>& v) {
  s.c('[');
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s.c(' ');
    put(s, v[i]);
  }
  s.c(']');
}

// "|a|b|c": each value led by a bar.
template <class... A>
void bars(Sig& s, const A&... a) {
  ((s.c('|'), put(s, a)), ...);
}

// Modification time of a file named relative to the project folder; 0 when
// it can't be read.
int64_t fileTime(const State& state, std::string_view file) {
  if (file.empty()) return 0;
  std::string path = state.project.folder.empty() ? std::string(file) : ambervane::JoinPath(state.project.folder, file);
  return ambervane::File_ModifiedTime(path);
}

// What each outside read adds to the text (empty: nothing).
std::string dialogueText(const State& state, std::string_view name) {
  int64_t d = Project_FindDialogue(state.project, name);
  return d >= 0 ? ambervane::FormatDialogue(state.project.dialogues[size_t(d)].data) : std::string();
}
std::string componentText(const State& state, std::string_view path) {
  const SceneDef* c = Project_FindComponentScene(state.project, path);
  return c ? componentSignature(state.project, *c, 0) : std::string();
}
// An animation set of the project as its text, else the file's time.
std::string animationSetText(const State& state, std::string_view path, bool* inProject) {
  for (const AnimationSetDef& set : state.project.animationSets)
    if (set.path == path) {
      *inProject = true;
      return AnimationSetToXML(set);
    }
  *inProject = false;
  return {};
}

uint64_t timeHash(int64_t t) { return Hash_Fnv1a64(std::string_view(reinterpret_cast<const char*>(&t), sizeof t)); }

void note(Sig& s, DepKind kind, std::string_view key, uint64_t hash) {
  if (!s.deps) return;
  for (const Dep& d : *s.deps)
    if (d.kind == kind && d.key == key) return;
  s.deps->push_back({kind, std::string(key), hash});
}

int64_t modifiedTime(Sig& s, std::string_view file) {
  int64_t t = fileTime(s.state, file);
  if (!file.empty()) note(s, DepKind::FileTime, file, timeHash(t));
  return t;
}

// What an outside read adds now, hashed as it was noted.
uint64_t depHash(const State& state, const Dep& d) {
  switch (d.kind) {
    case DepKind::Dialogue: return Hash_Fnv1a64(dialogueText(state, d.key));
    case DepKind::Component: return Hash_Fnv1a64(componentText(state, d.key));
    case DepKind::AnimationSet: {
      bool inProject = false;
      std::string text = animationSetText(state, d.key, &inProject);
      return inProject ? Hash_Fnv1a64(text) : ~timeHash(fileTime(state, d.key));
    }
    case DepKind::FileTime: return timeHash(fileTime(state, d.key));
  }
  return 0;
}

void componentPart(Sig& s, const NodeDef& n) {
  put(s, n.component());
  auto it = s.components.find(n.component());
  if (it == s.components.end()) {
    it = s.components.emplace(n.component(), componentText(s.state, n.component())).first;
    note(s, DepKind::Component, n.component(), Hash_Fnv1a64(it->second));
  }
  s.text(it->second);
}

void meshPart(Sig& s, const NodeDef& n) {
  bars(s, n.texture, n.region(), (int64_t)n.mesh().vertices.size(), (int64_t)n.mesh().triangles.size(),
       (int64_t)n.mesh().bones.size(), Hash_Fnv1a64(FormatWeights(n.mesh().weights)), n.ikTip(), n.ikTarget(), n.ik(),
       n.boneLength());
  for (const ambervane::Vec2& v : n.mesh().vertices) put(s, v);
  for (const ambervane::Vec2& v : n.mesh().uvs) put(s, v);
  for (const std::string& b : n.mesh().bones) put(s, b);
}

void ldtkPart(Sig& s, const NodeDef& n) {
  const ambervane::LDtkLevelSettings& l = n.ldtk();
  put(s, l.file);
  bars(s, l.level, l.allLevels, l.collisionLayer, l.collisionValues, l.spawnEntities, l.background, l.smoothTiles);
  for (const ambervane::LDtkEntityComponent& e : l.entityComponents) {
    s.c('|');
    put(s, e.entity), s.c('='), put(s, e.component);
  }
  if (!l.file.empty()) bars(s, modifiedTime(s, l.file));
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
  const ambervane::TileMapSettings& t = n.tilemap();
  s.c('|');
  put(s, t.file), s.c(' '), put(s, t.frame), s.c(' '), put(s, t.layers), s.c(' '), put(s, t.collision), s.c(' '),
      put(s, t.animate), s.c(' '), put(s, modifiedTime(s, t.file)), s.c(' '), put(s, t.tag);
  for (const ambervane::TileLayerData& p : t.painted) {
    s.c('|');
    put(s, p.layer), s.c(' '), put(s, p.tileset), s.c(' '), put(s, p.x), s.c(' '), put(s, p.y), s.c(' '),
        put(s, p.columns), s.c(' '), put(s, p.rows), s.c(' ');
    // The tile words enter as a 64-bit digest rather than their bytes: four
    // 256 x 256 layers would otherwise be a megabyte of text every frame.
    put(s, tileDigest(p.tiles));
  }
}

void animatorPart(Sig& s, const NodeDef& n) {
  const ambervane::AnimatorSettings& a = n.animator();
  s.c('|');
  put(s, a.autoplay), s.c(' '), put(s, a.speed);
  for (const ambervane::AnimatorClipData& c : a.clips) {
    s.c('|');
    put(s, c.name), s.c(' '), put(s, c.length), s.c(' '), put(s, c.loop);
    for (const ambervane::AnimatorTrackData& t : c.tracks) {
      s.c('|');
      put(s, t.node), s.c(' '), put(s, t.property), s.c(' '), put(s, t.step);
      for (const ambervane::AnimatorKeyData& k : t.keys) {
        s.c(' ');
        put(s, k.time), s.c('='), put(s, k.value), s.c('~'), put(s, k.ease);
      }
    }
  }
}

void kindPart(Sig& s, const NodeDef& n) {
  switch (n.kind) {
    case SceneNodeKind::DialogueBox: {
      bars(s, n.dialogue(), n.dialogueStart(), n.dialogueBox());
      // The box plays the dialogue as edited: its text is part of the scene.
      std::string text = dialogueText(s.state, n.dialogue());
      note(s, DepKind::Dialogue, n.dialogue(), Hash_Fnv1a64(text));
      s.text(text);
      break;
    }
    case SceneNodeKind::Bone2D:
    case SceneNodeKind::SkinnedMesh:
    case SceneNodeKind::IKChain: meshPart(s, n); break;
    case SceneNodeKind::LDtkLevel: ldtkPart(s, n); break;
    case SceneNodeKind::TileMap: tileMapPart(s, n); break;
    case SceneNodeKind::LightOccluder:
      s.c('|');
      put(s, n.shape()), s.c(' '), put(s, n.shapeSize()), s.c(' '), put(s, n.radius()), s.c(' '), put(s, n.points());
      break;
    case SceneNodeKind::Panel:
    case SceneNodeKind::Button:
    case SceneNodeKind::ProgressBar:
    case SceneNodeKind::TextField:
    case SceneNodeKind::ScrollBox:
    case SceneNodeKind::RichText:
      s.c('|');
      put(s, n.ui()), s.c(' '), put(s, n.ui().theme), s.c(' '), put(s, n.ui().placeholder), s.c(' '),
          put(s, n.ui().action), s.c(' '), put(s, n.text()), s.c(' '), put(s, n.texture);
      break;
    case SceneNodeKind::Animator: animatorPart(s, n); break;
    case SceneNodeKind::Component: componentPart(s, n); break;
    default: break;
  }
}

void animationSetPart(Sig& s, const NodeDef& n) {
  if (n.animationSet().empty()) return;
  put(s, n.animationSet());
  bool inProject = false;
  std::string text = animationSetText(s.state, n.animationSet(), &inProject);
  if (inProject) {
    note(s, DepKind::AnimationSet, n.animationSet(), Hash_Fnv1a64(text));
    s.text(text);
    return;
  }
  int64_t t = fileTime(s.state, n.animationSet());
  note(s, DepKind::AnimationSet, n.animationSet(), ~timeHash(t));
  put(s, t);
}

void commonPart(Sig& s, const NodeDef& n) {
  s.c('|');
  put(s, n.shader()), s.c(' '), put(s, n.effectScreenLayers()), s.c(' '), put(s, preview.shaderGeneration);
  put(s, n.texture);
  put(s, n.text());
  put(s, n.fontSize());
  s.c((char)n.color.r), s.c((char)n.color.g), s.c((char)n.color.b), s.c((char)n.color.a);
  s.c((char)(n.centered() ? 1 : 0));
  put(s, n.zoom()), put(s, n.columns()), put(s, n.rows()), put(s, n.margin()), put(s, n.spacing());
  put(s, n.autoplay());
  bars(s, n.asepriteLayers(), n.pivotSlice(), n.nineSlice(), n.nineSize(), n.slice(), n.region());
  for (const AnimationDef& a : n.animations()) {
    s.c('|');
    put(s, a.name), s.c(' '), put(s, a.start), s.c(' '), put(s, a.end), s.c(' '), put(s, a.fps), s.c(' '),
        put(s, a.loop), s.c(' '), put(s, a.playMode), s.c(' '), put(s, a.repeat), s.c(' '), put(s, a.durations);
  }
  animationSetPart(s, n);
  for (const MenuItemDef& it : n.items()) put(s, it.label), put(s, it.action);
}

}  // namespace

void Signature_AppendFloat(std::string& out, float v) {
  char buf[32];
  out.append(buf, floatText(buf, v));
}

namespace {

void writeScene(Sig& s, const State& state, const SceneDef& scene) {
  put(s, state.project.folder);
  put(s, state.currentScene);
  for (const NodeDef& n : scene.nodes) {
    s.c('|');
    put(s, (int64_t)n.kind);
    put(s, n.parent);
    kindPart(s, n);
    commonPart(s, n);
    if (n.kind == SceneNodeKind::CollisionShape) {
      put(s, n.shape()), put(s, n.shapeSize().x), put(s, n.shapeSize().y), put(s, n.radius());
      for (const ambervane::Vec2& p : n.points()) put(s, p.x), put(s, p.y);
    }
  }
  s.flush();
}

}  // namespace

void SceneSignature_Text(const State& state, const SceneDef& scene, std::string& out) {
  out.clear();
  Sig s(state, &out);
  writeScene(s, state, scene);
}

namespace {

// The last few signatures worked out, each with what it was made from: the
// node list (by storage and version), the project folder, the current scene,
// the shader generation and the outside reads. One made from the same is
// used again after checking only the outside reads, so a frame of a large
// scene that did not change costs those few reads, not the whole text.
struct CachedSignature {
  NodeList::Version nodes;
  std::string folder;
  int64_t currentScene = -1;
  int shaderGeneration = 0;
  std::vector<Dep> deps;
  uint64_t hash = 0;
  bool valid = false;
};
struct SignatureCache {
  CachedSignature entries[4];
  size_t next = 0;
  int64_t reused = 0;
};
thread_local SignatureCache t_cache;

bool stillHolds(const State& state, const CachedSignature& c, NodeList::Version nodes) {
  if (!c.valid || c.nodes != nodes || c.currentScene != state.currentScene ||
      c.shaderGeneration != preview.shaderGeneration || c.folder != state.project.folder)
    return false;
  for (const Dep& d : c.deps)
    if (depHash(state, d) != d.hash) return false;
  return true;
}

}  // namespace

uint64_t sceneSignature(const State& state, const SceneDef& scene) {
  // Computed every frame: a signature made from the same list and reads is
  // used again; otherwise the text is hashed piece by piece as it is
  // written, never held whole.
  SignatureCache& cache = t_cache;
  const NodeList::Version nodes = scene.nodes.version();
  for (const CachedSignature& c : cache.entries)
    if (stillHolds(state, c, nodes)) {
      cache.reused++;
      return c.hash;
    }
  CachedSignature& c = cache.entries[cache.next];
  cache.next = (cache.next + 1) % std::size(cache.entries);
  c.valid = false;
  c.deps.clear();
  Sig s(state, nullptr);
  s.deps = &c.deps;
  writeScene(s, state, scene);
  c.nodes = nodes;
  c.folder = state.project.folder;
  c.currentScene = state.currentScene;
  c.shaderGeneration = preview.shaderGeneration;
  c.hash = s.hash;
  c.valid = true;
  return s.hash;
}

int64_t SceneSignature_Reused() { return t_cache.reused; }

}  // namespace ambervane_editor
