// Project file writer: project.xml from the editor's project record.
#include "editor/project/project.h"
#include "editor/project/project_paths.h"
#include "editor/project/xml_writer.h"

namespace ambervane_editor {

using ambervane::Enum_Name;

namespace {

void attrColor(XmlWriter& w, std::string_view name, ambervane::Color c) {
  Xml_AttrColorRGBA(w, name, c.r, c.g, c.b, c.a);
}

template <class E>
void attrEnum(XmlWriter& w, std::string_view name, E v) {
  Xml_Attr(w, name, Enum_Name(v));
}

// One input binding: element name and attributes in the order the format gives.
void writeBinding(XmlWriter& w, const ambervane::InputBinding& b) {
  if (const auto* k = std::get_if<ambervane::KeyBinding>(&b)) {
    Xml_Open(w, "key");
    attrEnum(w, "key", k->key);
  } else if (const auto* m = std::get_if<ambervane::MouseBinding>(&b)) {
    Xml_Open(w, "mouse");
    attrEnum(w, "button", m->button);
  } else if (const auto* g = std::get_if<ambervane::GamepadButtonBinding>(&b)) {
    Xml_Open(w, "gamepad");
    attrEnum(w, "button", g->button);
    if (g->device != -1) Xml_AttrInt(w, "device", g->device);
  } else {
    const auto& a = std::get<ambervane::GamepadAxisBinding>(b);
    Xml_Open(w, "axis");
    attrEnum(w, "axis", a.axis);
    Xml_AttrRaw(w, "direction", a.direction < 0 ? "-1" : "1");
    if (a.device != -1) Xml_AttrInt(w, "device", a.device);
  }
  Xml_CloseEmpty(w);
}

void writeEffect(XmlWriter& w, const ambervane::AudioEffect& e) {
  using K = ambervane::AudioEffectKind;
  Xml_Open(w, "effect");
  attrEnum(w, "kind", e.kind);
  if (e.bypass) Xml_AttrBool(w, "bypass", true);
  const ambervane::AudioEffect& d = ambervane::AUDIO_EFFECT_DEFAULTS;
  auto f = [&](std::string_view name, float ambervane::AudioEffect::*setting) {
    if (!(e.*setting == d.*setting)) Xml_AttrF32(w, name, e.*setting);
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
  Xml_CloseEmpty(w);
}

}  // namespace

std::string ProjectToXML(const Project& p) {
  XmlWriter w;
  w.put(XML_DECLARATION);
  Xml_Open(w, "project");
  Xml_AttrInt(w, "formatVersion", 13);
  Xml_Attr(w, "name", p.name);
  Xml_AttrF32(w, "width", p.gameSize.x);
  Xml_AttrF32(w, "height", p.gameSize.y);
  attrEnum(w, "scaleMode", p.scaleMode);
  if (p.renderer != ambervane::RenderBackend::Auto) attrEnum(w, "renderer", p.renderer);
  if (p.textureFilter != ambervane::TextureFilter::Default) attrEnum(w, "textureFilter", p.textureFilter);
  if (Project_NeedsShaders(p)) Xml_AttrBool(w, "shaders", true);
  attrColor(w, "background", p.background);
  Xml_Attr(w, "startScene", p.startScene);
  if (!(p.physics.pixelsPerMeter == 100)) Xml_AttrF32(w, "pixelsPerMeter", p.physics.pixelsPerMeter);
  if (!(p.physics.gravity.x == 0)) Xml_AttrF32(w, "gravityX", p.physics.gravity.x);
  if (!(p.physics.gravity.y == 980)) Xml_AttrF32(w, "gravityY", p.physics.gravity.y);
  if (p.physics.debugDraw) Xml_AttrBool(w, "physicsDebug", true);
  if (!p.physics.smoothing) Xml_AttrBool(w, "physicsSmoothing", false);
  if (p.window.fullscreen) Xml_AttrBool(w, "fullscreen", true);
  if (!p.window.vsync) Xml_AttrBool(w, "vsync", false);
  if (p.window.highDPI) Xml_AttrBool(w, "highDPI", true);
  if (p.audioOutput.frequency != 48000) Xml_AttrInt(w, "audioFrequency", p.audioOutput.frequency);
  if (p.audioOutput.channels != 2) Xml_AttrInt(w, "audioChannels", p.audioOutput.channels);
  if (!p.locale.empty()) Xml_Attr(w, "locale", p.locale);
  if (!p.uiTheme.empty()) Xml_Attr(w, "uiTheme", p.uiTheme);
  const auto& t = p.transition;
  const ambervane::Color black{0, 0, 0, 255};
  if (t.kind != ambervane::TransitionKind::None || !(t.duration == 0.5f) || !(t.color == black)) {
    attrEnum(w, "transition", t.kind);
    if (!(t.duration == 0.5f)) Xml_AttrF32(w, "transitionTime", t.duration);
    if (!(t.color == black)) attrColor(w, "transitionColor", t.color);
  }
  if (!p.loadingScene.empty()) Xml_Attr(w, "loadingScene", p.loadingScene);
  if (!p.icon.empty()) Xml_Attr(w, "icon", p.icon);
  if (p.steam.appId != 0) Xml_AttrUint(w, "steamAppId", p.steam.appId);
  if (p.steam.cloudSaves) Xml_AttrBool(w, "steamCloud", true);
  Xml_EndOpen(w);

  for (const auto& s : p.scenes) {
    if (!s.component.empty()) continue;  // component scenes are listed as assets
    Xml_Open(w, "scene");
    Xml_Attr(w, "name", s.name);
    Xml_Attr(w, "path", Scene_FileForName(s.name));
    Xml_CloseEmpty(w);
  }
  for (const auto& a : p.assets) {
    Xml_Open(w, "asset");
    Xml_Attr(w, "path", a.path);
    Xml_Attr(w, "kind", AssetKind_Name(a.kind));
    if (a.filter != ambervane::TextureFilter::Default) attrEnum(w, "filter", a.filter);
    if (a.msdf) Xml_AttrBool(w, "msdf", true);
    Xml_CloseEmpty(w);
  }
  for (const auto& g : p.globals) {
    Xml_Open(w, "global");
    Xml_Attr(w, "script", g.script);
    if (g.props.empty()) {
      Xml_CloseEmpty(w);
      continue;
    }
    Xml_EndOpen(w);
    for (const auto& v : g.props) {
      Xml_Open(w, "prop");
      Xml_Attr(w, "name", v.name);
      Xml_Attr(w, "value", v.value);
      Xml_CloseEmpty(w);
    }
    Xml_Close(w, "global");
  }
  const auto& g = p.grid;
  if (g.size[0] != 32 || g.size[1] != 32 || g.majorEvery != 4 || g.opacity != 60 || g.majorOpacity != 90) {
    Xml_Open(w, "grid");
    if (g.size[0] != 32) Xml_AttrInt(w, "width", g.size[0]);
    if (g.size[1] != 32) Xml_AttrInt(w, "height", g.size[1]);
    if (g.majorEvery != 4) Xml_AttrInt(w, "majorEvery", g.majorEvery);
    if (g.opacity != 60) Xml_AttrInt(w, "opacity", g.opacity);
    if (g.majorOpacity != 90) Xml_AttrInt(w, "majorOpacity", g.majorOpacity);
    Xml_CloseEmpty(w);
  }
  for (size_t i = 0; i < p.buses.size(); ++i) {
    const auto& b = p.buses[i];
    // A first bus at its defaults is implied (readers start with "Master").
    if (i == 0 && b.volume == 1 && b.pan == 0 && !b.mute && b.effectCount == 0) continue;
    Xml_Open(w, "bus");
    Xml_Attr(w, "name", b.name);
    if (!(b.volume == 1)) Xml_AttrF32(w, "volume", b.volume);
    if (!(b.pan == 0)) Xml_AttrF32(w, "pan", b.pan);
    if (b.mute) Xml_AttrBool(w, "mute", true);
    int64_t n = b.effectCount < 0 ? 0 : (b.effectCount > 8 ? 8 : b.effectCount);
    if (n == 0) {
      Xml_CloseEmpty(w);
      continue;
    }
    Xml_EndOpen(w);
    for (int64_t e = 0; e < n; ++e) writeEffect(w, b.effects[static_cast<size_t>(e)]);
    Xml_Close(w, "bus");
  }
  const auto& pl = p.players;
  if (pl.maxPlayers != 4 || !pl.keyboard || !pl.joinAction.empty()) {
    Xml_Open(w, "players");
    if (pl.maxPlayers != 4) Xml_AttrInt(w, "max", pl.maxPlayers);
    if (!pl.keyboard) Xml_AttrBool(w, "keyboard", false);
    if (!pl.joinAction.empty()) Xml_Attr(w, "joinAction", pl.joinAction);
    Xml_CloseEmpty(w);
  }
  for (const auto& a : p.achievements) {
    Xml_Open(w, "achievement");
    Xml_Attr(w, "name", a.name);
    if (!a.title.empty()) Xml_Attr(w, "title", a.title);
    if (!a.description.empty()) Xml_Attr(w, "description", a.description);
    if (a.hidden) Xml_AttrBool(w, "hidden", true);
    Xml_CloseEmpty(w);
  }
  for (const auto& a : p.actions) {
    Xml_Open(w, "action");
    Xml_Attr(w, "name", a.name);
    if (!(a.deadzone == 0.5f)) Xml_AttrF32(w, "deadzone", a.deadzone);
    if (a.bindings.empty()) {
      Xml_CloseEmpty(w);
      continue;
    }
    Xml_EndOpen(w);
    for (const auto& b : a.bindings) writeBinding(w, b);
    Xml_Close(w, "action");
  }
  Xml_Close(w, "project");
  return Xml_Take(w);
}

}  // namespace ambervane_editor
