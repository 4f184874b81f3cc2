// The undo labels and merge keys of the inspector's edits (node fields,
// texts, flags, names, numbers typed into any field) and of script
// properties.
#include "editor/inspector/inspector_edit.h"
#include "editor/project/node_ops.h"
#include "editor/store/scene_queries.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

namespace {

// The pointer is valid only as long as the string. Callers here often pass a temporary, which
// lives until the end of the full expression, so use the result inside that same call and never
// store it.
const char* c(const std::string& s) { return s.c_str(); }

// Text that tells targets apart inside a merge key. The index is part of it where a target has
// one, so the same property name on script 0 and script 1 gives "NodeScriptTarget(0)" and
// "NodeScriptTarget(1)".
std::string propTargetText(const PropTarget& t) {
  return std::visit(overloaded{
                        [](const SelectedNodeTarget&) -> std::string { return "SelectedNodeTarget"; },
                        [](const DraftGlobalTarget& g) { return "DraftGlobalTarget(" + std::to_string(g.index) + ")"; },
                        [](const DataTarget& d) { return "DataTarget(" + std::to_string(d.index) + ")"; },
                        [](const NodeScriptTarget& n) { return "NodeScriptTarget(" + std::to_string(n.index) + ")"; },
                        [](const NodeCustomTarget&) -> std::string { return "NodeCustomTarget"; },
                    },
                    t);
}

// The data record's name: its file name without ".data.json" (or without
// its extension).
std::string dataName(std::string_view path) {
  std::string file = Path_LastElement(path);
  const std::string_view ext = ".data.json";
  // Strictly longer, so a file called just ".data.json" isn't cut to nothing here; it goes on to
  // the dot search and becomes ".data". "enemy.data.json" gives "enemy".
  if (file.size() > ext.size() && std::string_view(file).substr(file.size() - ext.size()) == ext)
    return file.substr(0, file.size() - ext.size());
  size_t dot = file.rfind('.');
  // A dot in first place is part of the name, not the start of an extension: ".enemy" stays whole.
  if (dot != std::string::npos && dot > 0) return file.substr(0, dot);
  return file;
}

// A field of a data resource: a project step, merged while the same field
// of the same resource is typed.
ChangeClass dataPropClass(const UndoFrame& f, const std::string& name, int64_t i) {
  // The index comes from the message, so it is checked against the current list before use;
  // outside it the result is a default ChangeClass. The key holds neither scene nor primary node,
  // because the record belongs to the project. Typed numbers and script property changes both come
  // through here and so build the same key for the same field.
  const State& s = f.s;
  if (i < 0 || i >= int64_t(s.project.data.size())) return {};
  return f.project(labelf("Change %s of %s", c(name), c(dataName(s.project.data[size_t(i)].path))),
                   History_Key("data", name, i));
}

// Picks the step by the kind of target the number goes to. The editor's own targets are tried
// first, and whatever is left is offered to the tools. Keys for node targets end in the scene
// index and the primary node, so typing the same field on another node gives different key parts.
ChangeClass numberClass(const UndoFrame& f, const Number_Text_Changed& m) {
  const NumberTarget& t = m.target;
  if (const auto* field = std::get_if<NodeField>(&t))
    return f.nodeP(labelf("Change %s of %s", std::string(fieldLabel(*field)).c_str(), f.n()),
                   History_Key("field", *field, f.sceneIndex, f.primary));
  if (const auto* prop = std::get_if<ScriptPropTarget>(&t)) {
    // Has to come before the general property case below, which would book the edit on the primary
    // node although it changes a project resource.
    if (const auto* d = std::get_if<DataTarget>(&prop->target)) return dataPropClass(f, prop->name, d->index);
    return f.nodeP(labelf("Change %s of %s", c(prop->name), f.n()),
                   History_Key("prop", prop->name, propTargetText(prop->target), f.sceneIndex, f.primary));
  }
  if (const auto* ui = std::get_if<UINumberTarget>(&t))
    return f.nodeP(labelf("Change %s of %s", c(enumText(ui->field)), f.n()),
                   History_Key("ui", ui->field, f.sceneIndex, f.primary));
  if (const auto* nav = std::get_if<NavNumberTarget>(&t))
    return f.nodeP(labelf("Change %s of %s", c(enumText(nav->field)), f.n()),
                   History_Key("nav", nav->field, f.sceneIndex, f.primary));
  if (const auto* cam = std::get_if<CameraToolNumber>(&t))
    return f.nodeP(labelf("Change %s of %s", c(enumText(cam->field)), f.n()),
                   History_Key("camtool", cam->field, f.sceneIndex, f.primary));
  // A tool's own target: the step the tool gives it.
  ChangeClass cc;
  // The first tool whose hook returns true decides the step; tools without fields or without the
  // hook are passed over. If none claims the target, the result is a default ChangeClass.
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->fields && tool->fields->numberClass && tool->fields->numberClass(f, t, &cc)) return cc;
  return {};
}

}  // namespace

