// Scene writer: document frame, node nesting and child elements. The node
// element's own attributes are generated from the engine's field tables in
// node_attrs.cpp.
#include "editor/project/scene_writer.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "editor/project/anim_writer.h"
#include "editor/project/node_fields.h"
#include "engine/formats/text_forms.h"
#include "engine/formats/particle_settings.h"
#include "engine/records/node_levels.h"
#include "engine/records/tile_layer.h"

namespace ambervane_editor {

namespace {

namespace rec = ambervane_editor_node_record;
using ambervane::Color;
using ambervane::Enum_Name;
using ambervane::SceneNodeKind;
using ambervane::Vec2;
using K = ambervane::SceneNodeKind;

// The ` name="` texts of the attributes written here.
namespace lead {
constexpr XmlPiece action = Xml_Lead("action");
constexpr XmlPiece after = Xml_Lead("after");
constexpr XmlPiece ambient = Xml_Lead("ambient");
constexpr XmlPiece animation = Xml_Lead("animation");
constexpr XmlPiece background = Xml_Lead("background");
constexpr XmlPiece bodyShadows = Xml_Lead("bodyShadows");
constexpr XmlPiece checked = Xml_Lead("checked");
constexpr XmlPiece columns = Xml_Lead("columns");
constexpr XmlPiece component = Xml_Lead("component");
constexpr XmlPiece data = Xml_Lead("data");
constexpr XmlPiece ease = Xml_Lead("ease");
constexpr XmlPiece event = Xml_Lead("event");
constexpr XmlPiece formatVersion = Xml_Lead("formatVersion");
constexpr XmlPiece from = Xml_Lead("from");
constexpr XmlPiece global = Xml_Lead("global");
constexpr XmlPiece gravityX = Xml_Lead("gravityX");
constexpr XmlPiece gravityY = Xml_Lead("gravityY");
constexpr XmlPiece group = Xml_Lead("group");
constexpr XmlPiece handler = Xml_Lead("handler");
constexpr XmlPiece kind = Xml_Lead("kind");
constexpr XmlPiece label = Xml_Lead("label");
constexpr XmlPiece layer = Xml_Lead("layer");
constexpr XmlPiece length = Xml_Lead("length");
constexpr XmlPiece lighting = Xml_Lead("lighting");
constexpr XmlPiece loop = Xml_Lead("loop");
constexpr XmlPiece make = Xml_Lead("make");
constexpr XmlPiece max = Xml_Lead("max");
constexpr XmlPiece min = Xml_Lead("min");
constexpr XmlPiece name = Xml_Lead("name");
constexpr XmlPiece noScript = Xml_Lead("noScript");
constexpr XmlPiece node = Xml_Lead("node");
constexpr XmlPiece onFinished = Xml_Lead("onFinished");
constexpr XmlPiece options = Xml_Lead("options");
constexpr XmlPiece property = Xml_Lead("property");
constexpr XmlPiece rows = Xml_Lead("rows");
constexpr XmlPiece screenLayers = Xml_Lead("screenLayers");
constexpr XmlPiece script = Xml_Lead("script");
constexpr XmlPiece selected = Xml_Lead("selected");
constexpr XmlPiece sound = Xml_Lead("sound");
constexpr XmlPiece step = Xml_Lead("step");
constexpr XmlPiece target = Xml_Lead("target");
constexpr XmlPiece tileset = Xml_Lead("tileset");
constexpr XmlPiece time = Xml_Lead("time");
constexpr XmlPiece to = Xml_Lead("to");
constexpr XmlPiece type = Xml_Lead("type");
constexpr XmlPiece value = Xml_Lead("value");
constexpr XmlPiece volume = Xml_Lead("volume");
constexpr XmlPiece when = Xml_Lead("when");
constexpr XmlPiece x = Xml_Lead("x");
constexpr XmlPiece y = Xml_Lead("y");
}  // namespace lead

// --- value helpers --------------------------------------------------------

void appendPoints(std::string& s, const std::vector<Vec2>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i) s.push_back(' ');
    Xml_AppendF32(s, pts[i].x);
    s.push_back(',');
    Xml_AppendF32(s, pts[i].y);
  }
}

