// Project file writer: project.xml from the editor's project record.
#include <algorithm>

#include "editor/project/project.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_refused.h"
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

// The project's refused texts as one write puts them back. A text goes in
// place of its attribute while the field holds what the reader gave the
// refused text (`inPlace`: its default, or false for a flag); each is
// written once, by the first element at its place. It goes through the
// writer's escaping like any other text.
class Kept {
 public:
  // Keeps a reference, so the list must outlive this object and keep its order and size while in
  // use: written_ runs parallel to it by index, with every flag false at the start.
  explicit Kept(const std::vector<RefusedText>& texts) : texts_(texts), written_(texts.size()) {}
  bool empty() const { return texts_.empty(); }
  // Whether a text of `attribute` at `place` would be put back.
  bool has(std::string_view place, std::string_view attribute, bool inPlace) const {
    // Changes nothing, so a caller can decide whether to open an element before put writes into
    // it. A text already put back no longer counts.
    return inPlace && find(place, attribute) >= 0;
  }
  // Writes it when it would be; true when it was.
  bool put(XmlWriter& w, std::string_view place, std::string_view attribute, bool inPlace) {
    // Once the field has left the value the reader gave it, the text is not looked up: false comes
    // back, the caller deals with the field's own value, and the text's flag stays false.
    const int64_t i = inPlace ? find(place, attribute) : -1;
    if (i < 0) return false;
    Xml_Attr(w, attribute, texts_[static_cast<size_t>(i)].text);
    // The mark keeps a second element with the same place, such as another action of the same
    // name, from getting the text again.
    written_[static_cast<size_t>(i)] = true;
    return true;
  }
  // Whether whole elements the reader skipped go back at `place`.
  bool hasSkipped(std::string_view place) const {
    // Entries with an element name belong to skipped elements; find passes over those, so a lookup
    // for a plain attribute cannot take one of them.
    for (size_t i = 0; i < texts_.size(); ++i)
      if (!written_[i] && !texts_[i].element.empty() && texts_[i].place == place) return true;
    return false;
  }
  // Writes them, each with its refused attributes; an element's first
  // attribute, or one it has already, starts the next element.
  void putSkipped(XmlWriter& w, std::string_view place) {
    std::vector<std::string_view> attributes;  // of the element being written
    std::string_view element;
    for (size_t i = 0; i < texts_.size(); ++i) {
      const RefusedText& t = texts_[i];
      if (written_[i] || t.element.empty() || t.place != place) continue;
      // With entries key/key, key/device, key/key at one place, the first two share one element;
      // the third repeats an attribute, so that element is closed and a second key element opened.
      // Two attributes of one name in a tag would not be well-formed XML.
      const bool again = std::find(attributes.begin(), attributes.end(), t.attribute) != attributes.end();
      if (!attributes.empty() && (t.element != element || again)) {
        Xml_CloseEmpty(w);
        attributes.clear();
      }
      if (attributes.empty()) {
        Xml_Open(w, t.element);
        element = t.element;
      }
      Xml_Attr(w, t.attribute, t.text);
      attributes.push_back(t.attribute);
      written_[i] = true;
    }
    // The loop closes an element only when the next one starts, so the last one is still open
    // here.
    if (!attributes.empty()) Xml_CloseEmpty(w);
  }
  std::vector<bool>& written() { return written_; }

 private:
  // Gives the first match in list order that isn't written yet: two refused texts for the same
  // attribute and place go out in that order through two put calls.
  int64_t find(std::string_view place, std::string_view attribute) const {
    for (size_t i = 0; i < texts_.size(); ++i) {
      const RefusedText& t = texts_[i];
      if (!written_[i] && t.element.empty() && t.attribute == attribute && t.place == place)
        return static_cast<int64_t>(i);
    }
    return -1;
  }
  const std::vector<RefusedText>& texts_;
  std::vector<bool> written_;
};

