// The component instance section: which component the node instances, the
// buttons that open it and that give the instance its own copy, and what
// the instance owns.
#include "editor/components/view/component_section.h"

#include <string>

#include "editor/inspector/inspector_lookups.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

using namespace orvel;

// Appends the inspector rows of one component instance to the caller's list, top to bottom, with
// two early exits. The component select always comes first; an empty path ends the section there,
// and a path that no scene of the project answers to adds one warning instead. Only a path that
// resolves gets the two buttons and the closing note. State is only read here: what the user picks
// leaves as a message.
void componentInstanceRows(const KindSection& k) {
  Ctx<Msg>* ctx = k.ctx;
  const State& s = k.s;
  const NodeDef& n = k.n;
  const int64_t index = k.index;
  std::vector<View>& rows = k.rows;
  const Theme& th = *ctx->theme;
  // The node's index goes into the widget ids, so node 3's select is "inspector-component-3" and
  // stays distinct from node 4's.
  std::string idx = std::to_string(index);
  // The component chosen.
  AssetChoices options =
      Inspector_AssetChoices(ctx, s.project, [](const AssetDef& a) { return a.kind == AssetKind::Component; });
  std::string_view value = n.component().empty() ? std::string_view("(None)") : std::string_view(n.component());
  rows.push_back(inspectorRow(
      ctx, "Component",
      labeledSelectViews(ctx, value, options.labels, options.values, widget_id_from_text("inspector-component-" + idx),
                         k.control, "Choose a component",
                         [&](size_t j) { return Inspector_OnText(NodeTextField::Component, options.values[j]); })));
  if (n.component().empty()) return;
  // Its scene.
  int64_t scene = Project_FindComponentIndex(s.project, n.component());
  // The node can hold a path the project lacks. The select above is already in place, so another
  // component can still be chosen.
  if (scene < 0) {
    rows.push_back(Inspector_Text(n.component() + " isn't in the project.", th.warning, th.font_xs, 260));
    return;
  }
  // Edit, Make Unique and the note.
  const SceneDef& c = s.project.scenes[size_t(scene)];
  // The message carries the scene's index in the project, not the component's path.
  View edit = button(ctx, "\uF1B3  Edit " + c.name, Msg_Make(Component_Opened{scene}),
                     Inspector_ButtonLook(th, "inspector-open-component-" + idx));
  rows.push_back(inspectorRow(ctx, "", edit));
  // This message names no instance; the index is only in the button's id.
  View unique = button(ctx, "\uF0C5  Make Unique", Msg_Make(Component_Made_Unique{}),
                       Inspector_ButtonLook(th, "inspector-make-unique-" + idx));
  unique =
      tooltip(ctx, unique, "Give this instance its own copy of the component, to change it without changing the others",
              widget_id_from_text("inspector-make-unique-tip-" + idx));
  rows.push_back(inspectorRow(ctx, "", unique));
  rows.push_back(Inspector_Text(
      "Its name, position, rotation, scale, layer and visibility are this instance's; the rest is the component's: "
      "open it to change every instance.",
      th.fg_muted, th.font_xs, 260));
}

}  // namespace ambervane_editor