void appendInt(std::string& s, int64_t v) {
  char tmp[24];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
  s.append(tmp, static_cast<size_t>(r.ptr - tmp));
}

void appendLayers(std::string& s, uint64_t layers) {
  if (layers == ~uint64_t{0}) {
    s.append("all");
    return;
  }
  bool first = true;
  for (int i = 0; i < 64; ++i) {
    if (!(layers & (uint64_t{1} << i))) continue;
    if (!first) s.push_back(' ');
    first = false;
    appendInt(s, i + 1);
  }
}

// --- attribute helpers of the child elements ----------------------------------

void attrTextIfSet(XmlWriter& w, const XmlPiece& name, const std::string& v) {
  if (!v.empty()) Xml_Attr(w, name, v);
}
// Floats compare exactly, so a NaN is always written.
void attrF32IfNot(XmlWriter& w, const XmlPiece& name, float v, float def) {
  if (!(v == def)) Xml_AttrF32(w, name, v);
}
void attrIntIfNot(XmlWriter& w, const XmlPiece& name, int64_t v, int64_t def) {
  if (v != def) Xml_AttrInt(w, name, v);
}
// Flags are written only when they hold the given value.
void attrFlagIf(XmlWriter& w, const XmlPiece& name, bool v, bool when) {
  if (v == when) Xml_AttrBool(w, name, v);
}
template <class E>
void attrEnum(XmlWriter& w, const XmlPiece& name, E v) {
  Xml_AttrRaw(w, name, Enum_Name(v));
}
template <class E>
void attrEnumIfNot(XmlWriter& w, const XmlPiece& name, E v, E def) {
  if (v != def) Xml_AttrRaw(w, name, Enum_Name(v));
}
void attrColor(XmlWriter& w, const XmlPiece& name, Color c) { Xml_AttrColor(w, name, c.r, c.g, c.b, c.a); }
void attrPoints(XmlWriter& w, std::string_view name, const std::vector<Vec2>& pts) {
  std::string s;
  appendPoints(s, pts);
  Xml_AttrRaw(w, name, s);
}

}  // namespace

// --- public text helpers ------------------------------------------------------

std::string FormatPoints(const std::vector<Vec2>& points) {
  std::string s;
  appendPoints(s, points);
  return s;
}

std::string FormatPhysicsLayers(uint64_t layers) {
  std::string s;
  appendLayers(s, layers);
  return s;
}

std::string FormatTriangles(const std::vector<int32_t>& t) {
  std::string s;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i) s.push_back(i % 3 == 0 ? ' ' : ',');
    appendInt(s, t[i]);
  }
  return s;
}

std::string FormatWeights(const std::vector<ambervane::VertexWeights>& weights) {
  std::string s;
  for (size_t v = 0; v < weights.size(); ++v) {
    if (v) s.push_back(';');
    bool first = true;
    for (int k = 0; k < 4; ++k) {
      int32_t bone = weights[v].bones[static_cast<size_t>(k)];
      float wt = weights[v].weights[static_cast<size_t>(k)];
      if (bone < 0 || !(wt > 0)) continue;
      if (!first) s.push_back(' ');
      first = false;
      appendInt(s, bone);
      s.push_back(':');
      s += fmt::format("{:g}", wt);
    }
  }
  return s;
}

// --- particle settings text -------------------------------------------------------

// The engine's field table gives every setting's text, so what the writer
// leaves out is exactly what the reader assumes.
bool ParticleSettings_Get(const ambervane::ParticleSettings& s, std::string_view field, std::string& out) {
  return ambervane::ParticleSettings_Get(s, field, &out);
}

int ParticleSettings_Index(std::string_view field) {
  const auto& fields = ambervane::ParticleSettings_Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == field) return int(i);
  return -1;
}

std::vector<std::pair<std::string_view, std::string>> FormatParticleSettings(const ambervane::ParticleSettings& s) {
  return ambervane::FormatParticleSettings(s);
}

