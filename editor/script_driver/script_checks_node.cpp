// Script checks on the selected node: its kind, fields, scripts and
// properties, the settings of each node kind, the inspector's
// links, and what the viewport's preview built for it, plays and drew.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editor/project/scene_writer.h"
#include "editor/script_driver/script_built_nodes.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/viewport/preview.h"
#include "engine/ui/ui_controls.h"
#include "engine/core/node.h"
#include "engine/formats/text_forms.h"
#include "engine/gameplay/particles.h"
#include "engine/gameplay/sprite_draw.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/importers/tile_nodes.h"
#include "engine/text/text_draw.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

const Outcome kNothingSelected{"nothing selected", false};

// "#rrggbb", lower case, as colours are written in scene files.
std::string hexColor(const ambervane::Color& c) {
  char t[8];
  std::snprintf(t, sizeof t, "#%02x%02x%02x", unsigned(c.r), unsigned(c.g), unsigned(c.b));
  return t;
}

bool isKind(const NodeDef* n, std::initializer_list<K> kinds) {
  return n && std::find(kinds.begin(), kinds.end(), n->kind) != kinds.end();
}

std::string unknown(std::string_view what, std::string_view field) {
  return "unknown " + std::string(what) + " '" + std::string(field) + "'";
}

Outcome nodeField(const CheckCtx& c) {
  if (!c.node) return kNothingSelected;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const NodeDef& n = *c.node;
  std::string v;
  if (field == "x")
    v = Check_Rounded(n.position.x);
  else if (field == "y")
    v = Check_Rounded(n.position.y);
  else if (field == "whole_position")  // true when both coordinates are whole pixels
    v = Check_Bool(n.position.x == std::trunc(n.position.x) && n.position.y == std::trunc(n.position.y));
  else if (field == "rotation")
    v = Check_Rounded(n.rotation);
  else if (field == "scale_x")
    v = Check_Fixed(n.scale.x, 2);
  else if (field == "scale_y")
    v = Check_Fixed(n.scale.y, 2);
  else if (field == "visible")
    v = Check_Bool(n.visible);
  else if (field == "name")
    v = n.name;
  else if (field == "texture")
    v = n.texture;
  else if (field == "z")
    v = std::to_string(n.zIndex);
  else if (field == "layer")
    v = std::to_string(n.layer);
  else if (field == "zoom")
    v = Check_Fixed(n.zoom(), 2);
  else if (field == "font_size")
    v = Check_Rounded(n.fontSize());
  else if (field == "columns")
    v = std::to_string(n.columns());
  else if (field == "rows")
    v = std::to_string(n.rows());
  else if (field == "text")
    v = n.text();
  else if (field == "component")
    v = Check_OrNone(n.component());
  else if (field == "blend")
    v = Check_Name(n.blendMode);
  else if (field == "color")
    v = hexColor(n.color);
  else
    return Check_Fail(unknown("field", field));
  return Check_FieldValue(rest, v);
}

// A property's value in a list, "(default)" when the list has none.
std::string propValue(const std::vector<ambervane::ScriptPropData>& props, std::string_view name) {
  for (const auto& p : props)
    if (p.name == name) return p.value;
  return "(default)";
}

Outcome scriptProp(const CheckCtx& c) {
  if (!c.node) return kNothingSelected;
  const NodeDef& n = *c.node;
  std::vector<std::string> w = Check_Words(c.expected);
  std::string script = w.size() > 0 ? w[0] : std::string(), field = w.size() > 1 ? w[1] : std::string();
  // The list is the one whose script has that name; a later match wins.
  const std::vector<ambervane::ScriptPropData>* props = nullptr;
  if (!n.customKind().empty() && script == n.customKind()) props = &n.customProps();
  if (!n.script().empty() && script == n.script()) props = &n.props();
  for (const auto& more : n.moreScripts())
    if (more.name == script) props = &more.props;
  std::string v = props ? propValue(*props, field) : std::string("(default)");
  return Check_FieldValue(Check_Join(w, 2), v);
}

