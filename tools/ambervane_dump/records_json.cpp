// JSON writer for the format records; the table-generated records are
// written field by field from their tables.
#include "records_json.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/formats/data_resource.h"
#include "engine/formats/text_forms.h"

namespace ambervane {
namespace {

// Turns format records into indented JSON text. An entry point creates one J and hands it down.
// The val template picks a form from the static type, writing scalars itself and passing records
// to a rec overload, which opens an object and calls val again for each field. Most rec overloads
// are generated by macros, from field lists here or from the field tables of the formats. Commas
// and line breaks come from J alone, so each item must be announced with sep or key before its
// value is written. With a sink, whoever made the J must write out the text left at the end.
struct J {
  // Containers nested deeper than this are written on one line, so that a
  // node's settings read as one line per field.
  static constexpr int kCompactDepth = 4;
  // Text not yet handed to the sink, or the whole result when there is none.
  std::string out;
  // Number of containers now open. It sets the indent and decides when the compact form starts.
  int depth = 0;
  // True until the open container gets its first item. One flag is enough without a stack, because
  // a container that closes is itself an item of its parent, so close() can simply clear it.
  bool first = true;
  // With a sink, the text goes out a megabyte at a time instead of being
  // held whole (a large scene's dump is hundreds of megabytes).
  std::FILE* sink = nullptr;

