// The script-field control: one control per field type, its identities, and
// the choice lists of assets, data resources, scenes, nodes and animations.
#include "editor/inspector_view/field_control.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "editor/store/selection.h"
#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector/node_events.h"
#include "editor/inspector/inspector_values.h"
#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/project/node_ops.h"
#include "editor/project/records.h"
#include "editor/project/scene_list.h"
#include "engine/formats/text_forms.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using T = ScriptFieldType;

// What every option of a choice list carries.
struct FieldChoice {
  // Turns one exported script field into the control for its type and sends edits back as text.
  // FieldControl reads the field's current text, or its default, and picks the control. Choices,
  // checkboxes, texts and colours send Script_Prop_Changed built from a FieldChoice, while numbers
  // carry a ScriptPropTarget into numberField. Choice lists pair each stored value with a display
  // name, with "(None)" in front for the empty value. The node list is the only one kept between
  // frames, and its views point into that cache.
  std::string name, defaultValue;
  PropTarget target;
};

// The value is copied into the message, so a view into temporary memory may be passed. The default
// travels along with each change.
Msg propChanged(const FieldChoice& c, std::string_view value) {
  return Msg_Make(Script_Prop_Changed{c.name, std::string(value), c.defaultValue, c.target});
}
// "(None)" stands for the empty value.
Msg onChoice(const FieldChoice& c, std::string_view value) {
  // An empty text is what gets stored, so "(None)" itself never reaches the property.
  return propChanged(c, value == "(None)" ? std::string_view() : value);
}
// Booleans are stored as the texts "true" and "false".
Msg onBool(FieldChoice c, bool v) { return propChanged(c, v ? "true" : "false"); }
Msg onText(FieldChoice c, std::string_view v) { return propChanged(c, v); }

// "(None)" and the options under their display names; the current text is
// shown by its display name, "(None)" when empty, as it is when unknown.
// Each option stores its own value, even when two read the same.
View choices(Ctx<Msg>* ctx, std::string_view value, const AssetChoices& c, const FieldChoice& fc, std::string_view id,
             float width) {
  std::string_view shown = value.empty() ? std::string_view("(None)") : value;
  // The picked position selects from `values` and not from `labels`, so both must have the same
  // length and order.
  return labeledSelectViews(ctx, shown, c.labels, c.values, widget_id_from_text(id), width, {},
                            [&](size_t j) { return onChoice(fc, c.values[j]); });
}

// Choices of texts that are not assets: their display names are made here.
View choices(Ctx<Msg>* ctx, std::string_view value, const std::vector<std::string>& options, const FieldChoice& c,
             std::string_view id, float width) {
  // One slot more than there are options, for "(None)" at index 0; option i therefore sits at i +
  // 1.
  size_t n = options.size() + 1;
  AssetChoices a{{temp_array<std::string_view>(n), n}, {temp_array<std::string_view>(n), n}};
  a.values[0] = a.labels[0] = "(None)";
  for (size_t i = 0; i < options.size(); ++i) {
    // Callers pass lists that live only for the call, such as the result of dataOf, so the texts
    // are placed in the temporary arena.
    a.values[i + 1] = temp_string(options[i]);
    a.labels[i + 1] = temp_string(Asset_DisplayName(options[i]));
  }
  return choices(ctx, value, a, c, id, width);
}

std::vector<std::string> dataOf(const Project& p, std::string_view type) {
  std::vector<std::string> out;
  // An empty type lets every data resource through; otherwise the type's name must match exactly.
  for (const DataDef& d : p.data)
    if (type.empty() || d.type == type) out.push_back(d.path);
  return out;
}

AssetKind assetKindOf(T type) {
  switch (type) {
    case T::Sound: return AssetKind::Audio;
    case T::Font: return AssetKind::Font;
    case T::Component: return AssetKind::Component;
    case T::Music: return AssetKind::Music;
    // T::Texture arrives here. A new asset field type needs its own case, or it would offer
    // images.
    default: return AssetKind::Image;
  }
}

// These are the targets that belong to a node of the scene. A data resource's target isn't among
// them, so its Node fields get a note in place of a list.
bool onNode(const PropTarget& t) {
  return std::holds_alternative<SelectedNodeTarget>(t) || std::holds_alternative<NodeScriptTarget>(t) ||
         std::holds_alternative<NodeCustomTarget>(t);
}

// A field without a limit gets the largest finite double, so the number box is in effect unbounded
// on that side.
double lowest(const ScriptFieldDesc& f) { return f.min ? *f.min : -1.7976931348623157e308; }
double highest(const ScriptFieldDesc& f) { return f.max ? *f.max : 1.7976931348623157e308; }

