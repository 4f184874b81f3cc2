// The exported fields of a node's primary script in the node inspector: a
// row with the script-field control for each field the script catalog
// describes, or, while the catalog has no description, the values stored
// so far, read only, under a notice.
#include "editor/inspector_view/script_fields.h"

#include <algorithm>
#include <string>

#include "editor/inspector_view/field_control.h"

namespace ambervane_editor {

void Inspector_FieldRows(orvel::Ctx<Msg>* ctx, const State& s, std::string_view codeName, const Props& values,
                         float width, const PropTarget& target, const ScriptDesc* desc, std::string_view key,
                         std::vector<orvel::View>& rows) {
  const orvel::Theme& th = *ctx->theme;
  if (desc) {
    for (const ScriptFieldDesc& f : desc->fields)
      rows.push_back(inspectorRow(
          ctx, f.name,
          FieldControl(ctx, s, values, f, {.width = width, .numberWidth = std::min(width, 120.0f)}, key, target)));
    return;
  }
  std::string notice = s.scriptCatalog.status == ScriptCatalogStatus::Building
                           ? std::string("Building...")
                           : "Build the scripts to edit " + std::string(codeName) + "'s fields.";
  rows.push_back(Inspector_Text(notice, th.fg_muted, th.font_xs, 260));
  for (const ScriptPropDef& v : values)
    rows.push_back(inspectorRow(ctx, v.name, Inspector_Text(v.value, th.fg_muted, th.font_sm)));
}

void Inspector_ScriptFields(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                            const InspectorWidths& w, std::vector<orvel::View>& rows) {
  if (n.script.empty()) return;
  const orvel::Theme& th = *ctx->theme;
  const ScriptDesc* desc = ScriptCatalog_Find(s.scriptCatalog, n.script);
  if (desc && desc->fields.empty()) {
    rows.push_back(Inspector_Text("No exported fields (tag a field with export:\"\" to edit it here).", th.fg_muted,
                                  th.font_xs, 260));
    return;
  }
  Inspector_FieldRows(ctx, s, n.script, n.props, w.text, SelectedNodeTarget{}, desc, std::to_string(index), rows);
}

}  // namespace ambervane_editor
