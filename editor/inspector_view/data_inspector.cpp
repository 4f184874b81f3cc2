// The data resource inspector. Field edits leave as Script_Prop_Changed
// addressed to the resource (DataTarget), so they are undone and saved like
// every other change of the project's data resources.
#include "editor/inspector_view/data_inspector.h"

#include <fmt/format.h>

#include <algorithm>

#include "editor/inspector_view/field_control.h"
#include "editor/inspector_view/script_fields.h"
#include "editor/project/data_resources.h"
#include "editor/settings/keymap.h"

namespace ambervane_editor {

// Builds the inspector of one data resource and the texts it shows. The resource's type name is
// looked up in the script catalog: a type with fields gives one editable control per field, and
// otherwise a note says why there are none. Without a type the stored values are still listed, but
// as plain text.
std::string DataInspector_Subtitle(const DataDef& d) {
  return fmt::format("{}  \u00B7  {}", d.type.empty() ? std::string_view("unknown type") : d.type, d.path);
}

std::string DataInspector_CodeLine(const DataDef& d) {
  std::string name = Data_Sanitize(DataName(d.path));
  // Only the ASCII letters a to z change, whatever the locale; a sanitised name "enemy_1" gives
  // DATA_ENEMY_1.
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return fmt::format("In code: e.Data({}, DATA_{})", d.type, name);
}

const ScriptDesc* DataInspector_Type(const State& s, const DataDef& d) {
  for (const ScriptDesc& t : s.scriptCatalog.data)
    if (t.name == d.type) return &t;
  return nullptr;
}

std::string DataInspector_Note(const State& s, const DataDef& d) {
  // A known type settles the note, whatever the catalog's status. Only for an unknown type does
  // the status matter: a Ready catalog means the name isn't there, any other status asks for a
  // build.
  if (const ScriptDesc* t = DataInspector_Type(s, d))
    return t->fields.empty() ? "No exported fields (tag a field with export:\"\")." : std::string();
  if (s.scriptCatalog.status == ScriptCatalogStatus::Ready)
    return fmt::format("No data type named {} in the scripts.", d.type);
  return fmt::format("Build the scripts{} to edit the fields.", Keymap_Paren(s.settings.keymap, Action::Build_Scripts));
}

orvel::View dataInspector(orvel::Ctx<Msg>* ctx, const State& s, int64_t index, const InspectorWidths& w) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // `index` must be a valid position in s.project.data; it is also what the edits are addressed to
  // below.
  const DataDef& d = s.project.data[size_t(index)];
  std::vector<View> rows;
  rows.push_back(Inspector_Text("\uF1C0  " + std::string(DataName(d.path)), th.fg, th.font_base));
  rows.push_back(Inspector_Text(DataInspector_Subtitle(d), th.fg_muted, th.font_xs, 260));
  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  rows.push_back(rule);
  const ScriptDesc* type = DataInspector_Type(s, d);
  const DataTarget target{index};
  if (type && !type->fields.empty()) {
    // Number boxes are at most 120 wide: a control width of 200 gives 120, one of 90 stays 90.
    const FieldControl_Widths widths{.width = w.text, .numberWidth = std::min(w.control, 120.0f)};
    for (size_t i = 0; i < type->fields.size(); ++i) {
      const ScriptFieldDesc& f = type->fields[i];
      // The rows follow the type's fields, not the stored values, so a field with nothing stored
      // still gets a control. The field's position goes into the key, as in "data0" and "data1".
      rows.push_back(inspectorRow(ctx, f.name,
                                  FieldControl(ctx, s, d.values, f, widths, fmt::format("data{}", i), target),
                                  Script_FieldTip(f)));
    }
  } else {
    rows.push_back(Inspector_Text(DataInspector_Note(s, d), th.fg_muted, th.font_xs, type ? 0 : 260));
    if (!type)
      for (const ScriptPropDef& v : d.values)
        rows.push_back(inspectorRow(ctx, v.name, Inspector_Text(v.value, th.fg_muted, th.font_sm)));
  }
  rows.push_back(View_Spacer{th.spacing_sm});
  rows.push_back(Inspector_Text(DataInspector_CodeLine(d), th.fg_muted, th.font_xs, 260));
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
