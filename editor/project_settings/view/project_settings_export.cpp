// The Export tab's target list and the selected target's rows: each target
// shows only the fields it uses, with the placeholders its export falls
// back on, so an empty field says what will happen.
#include "editor/project_settings/view/project_settings_export.h"

#include <fmt/format.h>

#include <cctype>

#include "editor/build_run/export_plan.h"
#include "editor/build_run/toolchain.h"
#include "editor/inspector_view/inspector_rows.h"
#include "editor/project_settings/view/project_settings_general.h"
#include "editor/project_settings/view/project_settings_view.h"
#include "editor/project/export_settings.h"
#include "editor/store/state.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using project_settings_view::key;
using project_settings_view::text;

// The callbacks here turn a widget's event into a message and change nothing themselves. The
// target travels as the checkbox's payload, so one function serves the rows of the whole list.
Msg exportEnabled(ExportTarget t, bool v) { return Msg_Make(Export_Target_Enabled{t, v}); }
// The payload holds the target above bit 8 and the field in the low 8 bits, as
// ProjectSettings_ExportFieldRows packs them. Target 3 with field 2 is 3 * 256 + 2 = 770; 770 >> 8
// gives 3 back and 770 & 255 gives 2. The text is copied because the message owns its string.
Msg exportText(int64_t packed, std::string_view v) {
  return Msg_Make(Export_Text_Changed{ExportTarget(packed >> 8), ExportField(packed & 255), std::string(v)});
}
Msg exportFlag(int64_t packed, bool v) {
  return Msg_Make(Export_Flag_Changed{ExportTarget(packed >> 8), ExportField(packed & 255), v});
}

// The target's value is the index into EXPORT_TARGETS, so that table has to keep the enumeration's
// order.
std::string label(ExportTarget t) {
  std::string name(EXPORT_TARGETS[size_t(t)].name);
  return ProjectSettings_ExportAvailable(t) ? name : fmt::format("{} (not implemented)", name);
}

// Returns a reference into `e`, which must outlive its use.
const std::string& stored(const ExportTargetSettings& e, ExportField f) {
  switch (f) {
    case ExportField::Output_Folder: return e.outputFolder;
    // Both identifiers are read from the one `identifier` string, so a target has room for only
    // one of them.
    case ExportField::Bundle_Identifier:
    case ExportField::Steam_App_ID: return e.identifier;
    case ExportField::Steam_Depot_ID: return e.steamDepot;
    // The executable name and the page title both end here. A new text field without a case of its
    // own would show the name too.
    default: return e.name;
  }
}

bool flag(const ExportTargetSettings& e, ExportField f) {
  switch (f) {
    case ExportField::Optimize: return e.optimize;
    case ExportField::Bundle_Libraries: return e.bundleLibraries;
    case ExportField::Single_File: return e.singleFile;
    case ExportField::Hide_Console: return e.hideConsole;
    case ExportField::Archive: return e.archive;
    // A new Bool field needs a case above, or its checkbox would stay unchecked whatever is
    // stored.
    default: return false;
  }
}

}  // namespace

bool ProjectSettings_ExportAvailable(ExportTarget t) {
  switch (t) {
    case ExportTarget::Linux_x64:
    // Web counts as available even without Emscripten; the field rows report that separately, as a
    // warning.
    case ExportTarget::Web: return true;
    case ExportTarget::Linux_ARM64:
    case ExportTarget::Windows_x64:
    case ExportTarget::Windows_ARM64:
    case ExportTarget::macOS_x64:
    // Asked again on each call, so the labels, colours and status line follow what the toolchain
    // finds at that moment.
    case ExportTarget::macOS_ARM64: return !Toolchain_PrebuiltPlayer(t).empty();
    default: return false;
  }
}

// Reads the name from the project itself, not from the dialog's working copy. Fields without a
// case get an empty placeholder.
std::string ProjectSettings_ExportPlaceholder(const State& s, ExportTarget t, ExportField f) {
  switch (f) {
    case ExportField::Output_Folder: {
      std::string name(ExportTarget_Name(t));
      // std::tolower is undefined for negative values other than EOF, and a plain char may be
      // negative, hence the cast to unsigned char first.
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      return "export/" + name;
    }
    case ExportField::Executable_Name: return Export_Sanitize(s.project.name);
    case ExportField::Page_Title: return s.project.name;
    default: return {};
  }
}