// --- child elements -------------------------------------------------------------------

namespace {

void writeScript(XmlWriter& w, const std::string& name, const Props& props) {
  Xml_Open(w, "script");
  Xml_Attr(w, lead::name, name);
  if (props.empty()) {
    Xml_CloseEmpty(w);
    return;
  }
  Xml_EndOpen(w);
  for (const auto& p : props) {
    Xml_Open(w, "prop");
    Xml_Attr(w, lead::name, p.name);
    Xml_Attr(w, lead::value, p.value);
    Xml_CloseEmpty(w);
  }
  Xml_Close(w, "script");
}

bool hasContent(const NodeDef& n, bool particleDiff) {
  // A part that holds nothing of its own has nothing to write: most nodes
  // are decided by one or two pointer tests.
  if (n.partsEmpty()) return particleDiff;
  if (!n.partSheetEmpty() && !n.items().empty()) return true;
  if (!n.partScriptEmpty() && (!n.shaderParams().empty() || !n.script().empty() || !n.moreScripts().empty() ||
                               !n.customProps().empty() || !n.listeners().empty()))
    return true;
  switch (n.kind) {
    case K::SkinnedMesh: return !n.mesh().vertices.empty();
    case K::AnimatedSprite: return !n.animations().empty();
    case K::MusicPlayer: return !n.musicLayers().empty();
    case K::ParticleEmitter: return particleDiff;
    case K::LDtkLevel: return !n.ldtk().entityComponents.empty();
    case K::TileMap: return !n.tilemap().painted.empty();
    case K::Animator: return !n.animator().clips.empty();
    case K::StateMachine:
      return !n.stateMachine().params.empty() || !n.stateMachine().states.empty() ||
             !n.stateMachine().transitions.empty();
    default: return false;
  }
}

// A MusicPlayer's layers.
void writeMusicLayers(XmlWriter& w, const NodeDef& n) {
  for (const auto& l : n.musicLayers()) {
    Xml_Open(w, "layer");
    Xml_Attr(w, lead::name, l.name);
    attrTextIfSet(w, lead::sound, l.sound);
    attrF32IfNot(w, lead::volume, l.volume, 1.0f);
    Xml_CloseEmpty(w);
  }
}

// A TileMap's painted tiles, a block per layer and tileset.
void writeTiles(XmlWriter& w, const NodeDef& n) {
  for (const auto& t : n.tilemap().painted) {
    Xml_Open(w, "tiles");
    Xml_Attr(w, lead::layer, t.layer);
    attrIntIfNot(w, lead::tileset, t.tileset, 0);
    attrIntIfNot(w, lead::x, t.x, 0);
    attrIntIfNot(w, lead::y, t.y, 0);
    Xml_AttrInt(w, lead::columns, t.columns);
    Xml_AttrInt(w, lead::rows, t.rows);
    Xml_AttrRaw(w, lead::data, ambervane::TileLayer_Encode(t.tiles));
    Xml_CloseEmpty(w);
  }
}

// A StateMachine's parameters, states and transitions.
void writeStateMachine(XmlWriter& w, const NodeDef& n) {
  const auto& sm = n.stateMachine();
  for (const auto& p : sm.params) {
    Xml_Open(w, "param");
    Xml_Attr(w, lead::name, p.name);
    attrEnum(w, lead::type, p.kind);
    attrTextIfSet(w, lead::value, p.value);
    Xml_CloseEmpty(w);
  }
  for (const auto& s : sm.states) {
    Xml_Open(w, "state");
    Xml_Attr(w, lead::name, s.name);
    attrTextIfSet(w, lead::animation, s.animation);
    Xml_AttrF32(w, lead::x, s.position.x);
    Xml_AttrF32(w, lead::y, s.position.y);
    Xml_CloseEmpty(w);
  }
  for (const auto& t : sm.transitions) {
    Xml_Open(w, "transition");
    Xml_Attr(w, lead::from, t.from);
    Xml_Attr(w, lead::to, t.to);
    attrTextIfSet(w, lead::when, t.condition);
    attrF32IfNot(w, lead::after, t.after, 0.0f);
    attrFlagIf(w, lead::onFinished, t.onFinished, true);
    Xml_CloseEmpty(w);
  }
}

// An Animator's clips with their tracks and keys.
void writeClips(XmlWriter& w, const NodeDef& n) {
  for (const auto& c : n.animator().clips) {
    Xml_Open(w, "clip");
    Xml_Attr(w, lead::name, c.name);
    Xml_AttrF32(w, lead::length, c.length);
    attrFlagIf(w, lead::loop, c.loop, true);
    if (c.tracks.empty()) {
      Xml_CloseEmpty(w);
      continue;
    }
    Xml_EndOpen(w);
    for (const auto& t : c.tracks) {
      Xml_Open(w, "track");
      attrTextIfSet(w, lead::node, t.node);
      Xml_Attr(w, lead::property, t.property);
      attrFlagIf(w, lead::step, t.step, true);
      if (t.keys.empty()) {
        Xml_CloseEmpty(w);
        continue;
      }
      Xml_EndOpen(w);
      for (const auto& k : t.keys) {
        Xml_Open(w, "key");
        Xml_AttrF32(w, lead::time, k.time);
        Xml_Attr(w, lead::value, k.value);
        attrEnumIfNot(w, lead::ease, k.ease, ambervane::EaseType::Linear);
        Xml_CloseEmpty(w);
      }
      Xml_Close(w, "track");
    }
    Xml_Close(w, "clip");
  }
}

// An LDtkLevel's entities and the components they make.
void writeLDtkEntities(XmlWriter& w, const NodeDef& n) {
  for (const auto& e : n.ldtk().entityComponents) {
    Xml_Open(w, "entity");
    Xml_Attr(w, lead::name, e.entity);
    attrTextIfSet(w, lead::component, e.component);
    attrEnumIfNot(w, lead::make, e.make, ambervane::LDtkEntityMake::Auto);
    attrTextIfSet(w, lead::script, e.script);
    attrFlagIf(w, lead::noScript, e.noScript, true);
    Xml_CloseEmpty(w);
  }
}

// The node's event listeners.
void writeListeners(XmlWriter& w, const NodeDef& n) {
  for (const auto& l : n.listeners()) {
    Xml_Open(w, "listener");
    attrTextIfSet(w, lead::global, l.global);
    Xml_Attr(w, lead::event, l.event);
    Xml_Attr(w, lead::target, l.target);
    Xml_Attr(w, lead::handler, l.handler);
    Xml_CloseEmpty(w);
  }
}

// The node's shader parameters.
void writeShaderParams(XmlWriter& w, const NodeDef& n) {
  for (const auto& p : n.shaderParams()) {
    Xml_Open(w, "shaderParam");
    Xml_Attr(w, lead::name, p.name);
    Xml_Attr(w, lead::value, p.value);
    Xml_CloseEmpty(w);
  }
}

// A menu's items: the other kinds' values only where an item has them.
void writeMenuItems(XmlWriter& w, const NodeDef& n) {
  for (const auto& it : n.items()) {
    Xml_Open(w, "item");
    Xml_Attr(w, lead::label, it.label);
    Xml_Attr(w, lead::action, it.action);
    // The other kinds' values, only where an item has them.
    const ambervane::MenuItemData plain;
    if (it.kind != plain.kind) Xml_Attr(w, lead::kind, it.kind);
    if (it.checked != plain.checked) Xml_Attr(w, lead::checked, "true");
    if (it.group != plain.group) Xml_Attr(w, lead::group, std::to_string(it.group));
    attrF32IfNot(w, lead::value, it.value, plain.value);
    attrF32IfNot(w, lead::min, it.min, plain.min);
    attrF32IfNot(w, lead::max, it.max, plain.max);
    attrF32IfNot(w, lead::step, it.step, plain.step);
    if (it.options != plain.options) Xml_Attr(w, lead::options, it.options);
    if (it.selected != plain.selected) Xml_Attr(w, lead::selected, std::to_string(it.selected));
    Xml_CloseEmpty(w);
  }
}

// A SkinnedMesh's mesh.
void writeMesh(XmlWriter& w, const NodeDef& n) {
  namespace M = rec::mesh_attr;
  const auto& m = n.mesh();
  Xml_Open(w, "mesh");
  attrPoints(w, M::vertices.attr, m.vertices);
  if (!m.uvs.empty()) attrPoints(w, M::uvs.attr, m.uvs);
  if (!m.triangles.empty()) Xml_AttrRaw(w, M::triangles.attr, FormatTriangles(m.triangles));
  if (!m.bones.empty()) {
    std::string s;
    for (size_t i = 0; i < m.bones.size(); ++i) {
      if (i) s.push_back(',');
      s += m.bones[i];
    }
    Xml_Attr(w, M::bones.attr, s);
  }
  if (!m.weights.empty()) Xml_AttrRaw(w, M::weights.attr, FormatWeights(m.weights));
  Xml_CloseEmpty(w);
}

// The node's custom properties.
void writeCustomProps(XmlWriter& w, const NodeDef& n) {
  for (const auto& p : n.customProps()) {
    Xml_Open(w, "prop");
    Xml_Attr(w, lead::name, p.name);
    Xml_Attr(w, lead::value, p.value);
    Xml_CloseEmpty(w);
  }
}

// What a node holds inside its element, in the order the reader expects.
void writeContent(XmlWriter& w, const NodeDef& n,
                  const std::vector<std::pair<std::string_view, std::string>>& particles) {
  if (n.kind == K::AnimatedSprite)
    for (const auto& a : n.animations()) writeAnimation(w, a);
  if (n.kind == K::MusicPlayer) writeMusicLayers(w, n);
  if (n.kind == K::ParticleEmitter && !particles.empty()) {
    Xml_Open(w, "particles");
    for (const auto& [name, text] : particles) Xml_Attr(w, name, text);
    Xml_CloseEmpty(w);
  }
  if (n.kind == K::TileMap) writeTiles(w, n);
  if (n.kind == K::StateMachine) writeStateMachine(w, n);
  if (n.kind == K::Animator) writeClips(w, n);
  if (n.kind == K::LDtkLevel) writeLDtkEntities(w, n);
  // The lists below live in two parts; an empty part is not looked into.
  const bool scripts = !n.partsEmpty() && !n.partScriptEmpty();
  const bool sheet = !n.partsEmpty() && !n.partSheetEmpty();
  if (scripts) writeListeners(w, n);
  if (scripts) writeShaderParams(w, n);
  if (sheet) writeMenuItems(w, n);
  if (n.kind == K::SkinnedMesh && !n.mesh().vertices.empty()) writeMesh(w, n);
  if (!scripts) return;
  writeCustomProps(w, n);
  if (!n.script().empty()) writeScript(w, n.script(), n.props());
  for (const auto& s : n.moreScripts()) writeScript(w, s.name, s.props);
}

}  // namespace

