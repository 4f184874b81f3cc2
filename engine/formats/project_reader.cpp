// Reader of project.xml into ProjectData.
#include "engine/formats/project_reader.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/formats/xml_read.h"

namespace ambervane {

// Turns the text of project.xml into a ProjectData. ParseProject wraps parseProject, which checks
// the root and version, fills a local project from the root's attributes and then its child
// elements, and hands it over only on success. If the caller wants the refused values, noteRefused
// walks the same document a second time and records the texts that the first walk replaced by
// defaults. The two walks share no table of attributes, so names, ranges and list indexes have to
// be changed in both together.
void ProjectData_Destroy(ProjectData& p) { p = ProjectData{}; }

// pugixml gives an empty name for a null node, so a null handle matches none of the names asked
// for here.
static bool is(pugi::xml_node e, const char* name) { return std::strcmp(e.name(), name) == 0; }

// std::clamp needs its three arguments to be of one type; the int64_t parameters let callers pass
// plain int literals as bounds.
static int64_t clampInt(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); }

// The binding a child element of an action stands for; false when it is none
// the reader keeps (another element, or a name that is no key, button or axis).
static bool readBinding(pugi::xml_node b, InputBinding& out) {
  // Text and comments between elements are siblings too, and are no bindings.
  if (b.type() != pugi::node_element) return false;
  if (is(b, "key")) {
    Key k;
    // A lookup that succeeds can still yield Key::Unknown, which is refused as well. `out` is
    // assigned only after the name resolves, so it keeps its earlier content on a false return.
    if (!Enum_FromName(b.attribute("key").value(), k) || k == Key::Unknown) return false;
    out = KeyBinding{k};
  } else if (is(b, "mouse")) {
    MouseButton m;
    if (!Enum_FromName(b.attribute("button").value(), m)) return false;
    out = MouseBinding{m};
  } else if (is(b, "gamepad")) {
    GamepadButton g;
    if (!Enum_FromName(b.attribute("button").value(), g)) return false;
    out = GamepadButtonBinding{g, Xml_AttrInt(b, "device", -1)};
  } else if (is(b, "axis")) {
    GamepadAxis ax;
    if (!Enum_FromName(b.attribute("axis").value(), ax)) return false;
    // Only the first character counts: "-1" and "-0.5" both give -1, while "1", an empty text or
    // no attribute give +1. pugixml returns an empty string for a missing attribute, so reading
    // [0] is valid.
    float dir = b.attribute("direction").value()[0] == '-' ? -1.0f : 1.0f;
    out = GamepadAxisBinding{ax, dir, Xml_AttrInt(b, "device", -1)};
  } else {
    return false;
  }
  return true;
}

static void readBindings(pugi::xml_node action, InputActionData& a) {
  // One variable serves all children; its content from an earlier binding is never pushed again,
  // because a push follows only a true result.
  InputBinding binding;
  for (pugi::xml_node b = action.first_child(); b; b = b.next_sibling())
    if (readBinding(b, binding)) a.bindings.push_back(binding);
}

static XmlValue at(pugi::xml_node e, const char* name) { return Xml_Terminated(Xml_Find(e, name)); }

// An element's name and its "name" attribute, as a refused value's place.
static std::string placeOf(pugi::xml_node e) {
  // Gives, for example, bus "Music" for a named element, and just grid for one without a name.
  const char* name = Xml_Find(e, "name");
  return name ? fmt::format("{} \"{}\"", e.name(), name) : std::string(e.name());
}

// Each binding's place is the number of bindings the action kept before it;
// one the reader skipped is marked so.
static void noteRefusedBindings(pugi::xml_node action, const XmlRefusals& r) {
  // With a good key, a bad key and a good mouse button the parts are 0, 1 (skipped) and 1: the bad
  // one shares the index of the binding that follows it in the action's list.
  int64_t kept = 0;
  InputBinding binding;
  for (pugi::xml_node b = action.first_child(); b; b = b.next_sibling()) {
    if (b.type() != pugi::node_element) continue;
    // A fresh copy for each binding, so the place set for one doesn't carry over to the next.
    XmlRefusals here = r;
    here.place.element = b.name();
    here.place.part = kept;
    // Asking readBinding itself keeps this decision the same as the one readBindings makes.
    here.place.skipped = !readBinding(b, binding);
    if (!here.place.skipped) ++kept;
    if (is(b, "key")) {
      Key k;
      XmlValue v = at(b, "key");
      // The same condition as in readBinding, Key::Unknown included; if they differed, a key could
      // be dropped without a note.
      if (v && (!Enum_FromName(v.view(), k) || k == Key::Unknown)) here.note("key", v, "isn't a key");
    } else if (is(b, "mouse")) {
      here.enumeration<MouseButton>("button", at(b, "button"));
    } else if (is(b, "gamepad")) {
      here.enumeration<GamepadButton>("button", at(b, "button"));
      here.integer("device", at(b, "device"));
    } else if (is(b, "axis")) {
      // The direction has no note, since readBinding gets a sign out of whatever text it holds.
      here.enumeration<GamepadAxis>("axis", at(b, "axis"));
      here.integer("device", at(b, "device"));
    }
  }
}

