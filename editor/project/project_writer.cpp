// Project file writer: project.xml from the editor's project record.
#include <fmt/format.h>

#include "editor/project/project.h"
#include "editor/project/xml_writer.h"

namespace ambervane_editor {

using ambervane::Enum_Name;

namespace {

void attrColor(XmlWriter& w, std::string_view name, ambervane::Color c) {
  xml_attrColorRGBA(w, name, c.r, c.g, c.b, c.a);
}

template <class E>
void attrEnum(XmlWriter& w, std::string_view name, E v) {
  xml_attr(w, name, Enum_Name(v));
}

// One input binding: element name and attributes in the order the format gives.
void writeBinding(XmlWriter& w, const ambervane::InputBinding& b) {
  if (const auto* k = std::get_if<ambervane::KeyBinding>(&b)) {
    xml_open(w, "key");
    attrEnum(w, "key", k->key);
  } else if (const auto* m = std::get_if<ambervane::MouseBinding>(&b)) {
    xml_open(w, "mouse");
    attrEnum(w, "button", m->button);
  } else if (const auto* g = std::get_if<ambervane::GamepadButtonBinding>(&b)) {
    xml_open(w, "gamepad");
    attrEnum(w, "button", g->button);
    if (g->device != -1) xml_attrInt(w, "device", g->device);
  } else {
    const auto& a = std::get<ambervane::GamepadAxisBinding>(b);
    xml_open(w, "axis");
    attrEnum(w, "axis", a.axis);
    xml_attrRaw(w, "direction", a.direction < 0 ? "-1" : "1");
    if (a.device != -1) xml_attrInt(w, "device", a.device);
  }
  xml_closeEmpty(w);
}

void writeEffect(XmlWriter& w, const ambervane::AudioEffect& e) {
  using K = ambervane::AudioEffectKind;
  xml_open(w, "effect");
  attrEnum(w, "kind", e.kind);
  if (e.bypass) xml_attrBool(w, "bypass", true);
  const ambervane::AudioEffect& d = ambervane::AUDIO_EFFECT_DEFAULTS;
  auto f = [&](std::string_view name, float ambervane::AudioEffect::*setting) {
    if (!(e.*setting == d.*setting)) xml_attrF32(w, name, e.*setting);
  };
  using E = ambervane::AudioEffect;
  switch (e.kind) {
    case K::LowPass:
    case K::HighPass:
      f("cutoff", &E::cutoff);
      f("resonance", &E::resonance);
      break;
    case K::Echo:
      f("delay", &E::delay);
      f("feedback", &E::feedback);
      f("mix", &E::mix);
      break;
    case K::Reverb:
      f("roomSize", &E::roomSize);
      f("damping", &E::damping);
      f("mix", &E::mix);
      break;
  }
  xml_closeEmpty(w);
}

}  // namespace

std::string ProjectToXML(const Project& p) {
  XmlWriter w;
  w.put(XML_DECLARATION);
  xml_open(w, "project");
  xml_attrInt(w, "formatVersion", 13);
  xml_attr(w, "name", p.name);
  xml_attrF32(w, "width", p.gameSize.x);
  xml_attrF32(w, "height", p.gameSize.y);
  attrEnum(w, "scaleMode", p.scaleMode);
  if (p.renderer != ambervane::RenderBackend::Auto) attrEnum(w, "renderer", p.renderer);
  if (p.textureFilter != ambervane::TextureFilter::Default) attrEnum(w, "textureFilter", p.textureFilter);
  if (Project_NeedsShaders(p)) xml_attrBool(w, "shaders", true);
  attrColor(w, "background", p.background);
  xml_attr(w, "startScene", p.startScene);
  if (!(p.physics.pixelsPerMeter == 100)) xml_attrF32(w, "pixelsPerMeter", p.physics.pixelsPerMeter);
  if (!(p.physics.gravity.x == 0)) xml_attrF32(w, "gravityX", p.physics.gravity.x);
  if (!(p.physics.gravity.y == 980)) xml_attrF32(w, "gravityY", p.physics.gravity.y);
  if (p.physics.debugDraw) xml_attrBool(w, "physicsDebug", true);
  if (!p.physics.smoothing) xml_attrBool(w, "physicsSmoothing", false);
  if (p.window.fullscreen) xml_attrBool(w, "fullscreen", true);
  if (!p.window.vsync) xml_attrBool(w, "vsync", false);
  if (p.window.highDPI) xml_attrBool(w, "highDPI", true);
  if (p.audioOutput.frequency != 48000) xml_attrInt(w, "audioFrequency", p.audioOutput.frequency);
  if (p.audioOutput.channels != 2) xml_attrInt(w, "audioChannels", p.audioOutput.channels);
  if (!p.locale.empty()) xml_attr(w, "locale", p.locale);
  if (!p.uiTheme.empty()) xml_attr(w, "uiTheme", p.uiTheme);
  const auto& t = p.transition;
  const ambervane::Color black{0, 0, 0, 255};
  if (t.kind != ambervane::TransitionKind::None || !(t.duration == 0.5f) || !(t.color == black)) {
    attrEnum(w, "transition", t.kind);
    if (!(t.duration == 0.5f)) xml_attrF32(w, "transitionTime", t.duration);
    if (!(t.color == black)) attrColor(w, "transitionColor", t.color);
  }
  if (!p.loadingScene.empty()) xml_attr(w, "loadingScene", p.loadingScene);
  if (!p.icon.empty()) xml_attr(w, "icon", p.icon);
  if (p.steam.appId != 0) xml_attrUint(w, "steamAppId", p.steam.appId);
  if (p.steam.cloudSaves) xml_attrBool(w, "steamCloud", true);
  xml_endOpen(w);

  for (const auto& s : p.scenes) {
    if (!s.component.empty()) continue;  // component scenes are listed as assets
    xml_open(w, "scene");
    xml_attr(w, "name", s.name);
    xml_attr(w, "path", fmt::format("scenes/{}.scene.xml", s.name));
    xml_closeEmpty(w);
  }
  for (const auto& a : p.assets) {
    xml_open(w, "asset");
    xml_attr(w, "path", a.path);
    xml_attr(w, "kind", AssetKind_Name(a.kind));
    if (a.filter != ambervane::TextureFilter::Default) attrEnum(w, "filter", a.filter);
    if (a.msdf) xml_attrBool(w, "msdf", true);
    xml_closeEmpty(w);
  }
  for (const auto& g : p.globals) {
    xml_open(w, "global");
    xml_attr(w, "script", g.script);
    if (g.props.empty()) {
      xml_closeEmpty(w);
      continue;
    }
    xml_endOpen(w);
    for (const auto& v : g.props) {
      xml_open(w, "prop");
      xml_attr(w, "name", v.name);
      xml_attr(w, "value", v.value);
      xml_closeEmpty(w);
    }
    xml_close(w, "global");
  }
  const auto& g = p.grid;
  if (g.size[0] != 32 || g.size[1] != 32 || g.majorEvery != 4 || g.opacity != 60 || g.majorOpacity != 90) {
    xml_open(w, "grid");
    if (g.size[0] != 32) xml_attrInt(w, "width", g.size[0]);
    if (g.size[1] != 32) xml_attrInt(w, "height", g.size[1]);
    if (g.majorEvery != 4) xml_attrInt(w, "majorEvery", g.majorEvery);
    if (g.opacity != 60) xml_attrInt(w, "opacity", g.opacity);
    if (g.majorOpacity != 90) xml_attrInt(w, "majorOpacity", g.majorOpacity);
    xml_closeEmpty(w);
  }
  for (size_t i = 0; i < p.buses.size(); ++i) {
    const auto& b = p.buses[i];
    // A first bus at its defaults is implied (readers start with "Master").
    if (i == 0 && b.volume == 1 && b.pan == 0 && !b.mute && b.effectCount == 0) continue;
    xml_open(w, "bus");
    xml_attr(w, "name", b.name);
    if (!(b.volume == 1)) xml_attrF32(w, "volume", b.volume);
    if (!(b.pan == 0)) xml_attrF32(w, "pan", b.pan);
    if (b.mute) xml_attrBool(w, "mute", true);
    int64_t n = b.effectCount < 0 ? 0 : (b.effectCount > 8 ? 8 : b.effectCount);
    if (n == 0) {
      xml_closeEmpty(w);
      continue;
    }
    xml_endOpen(w);
    for (int64_t e = 0; e < n; ++e) writeEffect(w, b.effects[static_cast<size_t>(e)]);
    xml_close(w, "bus");
  }
  const auto& pl = p.players;
  if (pl.maxPlayers != 4 || !pl.keyboard || !pl.joinAction.empty()) {
    xml_open(w, "players");
    if (pl.maxPlayers != 4) xml_attrInt(w, "max", pl.maxPlayers);
    if (!pl.keyboard) xml_attrBool(w, "keyboard", false);
    if (!pl.joinAction.empty()) xml_attr(w, "joinAction", pl.joinAction);
    xml_closeEmpty(w);
  }
  for (const auto& a : p.achievements) {
    xml_open(w, "achievement");
    xml_attr(w, "name", a.name);
    if (!a.title.empty()) xml_attr(w, "title", a.title);
    if (!a.description.empty()) xml_attr(w, "description", a.description);
    if (a.hidden) xml_attrBool(w, "hidden", true);
    xml_closeEmpty(w);
  }
  for (const auto& a : p.actions) {
    xml_open(w, "action");
    xml_attr(w, "name", a.name);
    if (!(a.deadzone == 0.5f)) xml_attrF32(w, "deadzone", a.deadzone);
    if (a.bindings.empty()) {
      xml_closeEmpty(w);
      continue;
    }
    xml_endOpen(w);
    for (const auto& b : a.bindings) writeBinding(w, b);
    xml_close(w, "action");
  }
  xml_close(w, "project");
  return xml_take(w);
}

}  // namespace ambervane_editor