// --- the reader's bounds ------------------------------------------------------------

namespace {

// Entries of a list written as one text joined at `sep`, as the reader takes
// them (one more than the separators); with `blankIsNone`, none for a text
// of spaces only.
int64_t joinedEntries(const std::vector<std::string>& parts, char sep, bool blankIsNone) {
  int64_t inside = 0;
  for (const std::string& part : parts) inside += int64_t(ambervane::Text_CountByte(part, sep));
  if (parts.empty() || (blankIsNone && parts.size() == 1 && ambervane::Text_Trim(parts[0]).empty())) return 0;
  return int64_t(parts.size()) + inside;
}

// The list entries of one node's element, by what writeContent and the
// node's attributes write.
int64_t listEntries(const NodeDef& n) {
  if (n.partsEmpty()) return 0;
  int64_t entries = 0;
  if (!n.partScriptEmpty() && !n.groups().empty()) entries += 1 + int64_t(ambervane::Text_CountByte(n.groups(), ','));
  if (!n.partSheetEmpty()) entries += int64_t(n.items().size());
  switch (n.kind) {
    case K::StateMachine: entries += int64_t(n.stateMachine().transitions.size()); break;
    case K::Animator:
      for (const auto& c : n.animator().clips) {
        entries += 1 + int64_t(c.tracks.size());
        for (const auto& t : c.tracks) entries += int64_t(t.keys.size());
      }
      break;
    case K::AnimatedSprite:
      for (const auto& a : n.animations()) {
        bool anyEvent = false;
        for (const auto& e : a.events) anyEvent |= !e.empty();
        if (anyEvent) entries += joinedEntries(a.events, ';', false);
      }
      break;
    case K::SkinnedMesh: {
      const auto& m = n.mesh();
      if (m.vertices.empty()) break;
      entries += joinedEntries(m.bones, ',', true);
      const size_t w = m.weights.size();
      if (w > 1 || (w == 1 && !FormatWeights(m.weights).empty())) entries += int64_t(w);
      break;
    }
    default: break;
  }
  return entries;
}

int64_t paintedCells(const NodeDef& n) {
  if (n.kind != K::TileMap || n.partsEmpty()) return 0;
  int64_t cells = 0;
  for (const auto& t : n.tilemap().painted) {
    int64_t layer = 0;
    if (__builtin_mul_overflow(std::max<int64_t>(t.columns, 0), std::max<int64_t>(t.rows, 0), &layer) ||
        __builtin_add_overflow(cells, layer, &cells))
      return INT64_MAX;
  }
  return cells;
}

}  // namespace