// The values of project.xml that the reader below takes as their defaults
// because it can't use their text, in document order.
static void noteRefused(pugi::xml_node root, RefusedValues* list) {
  // Notes on the root's own attributes carry an empty place; the child elements below build
  // theirs.
  const XmlRefusals r{list, {}};
  r.number("width", at(root, "width"));
  r.number("height", at(root, "height"));
  r.enumeration<ScaleMode>("scaleMode", at(root, "scaleMode"));
  r.enumeration<RenderBackend>("renderer", at(root, "renderer"));
  r.enumeration<TextureFilter>("textureFilter", at(root, "textureFilter"));
  r.boolean("shaders", at(root, "shaders"));
  r.colour("background", at(root, "background"));
  for (const char* n : {"pixelsPerMeter", "gravityX", "gravityY"}) r.number(n, at(root, n));
  for (const char* n : {"physicsDebug", "physicsSmoothing", "fullscreen", "vsync", "highDPI"})
    r.boolean(n, at(root, n));
  r.integer("audioFrequency", at(root, "audioFrequency"));
  r.integer("audioChannels", at(root, "audioChannels"));
  r.enumeration<TransitionKind>("transition", at(root, "transition"));
  r.number("transitionTime", at(root, "transitionTime"));
  r.colour("transitionColor", at(root, "transitionColor"));
  r.integer("steamAppId", at(root, "steamAppId"));
  r.boolean("steamCloud", at(root, "steamCloud"));
  // Each element's index among those of its name is its index in the list
  // the reader puts it in.
  int64_t assets = 0, buses = 0, actions = 0, achievements = 0;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    XmlRefusals here{list, placeOf(c), {c.name()}};
    if (is(c, "asset")) {
      here.place.item = assets++;
      // Assets are told apart by path, so this replaces the text placeOf made from a name
      // attribute.
      here.where = fmt::format("asset \"{}\"", c.attribute("path").value());
      here.enumeration<TextureFilter>("filter", at(c, "filter"));
      here.boolean("msdf", at(c, "msdf"));
    } else if (is(c, "grid")) {
      // No item index: a project has one grid, not a list of them.
      for (const char* n : {"width", "height", "majorEvery", "opacity", "majorOpacity"}) here.integer(n, at(c, n));
    } else if (is(c, "bus")) {
      here.place.item = buses++;
      // The bounds have to be those parseProject passes to Xml_ValueF32Within for the same
      // attributes.
      here.within("volume", at(c, "volume"), kBusVolumeMin, kBusVolumeMax);
      here.within("pan", at(c, "pan"), kBusPanMin, kBusPanMax);
      here.boolean("mute", at(c, "mute"));
      int64_t effects = 0;
      for (pugi::xml_node ef = c.first_child(); ef; ef = ef.next_sibling()) {
        if (ef.type() != pugi::node_element || !is(ef, "effect")) continue;
        // The effect's place holds two indexes, the bus and then the effect within it; `effects`
        // restarts for each bus. Counting only `effect` elements, as the reader does, makes it
        // match the position in bus.effects.
        const XmlRefusals effect{list, here.where + ", effect", {"effect", here.place.item, effects++}};
        effect.enumeration<AudioEffectKind>("kind", at(ef, "kind"));
        effect.boolean("bypass", at(ef, "bypass"));
        for (const char* n : {"cutoff", "resonance", "delay", "feedback", "roomSize", "damping", "mix"})
          effect.number(n, at(ef, n));
      }
    } else if (is(c, "action")) {
      here.place.item = actions++;
      here.number("deadzone", at(c, "deadzone"));
      // `here` already holds the action's index, so each binding's place names both the action and
      // the part.
      noteRefusedBindings(c, here);
    } else if (is(c, "players")) {
      here.integer("max", at(c, "max"));
      here.boolean("keyboard", at(c, "keyboard"));
    } else if (is(c, "achievement")) {
      here.place.item = achievements++;
      here.boolean("hidden", at(c, "hidden"));
    }
  }
}

