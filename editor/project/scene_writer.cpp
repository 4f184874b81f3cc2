// Scene writer: document frame, node nesting, child elements and the node
// attributes. Attribute names and the defaults that decide omission come from
// the engine's node field table (through NodeDef and node_fields.h).
#include "editor/project/scene_writer.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "editor/project/anim_writer.h"
#include "editor/project/node_fields.h"
#include "engine/records/tile_layer.h"

namespace ambervane_editor {

namespace {

namespace rec = ambervane_editor_node_record;
namespace NA = rec::node_attr;
using ambervane::Color;
using ambervane::Enum_Name;
using ambervane::SceneNodeKind;
using ambervane::Vec2;
using K = ambervane::SceneNodeKind;

// The table's defaults: what the reader assumes for an absent attribute.
const NodeDef& defaults() {
  static const NodeDef d;
  return d;
}

// --- value helpers --------------------------------------------------------

void appendPoints(std::string& s, const std::vector<Vec2>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i) s.push_back(' ');
    AppendF32(s, pts[i].x);
    s.push_back(',');
    AppendF32(s, pts[i].y);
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

void appendColor(std::string& s, Color c) { AppendColorHex(s, c.r, c.g, c.b, c.a); }

// --- attribute helpers ----------------------------------------------------

void aText(XmlWriter& w, std::string_view name, const std::string& v) { xml_attr(w, name, v); }
void aTextNE(XmlWriter& w, std::string_view name, const std::string& v) {
  if (!v.empty()) xml_attr(w, name, v);
}
void aF(XmlWriter& w, std::string_view name, float v) { xml_attrF32(w, name, v); }
// Floats compare exactly, so a NaN is always written.
void aFNE(XmlWriter& w, std::string_view name, float v, float def) {
  if (!(v == def)) xml_attrF32(w, name, v);
}
// A pair of floats (a size, a position) is written as two attributes.
template <class Field, class V>
void aPair(XmlWriter& w, const Field& f, const V& v) {
  aF(w, f.attr, v.x);
  aF(w, f.attr2, v.y);
}
template <class Field, class V>
void aPairNE(XmlWriter& w, const Field& f, const V& v, const V& def) {
  aFNE(w, f.attr, v.x, def.x);
  aFNE(w, f.attr2, v.y, def.y);
}
void aI(XmlWriter& w, std::string_view name, int64_t v) { xml_attrInt(w, name, v); }
void aINE(XmlWriter& w, std::string_view name, int64_t v, int64_t def) {
  if (v != def) xml_attrInt(w, name, v);
}
// Flags are written only when they hold the given value.
void aFlag(XmlWriter& w, std::string_view name, bool v, bool when) {
  if (v == when) xml_attrBool(w, name, v);
}
template <class E>
void aEnum(XmlWriter& w, std::string_view name, E v) {
  xml_attrRaw(w, name, Enum_Name(v));
}
template <class E>
void aEnumNE(XmlWriter& w, std::string_view name, E v, E def) {
  if (v != def) xml_attrRaw(w, name, Enum_Name(v));
}
void aColor(XmlWriter& w, std::string_view name, Color c) { xml_attrColorRGBA(w, name, c.r, c.g, c.b, c.a); }
void aColorNE(XmlWriter& w, std::string_view name, Color c, Color def) {
  if (!(c == def)) aColor(w, name, c);
}
void aLayers(XmlWriter& w, std::string_view name, uint64_t v) {
  std::string s;
  appendLayers(s, v);
  xml_attrRaw(w, name, s);
}
void aPoints(XmlWriter& w, std::string_view name, const std::vector<Vec2>& pts) {
  std::string s;
  appendPoints(s, pts);
  xml_attrRaw(w, name, s);
}
void aIntList(XmlWriter& w, std::string_view name, const std::vector<int64_t>& v) {
  if (v.empty()) return;
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s.push_back(' ');
    appendInt(s, v[i]);
  }
  xml_attrRaw(w, name, s);
}

// Physics attributes shared by bodies, LDtk levels and tile maps.
void writeBodyLayers(XmlWriter& w, const NodeDef& n) {
  const NodeDef& D = defaults();
  if (n.collisionLayer != D.collisionLayer) aLayers(w, NA::collisionLayer.attr, n.collisionLayer);
  if (n.collisionMask != D.collisionMask) aLayers(w, NA::collisionMask.attr, n.collisionMask);
}
void writeBodySurface(XmlWriter& w, const NodeDef& n) {
  const NodeDef& D = defaults();
  aFNE(w, NA::friction.attr, n.friction, D.friction);
  aFNE(w, NA::restitution.attr, n.restitution, D.restitution);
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

namespace {
void particleText(std::string& s, bool v) { s.append(v ? "true" : "false"); }
void particleText(std::string& s, int64_t v) { appendInt(s, v); }
void particleText(std::string& s, float v) { AppendF32(s, v); }
void particleText(std::string& s, Vec2 v) {
  AppendF32(s, v.x);
  s.push_back(',');
  AppendF32(s, v.y);
}
void particleText(std::string& s, Color c) { appendColor(s, c); }
void particleText(std::string& s, ambervane::ParticleShape v) { s.append(Enum_Name(v)); }
void particleText(std::string& s, const ambervane::ColorRamp& r) {
  int n = r.count < 0 ? 0 : (r.count > 8 ? 8 : r.count);
  for (int i = 0; i < n; ++i) {
    if (i) s.push_back(' ');
    AppendF32(s, r.stops[static_cast<size_t>(i)].position);
    s.push_back(':');
    appendColor(s, r.stops[static_cast<size_t>(i)].color);
  }
}

constexpr int kParticleFieldCount = 0
#define AMBERVANE_EDITOR_COUNT_(...) +1
    AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_EDITOR_COUNT_)
#undef AMBERVANE_EDITOR_COUNT_
    ;

// The texts of every setting in declared order.
void particleTexts(const ambervane::ParticleSettings& p, std::array<std::string, kParticleFieldCount>& out) {
  size_t i = 0;
#define AMBERVANE_EDITOR_PTEXT_(field, ...) \
  out[i].clear();                           \
  particleText(out[i++], p.field);
  AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_EDITOR_PTEXT_)
#undef AMBERVANE_EDITOR_PTEXT_
}

constexpr std::array<std::string_view, kParticleFieldCount> kParticleNames = {
#define AMBERVANE_EDITOR_PNAME_(field, Type, def, attr, ...) attr,
    AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_EDITOR_PNAME_)
#undef AMBERVANE_EDITOR_PNAME_
};