ambervane::SceneFileTotals Scene_FileTotals(const SceneDef& scene) {
  using B = ambervane::SceneFileBound;
  ambervane::SceneFileTotals totals;
  totals[B::Nodes] = int64_t(scene.nodes.size());
  totals[B::NodeDepth] = ambervane::NodeList_DeepestLevel(scene.nodes);
  for (const NodeDef& n : scene.nodes) {
    // Past a bound the count says enough: no sum can wrap round.
    totals[B::ListItems] = std::min<int64_t>(totals[B::ListItems] + listEntries(n), INT64_MAX / 2);
    totals[B::TileCells] =
        std::min<int64_t>(totals[B::TileCells] + std::min(paintedCells(n), INT64_MAX / 4), INT64_MAX / 2);
  }
  return totals;
}

std::string Scene_FileBoundProblem(const SceneDef& scene) {
  return ambervane::SceneFile_OverBound(Scene_FileTotals(scene));
}

// --- document ---------------------------------------------------------------------------

namespace {
constexpr int kAhead = 4;  // nodes ahead: enough to hide a miss to memory
void prefetchNode(const NodeDef& n) {
  // The fields every node reads are the record's own (see node_def.h).
  const char* p = reinterpret_cast<const char*>(&n);
  for (size_t off = 0; off < sizeof(NodeDef); off += 64) __builtin_prefetch(p + off);
}
}  // namespace