static ProjectError parseProject(std::string_view text, ProjectData& out, RefusedValues* refused) {
  // Reset first, so that every early return below leaves a default project and not the caller's
  // old one.
  out = ProjectData{};
  pugi::xml_document doc;
  if (ProjectError e = Xml_Parse(text, doc); e != ProjectError::None) return e;
  pugi::xml_node root = Xml_Root(doc);
  // Tested before the version, so a file of another kind is reported as Wrong_Root whatever its
  // version says.
  if (!is(root, "project")) return ProjectError::Wrong_Root;
  if (ProjectError e = Xml_CheckVersion(root); e != ProjectError::None) return e;

  ProjectData p;
  p.name = Xml_CloneAttr(root, "name");
  p.gameSize = {Xml_AttrF32(root, "width", 1280), Xml_AttrF32(root, "height", 720)};
  p.scaleMode = Xml_AttrEnum(root, "scaleMode", ScaleMode::Letterbox);
  p.renderer = Xml_AttrEnum(root, "renderer", RenderBackend::Auto);
  p.textureFilter = Xml_AttrEnum(root, "textureFilter", TextureFilter::Default);
  p.shaders = Xml_AttrBool(root, "shaders", false);
  p.background = Xml_AttrColor(root, "background", kOpaqueBlack);
  p.startScene = Xml_CloneAttr(root, "startScene");
  p.physics.pixelsPerMeter = Limit_F32(Xml_AttrF32(root, "pixelsPerMeter", 100), 1, kNoHi);
  p.physics.gravity = {Xml_AttrF32(root, "gravityX", 0), Xml_AttrF32(root, "gravityY", 980)};
  p.physics.debugDraw = Xml_AttrBool(root, "physicsDebug", false);
  p.physics.smoothing = Xml_AttrBool(root, "physicsSmoothing", true);
  p.window.fullscreen = Xml_AttrBool(root, "fullscreen", false);
  p.window.vsync = Xml_AttrBool(root, "vsync", true);
  p.window.highDPI = Xml_AttrBool(root, "highDPI", false);
  p.audioOutput.frequency = std::max<int64_t>(Xml_AttrInt(root, "audioFrequency", 48000), 0);
  p.audioOutput.channels = clampInt(Xml_AttrInt(root, "audioChannels", 2), 0, 8);
  p.locale = Xml_CloneAttr(root, "locale");
  p.uiTheme = Xml_CloneAttr(root, "uiTheme");
  p.transition.kind = Xml_AttrEnum(root, "transition", TransitionKind::None);
  p.transition.duration = Limit_F32(Xml_AttrF32(root, "transitionTime", 0.5f), 0, kNoHi);
  p.transition.color = Xml_AttrColor(root, "transitionColor", kOpaqueBlack);
  p.loadingScene = Xml_CloneAttr(root, "loadingScene");
  p.icon = Xml_CloneAttr(root, "icon");
  int64_t appId = Xml_AttrInt(root, "steamAppId", 0);
  // The id is read as 64 bits and limited before the cast: a negative one becomes 0, and
  // 5000000000 becomes 4294967295 where a bare cast would wrap to 705032704.
  p.steam.appId = appId <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(appId, UINT32_MAX));
  p.steam.cloudSaves = Xml_AttrBool(root, "steamCloud", false);

  // These stand when the file has no `grid` or `players` element. The branches below repeat the
  // same numbers for an element that lacks an attribute, so a changed default has to be changed in
  // both places.
  p.grid.size[0] = 32;
  p.grid.size[1] = 32;
  p.grid.majorEvery = 4;
  p.grid.opacity = 60;
  p.grid.majorOpacity = 90;
  p.players.maxPlayers = 4;
  p.players.keyboard = true;

  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    // Elements matched by no branch are passed over without an error.
    if (c.type() != pugi::node_element) continue;
    if (is(c, "scene")) {
      p.scenes.push_back({Xml_CloneAttr(c, "name"), Xml_CloneAttr(c, "path")});
    } else if (is(c, "asset")) {
      p.assets.push_back({Xml_CloneAttr(c, "path"), Xml_CloneAttr(c, "kind"),
                          Xml_AttrEnum(c, "filter", TextureFilter::Default), Xml_AttrBool(c, "msdf", false)});
    } else if (is(c, "global")) {
      NodeScriptData g;
      g.name = Xml_CloneAttr(c, "script");
      for (pugi::xml_node pr = c.first_child(); pr; pr = pr.next_sibling())
        if (pr.type() == pugi::node_element && is(pr, "prop"))
          g.props.push_back({Xml_CloneAttr(pr, "name"), Xml_CloneAttr(pr, "value")});
      p.globals.push_back(std::move(g));
    } else if (is(c, "grid")) {
      // A width of 1 becomes 2 and 5000 becomes 1024. If the element occurs twice, the later one
      // sets all five values, and those it omits go back to the defaults.
      p.grid.size[0] = clampInt(Xml_AttrInt(c, "width", 32), 2, 1024);
      p.grid.size[1] = clampInt(Xml_AttrInt(c, "height", 32), 2, 1024);
      p.grid.majorEvery = clampInt(Xml_AttrInt(c, "majorEvery", 4), 0, 64);
      p.grid.opacity = clampInt(Xml_AttrInt(c, "opacity", 60), 0, 100);
      p.grid.majorOpacity = clampInt(Xml_AttrInt(c, "majorOpacity", 90), 0, 100);
    } else if (is(c, "bus")) {
      AudioBusData bus;
      // Names aren't compared, so two buses without one both stay in the list as "Master".
      bus.name = Xml_CloneAttr(c, "name", "Master");
      bus.volume = Xml_ValueF32Within(at(c, "volume"), 1, kBusVolumeMin, kBusVolumeMax);
      bus.pan = Xml_ValueF32Within(at(c, "pan"), 0, kBusPanMin, kBusPanMax);
      bus.mute = Xml_AttrBool(c, "mute", false);
      for (pugi::xml_node ef = c.first_child(); ef; ef = ef.next_sibling()) {
        if (ef.type() != pugi::node_element || !is(ef, "effect")) continue;
        // Each attribute falls back on its own. An effect of unknown kind is kept with the default
        // kind and not dropped, which also keeps its index equal to the one noteRefused counts.
        const AudioEffect& d = AUDIO_EFFECT_DEFAULTS;
        AudioEffect e;
        e.kind = Xml_AttrEnum(ef, "kind", d.kind);
        e.bypass = Xml_AttrBool(ef, "bypass", d.bypass);
        e.cutoff = Xml_AttrF32(ef, "cutoff", d.cutoff);
        e.resonance = Xml_AttrF32(ef, "resonance", d.resonance);
        e.delay = Xml_AttrF32(ef, "delay", d.delay);
        e.feedback = Xml_AttrF32(ef, "feedback", d.feedback);
        e.roomSize = Xml_AttrF32(ef, "roomSize", d.roomSize);
        e.damping = Xml_AttrF32(ef, "damping", d.damping);
        e.mix = Xml_AttrF32(ef, "mix", d.mix);
        bus.effects.push_back(e);
      }
      p.buses.push_back(std::move(bus));
    } else if (is(c, "action")) {
      InputActionData a;
      a.name = Xml_CloneAttr(c, "name");
      a.deadzone = Limit_F32(Xml_AttrF32(c, "deadzone", 0.5f), 0, 0.99);
      readBindings(c, a);
      p.actions.push_back(std::move(a));
    } else if (is(c, "players")) {
      p.players.maxPlayers = clampInt(Xml_AttrInt(c, "max", 4), 1, 8);
      p.players.keyboard = Xml_AttrBool(c, "keyboard", true);
      p.players.joinAction = Xml_CloneAttr(c, "joinAction");
    } else if (is(c, "achievement")) {
      p.achievements.push_back({Xml_CloneAttr(c, "name"), Xml_CloneAttr(c, "title"), Xml_CloneAttr(c, "description"),
                                Xml_AttrBool(c, "hidden", false)});
    }
  }
  // Has to follow the loop, when the scenes are known. A project without scenes keeps an empty
  // start scene.
  if (p.startScene.empty() && !p.scenes.empty()) p.startScene = p.scenes.front().name;
  // The nodes are handles into `doc`, so the second walk has to happen before this function
  // returns and the document is destroyed.
  if (refused) noteRefused(root, refused);
  out = std::move(p);
  return ProjectError::None;
}

ProjectError ParseProject(std::string_view text, ProjectData& out, RefusedValues* refused) {
  // Cleared before parsing: the error returns of parseProject come before it adds anything, so the
  // list stays empty on those.
  if (refused) refused->clear();
  // Nothing may escape a reader; the only exception left after the size
  // bounds is running out of memory, reported as an unreadable file.
  try {
    return parseProject(text, out, refused);
  } catch (...) {
    out = ProjectData{};
    // An exception thrown during the second walk can leave the list partly filled, hence this
    // second clearing.
    if (refused) refused->clear();
    return ProjectError::Invalid_XML;
  }
}

}  // namespace ambervane