const std::array<std::string, kParticleFieldCount>& defaultParticleTexts() {
  static const auto texts = [] {
    std::array<std::string, kParticleFieldCount> t;
    particleTexts(ambervane::ParticleSettings{}, t);
    return t;
  }();
  return texts;
}
}  // namespace

bool ParticleSettings_Get(const ambervane::ParticleSettings& s, std::string_view field, std::string& out) {
  std::array<std::string, kParticleFieldCount> t;
  particleTexts(s, t);
  for (size_t i = 0; i < t.size(); ++i)
    if (kParticleNames[i] == field) {
      out = t[i];
      return true;
    }
  out.clear();
  return false;
}

std::vector<std::pair<std::string_view, std::string>> FormatParticleSettings(const ambervane::ParticleSettings& s) {
  std::array<std::string, kParticleFieldCount> t;
  particleTexts(s, t);
  const auto& d = defaultParticleTexts();
  std::vector<std::pair<std::string_view, std::string>> out;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] != d[i]) out.emplace_back(kParticleNames[i], std::move(t[i]));
  return out;
}

// --- node attributes --------------------------------------------------------------

void writeShape(XmlWriter& w, const NodeDef& n) {
  aEnum(w, NA::shape.attr, n.shape);
  switch (n.shape) {
    case ambervane::CollisionShapeKind::Rectangle: aPair(w, NA::shapeSize, n.shapeSize); break;
    case ambervane::CollisionShapeKind::Circle: aF(w, NA::radius.attr, n.radius); break;
    case ambervane::CollisionShapeKind::Capsule:
      aF(w, NA::radius.attr, n.radius);
      aF(w, NA::shapeSize.attr2, n.shapeSize.y);
      break;
    case ambervane::CollisionShapeKind::Polygon:
    case ambervane::CollisionShapeKind::Segment: aPoints(w, NA::points.attr, n.points); break;
  }
}

