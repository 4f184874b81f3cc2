// The node inspector's node-type section (a node type of the project's code:
// its header with the open button, what it is built on, its fields) and
// Script section: the primary script select, New and Open buttons, the
// exported fields of each script from the script catalog (or, while the
// catalog has no description, the values stored so far, read only, under a
// notice), the further scripts and the Add script row.
#include "editor/inspector_view/script_fields.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "editor/inspector_view/field_control.h"
#include "editor/settings/keymap.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// Appends the rows about a node's code to the caller's list. The node holds the script names and
// stored values, while the script catalog describes the fields. Both sections look up a
// description and pass it, possibly null, to Inspector_FieldRows, which shows editable controls
// with one and a notice with read-only values without. A target and a key go along, so that an
// edit reaches the right set of values and controls with equal field names keep separate
// identities. Changes made by the selects and buttons leave as messages.
constexpr std::string_view kCodeIcon = "\uf121";
constexpr std::string_view kFileCodeIcon = "\uf1c9";

// A small button with its tooltip ("<id>-tip").
View smallButton(orvel::Ctx<Msg>* ctx, const std::string& id, std::string_view label, std::string_view tip, Msg m) {
  return orvel::tooltip(ctx, Inspector_SmallButton(ctx, id, label, std::move(m), 2), tip,
                        orvel::widget_id_from_text(id + "-tip"));
}

View divider(const orvel::Theme& th) {
  orvel::View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  return rule;
}

Msg onScriptChosen(std::string_view v) { return Msg_Make(Node_Script_Changed{std::string(v)}); }
// The label of the select's first entry stands for no name and is turned into an empty string. The
// literal must match the one used in Inspector_ScriptFields; if only one were changed, the label
// itself would be sent as a script name.
Msg onScriptAdded(std::string_view v) {
  return Msg_Make(Node_Script_Added{v == "Another script..." ? std::string() : std::string(v)});
}

// Both the array and the characters are copied to temporary storage, because the callers build
// `names` as local vectors that are gone before the view is used. The result must not be kept
// beyond that storage's life.
std::span<const std::string_view> tempNames(const std::vector<std::string>& names) {
  std::string_view* out = orvel::temp_array<std::string_view>(names.size());
  for (size_t i = 0; i < names.size(); ++i) out[i] = orvel::temp_string(names[i]);
  return {out, names.size()};
}

}  // namespace

orvel::View Inspector_SmallButton(orvel::Ctx<Msg>* ctx, const std::string& id, std::string_view label, Msg m,
                                  float padY, bool disabled) {
  const orvel::Theme& th = *ctx->theme;
  orvel::Button_Options o;
  o.id = orvel::widget_id_from_text(id);
  o.bg = th.surface;
  o.fg = th.fg;
  o.radius = th.radius_sm;
  o.padding = {th.spacing_sm, padY};
  o.font_size = th.font_xs;
  o.disabled = disabled;
  // The label lives through the frame: the view keeps a view of it.
  return orvel::button(ctx, label, std::move(m), o);
}

void Inspector_FieldRows(orvel::Ctx<Msg>* ctx, const State& s, std::string_view codeName, const Props& values,
                         float width, const PropTarget& target, const ScriptDesc* desc, std::string_view key,
                         std::vector<orvel::View>& rows) {
  const orvel::Theme& th = *ctx->theme;
  // Null and empty differ: a description without fields adds no rows at all, while a null one
  // leads to the notice below.
  if (desc) {
    // `values` is not read in this branch; the control gets the state and the target instead.
    // Number controls stop growing at 120: a width of 200 gives 120, a width of 90 stays 90.
    for (const ScriptFieldDesc& f : desc->fields)
      rows.push_back(inspectorRow(
          ctx, f.name,
          FieldControl(ctx, s, values, f, {.width = width, .numberWidth = std::min(width, 120.0f)}, key, target),
          Script_FieldTip(f)));
    return;
  }
  // An untrusted project's scripts are never built, so their fields stay
  // unknown until the user trusts it: said here, where they are missed.
  std::string notice = fmt::format("Build the scripts{} to edit {}'s fields.",
                                   Keymap_Paren(s.settings.keymap, Action::Build_Scripts), codeName);
  // A running build is checked before trust, so "Building..." wins when both hold. If neither
  // does, the request to build stays.
  if (s.scriptCatalog.status == ScriptCatalogStatus::Building)
    notice = "Building...";
  else if (s.trust.waiting)
    notice = fmt::format(
        "{}'s fields are unknown: this project's scripts aren't built or run until you trust the project. Play "
        "asks.",
        codeName);
  rows.push_back(Inspector_Text(notice, th.fg_muted, th.font_xs, 260));
  // Stored values are listed without a type, since only the description knows it. A node with
  // nothing stored shows just the notice.
  for (const ScriptPropDef& v : values)
    rows.push_back(inspectorRow(ctx, v.name, Inspector_Text(v.value, th.fg_muted, th.font_sm)));
}