View numberBox(Ctx<Msg>* ctx, const State& s, const std::string& id, const ScriptFieldDesc& f, const PropTarget& t,
               bool integer, int64_t component, double other, double value, float width, int decimals) {
  // `component` is -1 for a single number, 0 for x and 1 for y. `other` carries the vector's
  // untouched part, which a lone box would not know.
  ScriptPropTarget target{f.name, t, f.defaultValue, integer, component, other};
  return numberField(ctx, s, id, NumberTarget{std::move(target)}, value,
                     {.step = 1, .width = width, .lo = lowest(f), .hi = highest(f), .decimals = decimals});
}

// The node choices of a Node field, kept between frames: Scene_NodePath for
// every node of a large scene is too slow to redo each frame. Made again
// when the scene's names, parents or kinds, the node or the hint change.
struct NodeChoiceCache {
  // Both lists have the same length and order: labels[i] is the display name of paths[i].
  std::vector<std::string> paths, labels;
  uint64_t fingerprint = 0;
  // Set by the first fill. Without it, a fingerprint that happens to be 0 would pass for an
  // already filled cache.
  bool made = false;
};

AssetChoices nodeChoices(const Project& p, const SceneDef& scene, int64_t from, std::string_view hint) {
  // One cache per hint: within a frame the state does not change, so an
  // entry is made at most once per frame and the views into it stay valid.
  thread_local std::unordered_map<std::string, NodeChoiceCache> caches;
  // An unordered_map doesn't move its elements when it grows, so views into one hint's entry
  // survive the adding of another.
  NodeChoiceCache& cache = caches[std::string(hint)];
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    // All eight bytes go in, lowest first: 0x0102 gives 2, 1 and then six zeros. The
    // multiplication wraps, which is well defined for unsigned values, and makes the order of the
    // bytes count.
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  };
  // The paths are relative to this node, so selecting another one must give a new fingerprint even
  // in an unchanged scene.
  mix(uint64_t(from));
  for (unsigned char c : hint) mix(c);
  mix(uint64_t(reinterpret_cast<uintptr_t>(&p)));
  for (const NodeDef& n : scene.nodes) {
    for (unsigned char c : n.name) h = (h ^ c) * 1099511628211ull;
    mix(uint64_t(n.parent));
    mix(uint64_t(n.kind));
    // Switching a Component node to another component leaves its kind as it was, so the
    // component's text is mixed in as well.
    if (n.kind == ambervane::SceneNodeKind::Component)
      for (unsigned char c : n.component()) h = (h ^ c) * 1099511628211ull;
  }
  // The hash is computed on each call; what a match saves is the building of the paths and labels.
  if (!cache.made || h != cache.fingerprint) {
    cache.paths = FieldControl_NodeChoices(p, scene, from, hint);
    cache.labels.clear();
    for (const std::string& path : cache.paths) cache.labels.emplace_back(Asset_DisplayName(path));
    cache.fingerprint = h;
    cache.made = true;
  }
  // Three paths give n = 4: slot 0 is "(None)" and slots 1 to 3 are the paths. The arrays are
  // temporary, but the texts stay in the cache and aren't copied.
  size_t n = cache.paths.size() + 1;
  AssetChoices a{{temp_array<std::string_view>(n), n}, {temp_array<std::string_view>(n), n}};
  a.values[0] = a.labels[0] = "(None)";
  for (size_t i = 0; i + 1 < n; ++i) {
    a.values[i + 1] = cache.paths[i];
    a.labels[i + 1] = cache.labels[i];
  }
  return a;
}

}  // namespace

std::vector<std::string> FieldControl_NodeChoices(const Project& p, const SceneDef& scene, int64_t from,
                                                  std::string_view hint) {
  std::vector<std::string> out;
  // An empty hint or "Node" accepts nodes of any kind.
  bool any = hint.empty() || hint == "Node";
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    // The test uses the built kind, which is looked up with the project, and not the kind stored
    // in the node.
    if (!any && !Kind_IsEngineType(NodeDef_BuiltKind(p, scene.nodes[i]), hint)) continue;
    std::string path = Scene_NodePath(scene, from, int64_t(i));
    // The node itself goes to the front and the rest keep scene order: with four nodes and `from`
    // 2 the result is 2, 0, 1, 3. A node that fails the hint is left out, even `from`.
    if (int64_t(i) == from)
      out.insert(out.begin(), std::move(path));
    else
      out.push_back(std::move(path));
  }
  return out;
}