namespace {
// The root element's start tag (the document's second line).
void writeRootStart(XmlWriter& w, std::string_view name, const ambervane::SceneSettings& s, bool component) {
  Xml_Open(w, component ? "component" : "scene");
  Xml_AttrInt(w, lead::formatVersion, 13);
  Xml_Attr(w, lead::name, name);
  if (!component) {
    if (s.screenLayers) {
      std::string t;
      for (int i = 0; i < 8; ++i)
        if (s.screenLayers & (1u << i)) {
          if (!t.empty()) t.push_back(' ');
          appendInt(t, i + 1);
        }
      Xml_AttrRaw(w, lead::screenLayers, t);
    }
    if (s.hasBackground) attrColor(w, lead::background, s.background);
    if (s.lighting) {
      Xml_AttrBool(w, lead::lighting, true);
      if (s.ambient.a != 0) attrColor(w, lead::ambient, s.ambient);
    }
    if (s.bodyShadows) Xml_AttrBool(w, lead::bodyShadows, true);
    if (s.hasGravity) {
      Xml_AttrF32(w, lead::gravityX, s.gravity.x);
      Xml_AttrF32(w, lead::gravityY, s.gravity.y);
    }
  }
  Xml_EndOpen(w);
}

// One node's element: its start tag and its own child elements, closed
// unless its child nodes follow.
void writeNodeElement(XmlWriter& w, const NodeDef& n, bool children,
                      std::vector<std::pair<std::string_view, std::string>>& particles) {
  writeNode(w, n);
  particles.clear();
  if (n.kind == K::ParticleEmitter) particles = ambervane::FormatParticleSettings(n.particles());
  const bool content = hasContent(n, !particles.empty());
  if (!children && !content) {
    Xml_CloseEmpty(w);
    return;
  }
  Xml_EndOpen(w);
  writeContent(w, n, particles);
  if (!children) Xml_Close(w, "node");
}
}  // namespace