void writeNode(XmlWriter& w, const NodeDef& n) {
  const NodeDef& D = defaults();
  xml_open(w, "node");
  if (!n.customKind.empty()) {
    xml_attr(w, NA::kind.attr, n.customKind);
    aEnum(w, "baseKind", n.kind);
  } else {
    aEnum(w, NA::kind.attr, n.kind);
  }
  aText(w, NA::name.attr, n.name);
  aPair(w, NA::position, n.position);
  aFNE(w, NA::rotation.attr, n.rotation, D.rotation);
  aPairNE(w, NA::scale, n.scale, D.scale);
  aINE(w, NA::layer.attr, n.layer, D.layer);
  aFlag(w, NA::visible.attr, n.visible, false);
  aEnumNE(w, NA::processMode.attr, n.processMode, D.processMode);
  aEnumNE(w, NA::blendMode.attr, n.blendMode, D.blendMode);
  aINE(w, NA::zIndex.attr, n.zIndex, D.zIndex);
  aFlag(w, NA::ySort.attr, n.ySort, true);
  aTextNE(w, NA::groups.attr, n.groups);
  aTextNE(w, NA::shader.attr, n.shader);
  if (n.kind == K::ScreenEffect) aFlag(w, NA::effectScreenLayers.attr, n.effectScreenLayers, false);

  switch (n.kind) {
    case K::Sprite:
      aText(w, NA::texture.attr, n.texture);
      aTextNE(w, NA::region.attr, n.region);
      aTextNE(w, NA::asepriteLayers.attr, n.asepriteLayers);
      aTextNE(w, NA::pivotSlice.attr, n.pivotSlice);
      if (!n.nineSlice.empty()) {
        aText(w, NA::nineSlice.attr, n.nineSlice);
        if (n.nineSize.x > 0) aF(w, NA::nineSize.attr, n.nineSize.x);
        if (n.nineSize.y > 0) aF(w, NA::nineSize.attr2, n.nineSize.y);
      }
      break;
    case K::AnimatedSprite:
      aText(w, NA::texture.attr, n.texture);
      aI(w, NA::columns.attr, n.columns);
      aI(w, NA::rows.attr, n.rows);
      aFNE(w, NA::margin.attr, n.margin, D.margin);
      aFNE(w, NA::spacing.attr, n.spacing, D.spacing);
      aTextNE(w, NA::autoplay.attr, n.autoplay);
      aTextNE(w, NA::animationSet.attr, n.animationSet);
      aTextNE(w, NA::asepriteLayers.attr, n.asepriteLayers);
      aTextNE(w, NA::pivotSlice.attr, n.pivotSlice);
      break;
    case K::Camera: aFNE(w, NA::zoom.attr, n.zoom, D.zoom); break;
    case K::Label:
      aText(w, NA::text.attr, n.text);
      aF(w, NA::fontSize.attr, n.fontSize);
      aColor(w, NA::color.attr, n.color);
      aFlag(w, NA::centered.attr, n.centered, false);
      break;
    case K::StaticBody:
    case K::DynamicBody:
    case K::CharacterMover:
    case K::Area:
      writeBodyLayers(w, n);
      if (n.kind == K::Area) break;
      writeBodySurface(w, n);
      aTextNE(w, NA::material.attr, n.material);
      if (n.kind == K::CharacterMover) aFNE(w, NA::floorMaxAngle.attr, n.floorMaxAngle, D.floorMaxAngle);
      if (n.kind == K::DynamicBody) {
        aFNE(w, NA::density.attr, n.density, D.density);
        aFNE(w, NA::gravityScale.attr, n.gravityScale, D.gravityScale);
        aFNE(w, NA::linearDamping.attr, n.linearDamping, D.linearDamping);
        aFNE(w, NA::angularDamping.attr, n.angularDamping, D.angularDamping);
        aFlag(w, NA::fixedRotation.attr, n.fixedRotation, true);
        aFlag(w, NA::bullet.attr, n.bullet, true);
      }
      break;
    case K::CollisionShape:
      writeShape(w, n);
      aFlag(w, NA::disabled.attr, n.disabled, true);
      aFlag(w, NA::oneWay.attr, n.oneWay, true);
      aTextNE(w, NA::slice.attr, n.slice);
      break;
    case K::RayCast:
      aPair(w, NA::target, n.target);
      if (n.collisionMask != D.collisionMask) aLayers(w, NA::collisionMask.attr, n.collisionMask);
      aFlag(w, NA::enabled.attr, n.enabled, false);
      aFlag(w, NA::excludeParent.attr, n.excludeParent, false);
      break;
    case K::Joint:
      aEnum(w, NA::jointKind.attr, n.jointKind);
      aTextNE(w, NA::bodyA.attr, n.bodyA);
      aText(w, NA::bodyB.attr, n.bodyB);
      if (n.jointKind == ambervane::JointKind::Distance) { aPair(w, NA::jointOffset, n.jointOffset); }
      aFlag(w, NA::enableLimit.attr, n.enableLimit, true);
      aFNE(w, NA::lower.attr, n.lower, D.lower);
      aFNE(w, NA::upper.attr, n.upper, D.upper);
      aFlag(w, NA::enableMotor.attr, n.enableMotor, true);
      aFNE(w, NA::motorSpeed.attr, n.motorSpeed, D.motorSpeed);
      aFNE(w, NA::maxMotor.attr, n.maxMotor, D.maxMotor);
      aFlag(w, NA::enableSpring.attr, n.enableSpring, true);
      aFNE(w, NA::hertz.attr, n.hertz, D.hertz);
      aFNE(w, NA::dampingRatio.attr, n.dampingRatio, D.dampingRatio);
      aFlag(w, NA::collideConnected.attr, n.collideConnected, true);
      break;
    case K::ParticleEmitter: aTextNE(w, NA::texture.attr, n.texture); break;
    case K::Component: aText(w, NA::component.attr, n.component); break;
    case K::AudioPlayer:
    case K::AudioPlayer2D:
    case K::MusicPlayer: {
      namespace A = rec::audio_attr;
      const auto& a = n.audio;
      const auto& d = D.audio;
      aTextNE(w, NA::sound.attr, n.sound);
      aTextNE(w, NA::bus.attr, n.bus);
      aFNE(w, A::volume.attr, a.volume, d.volume);
      aFNE(w, A::pitch.attr, a.pitch, d.pitch);
      aFNE(w, A::pan.attr, a.pan, d.pan);
      aFlag(w, A::loop.attr, a.loop, true);
      aFlag(w, A::autostart.attr, a.autostart, true);
      if (n.kind == K::AudioPlayer2D) {
        aFNE(w, A::maxDistance.attr, a.maxDistance, d.maxDistance);
        aFNE(w, A::attenuation.attr, a.attenuation, d.attenuation);
      }
      if (n.kind == K::MusicPlayer) {
        aFNE(w, A::fadeIn.attr, a.fadeIn, d.fadeIn);
        aFNE(w, A::fadeOut.attr, a.fadeOut, d.fadeOut);
      }
      break;
    }
    case K::LDtkLevel: {
      namespace L = rec::ldtk_attr;
      const auto& l = n.ldtk;
      aText(w, L::file.attr, l.file);
      aTextNE(w, L::level.attr, l.level);
      aFlag(w, L::allLevels.attr, l.allLevels, true);
      if (!l.collisionLayer.empty()) {
        aText(w, L::collisionLayer.attr, l.collisionLayer);
        aIntList(w, L::collisionValues.attr, l.collisionValues);
        aIntList(w, L::oneWayValues.attr, l.oneWayValues);
        aIntList(w, L::areaValues.attr, l.areaValues);
        writeBodyLayers(w, n);
        writeBodySurface(w, n);
      }
      aFlag(w, L::spawnEntities.attr, l.spawnEntities, false);
      aFlag(w, L::background.attr, l.background, false);
      aFlag(w, L::smoothTiles.attr, l.smoothTiles, true);
      break;
    }
    case K::TileMap: {
      namespace T = rec::tilemap_attr;
      const auto& t = n.tilemap;
      aText(w, T::file.attr, t.file);
      aINE(w, T::frame.attr, t.frame, D.tilemap.frame);
      aTextNE(w, T::layers.attr, t.layers);
      aFlag(w, T::collision.attr, t.collision, false);
      aFlag(w, T::animate.attr, t.animate, true);
      aTextNE(w, T::tag.attr, t.tag);
      if (t.collision) {
        writeBodyLayers(w, n);
        writeBodySurface(w, n);
      }
      break;
    }
    case K::Animator:
      aTextNE(w, rec::animator_attr::autoplay.attr, n.animator.autoplay);
      aFNE(w, rec::animator_attr::speed.attr, n.animator.speed, D.animator.speed);
      break;
    case K::Light2D: {
      namespace L = rec::light_attr;
      const auto& l = n.light;
      const auto& d = D.light;
      aEnumNE(w, L::kind.attr, l.kind, d.kind);
      aColorNE(w, L::color.attr, l.color, d.color);
      aFNE(w, L::energy.attr, l.energy, d.energy);
      aFNE(w, L::radius.attr, l.radius, d.radius);
      aFNE(w, L::angle.attr, l.angle, d.angle);
      aFlag(w, L::shadows.attr, l.shadows, false);
      break;
    }
    case K::LightOccluder: writeShape(w, n); break;
    case K::NavRegion:
      aPair(w, NA::shapeSize, n.shapeSize);
      aFNE(w, rec::nav_attr::cellSize.attr, n.nav.cellSize, D.nav.cellSize);
      aFNE(w, rec::nav_attr::agentRadius.attr, n.nav.agentRadius, D.nav.agentRadius);
      aFlag(w, rec::nav_attr::diagonal.attr, n.nav.diagonal, false);
      break;
    case K::NavAgent:
      aFNE(w, rec::nav_attr::speed.attr, n.nav.speed, D.nav.speed);
      aFNE(w, rec::nav_attr::arriveDistance.attr, n.nav.arriveDistance, D.nav.arriveDistance);
      aFNE(w, rec::nav_attr::avoidRadius.attr, n.nav.avoidRadius, D.nav.avoidRadius);
      aFlag(w, rec::nav_attr::autoMove.attr, n.nav.autoMove, false);
      break;
    case K::StateMachine:
      aTextNE(w, rec::sm_attr::start.attr, n.stateMachine.start);
      aTextNE(w, rec::sm_attr::target.attr, n.stateMachine.target);
      break;
    case K::ParallaxLayer: {
      namespace C = rec::camera_attr;
      aTextNE(w, NA::texture.attr, n.texture);
      aPairNE(w, C::factor, n.cameraTools.factor, D.cameraTools.factor);
      aFlag(w, C::repeatX.attr, n.cameraTools.repeatX, true);
      aFlag(w, C::repeatY.attr, n.cameraTools.repeatY, true);
      break;
    }
    case K::CameraZone:
      aPair(w, NA::shapeSize, n.shapeSize);
      aFNE(w, rec::camera_attr::transition.attr, n.cameraTools.transition, D.cameraTools.transition);
      break;
    case K::CameraView:
      aPair(w, NA::shapeSize, n.shapeSize);
      aTextNE(w, NA::viewCamera.attr, n.viewCamera);
      aFNE(w, rec::camera_attr::zoom.attr, n.cameraTools.zoom, D.cameraTools.zoom);
      aFNE(w, rec::camera_attr::border.attr, n.cameraTools.border, D.cameraTools.border);
      break;
    case K::Panel:
    case K::Button:
    case K::ProgressBar:
    case K::TextField:
    case K::ScrollBox:
    case K::RichText: {
      namespace U = rec::ui_attr;
      const auto& u = n.ui;
      const auto& d = D.ui;
      if (n.kind != K::Panel && n.kind != K::ScrollBox) aTextNE(w, NA::text.attr, n.text);
      if (n.kind != K::TextField && n.kind != K::RichText) aTextNE(w, NA::texture.attr, n.texture);
      aPairNE(w, U::size, u.size, d.size);
      aEnumNE(w, U::anchor.attr, u.anchor, d.anchor);
      aFNE(w, U::margin.attr, u.margin, d.margin);
      aEnumNE(w, U::layout.attr, u.layout, d.layout);
      aEnumNE(w, U::align.attr, u.align, d.align);
      aEnumNE(w, U::justify.attr, u.justify, d.justify);
      aINE(w, U::columns.attr, u.columns, d.columns);
      aFNE(w, U::padding.attr, u.padding, d.padding);
      aFNE(w, U::spacing.attr, u.spacing, d.spacing);
      aFlag(w, U::expand.attr, u.expand, true);
      aFlag(w, U::disabled.attr, u.disabled, true);
      aFNE(w, U::value.attr, u.value, d.value);
      aFNE(w, U::minValue.attr, u.minValue, d.minValue);
      aFNE(w, U::maxValue.attr, u.maxValue, d.maxValue);
      aEnumNE(w, U::direction.attr, u.direction, d.direction);
      aFlag(w, U::showValue.attr, u.showValue, true);
      aFlag(w, U::showLoading.attr, u.showLoading, true);
      aINE(w, U::maxLength.attr, u.maxLength, d.maxLength);
      if (!(u.patchMargins[0] == 0 && u.patchMargins[1] == 0 && u.patchMargins[2] == 0 && u.patchMargins[3] == 0)) {
        std::string s;
        for (size_t i = 0; i < 4; ++i) {
          if (i) s.push_back(' ');
          AppendF32(s, u.patchMargins[i]);
        }
        xml_attrRaw(w, U::patchMargins.attr, s);
      }
      aFNE(w, U::textSize.attr, u.textSize, d.textSize);
      aEnumNE(w, U::textAlign.attr, u.textAlign, d.textAlign);
      aTextNE(w, U::theme.attr, u.theme);
      aTextNE(w, U::placeholder.attr, u.placeholder);
      aTextNE(w, U::action.attr, u.action);
      break;
    }
    case K::VirtualJoystick:
    case K::TouchButton: {
      namespace T = rec::touch_attr;
      const auto& t = n.touch;
      const auto& d = D.touch;
      if (n.kind == K::TouchButton) aTextNE(w, NA::text.attr, n.text);
      aTextNE(w, NA::touchActions.attr, n.touchActions);
      // The radius of a new node depends on its kind (a button is smaller).
      float radiusDefault = n.kind == K::TouchButton ? 40.0f : d.radius;
      aFNE(w, T::radius.attr, t.radius, radiusDefault);
      aFNE(w, T::deadzone.attr, t.deadzone, d.deadzone);
      aPairNE(w, T::zone, t.zone, d.zone);
      aFlag(w, T::floating.attr, t.floating, true);
      aEnumNE(w, T::visibility.attr, t.visibility, d.visibility);
      aFlag(w, T::mouse.attr, t.mouse, false);
      aColorNE(w, T::color.attr, t.color, d.color);
      aFNE(w, T::opacity.attr, t.opacity, d.opacity);
      break;
    }
    case K::Line2D:
    case K::Trail2D: {
      namespace L = rec::line_attr;
      const auto& l = n.line;
      const auto& d = D.line;
      if (n.kind == K::Line2D && !n.points.empty()) aPoints(w, NA::points.attr, n.points);
      aTextNE(w, NA::texture.attr, n.texture);
      aFNE(w, L::width.attr, l.width, d.width);
      aFNE(w, L::endWidth.attr, l.endWidth, d.endWidth);
      aColorNE(w, L::color.attr, l.color, d.color);
      aColorNE(w, L::endColor.attr, l.endColor, d.endColor);
      aEnumNE(w, L::joint.attr, l.joint, d.joint);
      aFlag(w, L::roundCaps.attr, l.roundCaps, true);
      aFlag(w, L::closed.attr, l.closed, true);
      aEnumNE(w, L::textureMode.attr, l.textureMode, d.textureMode);
      aFNE(w, L::lifetime.attr, l.lifetime, d.lifetime);
      aFNE(w, L::minDistance.attr, l.minDistance, d.minDistance);
      aFlag(w, L::emitting.attr, l.emitting, false);
      break;
    }
    case K::Bone2D: aFNE(w, NA::boneLength.attr, n.boneLength, D.boneLength); break;
    case K::SkinnedMesh:
      aTextNE(w, NA::texture.attr, n.texture);
      aTextNE(w, NA::region.attr, n.region);
      break;
    case K::IKChain:
      aTextNE(w, NA::ikTip.attr, n.ikTip);
      aTextNE(w, NA::ikTarget.attr, n.ikTarget);
      aINE(w, rec::ik_attr::length.attr, n.ik.length, D.ik.length);
      if (!n.ik.bendPositive) xml_attrRaw(w, rec::ik_attr::bendPositive.attr, "negative");
      aFlag(w, rec::ik_attr::enabled.attr, n.ik.enabled, false);
      break;
    case K::DialogueBox: {
      namespace B = rec::dialogue_attr;
      const auto& b = n.dialogueBox;
      const auto& d = D.dialogueBox;
      aTextNE(w, NA::dialogue.attr, n.dialogue);
      aTextNE(w, NA::dialogueStart.attr, n.dialogueStart);
      aPairNE(w, B::size, b.size, d.size);
      aFNE(w, B::typeSpeed.attr, b.typeSpeed, d.typeSpeed);
      aFNE(w, B::fontSize.attr, b.fontSize, d.fontSize);
      aTextNE(w, B::font.attr, b.font);
      aFNE(w, B::padding.attr, b.padding, d.padding);
      aColorNE(w, B::background.attr, b.background, d.background);
      aColorNE(w, B::textColor.attr, b.textColor, d.textColor);
      aColorNE(w, B::nameColor.attr, b.nameColor, d.nameColor);
      aColorNE(w, B::pickColor.attr, b.pickColor, d.pickColor);
      aFlag(w, B::autostart.attr, b.autostart, false);
      aFlag(w, B::hideWhenDone.attr, b.hideWhenDone, false);
      break;
    }
    default: break;  // Node2D, Menu, ScreenEffect, Skeleton2D: common attributes only
  }
}