View FieldControl(Ctx<Msg>* ctx, const State& s, const Props& props, const ScriptFieldDesc& field,
                  const FieldControl_Widths& w, std::string_view idKey, const PropTarget& target) {
  const Theme& th = *ctx->theme;
  // The current text: the first entry of the field's name, else the default.
  std::string_view text = Props_Value(props, field.name, field.defaultValue);
  // The same name and key always give the same identity. The boxes of a vector add "-x" and "-y",
  // so they don't share one.
  std::string id = FieldControl_Id(field.name, "", idKey);
  FieldChoice choice{field.name, field.defaultValue, target};
  switch (field.type) {
    case T::Float:
    case T::Int: {
      bool integer = field.type == T::Int;
      return numberBox(ctx, s, id, field, target, integer, -1, 0, FieldControl_ReadNumber(text), w.numberWidth,
                       integer ? 0 : 2);
    }
    case T::Bool:
      return checkbox_payload(ctx, FieldControl_ReadBool(text), "", choice, onBool, widget_id_from_text(id));
    case T::String:
      // A text field with the hint "scene" is still stored as text; only its control changes, to a
      // list of the project's scenes.
      if (field.hint == "scene") {
        std::vector<std::string> names;
        for (std::string_view n : Project_SceneNames(s.project)) names.emplace_back(n);
        return choices(ctx, text, names, choice, id, w.width);
      }
      return text_input_payload(ctx, text, choice, onText, widget_id_from_text(id),
                                {.width = w.width, .padding = orvel::Vec2{th.spacing_sm, 2}});
    case T::Vector2: {
      std::array<double, 2> xy = FieldControl_ReadVector2(text);
      // With a width of 200 and a gap of 4 each box is 98 wide. Below 60 the minimum takes over,
      // so the pair can then be wider than w.width.
      float boxWidth = std::max(60.0f, (w.width - th.spacing_xs) * 0.5f);
      // Each box also gets the other box's value: x is component 0 with y as the other, and y is
      // component 1 with x.
      View x = numberBox(ctx, s, FieldControl_Id(field.name, "-x", idKey), field, target, false, 0, xy[1], xy[0],
                         boxWidth, 1);
      View y = numberBox(ctx, s, FieldControl_Id(field.name, "-y", idKey), field, target, false, 1, xy[0], xy[1],
                         boxWidth, 1);
      return row({x, y}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
    }
    case T::Color: {
      ambervane::Color c = FieldControl_ReadColor(text);
      Color_Picker_Result r = _color_picker_impl(ctx, Color_ToLinear(c), widget_id_from_text(id), w.width);
      if (r.changed) {
        // The picker edits red, green and blue; the stored alpha is kept.
        ambervane::Color picked;
        // If the picker's text doesn't parse, nothing is sent and the property keeps its value.
        if (ambervane::ParseColor("#" + color_to_hex(r.new_value), picked)) {
          picked.a = c.a;
          send(ctx, propChanged(choice, FieldControl_ColorText(picked)));
        }
      }
      return r.view;
    }
    case T::Enum: {
      std::span<std::string_view> options(temp_array<std::string_view>(field.enumNames.size()), field.enumNames.size());
      for (size_t i = 0; i < field.enumNames.size(); ++i) options[i] = temp_string(field.enumNames[i]);
      // An enum has no "(None)" entry, and the chosen name itself is the stored text.
      return lazySelect(ctx, temp_string(text), options, widget_id_from_text(id), w.width, {},
                        [&](size_t i) { return propChanged(choice, field.enumNames[i]); });
    }
    case T::Texture:
    case T::Sound:
    case T::Font:
    case T::Component:
    case T::Music: {
      AssetKind kind = assetKindOf(field.type);
      return choices(ctx, text,
                     Inspector_AssetChoices(ctx, s.project, [&](const AssetDef& a) { return a.kind == kind; }), choice,
                     id, w.width);
    }
    case T::Data: return choices(ctx, text, dataOf(s.project, field.hint), choice, id, w.width);
    case T::Node: {
      const SceneDef* scene = State_CurrentScene(s);
      // The choices are paths from the primary node, so the list needs a node's target, a current
      // scene and a valid selection. If one of them is missing, the stored text is shown read
      // only.
      if (onNode(target) && scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()))
        return choices(ctx, text, nodeChoices(s.project, *scene, s.primaryNode, field.hint), choice, id, w.width);
      std::string note =
          std::string(text.empty() ? std::string_view("none") : text) + " (node fields work on node scripts)";
      return Inspector_Text(note, th.fg_muted, th.font_sm, w.width);
    }
    case T::Animation:
      return choices(ctx, text,
                     Inspector_AssetChoices(ctx, s.project,
                                            [](const AssetDef& a) {
                                              // Animations can come from animation assets and also
                                              // from images in Aseprite files, so both kinds are
                                              // offered.
                                              return a.kind == AssetKind::Animation ||
                                                     (a.kind == AssetKind::Image && Path_IsAseprite(a.path));
                                            }),
                     choice, id, w.width);
  }
  // Reached only by a type without a case above; its text is shown but can't be edited.
  return Inspector_Text(text, th.fg_muted, th.font_sm);
}

}  // namespace ambervane_editor