void SceneToXML_RootStart(std::string_view name, const ambervane::SceneSettings& settings, bool component,
                          std::string& out) {
  XmlWriter w = Xml_WriterOver(std::move(out));
  writeRootStart(w, name, settings, component);
  out = Xml_Take(w);
}

void SceneToXML_NodeElement(const NodeDef& n, bool children, std::string& out) {
  XmlWriter w = Xml_WriterOver(std::move(out));
  std::vector<std::pair<std::string_view, std::string>> particles;
  writeNodeElement(w, n, children, particles);
  out = Xml_Take(w);
}

// The whole document. When the writer hashes, each node's text is hashed
// right after it is written, which lets the processor overlap the hash's long
// multiply chain with the next node's writing.
static void writeScene(const SceneDef& scene, XmlWriter& w) {
  w.put(XML_DECLARATION);
  const bool component = !scene.component.empty();
  const char* root = component ? "component" : "scene";
  writeRootStart(w, scene.name, scene.settings, component);

  std::vector<int64_t> open;  // indices of nodes whose element is still open
  std::vector<std::pair<std::string_view, std::string>> particles;
  const auto count = static_cast<int64_t>(scene.nodes.size());
  for (int64_t i = 0; i < count; ++i) {
    const NodeDef& n = scene.nodes[static_cast<size_t>(i)];
    // Each record is allocated on its own: fetch the one a little ahead
    // while this one is written.
    if (i + kAhead < count) prefetchNode(scene.nodes[static_cast<size_t>(i + kAhead)]);
    while (!open.empty() && open.back() != n.parent) {
      open.pop_back();
      Xml_Close(w, "node");
    }
    const bool children = i + 1 < count && scene.nodes[static_cast<size_t>(i + 1)].parent == i;
    writeNodeElement(w, n, children, particles);
    if (children) open.push_back(i);
    if (w.hashing) w.hashUpTo();
  }
  while (!open.empty()) {
    open.pop_back();
    Xml_Close(w, "node");
  }
  Xml_Close(w, root);
  w.flush();
}

// Room for the document at once, from an estimate a little above what a
// node of a level scene takes (about a hundred bytes), so that a fresh text
// grows once rather than doubling its way up from a block; a text that
// already has the room (a buffer written again and again) keeps it.
static void reserveFor(const SceneDef& scene, std::string& out) {
  out.reserve(out.size() + 256 + 128 * scene.nodes.size());
}

void SceneToXML_Append(const SceneDef& scene, std::string& out) {
  reserveFor(scene, out);
  XmlWriter w = Xml_WriterOver(std::move(out));
  writeScene(scene, w);
  out = Xml_Take(w);
}

uint64_t SceneToXML_Hash(const SceneDef& scene, std::string& out) {
  // The hash covers the document only, not earlier text in `out`.
  reserveFor(scene, out);
  XmlWriter w = Xml_WriterOver(std::move(out));
  w.hashing = true;
  writeScene(scene, w);
  out = Xml_Take(w);
  return w.hash;
}

uint64_t SceneToXML_HashOnly(const SceneDef& scene) {
  XmlWriter w;
  w.keep = false;
  w.hashing = true;
  writeScene(scene, w);
  return w.hash;
}

std::string SceneToXML(const SceneDef& scene) {
  std::string out;
  SceneToXML_Append(scene, out);
  return out;
}

}  // namespace ambervane_editor