// --- child elements -------------------------------------------------------------------

namespace {

void writeScript(XmlWriter& w, const std::string& name, const Props& props) {
  xml_open(w, "script");
  xml_attr(w, "name", name);
  if (props.empty()) {
    xml_closeEmpty(w);
    return;
  }
  xml_endOpen(w);
  for (const auto& p : props) {
    xml_open(w, "prop");
    xml_attr(w, "name", p.name);
    xml_attr(w, "value", p.value);
    xml_closeEmpty(w);
  }
  xml_close(w, "script");
}

bool hasContent(const NodeDef& n, bool particleDiff) {
  if (!n.items.empty() || !n.shaderParams.empty() || !n.script.empty() || !n.moreScripts.empty() ||
      !n.customProps.empty() || !n.listeners.empty())
    return true;
  switch (n.kind) {
    case K::SkinnedMesh: return !n.mesh.vertices.empty();
    case K::AnimatedSprite: return !n.animations.empty();
    case K::MusicPlayer: return !n.musicLayers.empty();
    case K::ParticleEmitter: return particleDiff;
    case K::LDtkLevel: return !n.ldtk.entityComponents.empty();
    case K::TileMap: return !n.tilemap.painted.empty();
    case K::Animator: return !n.animator.clips.empty();
    case K::StateMachine:
      return !n.stateMachine.params.empty() || !n.stateMachine.states.empty() || !n.stateMachine.transitions.empty();
    default: return false;
  }
}

void writeContent(XmlWriter& w, const NodeDef& n,
                  const std::vector<std::pair<std::string_view, std::string>>& particles) {
  if (n.kind == K::AnimatedSprite)
    for (const auto& a : n.animations) writeAnimation(w, a);
  if (n.kind == K::MusicPlayer)
    for (const auto& l : n.musicLayers) {
      xml_open(w, "layer");
      xml_attr(w, "name", l.name);
      aTextNE(w, "sound", l.sound);
      aFNE(w, "volume", l.volume, 1.0f);
      xml_closeEmpty(w);
    }
  if (n.kind == K::ParticleEmitter && !particles.empty()) {
    xml_open(w, "particles");
    for (const auto& [name, text] : particles) xml_attr(w, name, text);
    xml_closeEmpty(w);
  }
  if (n.kind == K::TileMap)
    for (const auto& t : n.tilemap.painted) {
      xml_open(w, "tiles");
      xml_attr(w, "layer", t.layer);
      aINE(w, "tileset", t.tileset, 0);
      aINE(w, "x", t.x, 0);
      aINE(w, "y", t.y, 0);
      aI(w, "columns", t.columns);
      aI(w, "rows", t.rows);
      xml_attrRaw(w, "data", ambervane::TileLayer_Encode(t.tiles));
      xml_closeEmpty(w);
    }
  if (n.kind == K::StateMachine) {
    const auto& sm = n.stateMachine;
    for (const auto& p : sm.params) {
      xml_open(w, "param");
      xml_attr(w, "name", p.name);
      aEnum(w, "type", p.kind);
      aTextNE(w, "value", p.value);
      xml_closeEmpty(w);
    }
    for (const auto& s : sm.states) {
      xml_open(w, "state");
      xml_attr(w, "name", s.name);
      aTextNE(w, "animation", s.animation);
      aF(w, "x", s.position.x);
      aF(w, "y", s.position.y);
      xml_closeEmpty(w);
    }
    for (const auto& t : sm.transitions) {
      xml_open(w, "transition");
      xml_attr(w, "from", t.from);
      xml_attr(w, "to", t.to);
      aTextNE(w, "when", t.condition);
      aFNE(w, "after", t.after, 0.0f);
      aFlag(w, "onFinished", t.onFinished, true);
      xml_closeEmpty(w);
    }
  }
  if (n.kind == K::Animator)
    for (const auto& c : n.animator.clips) {
      xml_open(w, "clip");
      xml_attr(w, "name", c.name);
      aF(w, "length", c.length);
      aFlag(w, "loop", c.loop, true);
      if (c.tracks.empty()) {
        xml_closeEmpty(w);
        continue;
      }
      xml_endOpen(w);
      for (const auto& t : c.tracks) {
        xml_open(w, "track");
        aTextNE(w, "node", t.node);
        xml_attr(w, "property", t.property);
        aFlag(w, "step", t.step, true);
        if (t.keys.empty()) {
          xml_closeEmpty(w);
          continue;
        }
        xml_endOpen(w);
        for (const auto& k : t.keys) {
          xml_open(w, "key");
          aF(w, "time", k.time);
          xml_attr(w, "value", k.value);
          aEnumNE(w, "ease", k.ease, ambervane::EaseType::Linear);
          xml_closeEmpty(w);
        }
        xml_close(w, "track");
      }
      xml_close(w, "clip");
    }
  if (n.kind == K::LDtkLevel)
    for (const auto& e : n.ldtk.entityComponents) {
      xml_open(w, "entity");
      xml_attr(w, "name", e.entity);
      aTextNE(w, "component", e.component);
      aEnumNE(w, "make", e.make, ambervane::LDtkEntityMake::Auto);
      aTextNE(w, "script", e.script);
      aFlag(w, "noScript", e.noScript, true);
      xml_closeEmpty(w);
    }
  for (const auto& l : n.listeners) {
    xml_open(w, "listener");
    aTextNE(w, "global", l.global);
    xml_attr(w, "event", l.event);
    xml_attr(w, "target", l.target);
    xml_attr(w, "handler", l.handler);
    xml_closeEmpty(w);
  }
  for (const auto& p : n.shaderParams) {
    xml_open(w, "shaderParam");
    xml_attr(w, "name", p.name);
    xml_attr(w, "value", p.value);
    xml_closeEmpty(w);
  }
  for (const auto& it : n.items) {
    xml_open(w, "item");
    xml_attr(w, "label", it.label);
    xml_attr(w, "action", it.action);
    xml_closeEmpty(w);
  }
  if (n.kind == K::SkinnedMesh && !n.mesh.vertices.empty()) {
    namespace M = rec::mesh_attr;
    const auto& m = n.mesh;
    xml_open(w, "mesh");
    aPoints(w, M::vertices.attr, m.vertices);
    if (!m.uvs.empty()) aPoints(w, M::uvs.attr, m.uvs);
    if (!m.triangles.empty()) xml_attrRaw(w, M::triangles.attr, FormatTriangles(m.triangles));
    if (!m.bones.empty()) {
      std::string s;
      for (size_t i = 0; i < m.bones.size(); ++i) {
        if (i) s.push_back(',');
        s += m.bones[i];
      }
      xml_attr(w, M::bones.attr, s);
    }
    if (!m.weights.empty()) xml_attrRaw(w, M::weights.attr, FormatWeights(m.weights));
    xml_closeEmpty(w);
  }
  for (const auto& p : n.customProps) {
    xml_open(w, "prop");
    xml_attr(w, "name", p.name);
    xml_attr(w, "value", p.value);
    xml_closeEmpty(w);
  }
  if (!n.script.empty()) writeScript(w, n.script, n.props);
  for (const auto& s : n.moreScripts) writeScript(w, s.name, s.props);
}

}  // namespace