Outcome aseprite(const CheckCtx& c) {
  if (!c.node) return kNothingSelected;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const NodeDef& n = *c.node;
  const std::string* v = field == "layers"  ? &n.asepriteLayers()
                         : field == "pivot" ? &n.pivotSlice()
                         : field == "nine"  ? &n.nineSlice()
                         : field == "slice" ? &n.slice()
                                            : nullptr;
  if (!v) return Check_Fail(unknown("aseprite field", field));
  return Check_FieldValue(rest, Check_OrNone(*v));
}

Outcome tilemap(const CheckCtx& c) {
  if (!isKind(c.node, {K::TileMap})) return Check_Fail("no TileMap selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::TileMapSettings& t = c.node->tilemap();
  std::string v;
  if (field == "file")
    v = t.file;
  else if (field == "frame")
    v = std::to_string(t.frame);
  else if (field == "layers")
    v = t.layers.empty() ? "all" : t.layers;
  else if (field == "collision")
    v = Check_Bool(t.collision);
  else if (field == "painted") {
    // "NAME CxR at X,Y" of each painted layer, joined by "; ", or "none".
    for (const ambervane::TileLayerData& d : t.painted)
      v += (v.empty() ? "" : "; ") + d.layer + " " + std::to_string(d.columns) + "x" + std::to_string(d.rows) + " at " +
           std::to_string(d.x) + "," + std::to_string(d.y);
    if (v.empty()) v = "none";
  } else
    return Check_Fail(unknown("tilemap field", field));
  return Check_FieldValue(rest, v);
}

Outcome ui(const CheckCtx& c) {
  if (!isKind(c.node, {K::Panel, K::Button, K::ProgressBar, K::TextField, K::ScrollBox, K::RichText}))
    return Check_Fail("no UI control selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::UISettings& u = c.node->ui();
  std::string v;
  if (field == "layout")
    v = Check_Name(u.layout);
  else if (field == "anchor")
    v = Check_Name(u.anchor);
  else if (field == "text")
    v = Check_OrNone(c.node->text());
  else if (field == "action")
    v = Check_OrNone(u.action);
  else if (field == "width")
    v = Check_Float(u.size.x);
  else if (field == "height")
    v = Check_Float(u.size.y);
  else if (field == "theme")
    v = Check_OrNone(u.theme);
  else if (field == "expand")
    v = Check_Bool(u.expand);
  else if (field == "disabled")
    v = Check_Bool(u.disabled);
  else if (field == "margin")
    v = Check_Float(u.margin);
  else
    return Check_Fail(unknown("ui field", field));
  return Check_FieldValue(rest, v);
}

Outcome nav(const CheckCtx& c) {
  if (!isKind(c.node, {K::NavRegion, K::NavAgent})) return Check_Fail("no NavRegion or NavAgent selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::NavSettings& n = c.node->nav();
  std::string v;
  if (field == "cellSize")
    v = Check_Float(n.cellSize);
  else if (field == "agentRadius")
    v = Check_Float(n.agentRadius);
  else if (field == "speed")
    v = Check_Float(n.speed);
  else if (field == "diagonal")
    v = Check_Bool(n.diagonal);
  else if (field == "autoMove")
    v = Check_Bool(n.autoMove);
  else if (field == "width")
    v = Check_Float(c.node->shapeSize().x);
  else
    return Check_Fail(unknown("nav field", field));
  return Check_FieldValue(rest, v);
}

Outcome camtool(const CheckCtx& c) {
  if (!c.node) return kNothingSelected;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::CameraToolSettings& t = c.node->cameraTools();
  std::string v;
  if (field == "factorX")
    v = Check_Float(t.factor.x);
  else if (field == "transition")
    v = Check_Float(t.transition);
  else if (field == "zoom")
    v = Check_Float(t.zoom);
  else if (field == "repeatX")
    v = Check_Bool(t.repeatX);
  else if (field == "camera")
    v = Check_OrNone(c.node->viewCamera());
  else if (field == "factorY")
    v = Check_Float(t.factor.y);
  else if (field == "border")
    v = Check_Float(t.border);
  else
    return Check_Fail(unknown("camtool field", field));
  return Check_FieldValue(rest, v);
}

Outcome light(const CheckCtx& c) {
  if (!isKind(c.node, {K::Light2D})) return Check_Fail("no Light2D selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::LightSettings& l = c.node->light();
  std::string v;
  if (field == "kind")
    v = Check_Name(l.kind);
  else if (field == "energy")
    v = Check_Float(l.energy);
  else if (field == "radius")
    v = Check_Float(l.radius);
  else if (field == "angle")
    v = Check_Float(l.angle);
  else if (field == "shadows")
    v = Check_Bool(l.shadows);
  else if (field == "color")
    v = hexColor(l.color);
  else
    return Check_Fail(unknown("light field", field));
  return Check_FieldValue(rest, v);
}

const Outcome kNoEmitter{"no ParticleEmitter selected", false};

Outcome particle(const CheckCtx& c) {
  if (!isKind(c.node, {K::ParticleEmitter})) return kNoEmitter;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  std::string v;
  if (!ParticleSettings_Get(c.node->particles(), field, v)) return Check_Fail("no particle setting '" + field + "'");
  return Check_FieldValue(rest, v);
}

Outcome particleLinked(const CheckCtx& c) {
  if (!isKind(c.node, {K::ParticleEmitter})) return kNoEmitter;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  int i = ParticleSettings_Index(field);
  if (i < 0) return Check_Fail("no particle setting '" + field + "'");
  bool linked = i < 64 && ((c.s.inspector.particleLinks >> i) & 1) != 0;
  return Check_FieldValue(rest, Check_Bool(linked));
}

// A number as f32; an unreadable one counts as 0.
float numberOr0(std::string_view t) {
  double d = 0;
  return ambervane::Text_ParseF64(t, d) ? float(d) : 0.0f;
}

Outcome particleNear(const CheckCtx& c) {
  if (!isKind(c.node, {K::ParticleEmitter})) return kNoEmitter;
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected a setting, a value and a tolerance");
  std::string v;
  if (!ParticleSettings_Get(c.node->particles(), w[0], v)) return Check_Fail("no particle setting '" + w[0] + "'");
  float tolerance = numberOr0(w[2]);
  return {v, tolerance >= std::fabs(numberOr0(v) - numberOr0(w[1]))};
}

Outcome touch(const CheckCtx& c) {
  if (!isKind(c.node, {K::VirtualJoystick, K::TouchButton}))
    return Check_Fail("no VirtualJoystick or TouchButton selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::TouchControlSettings& t = c.node->touch();
  std::string v;
  if (field == "radius")
    v = Check_Fixed(t.radius, 0);
  else if (field == "deadzone")
    v = Check_Fixed(t.deadzone, 2);
  else if (field == "opacity")
    v = Check_Fixed(t.opacity, 2);
  else if (field == "zone")
    v = Check_Fixed(t.zone.x, 0) + "x" + Check_Fixed(t.zone.y, 0);
  else if (field == "floating")
    v = Check_Bool(t.floating);
  else if (field == "mouse")
    v = Check_Bool(t.mouse);
  else if (field == "visibility")
    v = Check_Name(t.visibility);
  else if (field == "label")
    v = Check_OrNone(c.node->text());
  else if (field == "actions")
    v = Check_OrNone(c.node->touchActions());
  else
    return Check_Fail(unknown("touch field", field));
  return Check_FieldValue(rest, v);
}

Outcome sound(const CheckCtx& c) {
  if (!isKind(c.node, {K::AudioPlayer, K::AudioPlayer2D, K::MusicPlayer})) return Check_Fail("no sound node selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const NodeDef& n = *c.node;
  std::string v;
  if (field == "sound")
    v = Check_OrNone(n.sound());
  else if (field == "bus")
    v = n.bus().empty() ? "Master" : n.bus();
  else if (field == "volume")
    v = Check_Fixed(n.audio().volume, 2);
  else if (field == "pitch")
    v = Check_Fixed(n.audio().pitch, 2);
  else if (field == "pan")
    v = Check_Fixed(n.audio().pan, 2);
  else if (field == "loop")
    v = Check_Bool(n.audio().loop);
  else if (field == "autostart")
    v = Check_Bool(n.audio().autostart);
  else if (field == "range")
    v = Check_Fixed(n.audio().maxDistance, 0);
  else
    return Check_Fail(unknown("sound field", field));
  return Check_FieldValue(rest, v);
}

Outcome musicLayer(const CheckCtx& c) {
  if (!isKind(c.node, {K::MusicPlayer})) return Check_Fail("no MusicPlayer selected");
  const auto& layers = c.node->musicLayers();
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() == 2 && w[0] == "count") return Check_FieldValue(w[1], std::to_string(layers.size()));
  if (w.size() < 2) return Check_Fail("expected an index, a field and a value");
  char* end = nullptr;
  long long i = std::strtoll(w[0].c_str(), &end, 10);
  if (end == w[0].c_str() || *end || i < 0 || size_t(i) >= layers.size())
    return Check_Fail(std::to_string(layers.size()) + " layers");
  const ambervane::MusicLayerData& l = layers[size_t(i)];
  std::string v;
  if (w[1] == "name")
    v = l.name;
  else if (w[1] == "sound")
    v = Check_OrNone(l.sound);
  else if (w[1] == "volume")
    v = Check_Fixed(l.volume, 2);
  else
    return Check_Fail(unknown("layer field", w[1]));
  return Check_FieldValue(Check_Join(w, 2), v);
}

Outcome linked(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  LinkedPair pair;
  if (!ambervane::Enum_FromName(field, pair)) return Check_Fail("unknown pair '" + field + "'");
  size_t i = pair == LinkedPair::Scale ? 1 : 0;
  return Check_FieldValue(rest, Check_Bool(c.s.inspector.linked[i]));
}

// "NAME N" or "NAME > N": the nodes traced from NAME's sprite (its
// CollisionShape children named Traced...).
Outcome traced(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  std::string parentName = w.empty() ? std::string() : w[0];
  int64_t parent = -1;
  for (size_t i = 0; i < c.scene->nodes.size(); ++i)
    if (c.scene->nodes[i].name == parentName) parent = int64_t(i);
  int64_t count = 0;
  if (parent >= 0)
    for (const NodeDef& n : c.scene->nodes)
      if (n.parent == parent && n.kind == K::CollisionShape && n.name.starts_with("Traced")) ++count;
  std::string v = std::to_string(count);
  if (w.size() >= 2 && w[1] == ">") {
    // "> " and no number after it compares with nothing.
    int64_t n = 0;
    if (w.size() != 3 || !Check_Index(w[2], &n)) return Check_Fail("expected > and a number");
    return {v, count > n};
  }
  return Check_FieldValue(Check_Join(w, 1), v);
}

// ---- what the viewport's preview built for the selected node ----

using NodeTextOf = const std::string& (*)(const NodeDef&);

std::string nodeText(const CheckCtx& c, NodeTextOf field) { return c.node ? Check_OrNone(field(*c.node)) : "none"; }

// A check of one text of the node that needs a node: its value, "none"
// when empty.
template <NodeTextOf Field>
Outcome nodeTextNeeded(const CheckCtx& c) {
  if (!c.node) return kNothingSelected;
  return Check_Exact(c, Check_OrNone(Field(*c.node)));
}

// The viewport preview's live node built for the current scene's node named
// `name`, or null (not built, or no such node).
ambervane::Node* previewNodeNamed(const CheckCtx& c, std::string_view name) {
  if (!c.scene) return nullptr;
  for (size_t i = 0; i < c.scene->nodes.size() && i < preview.nodes.size(); ++i)
    if (c.scene->nodes[i].name == name) return preview.nodes[i];
  return nullptr;
}

// The physics fields of the selected body, shape, ray cast or joint.
Outcome physics(const CheckCtx& c) {
  if (!c.node) return kNothingSelected;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const NodeDef& n = *c.node;
  std::string v;
  if (field == "layers")
    v = std::to_string(n.collisionLayer());
  else if (field == "mask")
    v = std::to_string(n.collisionMask());
  else if (field == "friction")
    v = Check_Float(n.friction());
  else if (field == "restitution")
    v = Check_Float(n.restitution());
  else if (field == "density")
    v = Check_Float(n.density());
  else if (field == "gravity")
    v = Check_Float(n.gravityScale());
  else if (field == "bullet")
    v = Check_Bool(n.bullet());
  else if (field == "fixedRotation")
    v = Check_Bool(n.fixedRotation());
  else if (field == "material")
    v = Check_OrNone(n.material());
  else if (field == "shape")
    v = Check_Name(n.shape());
  else if (field == "width")
    v = Check_Float(n.shapeSize().x);
  else if (field == "radius")
    v = Check_Float(n.radius());
  else if (field == "points")
    v = Check_OrNone(FormatPoints(n.points()));
  else if (field == "oneWay")
    v = Check_Bool(n.oneWay());
  else if (field == "joint")
    v = Check_Name(n.jointKind());
  else if (field == "bodyB")
    v = Check_OrNone(n.bodyB());
  else if (field == "spring")
    v = Check_Bool(n.enableSpring());
  else if (field == "hertz")
    v = Check_Float(n.hertz());
  else
    return Check_Fail(unknown("physics field", field));
  return Check_FieldValue(rest, v);
}

// The line settings of the selected Line2D or Trail2D.
Outcome line(const CheckCtx& c) {
  if (!isKind(c.node, {K::Line2D, K::Trail2D})) return Check_Fail("no Line2D or Trail2D selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::LineSettings& l = c.node->line();
  std::string v;
  if (field == "width")
    v = Check_Float(l.width);
  else if (field == "endAlpha")
    v = std::to_string(l.endColor.a);
  else if (field == "joint")
    v = Check_Name(l.joint);
  else if (field == "closed")
    v = Check_Bool(l.closed);
  else if (field == "roundCaps")
    v = Check_Bool(l.roundCaps);
  else if (field == "points")
    v = Check_OrNone(FormatPoints(c.node->points()));
  else
    return Check_Fail(unknown("line field", field));
  return Check_FieldValue(rest, v);
}

// A skeleton node's settings: a bone's length, a skinned mesh's counts and
// bone paths, an IK chain's tip, target, length, bend and switch.
Outcome skeleton(const CheckCtx& c) {
  if (!isKind(c.node, {K::Skeleton2D, K::Bone2D, K::SkinnedMesh, K::IKChain}))
    return Check_Fail("no skeleton node selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const NodeDef& n = *c.node;
  std::string v;
  if (field == "length")
    v = Check_Float(n.boneLength());
  else if (field == "points")
    v = std::to_string(n.mesh().vertices.size());
  else if (field == "triangles")
    v = std::to_string(n.mesh().triangles.size() / 3);
  else if (field == "weights")
    v = std::to_string(n.mesh().weights.size());
  else if (field == "bones") {
    for (const std::string& b : n.mesh().bones) v += (v.empty() ? "" : ",") + b;
    v = Check_OrNone(v);
  } else if (field == "tip")
    v = Check_OrNone(n.ikTip());
  else if (field == "target")
    v = Check_OrNone(n.ikTarget());
  else if (field == "chain")
    v = std::to_string(n.ik().length);
  else if (field == "bendPositive")
    v = Check_Bool(n.ik().bendPositive);
  else if (field == "solve")
    v = Check_Bool(n.ik().enabled);
  else
    return Check_Fail(unknown("skeleton field", field));
  return Check_FieldValue(rest, v);
}

// "viewport_animation NAME": what the live sprite of the selected node
// plays in the viewport ("(none)" when it plays nothing or isn't one).
Outcome viewportAnimation(const CheckCtx& c) {
  std::string v = "(none)";
  if (c.s.primaryNode >= 0 && size_t(c.s.primaryNode) < preview.nodes.size())
    if (auto* a = ambervane::Node_As<ambervane::AnimatedSprite>(preview.nodes[size_t(c.s.primaryNode)]))
      if (a->animation.current >= 0 && size_t(a->animation.current) < a->animation.animations.size())
        v = a->animation.animations[size_t(a->animation.current)].name;
  return Check_Exact(c, v);
}

// "viewport_text TEXT": the texts the selected node drew into the viewport's
// last frame (a label after the translation tables, a button's caption, a
// dialogue box's lines), joined with " | "; it passes when one of them or
// all joined is TEXT. They are read from the preview's log of drawn texts,
// so a text the node holds but that the frame did not show (hidden, outside
// the picture, not rendered yet, characters the font lacks) does not pass;
// "(none)" when the node drew no text.
Outcome viewportText(const CheckCtx& c) {
  const void* node = c.s.primaryNode >= 0 && size_t(c.s.primaryNode) < preview.nodes.size()
                         ? preview.nodes[size_t(c.s.primaryNode)]
                         : nullptr;
  std::string v;
  bool found = false;
  for (const ambervane::DrawnText& t : preview.drawnTexts.texts) {
    if (!node || t.owner != node) continue;
    v += (v.empty() ? "" : " | ") + t.text;
    found = found || t.text == c.expected;
  }
  if (v.empty()) v = "(none)";
  return {v, found || v == c.expected};
}

const CheckRow kNodeChecks[] = {
    {"kind", "kind KIND|none", "The selected node's kind (Sprite, Animator, ...).",
     [](const CheckCtx& c) { return Check_Exact(c, c.node ? Check_Name(c.node->kind) : "none"); }},
    {"texture", "texture PATH|none", "The selected node's texture.",
     [](const CheckCtx& c) { return Check_Exact(c, c.node ? Check_OrNone(c.node->texture) : "none"); }},
    {"node_material", "node_material PATH|none", "The selected node's physics material.",
     [](const CheckCtx& c) {
       return Check_Exact(c, c.node ? Check_OrNone(c.node->material()) : std::string("nothing selected"));
     }},
    {"animation_set", "animation_set PATH|none", "The selected node's animation set.",
     [](const CheckCtx& c) { return Check_Exact(c, nodeText(c, node_get::animationSet)); }},
    {"field", "field FIELD VALUE",
     "The selected node's x, y, rotation (rounded), scale_x, scale_y, zoom (2 decimals), whole_position, visible, "
     "name, texture, z, layer, font_size, columns, rows, text, component, blend or color (#rrggbb).",
     nodeField},
    {"script", "script NAME|none", "The selected node's script.", nodeTextNeeded<node_get::script>},
    {"more_scripts", "more_scripts NAME,NAME,...|none", "The selected node's further scripts.",
     [](const CheckCtx& c) {
       if (!c.node) return kNothingSelected;
       std::string v;
       for (const auto& m : c.node->moreScripts()) v += (v.empty() ? "" : ",") + m.name;
       return Check_Exact(c, Check_OrNone(v));
     }},
    {"prop", "prop NAME VALUE", "A property of the selected node's script; (default) when unset.",
     [](const CheckCtx& c) {
       if (!c.node) return kNothingSelected;
       auto [field, rest] = Check_FieldAndValue(c.expected);
       return Check_FieldValue(rest, propValue(c.node->props(), field));
     }},
    {"script_prop", "script_prop SCRIPT NAME VALUE",
     "A property of the selected node's script, custom kind or further script SCRIPT; (default) when unset.",
     scriptProp},
    {"listeners", "listeners [GLOBAL.]EVENT>TARGET>HANDLER,...|none", "The selected node's listeners.",
     [](const CheckCtx& c) {
       if (!c.node) return kNothingSelected;
       std::string v;
       for (const auto& l : c.node->listeners())
         v += (v.empty() ? "" : ",") + (l.global.empty() ? "" : l.global + ".") + l.event + ">" + l.target + ">" +
              l.handler;
       return Check_Exact(c, v.empty() ? std::string("none") : v);
     }},
    {"node_type", "node_type NAME|none", "The selected node's custom kind.", nodeTextNeeded<node_get::customKind>},
    {"region", "region NAME|none", "The selected node's atlas region.", nodeTextNeeded<node_get::region>},
    {"autoplay", "autoplay NAME|none", "The animation the selected node plays from the start.",
     nodeTextNeeded<node_get::autoplay>},
    {"aseprite", "aseprite layers|pivot|nine|slice VALUE",
     "The selected node's Aseprite layers or slice names; none when unset.", aseprite},
    {"tilemap", "tilemap FIELD VALUE",
     "The selected TileMap's file, frame, layers (all), collision or painted (NAME CxR at X,Y; ... or none).", tilemap},
    {"ui", "ui FIELD VALUE",
     "The selected UI control's layout, anchor, text, action, width, height, theme, expand, disabled or margin.", ui},
    {"nav", "nav FIELD VALUE",
     "The selected NavRegion's or NavAgent's cellSize, agentRadius, speed, diagonal, autoMove or width.", nav},
    {"camtool", "camtool FIELD VALUE",
     "The selected node's camera settings: factorX, factorY, transition, zoom, repeatX, border or camera.", camtool},
    {"light", "light FIELD VALUE", "The selected Light2D's kind, energy, radius, angle, shadows or color (#rrggbb).",
     light},
    {"physics", "physics FIELD VALUE",
     "The selected body's, shape's or joint's layers, mask, friction, restitution, density, gravity, bullet, "
     "fixedRotation, material, shape, width, radius, points, oneWay, joint, bodyB, spring or hertz.",
     physics},
    {"line", "line FIELD VALUE",
     "The selected Line2D's or Trail2D's width, endAlpha, joint, closed, roundCaps or points.", line},
    {"skeleton", "skeleton FIELD VALUE",
     "A bone's length; a skinned mesh's points, triangles, weights or bones; an IK chain's tip, target, chain, "
     "bendPositive or solve.",
     skeleton},
    {"particle", "particle SETTING VALUE",
     "A setting of the selected ParticleEmitter by its name (lifetime, localSpace, ...).", particle},
    {"particle_linked", "particle_linked SETTING true|false",
     "Whether the inspector links the two numbers of the emitter's setting.", particleLinked},
    {"particle_near", "particle_near SETTING VALUE TOLERANCE",
     "Passes when the emitter's setting lies within TOLERANCE of VALUE.", particleNear},
    {"ramp_stops", "ramp_stops N", "How many stops the selected emitter's colour ramp has.",
     [](const CheckCtx& c) {
       if (!isKind(c.node, {K::ParticleEmitter})) return kNoEmitter;
       return Check_Exact(c, std::to_string(c.node->particles().colorRamp.count));
     }},
    {"ramp_stop", "ramp_stop N", "The colour ramp stop the inspector edits.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.inspector.rampStop)); }},
    {"touch", "touch FIELD VALUE",
     "The selected VirtualJoystick's or TouchButton's radius, deadzone, opacity, zone (WxH), floating, mouse, "
     "visibility, label or actions.",
     touch},
    {"sound", "sound FIELD VALUE",
     "The selected sound node's sound, bus, volume, pitch, pan (2 decimals), loop, autostart or range.", sound},
    {"music_layer", "music_layer count N | music_layer I FIELD VALUE",
     "The selected MusicPlayer's layer count, or layer I's name, sound or volume.", musicLayer},
    {"linked", "linked Position|Scale true|false", "Whether the inspector links the pair's two fields.", linked},
    {"traced", "traced NAME N | traced NAME > N",
     "How many shapes were traced from node NAME's sprite (its CollisionShape children named Traced...); > N: more "
     "than N.",
     traced},
    // The preview's animated sprite "NAME FRAME": the frame the viewport's
    // last frame showed, read back from the sheet cell it drew ("not
    // drawn": no cell of its animation was).
    {"preview_frame", "preview_frame NAME FRAME",
     "The frame of the animated sprite NAME that the viewport's last frame drew, read from the sheet cell (not drawn: "
     "none was).",
     [](const CheckCtx& c) {
       auto [name, rest] = Check_FieldAndValue(c.expected);
       ambervane::Node* n = previewNodeNamed(c, name);
       auto* a = ambervane::Node_As<ambervane::AnimatedSprite>(n);
       if (!a) return Check_Fail("no animated sprite " + name);
       const ambervane::AnimationPlayer& p = a->animation;
       const ambervane::Animation* anim =
           p.current >= 0 && size_t(p.current) < p.animations.size() ? &p.animations[size_t(p.current)] : nullptr;
       std::string shown = "not drawn";
       for (const ambervane::DrawnCell& cell : preview.drawnTexts.cells) {
         if (cell.owner != n || !anim || cell.texture != anim->texture) continue;
         const int64_t frame = ambervane::spriteSheetFrameAt(*anim, cell.source);
         shown = frame < 0 ? "a rectangle that is no cell of its sheet" : std::to_string(frame - anim->startFrame);
       }
       return Check_FieldValue(rest, shown);
     }},
    // The preview's menu "NAME INDEX": its focused item (-1: none).
    {"preview_menu", "preview_menu NAME INDEX", "The focused item of the preview's menu NAME (-1: none).",
     [](const CheckCtx& c) {
       auto [name, rest] = Check_FieldAndValue(c.expected);
       auto* m = ambervane::Node_As<ambervane::Menu>(previewNodeNamed(c, name));
       if (!m) return Check_Fail("no menu " + name);
       return Check_FieldValue(rest, std::to_string(m->focused));
     }},
    // The name of the preview scene's focused control ("none").
    {"preview_focus", "preview_focus NAME|none", "The preview scene's focused control.",
     [](const CheckCtx& c) {
       ambervane::UIControl* f = preview.scene ? ambervane::uiFocused(preview.scene) : nullptr;
       return Check_Exact(c, f ? f->node.name : std::string("none"));
     }},
    // A preview control's text "NAME TEXT".
    {"preview_control_text", "preview_control_text NAME TEXT", "The text of the preview's control NAME.",
     [](const CheckCtx& c) {
       auto [name, rest] = Check_FieldAndValue(c.expected);
       ambervane::UIControl* k = ambervane::Control_Of(previewNodeNamed(c, name));
       if (!k) return Check_Fail("no control " + name);
       return Check_FieldValue(rest, k->text);
     }},
    // The preview's emitter "NAME some|none": whether particles live.
    {"preview_particles", "preview_particles NAME some|none", "Whether the preview's emitter NAME has live particles.",
     [](const CheckCtx& c) {
       auto [name, rest] = Check_FieldAndValue(c.expected);
       auto* e = ambervane::Node_As<ambervane::ParticleEmitter>(previewNodeNamed(c, name));
       if (!e) return Check_Fail("no emitter " + name);
       return Check_FieldValue(rest, ambervane::ParticleEmitter_AliveCount(e) > 0 ? "some" : "none");
     }},
    {"viewport_animation", "viewport_animation NAME|(none)",
     "The animation the selected node's live sprite plays in the viewport.", viewportAnimation},
    {"viewport_text", "viewport_text TEXT|(none)",
     "Passes when a text the selected node drew into the viewport's last frame, or all of them joined with \" | \", is "
     "TEXT.",
     viewportText},
};

}  // namespace

const ambervane::Node* BuiltNode_Selected(const CheckCtx& c) {
  if (!c.node || preview.scene == nullptr || c.s.primaryNode < 0) return nullptr;
  size_t i = size_t(c.s.primaryNode);
  return i < preview.nodes.size() ? preview.nodes[i] : nullptr;
}

int64_t BuiltNode_GrandchildrenNamed(const ambervane::Node* n, std::string_view name) {
  int64_t count = 0;
  for (const ambervane::Node* child : n->children)
    if (child->name == name) count += int64_t(child->children.size());
  return count;
}

std::span<const CheckRow> Script_NodeChecks() { return kNodeChecks; }

}  // namespace ambervane_editor