void ProjectSettings_ExportTargetRows(const State& s, Ctx<Msg>* ctx, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  for (ExportGroup g : {ExportGroup::Desktop, ExportGroup::Web, ExportGroup::Store, ExportGroup::Console}) {
    // Indexed by the group's enumerator value, not by its place in the loop above, so the names
    // must follow ExportGroup's order.
    static constexpr std::string_view kGroups[] = {"Desktop", "Web", "Store", "Console"};
    k.push_back(text(kGroups[size_t(g)], th.fg_muted, th.font_xs));
    for (int i = 0; i < kExportTargetCount; ++i) {
      ExportTarget t = ExportTarget(i);
      // Each group's pass scans the whole target table. A target whose group is not in the outer
      // loop's list would get no row.
      if (EXPORT_TARGETS[size_t(i)].group != g) continue;
      std::string name(ExportTarget_Name(t));
      bool sel = t == w.exportTarget;
      Button_Options o;
      o.id = key("export-target-" + name);
      o.bg = sel ? th.primary : th.bg;
      // Selection wins over availability: a selected target is drawn in the selected colours even
      // when it can't be exported. An unavailable one is only muted; it can still be selected and
      // checked.
      o.fg = sel ? th.on_primary : ProjectSettings_ExportAvailable(t) ? th.fg : th.fg_muted;
      o.font_size = th.font_sm;
      o.width = 210;
      o.padding = {th.spacing_sm, 2};
      k.push_back(
          row({checkbox_payload(ctx, w.exports[size_t(i)].enabled, "", t, exportEnabled, key("export-enable-" + name)),
               button(ctx, label(t), Msg_Make(Export_Target_Selected{t}), o)},
              th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
    }
    k.push_back(View_Spacer{th.spacing_xs});
  }
}

void ProjectSettings_ExportFieldRows(const State& s, Ctx<Msg>* ctx, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  // The modulo brings a value at or past the count back into the tables' range: a value equal to
  // the count shows target 0.
  ExportTarget t = ExportTarget(int64_t(w.exportTarget) % kExportTargetCount);
  const ExportTargetSettings& e = w.exports[size_t(t)];
  k.push_back(text(EXPORT_TARGETS[size_t(t)].name, th.fg, th.font_base));
  bool ready = true;
  std::string status;
  // Availability is tested first, so the Emscripten hint appears only for a web target that is
  // otherwise ready.
  if (!ProjectSettings_ExportAvailable(t)) {
    ready = false;
    status = Export_NotImplementedReason(t);
  } else if (t == ExportTarget::Web && !Toolchain_EmsdkDir().found) {
    ready = false;
    status =
        "Needs Emscripten: the first web export installs it (about 1 GB, once), or Settings > Toolchain > Install "
        "Emscripten.";
  } else {
    status = "Ready to export from this machine.";
  }
  k.push_back(text(status, ready ? th.success : th.warning, th.font_sm, kProjectSettingsTextWidth));
  k.push_back(ProjectSettings_Help(th, EXPORT_TARGETS[size_t(t)].note));
  k.push_back(View_Spacer{th.spacing_xs});
  // Leaves the low 8 bits zero, so `packed | f` below can add the field without touching the
  // target.
  int64_t packed = int64_t(t) << 8;
  uint16_t fields = ExportTarget_Fields(t);
  for (int f = 0; f < kExportFieldCount; ++f) {
    // Bit f of the mask stands for field f: a mask of binary 101 shows fields 0 and 2. The 16-bit
    // mask has room for 16 fields.
    if (!(fields & (1u << f))) continue;
    ExportField field = ExportField(f);
    const ExportFieldInfo& info = EXPORT_FIELDS[size_t(f)];
    // The key is made from the field alone, so a field keeps the same key whichever target is
    // selected.
    std::string k2 = "export-field-" + std::string(ambervane::Enum_Name(field));
    View control;
    if (info.kind == ExportFieldKind::Bool) {
      control = checkbox_payload(ctx, flag(e, field), "", packed | f, exportFlag, key(k2));
    } else {
      Text_Input_Options o;
      o.width = 300;
      // The placeholder is built as a temporary string; temp_string keeps its text alive past this
      // statement, until the control has been made from the options.
      o.placeholder = temp_string(ProjectSettings_ExportPlaceholder(s, t, field));
      control = text_input_payload(ctx, stored(e, field), packed | f, exportText, key(k2), o);
    }
    k.push_back(settingRow(ctx, info.label, control));
    if (!info.help.empty()) k.push_back(ProjectSettings_Help(th, info.help));
  }
  k.push_back(View_Spacer{th.spacing_sm});
  k.push_back(ProjectSettings_Help(th,
                                   "Export (above) exports this target. File > Export exports every checked target. "
                                   "Exporting saves the project and applies these settings."));
}

}  // namespace ambervane_editor
