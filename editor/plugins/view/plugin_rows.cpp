// Plugin rows in the inspector: a note, a text field, a check box, a choice
// or a button per row, each sending Plugin_Row_Changed with its plugin,
// inspector, node and row id.
#include "editor/plugins/view/plugin_rows.h"

#include <fmt/format.h>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/plugins/update/plugin_host.h"
#include "editor/store/state.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// Turns the rows that plugins give for a node into inspector widgets, and each edit into a
// message. Inspector_PluginRows walks the entries, puts a RowTarget for each row in temporary
// memory, and control picks the widget by the row's kind. Strings from a plugin pass through str,
// which reads null or a length of zero or less as empty and cuts the rest at 1048576 bytes; the
// row strings are then copied for the frame.
std::string_view str(AmbervaneString t) {
  return t.data && t.len > 0 ? std::string_view(t.data, size_t(std::min<int64_t>(t.len, 1 << 20))) : std::string_view();
}

struct RowTarget {
  int64_t plugin, inspector, node;
  std::string_view id;  // temporary: lives as long as the frame
};

// The message gets its own strings, because the target's id lasts only as long as the frame.
Msg changed(const RowTarget* t, std::string_view value) {
  return Msg_Make(Plugin_Row_Changed{t->plugin, t->inspector, t->node, std::string(t->id), std::string(value)});
}
Msg checked(const RowTarget* t, bool on) { return changed(t, on ? "true" : "false"); }

View control(orvel::Ctx<Msg>* ctx, const AmbervaneInspectorRow& r, const RowTarget* t, float w) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // The node is not part of the id, so a row keeps its widget id when another node is selected.
  // Rows of one inspector need distinct row ids, or they share a widget id.
  Widget_ID id = widget_id_from_text(fmt::format("plugin-row-{}-{}-{}", t->plugin, t->inspector, t->id));
  std::string_view value = temp_string(str(r.value));
  switch (r.kind) {
    case AMBERVANE_ROW_NOTE: {
      View_Text v;
      v.str = value;
      v.size = th.font_xs;
      v.color = th.fg_muted;
      v.max_width = w;
      return v;
    }
    case AMBERVANE_ROW_TEXT:
    case AMBERVANE_ROW_FIELD:
      return text_input_payload<Msg, const RowTarget*>(ctx, value, t, changed, id, {.width = w});
    case AMBERVANE_ROW_CHECK: return checkbox_payload<Msg, const RowTarget*>(ctx, value == "true", {}, t, checked, id);
    case AMBERVANE_ROW_CHOICE: {
      std::vector<std::string_view> options;
      // Null options give an empty list, and entries past 4096 are dropped.
      if (r.options.data)
        for (int64_t i = 0; i < std::min<int64_t>(r.options.len, 4096); ++i)
          options.push_back(temp_string(str(static_cast<const AmbervaneString*>(r.options.data)[i])));
      return select_payload<Msg, const RowTarget*>(ctx, value, options, t, changed, id, w);
    }
    case AMBERVANE_ROW_BUTTON: {
      Button_Options o = Inspector_ButtonLook(th, {});
      o.id = id;
      // A button without a value shows the row's label instead; its message carries an empty value
      // either way.
      std::string_view caption = value.empty() ? temp_string(str(r.label)) : value;
      return button(ctx, caption, changed(t, {}), o);
    }
    // The kind comes from the plugin, so an unknown one takes no space here, though the row's
    // label is still drawn.
    default: return View_Spacer{0};
  }
}

}  // namespace

void Inspector_PluginRows(orvel::Ctx<Msg>* ctx, const State& s, int64_t node, float w, std::vector<orvel::View>& rows) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  for (const PluginRowsEntry& e : Plugins_InspectorRows(s, node)) {
    if (e.rows.empty()) continue;
    View_Rect rule;
    rule.size = {0, 1};
    rule.color = th.border;
    rows.push_back(rule);
    View_Text head;
    head.str = temp_string("\uf1e6  " + e.pluginName);
    head.size = th.font_sm;
    head.color = th.fg;
    rows.push_back(head);
    for (const AmbervaneInspectorRow& r : e.rows) {
      // The widgets keep this pointer as their payload, so the target can't be a local of the
      // loop.
      auto* t = temp_new(RowTarget{e.plugin, e.inspector, node, temp_string(str(r.id))});
      rows.push_back(inspectorRow(ctx, temp_string(str(r.label)), control(ctx, r, t, w), "Added by a plugin"));
    }
  }
}

}  // namespace ambervane_editor