// --- document ---------------------------------------------------------------------------

namespace {
// Bytes from the start of a record to the end of its last hot field.
size_t hotBytes(const NodeDef& n) {
  return static_cast<size_t>(reinterpret_cast<const char*>(&n.shaderParams + 1) - reinterpret_cast<const char*>(&n));
}
constexpr int kAhead = 4;  // nodes ahead: enough to hide a miss to memory
void prefetchNode(const NodeDef& n) {
  // The fields every node reads lead the record (see node_def.h).
  const char* p = reinterpret_cast<const char*>(&n);
  for (size_t off = 0, e = hotBytes(n); off < e; off += 64) __builtin_prefetch(p + off);
}
}  // namespace

namespace {
// FNV-1a over the bytes written since the last call, carried in `h`.
inline void hashUpTo(const XmlWriter& w, size_t& done, uint64_t& h) {
  const auto* p = reinterpret_cast<const unsigned char*>(w.buf.data());
  for (size_t i = done; i < w.len; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  done = w.len;
}
}  // namespace

static void writeScene(const SceneDef& scene, std::string& out, uint64_t* hash) {
  XmlWriter w = xml_writerOver(std::move(out));
  size_t hashed = w.len;  // the hash covers the document only, not earlier text in `out`
  uint64_t h = 0xcbf29ce484222325ull;
  w.put(XML_DECLARATION);
  const bool component = !scene.component.empty();
  const char* root = component ? "component" : "scene";
  xml_open(w, root);
  xml_attrInt(w, "formatVersion", 13);
  xml_attr(w, "name", scene.name);
  if (!component) {
    const auto& s = scene.settings;
    if (s.screenLayers) {
      std::string t;
      for (int i = 0; i < 8; ++i)
        if (s.screenLayers & (1u << i)) {
          if (!t.empty()) t.push_back(' ');
          appendInt(t, i + 1);
        }
      xml_attrRaw(w, "screenLayers", t);
    }
    if (s.hasBackground) aColor(w, "background", s.background);
    if (s.lighting) {
      xml_attrBool(w, "lighting", true);
      if (s.ambient.a != 0) aColor(w, "ambient", s.ambient);
    }
    if (s.bodyShadows) xml_attrBool(w, "bodyShadows", true);
    if (s.hasGravity) {
      aF(w, "gravityX", s.gravity.x);
      aF(w, "gravityY", s.gravity.y);
    }
  }
  xml_endOpen(w);

  std::vector<int64_t> open;  // indices of nodes whose element is still open
  std::vector<std::pair<std::string_view, std::string>> particles;
  const auto count = static_cast<int64_t>(scene.nodes.size());
  for (int64_t i = 0; i < count; ++i) {
    const NodeDef& n = scene.nodes[static_cast<size_t>(i)];
    // A node record is large and every node reads a few fields spread
    // over it: fetch those of a node a little ahead while this one is written.
    if (i + kAhead < count) prefetchNode(scene.nodes[static_cast<size_t>(i + kAhead)]);
    while (!open.empty() && open.back() != n.parent) {
      open.pop_back();
      xml_close(w, "node");
    }
    writeNode(w, n);
    const bool children = i + 1 < count && scene.nodes[static_cast<size_t>(i + 1)].parent == i;
    particles.clear();
    if (n.kind == K::ParticleEmitter) particles = FormatParticleSettings(n.particles);
    const bool content = hasContent(n, !particles.empty());
    if (!children && !content) {
      xml_closeEmpty(w);
      continue;
    }
    xml_endOpen(w);
    writeContent(w, n, particles);
    if (children)
      open.push_back(i);
    else
      xml_close(w, "node");
    // Hashing each node's text right after writing it lets the processor
    // overlap the hash's long multiply chain with the next node's writing.
    if (hash) hashUpTo(w, hashed, h);
  }
  while (!open.empty()) {
    open.pop_back();
    xml_close(w, "node");
  }
  xml_close(w, root);
  if (hash) {
    hashUpTo(w, hashed, h);
    *hash = h;
  }
  out = xml_take(w);
}

void SceneToXML_Append(const SceneDef& scene, std::string& out) { writeScene(scene, out, nullptr); }

uint64_t SceneToXML_Hash(const SceneDef& scene, std::string& out) {
  uint64_t h = 0;
  writeScene(scene, out, &h);
  return h;
}

std::string SceneToXML(const SceneDef& scene) {
  std::string out;
  SceneToXML_Append(scene, out);
  return out;
}

}  // namespace ambervane_editor