// One input binding: element name and attributes in the order the format
// gives; `place` is the binding's (empty when nothing is kept).
void writeBinding(XmlWriter& w, const ambervane::InputBinding& b, Kept& kept, std::string_view place) {
  // The alternatives are tested in turn, and the last branch uses std::get, which throws
  // std::bad_variant_access if the variant holds something else, so a new kind of binding needs
  // its own branch before it.
  if (const auto* k = std::get_if<ambervane::KeyBinding>(&b)) {
    Xml_Open(w, "key");
    attrEnum(w, "key", k->key);
  } else if (const auto* m = std::get_if<ambervane::MouseBinding>(&b)) {
    Xml_Open(w, "mouse");
    attrEnum(w, "button", m->button);
  } else if (const auto* g = std::get_if<ambervane::GamepadButtonBinding>(&b)) {
    Xml_Open(w, "gamepad");
    attrEnum(w, "button", g->button);
    // put goes first, and the value is written only when put wrote nothing and it differs from the
    // default. Device -1 with no refused text writes nothing; device 2 is written as 2, and a
    // refused text for it stays out.
    if (!kept.put(w, place, "device", g->device == -1) && g->device != -1) Xml_AttrInt(w, "device", g->device);
  } else {
    const auto& a = std::get<ambervane::GamepadAxisBinding>(b);
    Xml_Open(w, "axis");
    attrEnum(w, "axis", a.axis);
    // Only the sign is saved: -3 is written as -1, and zero counts as positive.
    Xml_AttrRaw(w, "direction", a.direction < 0 ? "-1" : "1");
    if (!kept.put(w, place, "device", a.device == -1) && a.device != -1) Xml_AttrInt(w, "device", a.device);
  }
  Xml_CloseEmpty(w);
}

