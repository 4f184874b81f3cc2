// The New Project / Save Project As dialog.
#include "editor/main_view/new_project_dialog.h"
#include "editor/main_view/panel_chrome.h"

#include <fmt/format.h>

#include "editor/store/state.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// The field hands over a view of its text, so the message takes its own copy and can be handled
// later.
Msg nameChanged(std::string_view v) { return Msg_Make(New_Project_Name_Changed{std::string(v)}); }
Msg locationChanged(std::string_view v) { return Msg_Make(New_Project_Location_Changed{std::string(v)}); }
Msg cancelled() { return Msg_Make(New_Project_Cancelled{}); }
// Fills the cancel callback that dialog() takes when the dialog is closed and there is nothing to
// cancel.
Msg noMessage() { return Msg{}; }

View label(const orvel::Theme&, std::string_view text, float size, orvel::Color color, float wrap = 0) {
  return Panel_Text(text, color, size, wrap);
}

// "Name" or "Location" in a column 80 wide, then the field (and buttons).
View fieldRow(const orvel::Theme& th, std::string_view caption, std::initializer_list<View> rest) {
  using namespace orvel;
  // The caption becomes k[0] and the first view of rest becomes k[1], which is made flexible to
  // fill the row. So rest must hold at least one view, and the text field must come first; in the
  // Location row that leaves Browse at its own width.
  std::vector<View> k;
  k.push_back(col({label(th, caption, th.font_sm, th.fg)}, 0, 0, 80));
  for (const View& v : rest) k.push_back(v);
  k[1] = flex(k[1]);
  return row(std::span<const View>(k), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

}  // namespace

// The two texts are joined as typed, for display only: "/home/u/games" and "demo" give
// "/home/u/games/demo".
std::string NewProjectDialog_Description(bool saveAs, std::string_view location, std::string_view name) {
  if (!saveAs) return fmt::format("Creates the folder {}/{} with project.xml and a Main scene.", location, name);
  return fmt::format(
      "Copies the project to the folder {}/{} with what's open now (unsaved changes too), then opens the copy. The "
      "project where it is stays as it was last saved. Build output, exported games and Git history aren't copied.",
      location, name);
}

View newProjectDialogView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  static const Widget_ID id = widget_id_from_text("new-project-dialog");
  static const Widget_ID nameId = widget_id_from_text("new-project-name");
  static const Widget_ID locationId = widget_id_from_text("new-project-location");
  const NewProjectDialog& d = s.session.newProject;
  // The closed dialog still goes through dialog() under the same id, with an empty body, so the
  // widget is told about the closed state on each build.
  if (!d.open) return dialog(ctx, false, View_Spacer{}, noMessage, id, 0, 0, 480);
  const Theme& th = *ctx->theme;
  auto secondary = [&](const char* key) {
    Button_Options o;
    o.id = widget_id_from_text(key);
    o.bg = th.surface;
    o.fg = th.fg;
    o.font_size = th.font_sm;
    return o;
  };
  // Leaves bg and fg at the Button_Options defaults, which sets this button apart from the
  // secondary ones coloured above.
  Button_Options primary;
  primary.id = widget_id_from_text("new-project-create");
  primary.font_size = th.font_sm;
  // The fields show the texts held in the state, and typing sends a message rather than changing
  // anything here; the new text appears once the state has been updated. The create message is the
  // same in both modes and carries no data, so whoever handles it has to read the name, the
  // location and saveAs from the state.
  View content =
      col({label(th, d.saveAs ? "Save Project As" : "New Project", th.font_lg, th.fg),
           fieldRow(th, "Name", {text_input_simple(ctx, d.name, nameChanged, nameId)}),
           fieldRow(th, "Location",
                    {text_input_simple(ctx, d.location, locationChanged, locationId),
                     button(ctx, "Browse...", Msg_Make(New_Project_Browse{}), secondary("new-project-browse"))}),
           label(th, NewProjectDialog_Description(d.saveAs, d.location, d.name), th.font_xs, th.fg_muted, 440),
           View_Spacer{th.spacing_sm},
           row({flex(View_Spacer{}), button(ctx, "Cancel", cancelled(), secondary("new-project-cancel")),
                button(ctx, d.saveAs ? "Save Copy" : "Create", Msg_Make(New_Project_Created{}), primary)},
               th.spacing_sm)},
          th.spacing_sm, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  // Enter in a field creates (or saves the copy), as the button would.
  default_button(ctx, true, Msg_Make(New_Project_Created{}));
  // Dismissing the dialog sends the same message as the Cancel button, so both ways out are
  // handled alike.
  return dialog(ctx, true, content, cancelled, id, nameId, 480, 480);
}

}  // namespace ambervane_editor