  // At depth 2 this gives a line break and four spaces. From depth 4 on it gives one space between
  // items and nothing before the first, as in {"x": 1, "y": 2}.
  void nl() {
    if (depth >= kCompactDepth) {
      if (!first) out += ' ';
      return;
    }
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
  }
  void sep() {
    // The buffer is emptied only between items, so it can exceed a megabyte by the length of one
    // value. The result of the write is not looked at here: a failure stays in the stream's error
    // flag, which WriteJson reads at the end.
    if (sink && out.size() >= (size_t{1} << 20)) {
      std::fwrite(out.data(), 1, out.size(), sink);
      out.clear();
    }
    if (!first) out += ',';
    // Must run before first is cleared, because the compact form uses the flag to leave out the
    // space after an opening bracket.
    nl();
    first = false;
  }
  void open(char c) {
    out += c;
    depth++;
    first = true;
  }
  void close(char c) {
    depth--;
    // depth + 1 is the depth the items were written at, so the closing bracket follows the same
    // choice as nl(). Items at depth 3 put it on its own line with four spaces, and items at depth
    // 4 keep it on theirs. An empty container stays {} or [].
    if (!first && depth + 1 < kCompactDepth) {
      out += '\n';
      out.append(static_cast<size_t>(depth) * 2, ' ');
    }
    out += c;
    first = false;
  }
  void key(const char* k) {
    // The separator belongs to the key, so the value has to follow directly, without another
    // sep().
    sep();
    out += Json_QuoteString(k);
    out += ": ";
  }
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
// Fixed-size arrays count as vectors too, so both are written as JSON lists.
template <class T, size_t N>
struct IsVector<std::array<T, N>> : std::true_type {};

template <class T>
concept HasEnumTraits = requires {
  EnumTraits<T>::typeName;
};

template <class T>
void val(J& j, const T& v);

// JSON has no form for NaN or infinity, so these go out as quoted strings. A float arrives widened
// to double; narrowing it again restores the same value, so it is formatted as a float and not
// with the extra digits of a double.
void numF(J& j, double v, bool isFloat) {
  if (std::isnan(v) || std::isinf(v))
    j.out += Json_QuoteString(isFloat ? Text_FormatF32(static_cast<float>(v)) : Text_FormatF64(v));
  else
    j.out += isFloat ? Text_FormatF32(static_cast<float>(v)) : Text_FormatF64(v);
}

// The field tables pass ten columns per row, and only the field name is used here. The parameter
// list still has to match the tables' rows.
#define AMBERVANE_JSON_FIELD_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  j.key(#field);                                                                      \
  val(j, v.field);
// The node record holds some fields in parts: read through its accessors.
#define AMBERVANE_JSON_NODE_FIELD_(field, ...) \
  j.key(#field);                               \
  val(j, scene_node_get::field(v));

// TABLE applies FIELD to each of its rows. No separators are needed between the expansions,
// because key() writes the commas.
#define AMBERVANE_JSON_TABLE_RECORD_(T, TABLE, FIELD) \
  void rec(J& j, const T& v) {                        \
    j.open('{');                                      \
    TABLE(FIELD)                                      \
    j.close('}');                                     \
  }

#define AMBERVANE_JSON_PLAIN_RECORD_(T, ...) void rec(J& j, const T& v);

// Declarations first (records nest in each other).
void rec(J& j, const SceneNodeData& v);
void rec(J& j, const ParticleSettings& v);
void rec(J& j, const AudioSettings& v);
void rec(J& j, const LightSettings& v);
void rec(J& j, const NavSettings& v);
void rec(J& j, const CameraToolSettings& v);
void rec(J& j, const LineSettings& v);
void rec(J& j, const TouchControlSettings& v);
void rec(J& j, const UISettings& v);
void rec(J& j, const DialogueBoxSettings& v);
void rec(J& j, const IKSettings& v);
void rec(J& j, const TileMapSettings& v);
void rec(J& j, const LDtkLevelSettings& v);
void rec(J& j, const AnimatorSettings& v);
void rec(J& j, const StateMachineSettings& v);
void rec(J& j, const MeshData& v);

// The member name is also the JSON key, so renaming a member changes the output.
#define F(name) \
  j.key(#name); \
  val(j, v.name);
// BODY is a single macro argument: a comma outside parentheses and string literals would split it.
// This is why the fields are listed without commas.
#define PLAIN(T, BODY)         \
  void rec(J& j, const T& v) { \
    j.open('{');               \
    BODY j.close('}');         \
  }
// Fields appear in the output in the order listed here. The binding records start with a
// hand-written "type" key, since they share one list and could not be told apart otherwise. The
// grid size is also written by hand, so it stays on one line at any depth.
PLAIN(Vec2, F(x) F(y))
PLAIN(ScriptPropData, F(name) F(value))
PLAIN(NodeScriptData, F(name) F(props))
PLAIN(NodeListenerData, F(event) F(target) F(handler) F(global))
PLAIN(MenuItemData, F(label) F(action))
PLAIN(AnimationData, F(name) F(start) F(end) F(fps) F(loop) F(playMode) F(durations) F(repeat) F(events))
PLAIN(MusicLayerData, F(name) F(sound) F(volume))
PLAIN(ColorStop, F(position) F(color))
PLAIN(LDtkEntityComponent, F(entity) F(component) F(make) F(script) F(noScript))
PLAIN(TileLayerData, F(layer) F(tileset) F(x) F(y) F(columns) F(rows) F(tiles))
PLAIN(AnimatorKeyData, F(time) F(value) F(ease))
PLAIN(AnimatorTrackData, F(node) F(property) F(step) F(keys))
PLAIN(AnimatorClipData, F(name) F(length) F(loop) F(tracks))
PLAIN(StateMachineParam, F(name) F(kind) F(value))
PLAIN(StateMachineState, F(name) F(animation) F(position))
PLAIN(StateMachineTransition, F(from) F(to) F(condition) F(after) F(onFinished))
PLAIN(VertexWeights, F(bones) F(weights))
PLAIN(SceneSettings,
      F(screenLayers) F(hasBackground) F(background) F(hasGravity) F(gravity) F(lighting) F(ambient) F(bodyShadows))
PLAIN(SceneData, F(name) F(settings) F(nodes))
PLAIN(ProjectSceneData, F(name) F(path))
PLAIN(ProjectAssetData, F(path) F(kind) F(filter) F(msdf))
PLAIN(PhysicsSettings, F(pixelsPerMeter) F(gravity) F(debugDraw) F(smoothing))
PLAIN(KeyBinding, j.key("type"); j.out += "\"key\""; F(key))
PLAIN(MouseBinding, j.key("type"); j.out += "\"mouse\""; F(button))
PLAIN(GamepadButtonBinding, j.key("type"); j.out += "\"gamepad\""; F(button) F(device))
PLAIN(GamepadAxisBinding, j.key("type"); j.out += "\"axis\""; F(axis) F(direction) F(device))
PLAIN(InputActionData, F(name) F(deadzone) F(bindings))
PLAIN(AudioEffect, F(kind) F(bypass) F(cutoff) F(resonance) F(delay) F(feedback) F(roomSize) F(damping) F(mix))
PLAIN(AudioBusData, F(name) F(volume) F(pan) F(mute) F(effects))
PLAIN(SteamSettings, F(appId) F(cloudSaves))
PLAIN(SteamAchievementData, F(name) F(title) F(description) F(hidden))
PLAIN(PlayerSettings, F(maxPlayers) F(keyboard) F(joinAction))
PLAIN(WindowSettings, F(fullscreen) F(vsync) F(highDPI))
PLAIN(Transition, F(kind) F(duration) F(color))
PLAIN(GridSettings, j.key("size"); j.out += "[" + std::to_string(v.size[0]) + ", " + std::to_string(v.size[1]) + "]";
      F(majorEvery) F(opacity) F(majorOpacity))
PLAIN(AudioOutputSettings, F(frequency) F(channels) F(device))
PLAIN(ProjectData,
      F(name) F(gameSize) F(scaleMode) F(background) F(startScene) F(scenes) F(assets) F(physics) F(globals) F(actions)
          F(buses) F(steam) F(achievements) F(players) F(renderer) F(shaders) F(window) F(icon) F(textureFilter)
              F(locale) F(uiTheme) F(transition) F(loadingScene) F(grid) F(audioOutput))
PLAIN(AnimationSetData, F(texture) F(columns) F(rows) F(margin) F(spacing) F(autoplay) F(animations))
PLAIN(PhysicsMaterial, F(friction) F(restitution) F(density))
void rec(J& j, const ColorRamp& v) {
  j.open('[');
  // Only the stops in use are written, and never more than 8, whatever count holds. A count of 0
  // gives [].
  for (int i = 0; i < v.count && i < 8; i++) {
    j.sep();
    rec(j, v.stops[static_cast<size_t>(i)]);
  }
  j.close(']');
}
void rec(J& j, const InputBinding& v) {
  // Overload resolution picks the rec of the alternative held, and its "type" key tells the reader
  // which one it was.
  std::visit([&](const auto& b) { rec(j, b); }, v);
}
#undef F
#undef PLAIN

// These take their fields from the format tables, so a row added to a table shows up in the JSON
// without a change here, provided val can handle its type.
AMBERVANE_JSON_TABLE_RECORD_(SceneNodeData, AMBERVANE_SCENE_NODE_FIELDS, AMBERVANE_JSON_NODE_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(ParticleSettings, AMBERVANE_PARTICLE_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(AudioSettings, AMBERVANE_AUDIO_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(LightSettings, AMBERVANE_LIGHT_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(NavSettings, AMBERVANE_NAV_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(CameraToolSettings, AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(LineSettings, AMBERVANE_LINE_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(TouchControlSettings, AMBERVANE_TOUCH_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(UISettings, AMBERVANE_UI_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(DialogueBoxSettings, AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(IKSettings, AMBERVANE_IK_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(TileMapSettings, AMBERVANE_TILE_MAP_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(LDtkLevelSettings, AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(AnimatorSettings, AMBERVANE_ANIMATOR_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(StateMachineSettings, AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS, AMBERVANE_JSON_FIELD_)
AMBERVANE_JSON_TABLE_RECORD_(MeshData, AMBERVANE_MESH_DATA_FIELDS, AMBERVANE_JSON_FIELD_)

template <class T>
void val(J& j, const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    j.out += Json_QuoteString(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    // Tested before the integral branch because bool is an integral type too and would otherwise
    // come out as 1 or 0.
    j.out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, float>) {
    numF(j, v, true);
  } else if constexpr (std::is_same_v<T, double>) {
    numF(j, v, false);
  } else if constexpr (HasEnumTraits<T>) {
    std::string_view n = Enum_Name(v);
    // A value without a name is written as its number, so the dump still shows it.
    if (n.empty())
      j.out += std::to_string(static_cast<long long>(v));
    else
      j.out += Json_QuoteString(n);
  } else if constexpr (std::is_integral_v<T>) {
    // Small integer types are promoted by to_string, so a uint8_t of 65 comes out as 65 and not as
    // a letter.
    j.out += std::to_string(v);
  } else if constexpr (std::is_same_v<T, Color>) {
    j.out += Json_QuoteString(FormatColor(v));
  } else if constexpr (IsVector<T>::value) {
    j.open('[');
    for (const auto& e : v) {
      j.sep();
      val(j, e);
    }
    j.close(']');
  } else {
    // The rec overloads have to be declared above this template: ordinary lookup happens at this
    // point, and argument-dependent lookup does not search an unnamed namespace. A type with
    // neither a branch nor a rec fails to compile.
    rec(j, v);
  }
}

template <class T>
std::string dump(const T& v) {
  J j;
  val(j, v);
  j.out += '\n';
  return j.out;
}

void sceneJson(J& j, const SceneData& s, bool onlyChanged) {
  // The full form goes through the generated writers. The shortened form below repeats the layout
  // of SceneData by hand, so a field added to that record must be added here as well.
  if (!onlyChanged) {
    val(j, s);
    j.out += '\n';
    return;
  }
  j.open('{');
  j.key("name");
  val(j, s.name);
  j.key("settings");
  val(j, s.settings);
  j.key("nodes");
  j.open('[');
  for (const SceneNodeData& v : s.nodes) {
    // The node as read without attributes or children, for comparison.
    SceneNodeData plain;
    // Kind and name are set as the reader would default them, so a node that is simply named after
    // its kind lists no name.
    plain.kind = v.kind;
    plain.name = std::string(Enum_Name(v.kind));
    // Applies to touch buttons alone: a button with radius 40 counts as unchanged in that value,
    // while other kinds are compared with the record's own default.
    if (v.kind == SceneNodeKind::TouchButton) plain.touchMut().radius = 40;
    j.sep();
    // The scene object, the node list and the node bring the depth to 3, so each field gets its
    // own line and a settings record inside a field starts at depth 4, in compact form.
    j.open('{');
#define AMBERVANE_JSON_CHANGED_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr)                    \
  if (!(scene_node_get::field(v) == scene_node_get::field(plain)) || std::string_view(#field) == "kind") { \
    j.key(#field);                                                                                         \
    val(j, scene_node_get::field(v));                                                                      \
  }
    // The kind was copied into the comparison node and would never differ, so it is listed by
    // name. A nested settings record is compared as a whole, so one changed value in it writes the
    // entire record.
    AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_JSON_CHANGED_)
#undef AMBERVANE_JSON_CHANGED_
    j.close('}');
  }
  j.close(']');
  j.close('}');
  j.out += '\n';
}

}  // namespace

std::string ToJson(const SceneData& s, bool onlyChanged) {
  J j;
  sceneJson(j, s, onlyChanged);
  return j.out;
}
bool WriteJson(std::FILE* out, const SceneData& s, bool onlyChanged) {
  J j;
  j.sink = out;
  sceneJson(j, s, onlyChanged);
  // Writes what was added since the last flush in sep(), which for a small scene is the whole
  // text.
  std::fwrite(j.out.data(), 1, j.out.size(), out);
  // The error flag is sticky, so this also catches a failed write from any earlier megabyte. The
  // flush brings out errors that were still hidden in the stream's buffer.
  return std::fflush(out) == 0 && !std::ferror(out);
}
std::string ToJson(const ProjectData& p) { return dump(p); }
std::string ToJson(const AnimationSetData& a) { return dump(a); }
std::string ToJson(const PhysicsMaterial& m) { return dump(m); }
// A data resource arrives as two separate values, not as one record, so its object is put together
// by hand.
std::string ToJson(const std::string& type, const std::vector<ScriptPropData>& values) {
  J j;
  j.open('{');
  j.key("type");
  val(j, type);
  j.key("values");
  val(j, values);
  j.close('}');
  j.out += '\n';
  return j.out;
}

}  // namespace ambervane