// The same key for each rename of one node, whichever branch of the rename case in
// Inspector_Classify builds the step.
uint64_t Rename_Key(int64_t scene, int64_t node) { return History_Key("rename", scene, node); }
// Into a text whose buffer it reuses.
void Rename_Label(std::string& out, const char* nameBefore) {
  history_detail::Label_Texts(out, "Rename %s", nameBefore);
}

// Gives each inspector message its undo label and, for values that can change in a run, a merge
// key. Flags, visibility, layers and the particle reset pass no key. A new field message should
// put into its key everything that tells its field from others, then the scene and the primary
// node.
ChangeClass Inspector_Classify(const UndoFrame& f, const InspectorFamily& m) {
  return Undo_Visit(
      m,
      overloaded{
          [&](const Number_Text_Changed& x) { return numberClass(f, x); },
          [&](const Node_Field_Changed& x) {
            // Uses the same key parts as a number typed into a NodeField in numberClass, so keep
            // the two in step. The label is copied into a std::string to get a terminated text for
            // %s.
            return f.nodeP(labelf("Change %s of %s", std::string(fieldLabel(x.field)).c_str(), f.n()),
                           History_Key("field", x.field, f.sceneIndex, f.primary));
          },
          [&](const Node_Text_Changed& x) {
            return f.nodeP(labelf("Change %s of %s", c(enumText(x.field)), f.n()),
                           History_Key("text", x.field, f.sceneIndex, f.primary));
          },
          [&](const Node_Flag_Changed& x) { return f.nodeP(labelf("Change %s of %s", c(enumText(x.flag)), f.n())); },
          [&](const Node_Visibility_Changed& x) { return f.nodeP(labelf("%s %s", x.value ? "Show" : "Hide", f.n())); },
          [&](const Node_Layer_Toggled& x) {
            return f.nodeP(labelf("Change collision %s of %s", x.mask ? "mask" : "layers", f.n()));
          },
          [&](const Node_Points_Changed&) {
            // The key names no single point, so edits to different points of one node share it.
            return f.nodeP(labelf("Change points of %s", f.n()), History_Key("points", f.sceneIndex, f.primary));
          },
          [&](const Node_Renamed&) {
            ChangeClass cc;  // the one object returned, built in place
            // Also guards the node lookup below, where a negative primary would index far outside
            // the list.
            if (f.primary < 0) return cc;
            cc.kind = ChangeKind::Node;
            cc.node = f.primary;
            cc.key = Rename_Key(f.sceneIndex, f.primary);
            // The kind is tested first, so joints are searched only for bodies. Joints refer to a
            // body by the name that Scene_JointsNameOf gives, and that name is what is looked up,
            // not the plain node name. When one matches, other nodes change as well, and a step
            // that covers only this node would miss them.
            if (NodeKind_IsBody(f.scene->nodes[size_t(f.primary)].kind) &&
                Scene_JointsReferTo(*f.scene, Scene_JointsNameOf(f.s, f.primary))) {
              // A body's joints name it: renaming it rewrites them too.
              cc.kind = ChangeKind::Scene;
              // Here the label is written out at once, since this step isn't marked as name-only.
              Rename_Label(cc.label, f.n());
            } else {
              // The node's name is all it changes, and the label is made of it.
              cc.nameOnly = true;
              // Stores the function, not a text: cc.label stays unset, and whoever needs the label
              // calls this with the name before the change.
              cc.labelOfName = Rename_Label;
            }
            return cc;
          },
          [&](const Audio_Field_Changed& x) {
            return f.nodeP(labelf("Change %s of %s", c(enumText(x.field)), f.n()),
                           History_Key("audio", x.field, f.sceneIndex, f.primary));
          },
          [&](const Audio_Flag_Changed& x) { return f.nodeP(labelf("Change %s of %s", c(enumText(x.flag)), f.n())); },
          [&](const Particle_Field_Changed& x) {
            return f.nodeP(labelf("Change %s of %s", c(x.name), f.n()),
                           History_Key("particle", x.name, f.sceneIndex, f.primary));
          },
          [&](const Particle_Axis_Changed& x) {
            // Same key as a whole-field change of that name, and the axis isn't in it, so x and y
            // edits of one particle field share a key.
            return f.nodeP(labelf("Change %s of %s", c(x.name), f.n()),
                           History_Key("particle", x.name, f.sceneIndex, f.primary));
          },
          [&](const Ramp_Edited&) {
            // The fixed name "colorRamp" stands where the other particle cases put the field's
            // name, so a field message with that name would build the same key.
            return f.nodeP(labelf("Change the color ramp of %s", f.n()),
                           History_Key("particle", "colorRamp", f.sceneIndex, f.primary));
          },
          [&](const Particles_Reset&) { return f.nodeP(labelf("Reset the particles of %s", f.n())); },
      });
}