std::string Script_FieldTip(const ScriptFieldDesc& f) {
  std::string tip = fmt::format("A field of the script: {}.", ambervane::Enum_Name(f.type));
  // Each bound is optional and read only after its test. Bounds 0 and 10 with default 5 add "From
  // 0 to 10. Default 5."; a lone minimum of 0 adds "At least 0."
  if (f.min && f.max)
    tip = fmt::format("{} From {} to {}.", tip, *f.min, *f.max);
  else if (f.min)
    tip = fmt::format("{} At least {}.", tip, *f.min);
  else if (f.max)
    tip = fmt::format("{} At most {}.", tip, *f.max);
  // The default is text, so a default of "0" is still shown; only an empty one is left out.
  if (!f.defaultValue.empty()) tip = fmt::format("{} Default {}.", tip, f.defaultValue);
  return tip;
}

void Inspector_NodeTypeSection(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                               const InspectorWidths& w, std::vector<orvel::View>& rows) {
  using namespace orvel;
  // A node of a built-in kind has no custom kind name, so it gets no rows and no divider either.
  if (n.customKind().empty()) return;
  const Theme& th = *ctx->theme;
  // The notes wrap at 100 more than the text width, which is capped at 200 first: 150 gives 250,
  // and 200 or more gives 300.
  const float wrap = std::min(w.text, 200.0f) + 100;
  rows.push_back(
      row({Inspector_Text(std::string(kCodeIcon) + "  " + n.customKind(), th.fg, th.font_sm), flex(View_Spacer{}),
           smallButton(ctx, "inspector-node-type-open", kFileCodeIcon, "Open the node type's code in your code editor",
                       Msg_Make(Node_Script_Open{n.customKind()}))},
          th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  const std::string_view kind = ambervane::Enum_Name(n.kind);
  rows.push_back(Inspector_Text(fmt::format("A node type of your code, built on {}: it has a {}'s settings above and "
                                            "its own code and fields.",
                                            kind, kind),
                                th.fg_muted, th.font_xs, wrap));
  // Null when the catalog does not know the type. The check of its base is then skipped, and the
  // field rows fall back to the notice and stored values.
  const ScriptDesc* desc = ScriptCatalog_FindNodeType(s.scriptCatalog, n.customKind());
  // The code changed what it embeds since the node was made: the game
  // builds the node as the scene file says.
  if (desc && desc->base != n.kind)
    rows.push_back(Inspector_Text(fmt::format("Its code now embeds a {}, not a {}: the game builds it as a {}.",
                                              ambervane::Enum_Name(desc->base), kind, kind),
                                  th.warning, th.font_xs, wrap));
  // The "-type" ending keeps these controls apart from the primary script's. On node 7 a field
  // "speed" ends in "speed-7-type" here and in "speed-7" there.
  Inspector_FieldRows(ctx, s, n.customKind(), n.customProps(), w.text, NodeCustomTarget{}, desc,
                      fmt::format("{}-type", index), rows);
  rows.push_back(divider(th));
}

void Inspector_ScriptFields(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                            const InspectorWidths& w, std::vector<orvel::View>& rows) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // The cap of 200 applies to the script selects only; the field rows below get the full w.text.
  float width = std::min(w.text, 200.0f);
  std::string_view status;
  orvel::Color statusColor = th.fg_muted;
  // Declared outside the switch because `status` is only a view: the text built in the Unknown
  // case must still exist when the header row is made.
  std::string notBuilt;
  switch (s.scriptCatalog.status) {
    case ScriptCatalogStatus::Failed:
      // Only a node with code of its own is concerned by the failed build.
      if (!n.script().empty() || !n.moreScripts().empty()) {
        status = "build failed: see Output";
        statusColor = th.danger;
      }
      break;
    case ScriptCatalogStatus::Building: status = "building..."; break;
    // A project without script files has nothing to build, so the status stays empty.
    case ScriptCatalogStatus::Unknown:
      if (!s.scriptFiles.empty())
        notBuilt = s.trust.waiting ? std::string("not trusted yet")
                                   : "not built yet" + Keymap_Paren(s.settings.keymap, Action::Build_Scripts);
      status = notBuilt;
      break;
    default: break;
  }
  rows.push_back(row({Inspector_Text(std::string(kCodeIcon) + "  Script", th.fg, th.font_sm), flex(View_Spacer{}),
                      Inspector_Text(status, statusColor, th.font_xs)},
                     0, 0, 0, 0, Main_Align::Start, Cross_Align::Center));

  // The primary script select: "(None)", the catalog's scripts, then a kept
  // name the catalog does not list.
  std::vector<std::string> options = {"(None)"};
  // Starts out true for a node without a script, so no empty entry is added at the end.
  bool listed = n.script().empty();
  for (const ScriptDesc& d : s.scriptCatalog.scripts) {
    options.push_back(d.name);
    listed = listed || d.name == n.script();
  }
  // Keeps the node's current script in the list even when the catalog is empty or out of step with
  // it. With Player and Enemy in the catalog and Boss on the node, the list is "(None)", Player,
  // Enemy, Boss.
  if (!listed) options.push_back(n.script());
  rows.push_back(inspectorRow(
      ctx, "Script",
      select_simple<Msg>(ctx, n.script().empty() ? std::string_view("(None)") : std::string_view(n.script()),
                         tempNames(options), onScriptChosen,
                         widget_id_from_text(fmt::format("inspector-script-{}", index)), width)));
  std::vector<View> buttons = {smallButton(ctx, "inspector-new-script", "\uf067  New...",
                                           "Write a new script and attach it to this node",
                                           Msg_Make(New_Script_Opened{}))};
  // This button sends the general Open_Script action, the one whose shortcut the tooltip shows,
  // and names no script. The buttons of the further scripts below send the name with the message.
  if (!n.script().empty())
    buttons.push_back(
        smallButton(ctx, "inspector-open-script", std::string(kFileCodeIcon).append("  Open in Editor"),
                    "Open the script in your code editor" + Keymap_Paren(s.settings.keymap, Action::Open_Script),
                    Msg_Make(Action_Msg{Action::Open_Script})));
  rows.push_back(inspectorRow(
      ctx, "", row(std::span<const View>(buttons), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center)));

  if (!n.script().empty()) {
    const ScriptDesc* desc = ScriptCatalog_Find(s.scriptCatalog, n.script());
    // An empty description is caught here because Inspector_FieldRows would add nothing and leave
    // the section unexplained. A null one goes on to that function for its notice.
    if (desc && desc->fields.empty())
      rows.push_back(Inspector_Text("No exported fields (tag a field with export:\"\" to edit it here).", th.fg_muted,
                                    th.font_xs, 260));
    else
      Inspector_FieldRows(ctx, s, n.script(), n.props(), w.text, SelectedNodeTarget{}, desc, std::to_string(index),
                          rows);
  }

  // Further scripts are addressed by position, not by name: removal, the field target and the
  // control keys all use i. Removing script 0 therefore makes the old script 1 the new 0, along
  // with its control identities.
  for (size_t i = 0; i < n.moreScripts().size(); ++i) {
    const NodeScriptDef& more = n.moreScripts()[i];
    rows.push_back(
        row({Inspector_Text(std::string(kCodeIcon) + "  " + more.name, th.fg, th.font_sm), flex(View_Spacer{}),
             smallButton(ctx, fmt::format("inspector-more-script-{}-open", i), kFileCodeIcon,
                         "Open the script in your code editor", Msg_Make(Node_Script_Open{more.name})),
             smallButton(ctx, fmt::format("inspector-more-script-{}-remove", i), "\uf00d",
                         "Remove this script from the node", Msg_Make(Node_Script_Removed{int64_t(i)}))},
            th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
    // The key joins node and position, so script 1 on node 7 gets "7-1" and cannot clash with the
    // primary script's "7".
    Inspector_FieldRows(ctx, s, more.name, more.props, w.text, NodeScriptTarget{int64_t(i)},
                        ScriptCatalog_Find(s.scriptCatalog, more.name), fmt::format("{}-{}", index, i), rows);
  }

  // A further script can be added only once there is a primary one.
  if (!n.script().empty()) {
    std::vector<std::string> more = {"Another script..."};
    for (const ScriptDesc& d : s.scriptCatalog.scripts) {
      // Scripts already on the node are left out, so this select cannot attach one twice. With
      // Player, Enemy and Coin in the catalog, Player as primary and Enemy as further script, only
      // Coin is offered.
      bool on = d.name == n.script();
      for (const NodeScriptDef& m : n.moreScripts()) on = on || m.name == d.name;
      if (!on) more.push_back(d.name);
    }
    // The list always holds its placeholder, so a size of 1 means nothing is left to add and the
    // row is dropped.
    if (more.size() >= 2)
      rows.push_back(
          inspectorRow(ctx, "Add script",
                       select_simple<Msg>(ctx, "Another script...", tempNames(more), onScriptAdded,
                                          widget_id_from_text(fmt::format("inspector-add-script-{}", index)), width)));
  }
  rows.push_back(divider(th));
}

}  // namespace ambervane_editor