void writeEffect(XmlWriter& w, const ambervane::AudioEffect& e, Kept& kept, std::string_view place) {
  using K = ambervane::AudioEffectKind;
  Xml_Open(w, "effect");
  // The kind is written on every effect, as its refused text or as its name, even for LowPass, the
  // value a refused kind reads as.
  if (!kept.put(w, place, "kind", e.kind == K::LowPass)) attrEnum(w, "kind", e.kind);
  if (!kept.put(w, place, "bypass", !e.bypass) && e.bypass) Xml_AttrBool(w, "bypass", true);
  const ambervane::AudioEffect& d = ambervane::AUDIO_EFFECT_DEFAULTS;
  auto f = [&](std::string_view name, float ambervane::AudioEffect::*setting) {
    const bool atDefault = e.*setting == d.*setting;
    if (!kept.put(w, place, name, atDefault) && !atDefault) Xml_AttrF32(w, name, e.*setting);
  };
  using E = ambervane::AudioEffect;
  // Only the settings this kind uses are written. A changed delay on a LowPass effect isn't saved,
  // nor is a refused text for it put back.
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

// The root's attributes.
void writeRoot(XmlWriter& w, const Project& p, Kept& k) {
  const ambervane::Color black{0, 0, 0, 255};
  Xml_Open(w, "project");
  Xml_AttrInt(w, "formatVersion", 13);
  Xml_Attr(w, "name", p.name);
  // Width, height, scaleMode and background are written even at their defaults; the attributes
  // tested with `d` are left out then.
  if (!k.put(w, "", "width", p.gameSize.x == 1280)) Xml_AttrF32(w, "width", p.gameSize.x);
  if (!k.put(w, "", "height", p.gameSize.y == 720)) Xml_AttrF32(w, "height", p.gameSize.y);
  if (!k.put(w, "", "scaleMode", p.scaleMode == ambervane::ScaleMode::Letterbox)) attrEnum(w, "scaleMode", p.scaleMode);
  if (const bool d = p.renderer == ambervane::RenderBackend::Auto; !k.put(w, "", "renderer", d) && !d)
    attrEnum(w, "renderer", p.renderer);
  if (const bool d = p.textureFilter == ambervane::TextureFilter::Default; !k.put(w, "", "textureFilter", d) && !d)
    attrEnum(w, "textureFilter", p.textureFilter);
  // The value comes from Project_NeedsShaders, so the refused text goes back only while that says
  // no shaders are needed.
  if (const bool shaders = Project_NeedsShaders(p); !k.put(w, "", "shaders", !shaders) && shaders)
    Xml_AttrBool(w, "shaders", true);
  if (!k.put(w, "", "background", p.background == black)) attrColor(w, "background", p.background);
  Xml_Attr(w, "startScene", p.startScene);
  const auto& ph = p.physics;
  if (const bool d = ph.pixelsPerMeter == 100; !k.put(w, "", "pixelsPerMeter", d) && !d)
    Xml_AttrF32(w, "pixelsPerMeter", ph.pixelsPerMeter);
  if (const bool d = ph.gravity.x == 0; !k.put(w, "", "gravityX", d) && !d) Xml_AttrF32(w, "gravityX", ph.gravity.x);
  if (const bool d = ph.gravity.y == 980; !k.put(w, "", "gravityY", d) && !d) Xml_AttrF32(w, "gravityY", ph.gravity.y);
  // A flag whose text was refused reads as false.
  if (!k.put(w, "", "physicsDebug", !ph.debugDraw) && ph.debugDraw) Xml_AttrBool(w, "physicsDebug", true);
  // The two tests differ from physicsDebug's: true is the value left out, while a refused text
  // reads as false. So a false flag is written as its refused text if there is one, and as false
  // otherwise. vsync works the same way.
  if (!k.put(w, "", "physicsSmoothing", !ph.smoothing) && !ph.smoothing) Xml_AttrBool(w, "physicsSmoothing", false);
  if (!k.put(w, "", "fullscreen", !p.window.fullscreen) && p.window.fullscreen) Xml_AttrBool(w, "fullscreen", true);
  if (!k.put(w, "", "vsync", !p.window.vsync) && !p.window.vsync) Xml_AttrBool(w, "vsync", false);
  if (!k.put(w, "", "highDPI", !p.window.highDPI) && p.window.highDPI) Xml_AttrBool(w, "highDPI", true);
  const auto& out = p.audioOutput;
  if (const bool d = out.frequency == 48000; !k.put(w, "", "audioFrequency", d) && !d)
    Xml_AttrInt(w, "audioFrequency", out.frequency);
  if (const bool d = out.channels == 2; !k.put(w, "", "audioChannels", d) && !d)
    Xml_AttrInt(w, "audioChannels", out.channels);
  if (!p.locale.empty()) Xml_Attr(w, "locale", p.locale);
  if (!p.uiTheme.empty()) Xml_Attr(w, "uiTheme", p.uiTheme);
  // The three transition attributes go together (transition always among them).
  const auto& t = p.transition;
  const bool noKind = t.kind == ambervane::TransitionKind::None, halfSecond = t.duration == 0.5f,
             blackColour = t.color == black;
  // has is asked before any put, since the group must be written if even one of its refused texts
  // goes back. Without refused texts, kind None with 0.8 seconds and black writes transition and
  // transitionTime but no transitionColor.
  if (!noKind || !halfSecond || !blackColour || k.has("", "transition", noKind) ||
      k.has("", "transitionTime", halfSecond) || k.has("", "transitionColor", blackColour)) {
    if (!k.put(w, "", "transition", noKind)) attrEnum(w, "transition", t.kind);
    if (!k.put(w, "", "transitionTime", halfSecond) && !halfSecond) Xml_AttrF32(w, "transitionTime", t.duration);
    if (!k.put(w, "", "transitionColor", blackColour) && !blackColour) attrColor(w, "transitionColor", t.color);
  }
  if (!p.loadingScene.empty()) Xml_Attr(w, "loadingScene", p.loadingScene);
  if (!p.icon.empty()) Xml_Attr(w, "icon", p.icon);
  if (const bool d = p.steam.appId == 0; !k.put(w, "", "steamAppId", d) && !d)
    Xml_AttrUint(w, "steamAppId", p.steam.appId);
  if (!k.put(w, "", "steamCloud", !p.steam.cloudSaves) && p.steam.cloudSaves) Xml_AttrBool(w, "steamCloud", true);
  Xml_EndOpen(w);
}

void writeGrid(XmlWriter& w, const ambervane::GridSettings& g, Kept& k) {
  struct Value {
    const char* name;
    int64_t value, def;
  };
  const Value values[] = {{"width", g.size[0], 32},
                          {"height", g.size[1], 32},
                          {"majorEvery", g.majorEvery, 4},
                          {"opacity", g.opacity, 60},
                          {"majorOpacity", g.majorOpacity, 90}};
  bool any = false;
  // The element appears if one value is off its default or has a text to put back. With majorEvery
  // at 8, the rest at their defaults and no refused texts, grid carries majorEvery alone.
  for (const Value& v : values) any = any || v.value != v.def || k.has("grid", v.name, v.value == v.def);
  if (!any) return;
  Xml_Open(w, "grid");
  for (const Value& v : values)
    if (!k.put(w, "grid", v.name, v.value == v.def) && v.value != v.def) Xml_AttrInt(w, v.name, v.value);
  Xml_CloseEmpty(w);
}

void writeBuses(XmlWriter& w, const std::vector<BusDef>& buses, Kept& k) {
  for (size_t i = 0; i < buses.size(); ++i) {
    const auto& b = buses[i];
    // Place strings are built only when there are refused texts. The empty string is also the
    // root's place, but put and has find nothing in an empty list.
    const std::string place = k.empty() ? std::string() : RefusedPlace_Bus(b.name);
    const bool unit = b.volume == 1, centre = b.pan == 0;
    // A first bus at its defaults is implied (readers start with "Master"),
    // unless the file's texts go back on it.
    if (i == 0 && unit && centre && !b.mute && b.effectCount == 0 && !k.has(place, "volume", unit) &&
        !k.has(place, "pan", centre) && !k.has(place, "mute", !b.mute))
      continue;
    Xml_Open(w, "bus");
    Xml_Attr(w, "name", b.name);
    if (!k.put(w, place, "volume", unit) && !unit) Xml_AttrF32(w, "volume", b.volume);
    if (!k.put(w, place, "pan", centre) && !centre) Xml_AttrF32(w, "pan", b.pan);
    if (!k.put(w, place, "mute", !b.mute) && b.mute) Xml_AttrBool(w, "mute", true);
    // Clamped to 0..8: a count of 12 writes the first eight effects, and -1 writes none.
    int64_t n = b.effectCount < 0 ? 0 : (b.effectCount > 8 ? 8 : b.effectCount);
    if (n == 0) {
      Xml_CloseEmpty(w);
      continue;
    }
    Xml_EndOpen(w);
    for (int64_t e = 0; e < n; ++e)
      writeEffect(w, b.effects[static_cast<size_t>(e)], k, k.empty() ? std::string() : RefusedPlace_Effect(b, e));
    Xml_Close(w, "bus");
  }
}

void writePlayers(XmlWriter& w, const ambervane::PlayerSettings& pl, Kept& k) {
  const bool four = pl.maxPlayers == 4;
  // The element is left out when everything is at its default (four players, keyboard on, no join
  // action) and no refused max waits to go back.
  if (four && pl.keyboard && pl.joinAction.empty() && !k.has("players", "max", four) &&
      !k.has("players", "keyboard", !pl.keyboard))
    return;
  Xml_Open(w, "players");
  if (!k.put(w, "players", "max", four) && !four) Xml_AttrInt(w, "max", pl.maxPlayers);
  if (!k.put(w, "players", "keyboard", !pl.keyboard) && !pl.keyboard) Xml_AttrBool(w, "keyboard", false);
  if (!pl.joinAction.empty()) Xml_Attr(w, "joinAction", pl.joinAction);
  Xml_CloseEmpty(w);
}

void writeActions(XmlWriter& w, const std::vector<ActionDef>& actions, Kept& k) {
  for (const auto& a : actions) {
    const std::string place = k.empty() ? std::string() : RefusedPlace_Action(a.name);
    Xml_Open(w, "action");
    Xml_Attr(w, "name", a.name);
    if (const bool d = a.deadzone == 0.5f; !k.put(w, place, "deadzone", d) && !d)
      Xml_AttrF32(w, "deadzone", a.deadzone);
    // An action without bindings has one gap, number 0; elements skipped there still need an open
    // action element to go into.
    if (a.bindings.empty() && (k.empty() || !k.hasSkipped(RefusedPlace_BeforeBinding(a, 0)))) {
      Xml_CloseEmpty(w);
      continue;
    }
    Xml_EndOpen(w);
    const auto n = static_cast<int64_t>(a.bindings.size());
    // Runs one step past the last binding: with two bindings the order is gap 0, binding 0, gap 1,
    // binding 1, gap 2, so elements skipped after the last binding go back too.
    for (int64_t i = 0; i <= n; ++i) {
      if (!k.empty()) k.putSkipped(w, RefusedPlace_BeforeBinding(a, i));
      if (i < n)
        writeBinding(w, a.bindings[static_cast<size_t>(i)], k, k.empty() ? std::string() : RefusedPlace_Binding(a, i));
    }
    Xml_Close(w, "action");
  }
}

// `ownFiles`: each scene names the file it is in (Scene_OwnFile), not the
// one a save would write it to.
std::string projectXML(const Project& p, Kept& k, bool ownFiles = false) {
  XmlWriter w;
  w.put(XML_DECLARATION);
  writeRoot(w, p, k);
  for (const auto& s : p.scenes) {
    if (!s.component.empty()) continue;  // component scenes are listed as assets
    Xml_Open(w, "scene");
    Xml_Attr(w, "name", s.name);
    Xml_Attr(w, "path", ownFiles ? Scene_OwnFile(s) : Scene_FileForName(s.name));
    Xml_CloseEmpty(w);
  }
  for (const auto& a : p.assets) {
    // The place comes from the path, so of two assets listed with the same path, the first still
    // at the default takes the refused text.
    const std::string place = k.empty() ? std::string() : RefusedPlace_Asset(a.path);
    Xml_Open(w, "asset");
    Xml_Attr(w, "path", a.path);
    Xml_Attr(w, "kind", AssetKind_Name(a.kind));
    if (const bool d = a.filter == ambervane::TextureFilter::Default; !k.put(w, place, "filter", d) && !d)
      attrEnum(w, "filter", a.filter);
    if (!k.put(w, place, "msdf", !a.msdf) && a.msdf) Xml_AttrBool(w, "msdf", true);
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
  // The order of these groups is part of the text the save compares with the file on disk, so
  // changing it would rewrite project.xml for projects nobody edited.
  writeGrid(w, p.grid, k);
  writeBuses(w, p.buses, k);
  writePlayers(w, p.players, k);
  for (const auto& a : p.achievements) {
    const std::string place = k.empty() ? std::string() : RefusedPlace_Achievement(a.name);
    Xml_Open(w, "achievement");
    Xml_Attr(w, "name", a.name);
    if (!a.title.empty()) Xml_Attr(w, "title", a.title);
    if (!a.description.empty()) Xml_Attr(w, "description", a.description);
    if (!k.put(w, place, "hidden", !a.hidden) && a.hidden) Xml_AttrBool(w, "hidden", true);
    Xml_CloseEmpty(w);
  }
  writeActions(w, p.actions, k);
  Xml_Close(w, "project");
  return Xml_Take(w);
}

}  // namespace

std::string ProjectToXML(const Project& p) {
  Kept kept(p.refusedTexts);
  return projectXML(p, kept);
}

std::string ProjectToXML_OwnSceneFiles(const Project& p) {
  Kept kept(p.refusedTexts);
  return projectXML(p, kept, true);
}

std::string ProjectToXML(const Project& p, std::vector<bool>& written) {
  Kept kept(p.refusedTexts);
  std::string text = projectXML(p, kept);
  // Taken after the text is made, since writing it sets the flags. They line up with
  // p.refusedTexts by index; false marks a text that didn't go back, for example because its field
  // was edited.
  written = std::move(kept.written());
  return text;
}

}  // namespace ambervane_editor