ChangeClass Scripts_Classify(const UndoFrame& f, const ScriptsFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const New_Script_Created&) { return f.nodeP(labelf("Attach a new script to %s", f.n())); },
             [&](const Node_Script_Changed& x) {
               // Both an empty value and the list's "(None)" entry mean that the script goes away,
               // so they share one label.
               if (x.value.empty() || x.value == "(None)") return f.nodeP(labelf("Remove script from %s", f.n()));
               return f.nodeP(labelf("Attach %s to %s", c(x.value), f.n()));
             },
             [&](const Script_Prop_Changed& x) -> ChangeClass {
               // The label is the same for the node's three property lists; only the key differs,
               // so it is passed in.
               auto prop = [&](uint64_t key) { return f.nodeP(labelf("Change %s of %s", c(x.name), f.n()), key); };
               return std::visit(overloaded{
                                     [&](const DataTarget& d) { return dataPropClass(f, x.name, d.index); },
                                     [&](const SelectedNodeTarget&) {
                                       return prop(History_Key("prop", x.name, f.sceneIndex, f.primary));
                                     },
                                     [&](const NodeScriptTarget& n) {
                                       // The index keeps scripts with equal property names apart:
                                       // "speed" of entry 0 and "speed" of entry 1 get different
                                       // key parts. The leading word does the same between the
                                       // lists, so each case needs its own.
                                       return prop(History_Key("prop-more", n.index, x.name, f.sceneIndex, f.primary));
                                     },
                                     [&](const NodeCustomTarget&) {
                                       return prop(History_Key("prop-custom", x.name, f.sceneIndex, f.primary));
                                     },
                                     // A draft global of the project settings dialog.
                                     [](const DraftGlobalTarget&) { return ChangeClass{}; },
                                 },
                                 x.target);
             },
         });
}

}  // namespace ambervane_editor
